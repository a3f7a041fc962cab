#!/usr/bin/env python3
"""Exit 0 when a colour came into a box between two PNG screenshots: the
later one holds at least n pixels of it there, the earlier one fewer.
png_colour_added.py <earlier> <later> <r> <g> <b> <x0> <y0> <x1> <y1> <n>"""
import sys

from png_region_differs import pixels


def count(path, colour, box):
    w, h, bpp, rows = pixels(path)
    x0, y0, x1, y1 = box
    found = 0
    for y in range(y0, min(y1, h)):
        line = rows[y]
        for x in range(x0, min(x1, w)):
            found += tuple(line[x * bpp:x * bpp + 3]) == colour
    return found


def main():
    earlier, later = sys.argv[1], sys.argv[2]
    r, g, b, x0, y0, x1, y1, n = (int(v) for v in sys.argv[3:11])
    before, after = count(earlier, (r, g, b), (x0, y0, x1, y1)), count(later, (r, g, b), (x0, y0, x1, y1))
    if after >= n and before < n:
        return 0
    print('%d pixels of %d %d %d before, %d after (at least %d wanted, only after)' % (before, r, g, b, after, n))
    return 1


sys.exit(main())
