#!/usr/bin/python3
"""Writes the drawings of the outside-drawing test with ezdxf: every kind each DXF version has, mirrored,
paper-space and invisible entities, a block insert, in R12, R2000 and R2018 and as binary DXF.

Usage: ezdxf_drawings.py FOLDER -> prints the names of the files written."""
import math
import sys

import ezdxf

MIRRORED = (0, 0, -1)


def fill(doc, modern):
    msp = doc.modelspace()
    for name in ("Cut", "Engrave"):
        doc.layers.add(name)
    block = doc.blocks.new(name="BOLT")
    block.add_circle((0, 0), 2)
    msp.add_blockref("BOLT", (200, 200))
    msp.add_line((0, 0), (50, 10), dxfattribs={"layer": "Cut"})
    msp.add_circle((30, 30), 7.5, dxfattribs={"layer": "Engrave"})
    msp.add_arc((60, 30), 10, 20, 250)
    msp.add_point((5, 95))
    msp.add_text("Part", dxfattribs={"height": 2.5})
    msp.add_circle((40, 60), 4, dxfattribs={"extrusion": MIRRORED})
    msp.add_arc((40, 80), 6, 10, 100, dxfattribs={"extrusion": MIRRORED})
    msp.add_line((100, 100), (120, 120), dxfattribs={"layer": "Hidden"})
    doc.layout("Layout1").add_line((0, 0), (300, 300))
    points = [(70, 0, 0, 0, 0.5), (90, 0, 0, 0, -1), (90, 20, 0, 0, 0), (70, 20, 0, 0, 1)]
    if modern:
        msp.add_lwpolyline([(p[0], p[1], 0, 0, p[4]) for p in points], format="xyseb", close=True)
        msp.add_lwpolyline([(100, 0), (110, 15), (120, 0), (130, 15)], dxfattribs={"layer": "Cut"})
        msp.add_lwpolyline([(140, 0, 0, 0, 0.3), (150, 10)], format="xyseb",
                           dxfattribs={"extrusion": MIRRORED})
        msp.add_ellipse((60, 120), major_axis=(20, 5), ratio=0.4)
        msp.add_ellipse((110, 120), major_axis=(0, -12), ratio=0.5, start_param=0.5, end_param=4.0)
        msp.add_ellipse((150, 120), major_axis=(10, 0), ratio=0.3, start_param=5.0, end_param=1.0,
                        dxfattribs={"extrusion": MIRRORED})
        msp.add_spline([(0, 150), (10, 160), (20, 150), (30, 165)])
        msp.add_mtext("Line one\\PLine two", dxfattribs={"insert": (0, 180)})
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(160, 160), (170, 160), (170, 170)], is_closed=True)
    polyline = msp.add_polyline2d([(0, 200), (20, 200), (20, 220)], close=False)
    closed = msp.add_polyline2d([(40, 200), (60, 200), (60, 220), (40, 220)], close=True,
                                dxfattribs={"layer": "Engrave"})
    for vertex, bulge in zip(closed.vertices, (0.0, 0.4, 0.0, -0.4)):
        vertex.dxf.bulge = bulge


def mark_hidden_layer_invisible(path):
    """ezdxf does not write the invisible flag (group 60): put it into the entities of layer Hidden."""
    with open(path, encoding="cp1252") as drawing:
        lines = drawing.read().split("\n")
    out = []
    for i, line in enumerate(lines):
        out.append(line)
        if line.strip() == "Hidden" and i > 0 and lines[i - 1].strip() == "8":
            out += [" 60", "1"]
    with open(path, "w", encoding="cp1252") as drawing:
        drawing.write("\n".join(out))


def main():
    folder = sys.argv[1]
    for version, name, binary in (("R12", "r12", False), ("R2000", "r2000", False), ("R2018", "r2018", False),
                                  ("R2018", "r2018-binary", True), ("R12", "r12-binary", True)):
        doc = ezdxf.new(version)
        fill(doc, version != "R12")
        path = f"{folder}/ezdxf-{name}.dxf"
        doc.saveas(path, fmt="bin" if binary else "asc")
        if not binary:
            mark_hidden_layer_invisible(path)
        print(path)


main()
