#include <string>
#include <vector>

#include "client/controls/tests/FrameProbe.h"
#include "controls/TXPStringGrid.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/win/WinCtlStd.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

const COLORREF kGround = RGB(250, 250, 240);
const COLORREF kFixed = RGB(220, 220, 200);
const COLORREF kLine = RGB(192, 192, 192);
const COLORREF kText = RGB(0, 0, 128);
const COLORREF kWhite = RGB(255, 255, 255);

class StringGrid : public FrameProbe {
 public:
  // Rows 20 high, columns 50 wide, no scroll bars; one fixed row and column.
  TXPStringGrid *Grid(int cols, int rows, TScrollStyle bars = ssNone) {
    return Place<TXPStringGrid>(10, 10, 300, 200, [&](TXPStringGrid *g) {
      g->ScrollBars = bars;
      g->SetColCount(cols);
      g->SetRowCount(rows);
      g->SetDefaultRowHeight(20);
      g->SetDefaultColWidth(50);
      g->SetColor(static_cast<TColor>(kGround));
      g->FixedColor = static_cast<TColor>(kFixed);
      g->Font()->SetColor(static_cast<TColor>(kText));
    });
  }

  // A pixel of the client area.
  COLORREF Client(TWinControl *c, int x, int y) {
    POINT origin{0, 0};
    ClientToScreen(c->Handle(), &origin);
    RECT w{};
    GetWindowRect(c->Handle(), &w);
    return At(c, x + origin.x - w.left, y + origin.y - w.top);
  }

  static RECT ClientOf(TWinControl *c) {
    RECT r{};
    GetClientRect(c->Handle(), &r);
    return r;
  }

  // Where a colour runs along a row or down a column of the client area.
  std::vector<int> Across(TWinControl *c, int y, COLORREF colour) {
    std::vector<int> at;
    for (int x = 0; x < ClientOf(c).right; ++x)
      if (Client(c, x, y) == colour) at.push_back(x);
    return at;
  }
  std::vector<int> Down(TWinControl *c, int x, COLORREF colour) {
    std::vector<int> at;
    for (int y = 0; y < ClientOf(c).bottom; ++y)
      if (Client(c, x, y) == colour) at.push_back(y);
    return at;
  }
};

// The given lines, then `count` more from `first` on, `step` apart, as far
// as they lie inside `limit`.
std::vector<int> Lines(std::vector<int> lines, int first, int step, int count, int limit) {
  for (int i = 0, v = first; i < count && v < limit; ++i, v += step) lines.push_back(v);
  return lines;
}

// Fixed rows and columns follow one another without a gap; every scrolled
// one is followed by a pixel for its line.
TEST_F(StringGrid, GridLinesAddAPixelOnlyForScrolledRowsAndColumns) {
  struct Case {
    const char *name;
    int fixedRows, fixedCols, topRow, leftCol;
    int firstRowHeight, secondRowHeight;
    std::vector<int> rows, cols;  // the lines before the regular run
    int rowRun, colRun;           // where the regular run of 21 / 51 starts
  };
  const Case cases[] = {
      {"one fixed row and column", 1, 1, 1, 1, 20, 20, {20}, {50}, 41, 101},
      {"nothing fixed", 0, 0, 0, 0, 20, 20, {}, {}, 21, 51},
      {"two fixed rows, scrolled", 2, 1, 4, 2, 20, 20, {20, 40}, {50}, 61, 101},
      {"sized rows", 1, 1, 1, 1, 15, 30, {15, 46}, {50}, 67, 101},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    auto *g = Grid(5, 10);
    g->SetFixedRows(k.fixedRows);
    g->SetFixedCols(k.fixedCols);
    g->SetRowHeights(0, k.firstRowHeight);
    g->SetRowHeights(1, k.secondRowHeight);
    g->SetRow(8);  // the highlight out of the way
    g->SetTopRow(k.topRow);
    g->SetLeftCol(k.leftCol);
    ShowAll();
    ASSERT_EQ(g->TopRow(), k.topRow);
    ASSERT_EQ(g->LeftCol(), k.leftCol);
    const RECT rc = ClientOf(g);
    const int listed = static_cast<int>(k.rows.size()) - k.fixedRows;  // scrolled rows listed singly
    EXPECT_EQ(Down(g, 20, kLine), Lines(k.rows, k.rowRun, 21, 10 - k.topRow - listed, rc.bottom));
    EXPECT_EQ(Across(g, 10, kLine), Lines(k.cols, k.colRun, 51, 5 - k.leftCol, rc.right));
    delete g;
  }
}

