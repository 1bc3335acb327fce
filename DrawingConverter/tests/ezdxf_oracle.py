#!/usr/bin/python3
"""ezdxf's own reading of a drawing, as the outside-drawing test compares it with the converted job: the
drawing's units, then one line per model-space entity, in file order.

  U CODE                    the header's $INSUNITS (0 where it has none)
  G TOLERANCE x y x y ...   an entity the converter draws: its outline flattened by ezdxf
  P x y                     a point
  S NAME|TEXT               an entity the converter skips: the name it is counted under as lost geometry
                            (empty where nothing the drawing shows is lost) and the log line it writes
  Z                         an entity too short to draw, dropped without a word

Usage: ezdxf_oracle.py DRAWING"""
import re
import sys

import ezdxf
from ezdxf import path as ezpath

SKIPPED = {
    "SHAPE": "A shape entity skipped.", "TEXT": "A text entity skipped.", "TRACE": "A trace entity skipped.",
    "SOLID": "A solid entity skipped.", "INSERT": "An insert entity skipped.", "ATTDEF": "An attdef entity skipped.",
    "ATTRIB": "An attrib entity skipped.", "3DFACE": "A 3DFace entity skipped.",
    "VIEWPORT": "A viewport entity skipped.", "SPLINE": "A spline entity skipped.", "RAY": "A ray entity skipped.",
    "XLINE": "A xline entity skipped.", "MTEXT": "A mtext entity skipped.", "LEADER": "A leader entity skipped.",
    "TOLERANCE": "A tolerance entity skipped.", "MLINE": "A mline  entity skipped.",
    "HATCH": "A hatch entity skipped.", "IMAGE": "An image entity skipped.", "3DSOLID": "A 3DSolid entity skipped.",
    "REGION": "A region entity skipped.", "BODY": "A body entity skipped.",
}
DRAWN = {"LINE", "CIRCLE", "ARC", "LWPOLYLINE", "POLYLINE", "ELLIPSE"}


def flattened(entity):
    """Points on the entity's outline in world coordinates. Circles, arcs and ellipses (also those of a
    polyline's bulges) are flattened from their own geometry: the curves of a path are Bezier approximations
    that stray from a circle of radius 10 by more than the tolerance."""
    kind = entity.dxftype()
    if kind in ("CIRCLE", "ARC", "ELLIPSE"):
        return list(entity.flattening(0.002))
    if kind in ("LWPOLYLINE", "POLYLINE"):
        points = []
        for part in entity.virtual_entities():
            points += flattened(part) if part.dxftype() == "ARC" else [part.dxf.start, part.dxf.end]
        return points
    return list(ezpath.make_path(entity).flattening(0.002, segments=16))


def describe(entity):
    kind = entity.dxftype()
    if entity.dxf.hasattr("invisible") and entity.dxf.invisible:
        return "S |An invisible entity skipped."
    extrusion = entity.dxf.get("extrusion", (0, 0, 1)) if entity.dxf.is_supported("extrusion") else (0, 0, 1)
    if abs(extrusion[0]) > 0.001 or abs(extrusion[1]) > 0.001:
        return f"S {kind} out of the XY plane|A entity with extrusion skipped."
    if kind == "POINT":
        location = entity.dxf.location
        return f"P {location.x!r} {location.y!r}"
    if kind == "POLYLINE" and (entity.is_poly_face_mesh or entity.is_polygon_mesh):
        return "S unknown|An unknown entity skipped."
    if kind in DRAWN:
        tolerance = 0.01 if kind == "ELLIPSE" else 0.001
        points = flattened(entity)
        if sum(a.distance(b) for a, b in zip(points, points[1:])) < 0.0001:
            return "Z"
        return "G " + str(tolerance) + " " + " ".join(f"{p.x!r} {p.y!r}" for p in points)
    if kind == "VIEWPORT":
        return "S |" + SKIPPED[kind]
    if kind in SKIPPED:
        return f"S {kind}|{SKIPPED[kind]}"
    # Any other entity is named as the drawing names it.
    if re.fullmatch(r"[A-Z0-9_]{1,32}", kind):
        return f"S {kind}|A {kind} entity skipped."
    return "S unknown|An unknown entity skipped."


def main():
    doc = ezdxf.readfile(sys.argv[1])
    print(f"U {doc.header.get('$INSUNITS', 0)}")
    for entity in doc.modelspace():
        print(describe(entity))


main()
