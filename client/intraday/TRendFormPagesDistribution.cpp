// The price-volume page: the day's volume per price level (DrawGrid2) and,
// for futures, per trade nature (DrawGrid3).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/ShownInstrument.h"
#include "foundation/ThemeSettings.h"
#include "intraday/TRendForm.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Colour numbers start at 1 and the array at 0, so Theme(1), the background used throughout this
// page, is ThemeColors[0].
COLORREF Theme(int key) { return ThemeColors[key - 1]; }

constexpr int kSideColumn = 50;
constexpr int kNarrowMiddle = 80;  // a middle column this narrow takes from the sides
constexpr int kBarReserve = 120;   // of a bar cell: the figure left, the share right

// FillRect leaves out the right and bottom edges, so a box from 0 to w covers exactly w pixels and
// neighbouring boxes can share a coordinate without overlapping.
void FillBox(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void CellText(HDC dc, int x, int y, const char *text) { TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text))); }

int TextWidth(HDC dc, const char *text) {
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  return s.cx;
}

// A bar cell drawn off screen: the figure right-aligned in the first ten
// widths of "8", the bar after it, the share 5 pixels after the bar. The
// counterpart part, when given, is redrawn over the bar's start with a
// 2-pixel gap before the rest.
void BarCell(HDC target, const RECT &cell, HFONT font, const char *figure, COLORREF figureColour, int first,
             COLORREF firstColour, int second, COLORREF secondColour, int counterpart, double share) {
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  // An empty cell leaves before any GDI object is made, so this return has nothing to release.
  if (w <= 0 || h <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  // The bitmap is made to match the target, not the new memory context: that one starts with a
  // monochrome bitmap, and a bitmap compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  FillBox(dc, RECT{0, 0, w, h}, Theme(1));
  SetBkMode(dc, TRANSPARENT);
  SIZE eight{};
  GetTextExtentPoint32A(dc, "8", 1, &eight);
  // With an "8" of 8 pixels the bar starts at 80 and the figure ends at 78. Of the 120 reserved
  // pixels, 40 are then left for the share after a full-length bar.
  const int start = 10 * eight.cx;
  SetTextColor(dc, figureColour);
  CellText(dc, start - 2 - TextWidth(dc, figure), (h - eight.cy) / 2, figure);
  int x = start;
  if (first > 0) FillBox(dc, RECT{x, 2, x + first, h - 2}, firstColour);
  x += first;
  // A negative second length means a single bar with no gap. Zero still moves x by the 2-pixel
  // gap, so a two-part cell keeps its gap when one side is empty.
  if (second >= 0) {
    x += 2;
    if (second > 0) FillBox(dc, RECT{x, 2, x + second, h - 2}, secondColour);
    x += second;
  }
  // x is left alone here, so the share stays behind the whole bar. A counterpart of 10 clears 10
  // pixels and colours 8; one of 1 or 2 shows only as a gap.
  if (counterpart > 0) {
    FillBox(dc, RECT{start, 2, start + counterpart, h - 2}, Theme(1));
    if (counterpart > 2) FillBox(dc, RECT{start, 2, start + counterpart - 2, h - 2}, Theme(48));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.02f%%", share);
  SetTextColor(dc, Theme(48));
  CellText(dc, x + 5, (h - eight.cy) / 2, text);
  BitBlt(target, cell.left, cell.top, w, h, dc, 0, 0, SRCCOPY);
  // The old font and bitmap go back first, because a bitmap can't be deleted properly while a
  // context still holds it.
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void SetColumns(TDrawGrid *grid, int width) {
  grid->SetColCount(3);
  int side = kSideColumn;
  // The three columns add up to width - 20 in both cases. A width of 201 gives 50, 81, 50; a width
  // of 200 gives a middle of 80, which is narrow, so it becomes 20, 140, 20.
  int middle = width - 2 * side - 20;
  if (middle <= kNarrowMiddle) {
    side -= 30;
    middle += 60;
  }
  grid->SetColWidths(0, side);
  grid->SetColWidths(1, middle);
  grid->SetColWidths(2, side);
}

}  // namespace

void TRendForm::BuildDistributionPage() {
  Panel3->Show();
  Panel4->Show();
  Panel4->SetColor(static_cast<TColor>(Theme(34)));
  Panel4->Font()->SetColor(static_cast<TColor>(Theme(22)));
  SetDistributionTitle(100);
  for (TDrawGrid *g : {DrawGrid2, DrawGrid3}) {
    g->SetColor(static_cast<TColor>(Theme(1)));
    g->FixedColor = static_cast<TColor>(Theme(34));
  }
  const ShownInstrument s(Attr);
  // Markets of this kind get no levels, so DrawGrid2 shrinks to its header row.
  if (s.marketKind == 3) {
    distribution.levels.clear();
  } else {
    int count = 0;
    // Without a tick slot there is no data to ask for. The count passed on is forced to 0 whenever
    // the pointer is null, so the two can't disagree.
    const uint8_t *ticks = tickSlot != -1 ? GetDataAgentData(tickSlot, count) : nullptr;
    distribution.SetTicks(reinterpret_cast<const TICKREC *>(ticks), ticks ? count : 0, Attr);
    distribution.Build(Attr);
  }
  const int width = chartArea.right - chartArea.left;
  SetColumns(DrawGrid2, width);
  SetColumns(DrawGrid3, width);
  // One row for the captions and one per level: grid row r shows levels[r - 1].
  const int rows = static_cast<int>(distribution.levels.size()) + 1;
  DrawGrid2->SetRowCount(rows);
  // A grid must keep at least one row that isn't fixed, so the header is fixed only when levels
  // follow it.
  DrawGrid2->SetFixedRows(rows > 1 ? 1 : 0);
  const bool natures = (s.marketKind == 1 || s.marketKind == 5) && !s.index;
  DrawGrid3->SetFixedRows(0);
  if (natures) {
    // Eight natures plus row 0, which DrawNatureCell leaves blank. The height is set to fit the
    // nine rows at the default row height.
    DrawGrid3->SetRowCount(9);
    DrawGrid3->SetHeight(9 * DrawGrid3->DefaultRowHeight());
    DrawGrid3->Show();
  } else {
    DrawGrid3->SetRowCount(1);
    DrawGrid3->Hide();
  }
  // Selects the last level, or the header when there are no levels, which also scrolls the grid to
  // its end.
  DrawGrid2->SetRow(rows - 1);
  DrawGrid3->SetRow(0);
  DrawGrid2->Invalidate();
  DrawGrid3->Invalidate();
}

// The cell state is ignored, so a selected cell is painted like the others.
void TRendForm::DrawGrid2DrawCell(TObject *, int col, int row, RECT rect, uint8_t) {
  DrawDistributionCell(DrawGrid2->Canvas()->Handle(), col, row, rect);
}

void TRendForm::DrawGrid3DrawCell(TObject *, int col, int row, RECT rect, uint8_t) {
  DrawNatureCell(DrawGrid3->Canvas()->Handle(), col, row, rect);
}

void TRendForm::DrawDistributionCell(HDC dc, int col, int row, const RECT &rect) {
  // The background comes first, so a row beyond the last level is left blank instead of keeping
  // old pixels.
  FillBox(dc, rect, Theme(1));
  HFONT font = ThemeFont(16);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SIZE eight{};
  GetTextExtentPoint32A(dc, "8", 1, &eight);
  const int y = rect.top + (rect.bottom - rect.top - eight.cy) / 2;
  const int x = rect.left + 2;
  if (row == 0) {
    FillBox(dc, rect, Theme(34));
    SetTextColor(dc, Theme(22));
    static const char *const captions[3] = {"成交价", "成交量--占比", "竞买率"};
    if (col >= 0 && col < 3) CellText(dc, x, y, captions[col]);
    if (col == 1) {
      SetTextColor(dc, Theme(38));
      // This is where a full-length bar ends: BarCell starts it 10 digit widths in and its span is
      // the cell width less kBarReserve. For a cell from 0 to 400 and 8-pixel digits, 80 + 280 =
      // 360 = 400 - 120 + 80.
      CellText(dc, rect.right - kBarReserve + 10 * eight.cx, y, "最活跃");
    }
  } else if (row - 1 < static_cast<int>(distribution.levels.size())) {
    const PriceBar &level = distribution.levels[static_cast<size_t>(row - 1)];
    const double volume = static_cast<double>(level.sellVolume) + level.buyVolume;
    char text[64];
    if (col == 0) {
      char format[16];
      // Two decimals build the format "%6.2f". The clamp to 0..9 keeps the precision to one valid
      // digit.
      std::snprintf(format, sizeof format, "%%6.%df", std::max(0, std::min(distribution.decimals, 9)));
      // A price unit of zero divides by 1 instead, which shows the raw price.
      std::snprintf(text, sizeof text, format, level.price / (distribution.priceUnit ? distribution.priceUnit : 1.0f));
      SetTextColor(dc, Theme(level.trend == 1 ? 21 : level.trend == 2 ? 20 : level.trend == 3 ? 19 : 14));
      CellText(dc, x, y, text);
    } else if (col == 1) {
      const ShownInstrument s(Attr);
      // Only the printed figure is divided by the instrument's volume unit. Bars and shares are
      // ratios and work on raw volumes.
      std::snprintf(text, sizeof text, "%d", static_cast<int>(volume / static_cast<double>(s.volumeUnit)));
      const double most = distribution.maxLevelVolume;
      const int span = std::max(0, static_cast<int>(rect.right - rect.left) - kBarReserve);
      // Lengths are relative to the busiest level, not to the day. With most = 1000 and a span of
      // 280, sells of 250 and buys of 500 give bars of 70 and 140 pixels.
      const int sell = most > 0 ? static_cast<int>(level.sellVolume / most * span) : 0;
      const int buy = most > 0 ? static_cast<int>(level.buyVolume / most * span) : 0;
      const double share = distribution.totalVolume ? volume / distribution.totalVolume * 100 : 0;
      // A level equal to the maximum gets the highlight colour, ties included. The share, in
      // contrast, is of the day's total volume.
      BarCell(dc, rect, font, text, Theme(volume == most ? 38 : 48), sell, Theme(19), buy, Theme(21), 0, share);
    } else if (col == 2) {
      // The buyers' part of this level alone: 30 bought of 120 gives 25.00%. A level without
      // volume is written as zero to avoid dividing by it.
      if (volume > 0) std::snprintf(text, sizeof text, "%.2f%%", level.buyVolume / volume * 100);
      else std::snprintf(text, sizeof text, "0.00%%");
      SetTextColor(dc, Theme(31));
      CellText(dc, x, y, text);
    }
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void TRendForm::DrawNatureCell(HDC dc, int col, int row, const RECT &rect) {
  FillBox(dc, rect, Theme(1));
  if (row < 1 || row > 8) return;
  // Each row of the table names its counters by pointer to member, so one drawing path serves all
  // eight. A null counterpart means the bar has no inner part.
  struct Nature {
    uint32_t CDistributePrice::*total;
    const char *kind5, *other;
    int bar;
    uint32_t CDistributePrice::*counterpart;
  };
  static const Nature natures[8] = {
      {&CDistributePrice::longTurnover, "多换", "多换", 21, nullptr},
      {&CDistributePrice::shortTurnover, "空换", "空换", 19, nullptr},
      {&CDistributePrice::bothOpen, "双订", "双开", 21, nullptr},
      {&CDistributePrice::bothClose, "双转", "双平", 21, nullptr},
      {&CDistributePrice::longOpen, "多订", "多开", 21, &CDistributePrice::longOpenCounter},
      {&CDistributePrice::shortOpen, "空订", "空开", 19, &CDistributePrice::shortOpenCounter},
      {&CDistributePrice::shortClose, "空转", "空平", 21, &CDistributePrice::shortCloseCounter},
      {&CDistributePrice::longClose, "多转", "多平", 19, &CDistributePrice::longCloseCounter},
  };
  const Nature &n = natures[row - 1];
  HFONT font = ThemeFont(16);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Theme(48));
  const uint32_t total = distribution.*n.total;
  if (col == 0) {
    const char *name = ShownInstrumentKind() == 5 ? n.kind5 : n.other;
    SIZE s{};
    GetTextExtentPoint32A(dc, name, static_cast<int>(std::strlen(name)), &s);
    CellText(dc, (rect.left + rect.right - s.cx) / 2, (rect.top + rect.bottom - s.cy) / 2, name);
  } else if (col == 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(total));
    const double all = distribution.totalVolume;
    const int span = std::max(0, static_cast<int>(rect.right - rect.left) - kBarReserve);
    // Here the full span stands for the whole day's volume, not for the largest nature. With 500
    // in all and a span of 280, a nature of 125 gives 70 pixels and 25.00%.
    const int bar = all > 0 ? static_cast<int>(total / all * span) : 0;
    // Measured on the same scale as the bar, so the counterpart can be laid over the bar's start
    // as a true portion of it.
    const int counter = all > 0 && n.counterpart ? static_cast<int>((distribution.*n.counterpart) / all * span) : 0;
    BarCell(dc, rect, font, text, Theme(48), bar, Theme(n.bar), -1, 0, counter, all > 0 ? total / all * 100 : 0);
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
}
