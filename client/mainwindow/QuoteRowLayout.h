// The quote row's arithmetic, apart from its window: the cell size from the
// measured sample strings, the split of a price into its large head and
// small tail, and the columns and rows a grid of a given size holds.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// The band factor: bands are 1.4 times their text's height, in single
// precision, rounded by adding a half and truncating.
inline int QuoteBandHeight(int textHeight) { return static_cast<int>(1.4f * static_cast<float>(textHeight) + 0.5f); }

// The extents of "欧元美元" (name font), "00:00:00" (time), "0000" (price
// head), "0.0" (price tail) and "L:00.0000 " (low and high).
struct QuoteRowSamples {
  SIZE name, time, head, tail, lowHigh;
};

struct QuoteCellSize {
  int width = 0;
  int height = 0;
};

QuoteCellSize QuoteRowCellSize(const QuoteRowSamples &s);

// The price text cut into the part drawn large and the last digits drawn
// small: fewer than 3 characters are all tail; else the tail is the last 3
// with one decimal, the last 2 otherwise.
void SplitQuotePrice(const std::string &text, int decimals, std::string &head, std::string &tail);

struct QuoteRowShape {
  int columns = 1;
  int rows = 1;
  int width = 0;  // the grid's width afterwards
};

// With `fit` the grid's width follows the columns; without it the columns
// (1 to 3) follow the width, which widens to one cell when narrower.
// `members` < 0: no block, one row.
QuoteRowShape FitQuoteRow(bool fit, int columns, int gridWidth, int gridHeight, QuoteCellSize cell, int members);
