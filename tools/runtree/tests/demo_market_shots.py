#!/usr/bin/env python3
"""The demo market in the run's screenshots, by pixels.

  demo_market_shots.py quotes <png>         at least 20 rows of the quote list
                                            hold numbers in 涨跌, 幅度, 开盘, 昨结
  demo_market_shots.py trend <png> <done> <minutes>
                                            the intraday chart's price pane: a
                                            line from its left edge to the clock
                                            (<done> of the day's <minutes>
                                            trading minutes), none after it,
                                            none along its bottom edge
  demo_market_shots.py daybars <da2>        day bars with open, high, low, close
  demo_market_shots.py datawindow <png>     the K-line chart's data window holds
                                            a bar's date, close, open, high, low
  demo_market_shots.py board <png>          the option board of the fund: two
                                            expiries of nine strikes, the calls
                                            in the money shaded above the
                                            price and the puts below it, every
                                            row quoted, most with a change
  demo_market_shots.py bondpage <png>       the panel's bond page: a label and
                                            its figure on each of 13 lines
Exit 0 when it holds; else 1 with what was seen.
"""
import struct
import sys

from png_region_differs import pixels

GRID = (76, 76, 84)        # the intraday chart's grid
HEADER = (24, 24, 40)      # the quote list's header row
# Cell backgrounds of the quote list: the view, odd and even rows, a changed
# cell, the selected row, grid lines.
CELL_BACKGROUNDS = {(0, 0, 0), (16, 16, 28), (0, 0, 160), (40, 40, 96), (64, 64, 64), HEADER}


def at(rows, x, y):
    return tuple(rows[y][x * 3:x * 3 + 3])


