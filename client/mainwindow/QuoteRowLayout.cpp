#include "mainwindow/QuoteRowLayout.h"

#include <algorithm>

QuoteCellSize QuoteRowCellSize(const QuoteRowSamples &s) {
  QuoteCellSize cell;
  const int price = std::max(s.tail.cy, s.head.cy);
  cell.height = QuoteBandHeight(price + s.name.cy + s.time.cy + s.lowHigh.cy);
  cell.width = std::max({static_cast<int>(s.head.cx + s.tail.cx), static_cast<int>(s.name.cx),
                         static_cast<int>(s.time.cx), static_cast<int>(2 * s.lowHigh.cx), cell.height});
  return cell;
}

void SplitQuotePrice(const std::string &text, int decimals, std::string &head, std::string &tail) {
  if (text.size() < 3) {
    head.clear();
    tail = text;
    return;
  }
  const size_t n = decimals == 1 ? 3 : 2;
  head = text.substr(0, text.size() - n);
  tail = text.substr(text.size() - n);
}

QuoteRowShape FitQuoteRow(bool fit, int columns, int gridWidth, int gridHeight, QuoteCellSize cell, int members) {
  QuoteRowShape shape;
  shape.columns = std::clamp(columns, 1, 3);
  shape.width = gridWidth;
  if (cell.width <= 0 || cell.height <= 0) return shape;
  if (fit) {
    shape.width = cell.width * shape.columns;
  } else {
    const int n = std::min(gridWidth / cell.width, 3);
    shape.columns = std::max(n, 1);
    if (n < 1) shape.width = cell.width;
  }
  if (members < 0) return shape;
  const int needed = (members + shape.columns - 1) / shape.columns;
  shape.rows = std::max(std::min(needed, gridHeight / cell.height), 1);
  return shape;
}
