// The column groups of the trade-detail page, measured once for its painter
// and its paging keys, so that both agree on what one screenful holds.
#pragma once

#include "platform/win/WinGdi.h"

// One group of columns: time, price, change, volume and, in futures markets
// (kinds 1 and 5), the open-interest columns and the nature.
struct DetailColumns {
  int digit = 1;      // width of "0" in the figure font
  int digitHeight = 0;
  int charWidth = 0;  // of "芝" in the text font
  int charHeight = 0;
  int rowHeight = 1;
  int count = 0;
  int widths[7] = {};
  int groupWidth = 1;  // the sum of its columns: groups never overlap
  bool openClose = false;  // kind 1: open and close columns
  bool nature = false;     // kinds 1 and 5
};

// The layout from the fonts' sizes and the market's kind.
DetailColumns MakeDetailColumns(int digit, int digitHeight, int charWidth, int charHeight, int marketKind);
// Measured in the view fonts FONT05 (figures) and FONT04 (text).
DetailColumns MeasureDetailColumns(HDC dc, int marketKind);

struct DetailScreen {
  int groups = 1;
  int rows = 1;  // trade rows per group, below the header
  int Trades() const { return groups * rows; }
};

DetailScreen DetailScreenOf(const DetailColumns &columns, int width, int height);
// The screen of a panel of that size, measured on the screen's context.
DetailScreen MeasureDetailScreen(int marketKind, int width, int height);

// The paging state is the first trade shown, or -1 for the last screenful
// (it follows new trades).
int DetailLastStart(int count, const DetailScreen &screen);
int DetailFirstShown(int tag, int count, const DetailScreen &screen);
int DetailPageUp(int tag, int count, const DetailScreen &screen);
int DetailPageDown(int tag, int count, const DetailScreen &screen);
int DetailHome(int count, const DetailScreen &screen);

// The nature of a trade from its open-interest change and lots (both
// truncated) and its side (1 active buy); kind-5 markets name them apart.
const char *DetailNatureText(int change, int lots, int side, int marketKind);
// Open and close of a trade in a kind-1 market: the index-futures markets
// (ids 2300 and 21004) count both sides, the others half of each.
void TradeOpenClose(double lots, double change, int marketId, double &open, double &close);