def quotes(path):
    w, h, bpp, rows = pixels(path)
    assert bpp == 3
    header = [y for y in range(h // 2) if sum(at(rows, x, y) == HEADER for x in range(0, w // 2)) > 300]
    if not header:
        return 'no quote list header'
    top, bottom = header[0], header[-1]
    # The header's words, left to right; values are right-aligned under them.
    ink = [x for x in range(w) if any(at(rows, x, y) not in CELL_BACKGROUNDS for y in range(top, bottom + 1))]
    words, start = [], None
    for i, x in enumerate(ink):
        if start is None:
            start = x
        if i + 1 == len(ink) or ink[i + 1] - x > 6:
            words.append((start, x))
            start = None
    if len(words) < 16:
        return 'the header has %d columns' % len(words)
    # 序 代码 名称 开盘 最新 涨跌 幅度% 成交量 现手 成交金额 最高 最低 振幅% 量比 快速涨跌% 昨结
    wanted = {'开盘': 3, '涨跌': 5, '幅度': 6, '昨结': 15}
    cells = {name: (words[i - 1][1] + 2, words[i][1] + 1) for name, i in wanted.items()}
    height = 19
    numbered = 0
    for row in range((h - bottom) // height):
        y0 = bottom + 1 + row * height
        ok = True
        for name, (x0, x1) in cells.items():
            ys = [y for y in range(y0, y0 + height) for x in range(x0, x1) if at(rows, x, y) not in CELL_BACKGROUNDS]
            # A number's digits stand taller than the dashes of "---".
            if not ys or max(ys) - min(ys) < 6:
                ok = False
        numbered += ok
    return None if numbered >= 20 else 'only %d rows hold numbers' % numbered


def trend(path, done, minutes):
    w, h, bpp, rows = pixels(path)
    lines = [y for y in range(h) if sum(at(rows, x, y) == GRID for x in range(w)) > w // 2]
    if len(lines) < 4:
        return 'no intraday chart grid'
    # The price pane: the first run of evenly spaced grid lines (the volume
    # pane's begin after a wider gap).
    top = lines[0]
    step = lines[1] - lines[0]
    pane = [top]
    for y in lines[1:]:
        if y - pane[-1] > step + 3:
            break
        pane.append(y)
    below = [y for y in lines if y > pane[-1]]
    bottom = min(pane[-1] + step, below[0] if below else h) - 3
    xs = [x for x in range(w) if at(rows, x, top) == GRID]
    left, right = xs[0], xs[-1]
    clock = left + (right - left) * done // minutes

    def line_rows(x):
        return [y for y in range(top + 1, bottom) if at(rows, x, y) not in ((0, 0, 0), GRID)]

    drawn = [x for x in range(left + 3, clock - 3) if line_rows(x)]
    after = [x for x in range(clock + 15, right - 5) if line_rows(x)]
    flat = [x for x in range(left + 3, clock - 3) if line_rows(x) and min(line_rows(x)) >= bottom - 4]
    span = clock - 3 - (left + 3)
    if len(drawn) < span * 0.95:
        return 'the price line covers %d of %d columns before the clock (x %d-%d)' % (len(drawn), span, left, clock)
    if after:
        return 'a line after the clock at x %d' % after[0]
    if len(flat) > span // 10:
        return 'the line runs along the bottom edge in %d columns' % len(flat)
    return None


def daybars(path):
    data = open(path, 'rb').read()
    bars = [struct.unpack_from('<Iiiii', data, at) for at in range(0, len(data) - 47, 48)]
    if len(bars) < 100:
        return '%d day bars' % len(bars)
    candles = 0
    for time, close, open_, high, low in bars:
        if not (low > 0 and high >= max(open_, close) and low <= min(open_, close)):
            return 'a bar of %x: open %d high %d low %d close %d' % (time, open_, high, low, close)
        candles += open_ != close and high != low
    return None if candles > len(bars) * 0.9 else 'only %d of %d bars have a body' % (candles, len(bars))


def datawindow(path):
    w, h, bpp, rows = pixels(path)
    white = (255, 255, 255)
    # The panel's raised frame: its left and top edges are white lines.
    left = top = bottom = None
    for x in range(w // 4):
        run = 0
        for y in range(h // 2):
            run = run + 1 if at(rows, x, y) == white else 0
            if run >= 150:
                start = y - run + 1
                end = start
                while end + 1 < h and at(rows, x, end + 1) == white:
                    end += 1
                left, top, bottom = x, start, end
                break
        if left is not None:
            break
    if left is None:
        return 'no data window'
    right = left
    while right + 1 < w and at(rows, right + 1, top) == white:
        right += 1
    if right - left < 40:
        return 'the data window at (%d, %d) is %d wide' % (left, top, right - left)
    colours = {}
    for y in range(top + 1, bottom):
        for x in range(left + 1, right):
            colours[at(rows, x, y)] = colours.get(at(rows, x, y), 0) + 1
    background = max(colours, key=colours.get)
    # Text lines 15 pixels apart from the top: the date, then caption and
    # value by turns (涨跌, 幅度, 收盘, 开盘, 最高, 最低, ...).
    first = min(y for y in range(top + 1, bottom) if any(at(rows, x, y) != background for x in range(left + 1, right)))
    for line, name in ((0, 'date'), (6, 'close'), (8, 'open'), (10, 'high'), (12, 'low')):
        y0 = first - 2 + 15 * line
        ys = [y for y in range(y0, min(y0 + 14, bottom)) for x in range(left + 1, right)
              if at(rows, x, y) != background]
        # Digits stand taller than the dashes of "------".
        if not ys or max(ys) - min(ys) < 6:
            return 'the data window shows no %s (line at y %d)' % (name, y0)
    return None


# The option board: an expiry's title row, the lines between rows, the
# shade of the half in the money, the panel's text, changes up and down.
BOARD_TITLE = (57, 57, 30)
BOARD_LINE = (230, 230, 120)
BOARD_SHADE = (34, 34, 31)
TEXT = (133, 133, 122)
UP, DOWN = (255, 60, 60), (0, 255, 0)


def runs(ys):
    """Runs of consecutive values: [(first, last)]."""
    out = []
    for y in ys:
        if out and y == out[-1][1] + 1:
            out[-1] = (out[-1][0], y)
        else:
            out.append((y, y))
    return out


def board(path):
    w, h, bpp, rows = pixels(path)
    # Left of the calls' columns the board shows only its titles and lines.
    titles = runs([y for y in range(h) if at(rows, 200, y) == BOARD_TITLE])
    if len(titles) != 2:
        return 'the board shows %d expiries' % len(titles)
    lines = [y for y in range(h) if at(rows, 200, y) == BOARD_LINE]
    first = [y for y in lines if titles[0][1] < y <= titles[1][0]]
    second = [y for y in lines if y > titles[1][1]]
    if len(first) != 9 or len(second) != 9:
        return 'the expiries have %d and %d strikes' % (len(first), len(second))
    calls, puts = (340, 830), (900, 1380)

    def share(side, top, bottom, colour):
        return sum(at(rows, x, y) == colour for y in range(top, bottom) for x in range(*side)) / (
            (side[1] - side[0]) * (bottom - top))

    # The near expiry's rows, top to bottom.
    near = list(zip([titles[0][1] + 1] + first[:-1], first))
    top, bottom = near[0], near[-1]
    if not (share(calls, *top, BOARD_SHADE) > 0.5 > share(calls, *bottom, BOARD_SHADE)):
        return 'the calls in the money (low strikes) are not shaded alone'
    if not (share(puts, *bottom, BOARD_SHADE) > 0.5 > share(puts, *top, BOARD_SHADE)):
        return 'the puts in the money (high strikes) are not shaded alone'
    for name, side in (('call', calls), ('put', puts)):
        moved = 0
        for y0, y1 in near:
            ink = [at(rows, x, y) for y in range(y0, y1) for x in range(*side)]
            if ink.count(TEXT) < 20:
                return 'the %s of the row at y %d shows no quote' % (name, y0)
            moved += ink.count(UP) + ink.count(DOWN) >= 10
        # An option far out of the money may stand at its day's price.
        if moved < 6:
            return 'only %d of the near calls or puts show a change' % moved
    return None


def bondpage(path):
    w, h, bpp, rows = pixels(path)
    # The page below the quote box, in the panel right of the chart.
    x0, x1, split = 1478, 1700, 1590
    text = [y for y in range(415, 720) if any(at(rows, x, y) == TEXT for x in range(x0, x1))]
    lines = 0
    for top, bottom in runs(text):
        label = any(at(rows, x, y) == TEXT for y in range(top, bottom + 1) for x in range(x0, split))
        value = any(at(rows, x, y) == TEXT for y in range(top, bottom + 1) for x in range(split + 30, x1))
        lines += label and value
    if lines < 13:
        return 'the bond page shows %d lines of a label and its figure' % lines
    return None


def main():
    kind = sys.argv[1]
    if kind == 'quotes':
        problem = quotes(sys.argv[2])
    elif kind == 'trend':
        problem = trend(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif kind == 'datawindow':
        problem = datawindow(sys.argv[2])
    elif kind == 'board':
        problem = board(sys.argv[2])
    elif kind == 'bondpage':
        problem = bondpage(sys.argv[2])
    else:
        problem = daybars(sys.argv[2])
    if problem:
        print(problem)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
