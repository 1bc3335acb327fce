#!/usr/bin/env python3
# Writes the sample job's stroke font (ROMANS/): one HPGL glyph file a character ("065.plt" for "A") and
# METRICS.FM. Glyphs are polylines on a grid 4 wide and 6 high, drawn in font units: a cell 1200 wide and
# 2000 (the set height) high, 200 units of bearing on each side. Run it again after changing a glyph.
import os

GLYPHS = {
    '0': [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(0, 1), (4, 5)]],
    '1': [[(1, 5), (2, 6), (2, 0)], [(1, 0), (3, 0)]],
    '2': [[(0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (0, 0), (4, 0)]],
    '3': [[(0, 6), (4, 6), (4, 0), (0, 0)], [(1, 3), (4, 3)]],
    '4': [[(3, 0), (3, 6), (0, 2), (4, 2)]],
    '5': [[(4, 6), (0, 6), (0, 3), (3, 3), (4, 2), (4, 1), (3, 0), (0, 0)]],
    '6': [[(4, 6), (1, 6), (0, 5), (0, 0), (4, 0), (4, 3), (0, 3)]],
    '7': [[(0, 6), (4, 6), (1, 0)]],
    '8': [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(0, 3), (4, 3)]],
    '9': [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 3), (4, 3)]],
    'A': [[(0, 0), (2, 6), (4, 0)], [(1, 3), (3, 3)]],
    'B': [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(3, 3), (4, 2), (4, 1), (3, 0), (0, 0)]],
    'C': [[(4, 6), (0, 6), (0, 0), (4, 0)]],
    'D': [[(0, 0), (0, 6), (2, 6), (4, 4), (4, 2), (2, 0), (0, 0)]],
    'E': [[(4, 6), (0, 6), (0, 0), (4, 0)], [(0, 3), (3, 3)]],
    'F': [[(4, 6), (0, 6), (0, 0)], [(0, 3), (3, 3)]],
    'G': [[(4, 6), (0, 6), (0, 0), (4, 0), (4, 3), (2, 3)]],
    'H': [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    'I': [[(1, 6), (3, 6)], [(2, 6), (2, 0)], [(1, 0), (3, 0)]],
    'J': [[(4, 6), (4, 1), (3, 0), (1, 0), (0, 1)]],
    'K': [[(0, 0), (0, 6)], [(4, 6), (0, 2)], [(1, 3), (4, 0)]],
    'L': [[(0, 6), (0, 0), (4, 0)]],
    'M': [[(0, 0), (0, 6), (2, 3), (4, 6), (4, 0)]],
    'N': [[(0, 0), (0, 6), (4, 0), (4, 6)]],
    'O': [[(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)]],
    'P': [[(0, 0), (0, 6), (4, 6), (4, 3), (0, 3)]],
    'Q': [[(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)], [(2, 2), (4, 0)]],
    'R': [[(0, 0), (0, 6), (4, 6), (4, 3), (0, 3), (4, 0)]],
    'S': [[(4, 6), (0, 6), (0, 3), (4, 3), (4, 0), (0, 0)]],
    'T': [[(0, 6), (4, 6)], [(2, 6), (2, 0)]],
    'U': [[(0, 6), (0, 0), (4, 0), (4, 6)]],
    'V': [[(0, 6), (2, 0), (4, 6)]],
    'W': [[(0, 6), (1, 0), (2, 3), (3, 0), (4, 6)]],
    'X': [[(0, 0), (4, 6)], [(0, 6), (4, 0)]],
    'Y': [[(0, 6), (2, 3), (4, 6)], [(2, 3), (2, 0)]],
    'Z': [[(0, 6), (4, 6), (0, 0), (4, 0)]],
    '-': [[(1, 3), (3, 3)]],
    '/': [[(0, 0), (4, 6)]],
    ' ': [],
}

SET_HEIGHT = 2000
BEARING = 200
CELL = 1200


def units(point):
    x, y = point
    return BEARING + x * CELL // 4, round(y * SET_HEIGHT / 6)


def glyph(strokes):
    lines = []
    for stroke in strokes:
        first, rest = units(stroke[0]), [units(p) for p in stroke[1:]]
        lines.append("PU%d,%d;" % first)
        lines.append("PD" + ",".join("%d,%d" % p for p in rest) + ";")
    lines.append("PU;")
    return "\r\n".join(lines) + "\r\n"


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ROMANS")
    os.makedirs(folder, exist_ok=True)
    metrics = ["[Font Metrics]", "SetHeight=%d" % SET_HEIGHT, "[Char Metrics]"]
    for character, strokes in sorted(GLYPHS.items()):
        code = ord(character)
        with open(os.path.join(folder, "%03d.plt" % code), "w", newline="") as out:
            out.write(glyph(strokes))
        metrics.append("%d=%d,%d,%d,0,0,0,0" % (code, BEARING, CELL, BEARING))
    with open(os.path.join(folder, "METRICS.FM"), "w", newline="") as out:
        out.write("\r\n".join(metrics) + "\r\n")


if __name__ == "__main__":
    main()
