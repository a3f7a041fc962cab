#!/usr/bin/env python3
"""Print the red, green and blue of a theme colour of a run tree's
clrfont.ini: theme_colour.py <clrfont.ini> <n> gives ThemeColors[n] (key
COLOR<n + 1> of section Color0, a COLORREF in decimal) as "r g b"."""
import sys


def main():
    path, n = sys.argv[1], int(sys.argv[2])
    key = 'COLOR%02d' % (n + 1)
    section = None
    with open(path, 'rb') as f:
        for raw in f.read().splitlines():
            line = raw.strip()
            if line.startswith(b'[') and line.endswith(b']'):
                section = line[1:-1].decode('ascii', 'replace')
            elif section == 'Color0' and line.split(b'=', 1)[0].decode('ascii', 'replace') == key:
                value = int(line.split(b'=', 1)[1])
                print(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)
                return 0
    print('no %s in %s' % (key, path), file=sys.stderr)
    return 1


sys.exit(main())
