// The trade-detail page's column groups and its paging arithmetic.
#include <algorithm>

#include "intraday/DetailColumns.h"
#include "platform/win/WinPaint.h"
#include "views/ViewFonts.h"

// Widths are counted in digits. For kind 1 with 8-pixel digits and 16-pixel characters, 37 digits
// give 296, the nature column adds 2 * 16 + 8 = 40, and the group is 336 wide.
DetailColumns MakeDetailColumns(int digit, int digitHeight, int charWidth, int charHeight, int marketKind) {
  DetailColumns c;
  c.digit = std::max(1, digit);
  c.digitHeight = digitHeight;
  c.charWidth = charWidth;
  c.charHeight = charHeight;
  // A text height of 16 gives rows of 22. At least 1 is kept because DetailScreenOf divides by it,
  // as it does by groupWidth.
  c.rowHeight = std::max(1, static_cast<int>(std::max(digitHeight, charHeight) * 1.4));
  const int e = c.digit;
  c.openClose = marketKind == 1;
  c.nature = marketKind == 1 || marketKind == 5;
  const int volume = marketKind == 1 ? 5 : marketKind == 5 ? 8 : 9;
  int units[7] = {8, 8, 6, volume};
  c.count = 4;
  if (c.openClose) {
    units[c.count++] = 5;
    units[c.count++] = 5;
  }
  c.groupWidth = 0;
  for (int i = 0; i < c.count; ++i) {
    c.widths[i] = units[i] * e;
    c.groupWidth += c.widths[i];
  }
  if (c.nature) {
    c.widths[c.count++] = 2 * charWidth + e;
    c.groupWidth += 2 * charWidth + e;
  }
  c.groupWidth = std::max(1, c.groupWidth);
  return c;
}

DetailColumns MeasureDetailColumns(HDC dc, int marketKind) {
  // These sizes remain in use if the measuring calls fail.
  SIZE digit{8, 12}, glyph{12, 12};
  HGDIOBJ old = nullptr;
  if (ViewFonts.font05) old = SelectObject(dc, ViewFonts.font05);
  GetTextExtentPoint32A(dc, "0", 1, &digit);
  if (ViewFonts.font04) {
    HGDIOBJ previous = SelectObject(dc, ViewFonts.font04);
    // Only the first font replaced is the DC's own, so the second is remembered only when font05
    // was not selected.
    if (!old) old = previous;
  }
  // The length counts bytes: the two make up one double-byte character.
  GetTextExtentPoint32A(dc, "芝", 2, &glyph);
  if (old) SelectObject(dc, old);
  return MakeDetailColumns(digit.cx, digit.cy, glyph.cx, glyph.cy, marketKind);
}

DetailScreen DetailScreenOf(const DetailColumns &columns, int width, int height) {
  DetailScreen s;
  s.groups = std::max(1, width / columns.groupWidth);
  // One row is taken off for the headings: 600 pixels at 22 a row make 27, leaving 26 for trades.
  s.rows = std::max(1, height / columns.rowHeight - 1);
  return s;
}

// For callers with no DC at hand; it measures with the screen's and gives it back at once.
DetailScreen MeasureDetailScreen(int marketKind, int width, int height) {
  HDC dc = GetDC(nullptr);
  const DetailColumns columns = MeasureDetailColumns(dc, marketKind);
  ReleaseDC(nullptr, dc);
  return DetailScreenOf(columns, width, height);
}

int DetailLastStart(int count, const DetailScreen &screen) {
  // Rounds up to whole columns. 100 trades at 30 rows need 4; with 3 groups the last screen starts
  // at (4 - 3) * 30 = 30.
  const int needed = (screen.rows + std::max(0, count) - 1) / screen.rows;
  return needed > screen.groups ? (needed - screen.groups) * screen.rows : 0;
}

int DetailFirstShown(int tag, int count, const DetailScreen &screen) {
  return tag == -1 ? DetailLastStart(count, screen) : std::max(0, tag);
}

int DetailPageUp(int tag, int count, const DetailScreen &screen) {
  return std::max(0, DetailFirstShown(tag, count, screen) - screen.Trades());
}

int DetailPageDown(int tag, int count, const DetailScreen &screen) {
  const int start = DetailFirstShown(tag, count, screen) + screen.Trades();
  // When the next screen would reach the end, -1 is returned so the page follows new trades. With
  // 100 trades and 90 a screen, paging down from 0 gives -1, which shows trades from 30 on.
  return start + screen.Trades() >= count ? -1 : start;
}

// If everything fits on one screen, the first screen is also the last, so the page keeps
// following.
int DetailHome(int count, const DetailScreen &screen) { return screen.Trades() >= count ? -1 : 0; }

const char *DetailNatureText(int change, int lots, int side, int marketKind) {
  const bool k5 = marketKind == 5;
  // An unchanged open interest is tested first, so it wins even when lots is 0 and the next test
  // would match too.
  if (change == 0) return side == 1 ? "多换" : "空换";
  if (change == lots) return k5 ? "双订" : "双开";
  if (change == -lots) return k5 ? "双转" : "双平";
  if (change < 0) return side == 1 ? (k5 ? "空转" : "空平") : (k5 ? "多转" : "多平");
  return side == 1 ? (k5 ? "多订" : "多开") : (k5 ? "空订" : "空开");
}

void TradeOpenClose(double lots, double change, int marketId, double &open, double &close) {
  // For 10 lots and a change of 4, the share 0.5 gives 7 opened and 3 closed, together the 10
  // lots. The two markets with share 1.0 get 14 and 6, twice the lots.
  const double share = marketId == 2300 || marketId == 21004 ? 1.0 : 0.5;
  open = (lots + change) * share;
  close = (lots - change) * share;
}