// Fixed cells are flat in FixedColor as far as the shown rows and columns
// reach; the rest of the control is in Color.
TEST_F(StringGrid, FixedCellsAreFlatAsFarAsTheShownCellsReach) {
  auto *g = Grid(3, 3);
  g->SetRow(2);
  ShowAll();
  // Three rows: 20 + 21 + 21 = 62 high; three columns: 50 + 51 + 51 = 152.
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  const Pixel pixels[] = {
      {10, 10, kFixed},  {120, 10, kFixed},  {151, 10, kFixed},  {20, 30, kFixed},   {20, 61, kFixed},
      {160, 10, kGround}, {20, 70, kGround}, {120, 30, kGround}, {200, 150, kGround}, {152, 30, kLine},
      {153, 20, kGround},  // the fixed row's line ends one past the last column's line
      {152, 20, kLine},
  };
  for (const Pixel &p : pixels) EXPECT_EQ(Rgb(Client(g, p.x, p.y)), Rgb(p.colour)) << p.x << "," << p.y;
}

// The current cell, or with goRowSelect the current row, in the highlight
// colour with white text; fixed cells and other rows keep the font colour.
TEST_F(StringGrid, HighlightCoversTheCurrentCellOrRow) {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (const bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "row select" : "cell select");
    auto *g = Grid(5, 6);
    if (rowSelect) g->Options |= goRowSelect;
    g->Options |= goRangeSelect;
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 6; ++r) g->SetCells(c, r, "AB");
    g->SetRow(2);
    g->SetCol(2);
    ShowAll();
    // Column c starts at 50 + 51 (c - 1), row r at 20 + 21 (r - 1); the
    // highlight covers one pixel right of and below the cell's corner.
    auto left = [](int c) { return c == 0 ? 0 : 50 + 51 * (c - 1); };
    auto top = [](int r) { return r == 0 ? 0 : 20 + 21 * (r - 1); };
    for (int c = 0; c < 5; ++c) {
      const bool lit = c > 0 && (c == 2 || rowSelect);
      SCOPED_TRACE("column " + std::to_string(c));
      EXPECT_EQ(Rgb(Client(g, left(c) + 40, top(2) + 17)), Rgb(lit ? highlight : c == 0 ? kFixed : kGround));
      EXPECT_EQ(Rgb(Client(g, left(c) + 3, top(2) + 6)), Rgb(lit ? kWhite : kText));
      EXPECT_EQ(Rgb(Client(g, left(c) + 3, top(0) + 6)), Rgb(kText));  // the fixed row
      EXPECT_EQ(Rgb(Client(g, left(c) + 3, top(3) + 6)), Rgb(kText));
    }
    if (!rowSelect) {
      EXPECT_EQ(Rgb(Client(g, left(2) + 1, top(2) + 1)), Rgb(highlight));
      EXPECT_EQ(Rgb(Client(g, left(2) + 50, top(2) + 20)), Rgb(highlight));  // up to the lines
      EXPECT_EQ(Rgb(Client(g, left(2) + 51, top(2) + 21)), Rgb(kLine));
    }
    delete g;
  }
}

// Texts start 3 pixels right of the cell's left line and are cut 3 pixels
// before its right one, in fixed and scrolled cells alike.
TEST_F(StringGrid, TextsAreLeftAlignedAndCutThreePixelsBeforeTheLine) {
  auto *g = Grid(4, 4);
  g->SetCells(1, 1, "ABCDEFGHIJ");  // 60 pixels into a 50-pixel column
  g->SetCells(0, 1, "AB");
  g->SetCells(2, 0, "A");
  g->SetRow(3);
  ShowAll();
  const int y1 = 20 + 6;  // row 1, glyph rows 2..9 of a cell centred in 20
  const auto cut = Across(g, y1, kText);
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut.front(), 3);  // the fixed column's "AB"
  std::vector<int> inCell;
  for (int x : cut)
    if (x > 50 && x < 101) inCell.push_back(x);
  ASSERT_FALSE(inCell.empty());
  EXPECT_EQ(inCell.front(), 53);
  EXPECT_EQ(inCell.back(), 96);
  EXPECT_EQ(Across(g, 6, kText), (std::vector<int>{104, 105, 106, 107, 108}));
}

