#!/usr/bin/env python3
"""Exit 0 when two PNG screenshots of one size differ inside a box (x0 y0 x1
y1); with --drawn, only when the box holds a drawing in both."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    at, idat = 8, b''
    while at < len(data):
        n, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), 'only 8-bit RGB(A)'
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def drawn(rows, bpp, x0, y0, x1, y1):
    """True when the box holds more than one colour."""
    first = rows[y0][x0 * bpp:(x0 + 1) * bpp]
    return any(rows[y][x * bpp:(x + 1) * bpp] != first for y in range(y0, y1) for x in range(x0, x1))


def main():
    args = [a for a in sys.argv[1:] if a != '--drawn']
    first, second = args[0], args[1]
    x0, y0, x1, y1 = (int(v) for v in args[2:6])
    w1, h1, b1, r1 = pixels(first)
    w2, h2, b2, r2 = pixels(second)
    if (w1, h1, b1) != (w2, h2, b2):
        print('the screenshots differ in size: %dx%d and %dx%d' % (w1, h1, w2, h2))
        return 1
    if not (0 <= x0 < x1 <= w1 and 0 <= y0 < y1 <= h1):
        print('the box lies outside the %dx%d screenshots' % (w1, h1))
        return 1
    # A box of one colour (a black chart) shows nothing that could move.
    if '--drawn' in sys.argv[1:] and not (drawn(r1, b1, x0, y0, x1, y1) and drawn(r2, b2, x0, y0, x1, y1)):
        print('nothing is drawn in the box')
        return 1
    for y in range(y0, y1):
        if r1[y][x0 * b1:x1 * b1] != r2[y][x0 * b2:x1 * b2]:
            return 0
    return 1


if __name__ == '__main__':
    sys.exit(main())
