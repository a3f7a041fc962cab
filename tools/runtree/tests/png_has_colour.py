#!/usr/bin/env python3
"""Exit 0 when a PNG screenshot holds at least n pixels of one colour inside
a box: png_has_colour.py <png> <r> <g> <b> <x0> <y0> <x1> <y1> <n>."""
import sys

from png_region_differs import pixels


def main():
    path = sys.argv[1]
    r, g, b, x0, y0, x1, y1, n = (int(v) for v in sys.argv[2:10])
    w, h, bpp, rows = pixels(path)
    found = 0
    for y in range(y0, min(y1, h)):
        line = rows[y]
        for x in range(x0, min(x1, w)):
            found += tuple(line[x * bpp:x * bpp + 3]) == (r, g, b)
    return 0 if found >= n else 1


sys.exit(main())