// Scrolling and moving by messages: the rows from TopRow on come right
// under the fixed rows, only the rows in view are drawn, the highlight
// follows the current row.
TEST_F(StringGrid, ScrolledRowsComeUnderTheFixedRows) {
  auto *g = Grid(3, 100);
  g->Options |= goRowSelect;
  for (int r = 0; r < 100; ++r) g->SetCells(1, r, "r" + std::to_string(r));
  ShowAll();
  SendMessageA(g->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  ASSERT_GT(g->TopRow(), 1);
  const int top = g->TopRow();
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    Pump();
  }
  const auto *first = recorder.FindText("r" + std::to_string(top));
  ASSERT_NE(first, nullptr) << recorder.Dump();
  EXPECT_EQ(first->rect.top, 20);
  EXPECT_EQ(first->rect.left, 50 + 3);
  EXPECT_EQ(recorder.FindText("r" + std::to_string(top + 1))->rect.top, 41);
  EXPECT_NE(recorder.FindText("r0"), nullptr);
  EXPECT_EQ(recorder.FindText("r1"), nullptr);
  EXPECT_EQ(recorder.FindText("r" + std::to_string(top + 10)), nullptr);  // below the edge
  EXPECT_LE(recorder.Texts().size(), 11u);

  g->SetFocus();
  g->SetRow(top);
  Pump();
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(Rgb(Client(g, 120, 20 + 17)), Rgb(highlight));
  SendMessageA(g->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  Pump();
  EXPECT_EQ(g->Row(), top + 1);
  EXPECT_EQ(Rgb(Client(g, 120, 20 + 17)), Rgb(kGround));
  EXPECT_EQ(Rgb(Client(g, 120, 41 + 17)), Rgb(highlight));
}

// The cell font: the grid's height, name and style with the default
// character set, whatever the grid's own.
TEST_F(StringGrid, CellFontFollowsTheGridFont) {
  auto *g = Grid(3, 3);
  g->Font()->SetStyle(fsBold | fsItalic);
  g->Font()->SetHeight(-14);
  g->SetCells(1, 1, "AB");
  ShowAll();
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    RepaintNow(g->Handle());
  }
  const auto *text = recorder.FindText("AB");
  ASSERT_NE(text, nullptr) << recorder.Dump();
  EXPECT_EQ(text->fontWeight, 700);
  EXPECT_TRUE(text->italic);
  EXPECT_EQ(text->fontHeight, -14);
  EXPECT_EQ(text->face, g->Font()->Name());
  EXPECT_EQ(text->bkMode, TRANSPARENT);
  EXPECT_EQ(text->flags & (DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_RIGHT), DT_SINGLELINE | DT_VCENTER);
}

TEST_F(StringGrid, CarriesTheFlatFrameAndKeepsTheScrollBarsInStep) {
  auto *g = Grid(3, 60, ssVertical);
  ShowAll();
  EXPECT_TRUE(RingIs(g, 0, palette::FlatFrame));
  const LONG_PTR ex = GetWindowLongPtrA(g->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_STATICEDGE);
  EXPECT_FALSE(ex & WS_EX_CLIENTEDGE);

  // The bar's column before and after a page down: the thumb moved.
  const RECT rc = ClientOf(g);
  auto bar = [&] {
    std::vector<COLORREF> column;
    for (int y = 0; y < rc.bottom; ++y) column.push_back(Client(g, rc.right + 8, y));
    return column;
  };
  const auto before = bar();
  SendMessageA(g->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  Pump();
  EXPECT_NE(bar(), before);
  EXPECT_TRUE(RingIs(g, 0, palette::FlatFrame));
}

}  // namespace
