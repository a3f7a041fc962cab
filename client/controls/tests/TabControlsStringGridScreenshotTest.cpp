// A form with the styled tab controls, the page control and string grids
// in their looks, written into the build folder as a picture for a person
// to look at.
#include <string>

#include "controls/StyledLook.h"
#include "controls/TXPPageControl.h"
#include "controls/TXPStringGrid.h"
#include "controls/TXPTabControl.h"
#include "controls/XPTabsLook.h"
#include "controls/tests/PaintProbe.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinInput.h"

using namespace controltest;
using namespace vexon::controls;

namespace {

constexpr char kShot[] = "styled_tab_controls_string_grid.png";

TLabel *Caption(TForm *form, int x, int y, const char *text) {
  auto *label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(x, y, 380, 16);
  label->SetCaption(text);
  label->Transparent = true;
  return label;
}

TXPTabControl *Tabs(TForm *form, int x, int y, int w, int h, std::initializer_list<const char *> captions) {
  auto *c = new TXPTabControl(form);
  c->SetBounds(x, y, w, h);
  // Captions become tabs in list order, so the third one has index 2, which the hover step asks
  // for. An empty list leaves the control without tabs.
  for (const char *t : captions) c->Tabs()->Add(t);
  c->SetParent(form);
  return c;
}

TXPStringGrid *Grid(TForm *form, int x, int y, int cols, int rows, int fixedCols) {
  auto *g = new TXPStringGrid(form);
  g->SetBounds(x, y, 250, 150);
  g->ScrollBars = ssVertical;
  g->SetColCount(cols);
  g->SetRowCount(rows);
  g->SetFixedCols(fixedCols);
  g->SetDefaultRowHeight(18);
  g->SetDefaultColWidth(70);
  g->SetColor(clWhite);
  g->SetParent(form);
  const char *heads[] = {"代码", "名称", "价格", "条件"};
  // Row 0 holds the headings even in the grid with no fixed column. The index wraps at 4, so a
  // fifth column would repeat the first heading.
  for (int c = 0; c < cols; ++c) g->SetCells(c, 0, heads[c % 4]);
  // Columns 0 to 2 are filled whatever cols is, so callers pass at least three; the fourth stays
  // blank under its heading. Row 2, for example, gets 600002, the overlong name and 12.50.
  for (int r = 1; r < rows; ++r) {
    g->SetCells(0, r, std::to_string(600000 + r));
    g->SetCells(1, r, r % 2 ? "浦发银行" : "a name too long to fit");
    g->SetCells(2, r, std::to_string(10 + r) + ".50");
  }
  return g;
}

class TabGridScreenshot : public ControlTest {};

TEST_F(TabGridScreenshot, TabControlsAndStringGridsAreWrittenToAPicture) {
  platform::gdi::SetTestFontDefault(false);  // a real font, for the eye
  form_->SetBounds(40, 40, 820, 520);
  form_->SetColor(static_cast<TColor>(RGB(236, 233, 216)));

  Caption(form_, 10, 6, "tab control: selected, hot (tab 3), plain");
  auto *hot = Tabs(form_, 10, 24, 380, 90, {"行情", "交易", "委托", "成交"});
  hot->HotTrack = true;
  Caption(form_, 410, 6, "tab control, disabled");
  auto *disabled = Tabs(form_, 410, 24, 380, 90, {"指标", "参数", "说明"});
  disabled->SetTabIndex(1);
  disabled->SetEnabled(false);
  Caption(form_, 10, 124, "tab control without tabs");
  Tabs(form_, 10, 142, 380, 40, {});
  Caption(form_, 410, 124, "page control");
  auto *pages = new TXPPageControl(form_);
  pages->SetBounds(410, 142, 380, 90);
  pages->SetParent(form_);
  for (const char *t : {"常规", "显示", "热键"}) {
    auto *sheet = new TTabSheet(form_);
    sheet->SetPageControl(pages);
    sheet->SetCaption(t);
  }
  // Index 1 exists once the loop has attached the sheets, so the selection comes after it.
  pages->SetActivePageIndex(1);

  Caption(form_, 10, 244, "string grid: current cell");
  auto *cell = Grid(form_, 10, 262, 4, 12, 1);
  cell->SetRow(2);
  cell->SetCol(2);
  Caption(form_, 280, 244, "row select, no fixed column");
  auto *rows = Grid(form_, 280, 262, 4, 12, 0);
  rows->Options |= goRowSelect;
  rows->SetRow(3);
  Caption(form_, 550, 244, "row select, scrolled");
  auto *scrolled = Grid(form_, 550, 262, 4, 40, 1);
  scrolled->Options |= goRowSelect;
  // About eight rows of 18 pixels fit into the height of 150, so row 20 lies below the first view
  // and selecting it makes the grid scroll.
  scrolled->SetRow(20);
  scrolled->Font()->SetStyle(fsBold);

  ShowForm();
  // The pointer over the third tab: hot tracking repaints it lit.
  RECT third{};
  // The control's window answers this, so the form is shown first. The rectangle comes back in
  // client coordinates, and its middle has to be converted before the pointer can be put there.
  SendMessageA(hot->Handle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  POINT p{(third.left + third.right) / 2, (third.top + third.bottom) / 2};
  ClientToScreen(hot->Handle(), &p);
  SetCursorPos(p.x, p.y);
  Pump();

  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), kShot));
  // The checks read the saved file back, so they cover the written picture and not just the
  // window.
  TBitmap shot;
  ASSERT_TRUE(shot.LoadFromFile(kShot));
  RECT w{};
  GetWindowRect(form_->Handle(), &w);
  // Maps a control's client point to the picture, whose origin is the form window's outer corner:
  // to the screen first, then less the window's left and top.
  auto shotPixel = [&](TWinControl *c, int x, int y) {
    POINT q{x, y};
    ClientToScreen(c->Handle(), &q);
    return shot.Canvas()->Pixel(q.x - w.left, q.y - w.top);
  };
  EXPECT_EQ(Rgb(shotPixel(hot, third.left + 5, third.top + 1)), Rgb(xptabs::colour::Orange));
  EXPECT_EQ(Rgb(shotPixel(hot, 3, 1)), Rgb(xptabs::colour::Orange));  // the selected tab
  EXPECT_EQ(Rgb(shotPixel(hot, 379, 60)), "222,221,207");            // shade 1
  // Row and column 2 were made current above. The sample sits just inside the far corner, since
  // right and bottom are exclusive, to keep off the cell's text.
  const RECT current = cell->CellRect(2, 2);
  EXPECT_EQ(Rgb(shotPixel(cell, current.right - 2, current.bottom - 2)), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
}

}  // namespace
