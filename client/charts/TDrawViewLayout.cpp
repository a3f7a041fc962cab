// The chart base view's components and layout: the information panel and
// its pages, the command strip's place, the panel shown or hidden with the
// window's width, and the scrolling of the tick and option lists.
#include <algorithm>
#include <cstring>

#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFonts.h"

using vexon::controls::TVexoTabSet;

namespace {

// MakeGrid gives both grids this height. The layout methods read the row height back from
// StringGrid1 instead of using the constant, so they follow the grid if its height is changed
// later.
constexpr int kRowHeight = 24;

// The panel is both owner and parent, so the grid is freed with it. Both grids start with 41 empty
// rows and no fixed ones.
TStringGrid *MakeGrid(TPanel *panel, int columns, TScrollStyle bars) {
  auto *grid = new TStringGrid(panel);
  // Before the window exists: its style is taken when it is made.
  grid->ScrollBars = bars;
  grid->SetParent(panel);
  grid->SetColCount(columns);
  grid->SetRowCount(41);
  grid->SetDefaultRowHeight(kRowHeight);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->Options = goRowSelect | goThumbTracking;
  // With default drawing off the grid paints no cell content of its own; what appears in a cell is
  // up to a draw handler.
  grid->DefaultDrawing = false;
  return grid;
}

int TextWidth(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font).cx; }

}  // namespace

void TDrawView::BuildComponents() {
  SetClientSize(770, 513);
  Panel1 = new TPanel(this);
  Panel1->Name = "Panel1";
  Panel1->SetParent(this);
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(162);
  Panel1->BevelOuter = bvNone;
  // The panel starts hidden. FormResize shows it once N5 is checked and the window is wide enough,
  // and N5Click shows it directly.
  Panel1->SetVisible(false);
  Panel1->OnResize = [this](TObject *sender) { Panel1Resize(sender); };
  Panel1->OnClick = [this](TObject *sender) { Panel1Click(sender); };

  TabChooser = new TVexoTabSet(Panel1);
  TabChooser->Name = "TabChooser";
  TabChooser->SetParent(Panel1);
  TabChooser->SetAlign(alBottom);
  TabChooser->SetHeight(16);
  TabChooser->Font()->SetName("MS Sans Serif");
  TabChooser->Font()->SetHeight(-11);

  MsgPage = new TPaintBox(Panel1);
  MsgPage->Name = "MsgPage";
  MsgPage->SetParent(Panel1);
  MsgPage->SetAlign(alTop);
  MsgPage->SetHeight(45);
  MsgPage->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { MsgPageMouseMove(s, sh, x, y); };
  MsgPage->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    MsgPageMouseDown(s, b, sh, x, y);
  };
  MsgPage->OnDblClick = [this](TObject *s) { MsgPageDblClick(s); };
  PriceVolume = new TPaintBox(Panel1);
  PriceVolume->Name = "PriceVolume";
  PriceVolume->SetParent(Panel1);
  PriceVolume->SetAlign(alTop);
  PriceVolume->SetHeight(40);
  // Both paint boxes are aligned to the top, and the alignment stacks them by their Top. Starting
  // at 45, the height of MsgPage, keeps this one below it.
  PriceVolume->SetTop(45);
  PaintBox1 = new TPaintBox(Panel1);
  PaintBox1->Name = "PaintBox1";
  PaintBox1->SetParent(Panel1);

  StringGrid1 = MakeGrid(Panel1, 2, ssNone);
  StringGrid1->Name = "StringGrid1";
  StringGrid2 = MakeGrid(Panel1, 4, ssVertical);
  StringGrid2->Name = "StringGrid2";
  PlugInfoPages();
  BindTickList();
  BindPriceVolumeBox();

  WatchPage = new TPanel(this);
  WatchPage->Name = "WatchPage";
  WatchPage->SetParent(this);
  WatchPage->SetVisible(false);
  WatchPage->Font()->SetName("Arial");
  WatchPage->Font()->SetHeight(-12);
  WatchPage->Font()->SetColor(clWhite);
}

// With a panel that is not on the left, the strip ends one pixel before the panel: a panel at 608
// and a strip 60 wide give x = 547. Otherwise it is measured from the right edge of the client
// area, leaving room for the box CmdBox() returns, if there is one. Until the form has a window
// nothing is moved.
void TDrawView::PlaceCmdBox() {
  if (!cmdBox || !HandleAllocated()) return;
  const RECT client = ClientRect();
  int x;
  if (Panel1->Visible() && Panel1->Align() != alLeft) x = Panel1->Left() - cmdBox->Width() - 1;
  else x = client.right - (CmdBox() ? CmdBox()->Width() : 0) - cmdBox->Width() - 3;
  cmdBox->MoveTo(x, client.top + 1);
}

// The check mark records what the user wants and the panel's visibility what fits. FormResize may
// hide the panel while N5 stays checked, so the two can differ. The strip is placed after the
// visibility changes because its position depends on it.
void TDrawView::N5Click(TObject *) {
  N5->Checked = !N5->Checked;
  Panel1->SetVisible(N5->Checked);
  PlaceCmdBox();
  InfoPanelChanged();
  Invalidate();
}

void TDrawView::RefreshCmdBoxes() {
  if (cmdBox) {
    cmdBox->UpdateColors();
    cmdBox->Refresh();
  }
  if (CmdBox()) {
    CmdBox()->UpdateColors();
    CmdBox()->Refresh();
  }
}

void TDrawView::ApplySettings() {
  HDC dc = GetDC(Handle());
  const int d = TextWidth(dc, ViewFonts.font05, "0");
  // One full-width character is measured to stand for the width of any other, as the digit above
  // does for figures.
  const int c = TextWidth(dc, ViewFonts.font04, "芝");
  ReleaseDC(Handle(), dc);
  SetColor(static_cast<TColor>(ThemeColors[0]));
  Panel1->SetColor(static_cast<TColor>(ThemeColors[0]));
  StringGrid1->SetColor(static_cast<TColor>(ThemeColors[0]));
  StringGrid2->SetColor(static_cast<TColor>(ThemeColors[0]));
  // The width is the sum of the text columns, each wide enough for either its digits or its
  // characters. With d = 7 and c = 14 it is 42 + 63 + 70 + 28 + 35 + 2 = 240.
  Panel1->SetWidth(std::max(5 * d, 3 * c) + std::max(9 * d, 2 * c) + 2 * std::max(5 * d, 2 * c) + 2 * c + 5 * d + 2);
  LoadTickList(false);
  StringGrid1->Invalidate();
  StringGrid2->Invalidate();
  LayoutOptionList();
  PaintQuoteBox();
  PriceVolume->Invalidate();
  TabChooser->Invalidate();
  RefreshCmdBoxes();
}

// The panel needs 100 pixels of window beside it: at a width of 162 it is hidden at 262 or less
// and shown again from 263. Hiding leaves N5 checked, which is how the panel comes back when the
// window widens. The strip is placed after this choice.
void TDrawView::FormResize(TObject *) {
  if (!chartRectFixed) chartRect = ClientRect();
  const int width = ClientWidth();
  if (N5->Checked && !Panel1->Visible() && Panel1->Width() + 100 < width) Panel1->Show();
  else if (Panel1->Width() + 100 >= width && Panel1->Visible()) Panel1->Hide();
  PriceVolume->SetHeight(Panel1->Height() - TabChooser->Height());
  PlaceCmdBox();
  if (Panel1->Height() < quoteBoxHeight) PaintQuoteBox();
}

void TDrawView::FormPaint(TObject *) { EraseCrossHair(); }

void TDrawView::Panel1Resize(TObject *) {
  const int rowHeight = StringGrid1->DefaultRowHeight();
  int h = Panel1->Height() - MsgPage->Height() - (TabChooser->Visible() ? TabChooser->Height() : 0);
  // The height is cut to whole rows so that no row is shown in part. A panel of 513 less 45 and 16
  // leaves 452, which becomes 18 rows or 432. A negative height, or a row height that would divide
  // by zero, gives 0.
  h = h < 0 || rowHeight <= 0 ? 0 : h / rowHeight * rowHeight;
  const int top = MsgPage->Height();
  StringGrid1->SetBounds(0, top, Panel1->Width() + 10, h);  // its right edge hidden
  StringGrid2->SetBounds(0, top, Panel1->Width(), h);
  PaintBox1->SetBounds(0, top, Panel1->Width(), h);
  if (!HandleAllocated()) return;
  LayoutOptionList();
  // Posted, not sent, so that the resize in progress ends before the message is handled. This
  // needs a window, hence the check above.
  PostMessageA(Handle(), WM_LAYOUT_INFO_GRIDS, 0, 0);
}

void TDrawView::PlaceGridRows(TStringGrid *grid, int topRow, int row) {
  // The current row first: bringing it into view must not undo the top row.
  TNotifyEvent handler = std::move(grid->OnTopLeftChanged);
  // The handler is taken off while the code scrolls the grid, so that it does not hear these
  // moves; it is put back at the end. A row outside the grid leaves the current row alone.
  grid->OnTopLeftChanged = nullptr;
  if (row >= 0 && row < grid->RowCount()) grid->SetRow(row);
  grid->SetTopRow(topRow);
  grid->OnTopLeftChanged = std::move(handler);
}

void TDrawView::LayoutInfoGrids() {
  if (!Panel1->Visible() || StringGrid1->Height() < 1) return;
  const int rowHeight = StringGrid1->DefaultRowHeight() > 0 ? StringGrid1->DefaultRowHeight() : 1;
  // The inner max keeps the upper bound at 1 or more even for a grid without rows, since
  // std::clamp needs a low bound not above the high one.
  int n = std::clamp(StringGrid1->Height() / rowHeight, 1, std::max(1, StringGrid1->RowCount()));
  n -= StringGrid1->FixedRows();
  // While tickListBrowsing is set the tick list keeps its place. Otherwise bit 0x1 puts it at its
  // first row, and without the bit at its end: 41 rows with 18 in view give top row 23 and current
  // row 40.
  if (!tickListBrowsing) {
    if (Attr.uiFlags & 0x1)
      PlaceGridRows(StringGrid1, StringGrid1->FixedRows(), StringGrid1->FixedRows());
    else
      PlaceGridRows(StringGrid1, std::max(StringGrid1->FixedRows(), StringGrid1->RowCount() - n),
                    StringGrid1->RowCount() - 1);
  }
  PlaceGridRows(StringGrid2, StringGrid2->FixedRows(), StringGrid2->FixedRows());
}

// Clears the browsing state first, so that a later LayoutInfoGrids positions the tick list again,
// then reloads the option list and rebuilds the tabs. TTechForm calls this when it changes
// instrument.
void TDrawView::ResetGrids() {
  tickListBrowsing = false;
  TStringGrid *ticks = StringGrid1;
  if (Attr.uiFlags & 0x1) {
    PlaceGridRows(ticks, ticks->FixedRows(), ticks->FixedRows());
  } else {
    const int rowHeight = ticks->DefaultRowHeight() > 0 ? ticks->DefaultRowHeight() : 1;
    int n = ticks->Height() / rowHeight;
    if (n < 2) n = 1;
    // The top row is chosen so that the last rows fill the grid, then held at the last row at
    // most. At least one visible row is assumed, so a grid of no height still gets a valid place.
    const int top = ticks->RowCount() + ticks->FixedRows() - std::min(ticks->RowCount(), n);
    PlaceGridRows(ticks, std::min(top, ticks->RowCount() - 1), ticks->RowCount() - 1);
  }
  LoadOptionList();
  if (!optionList.empty()) {
    PlaceGridRows(StringGrid2, 1, 1);
    LayoutOptionList();
  }
  const int selected = TabChooser->TabIndex();
  // The selected tab is remembered by caption, because its index may mean another tab after
  // BuildInfoTabs. A caption no longer present falls back to the first tab.
  const std::string caption =
      selected >= 0 && selected < TabChooser->Tabs()->Count() ? TabChooser->Tabs()->Strings(selected) : std::string();
  BuildInfoTabs(tabFlag);
  int again = caption.empty() ? -1 : TabChooser->Tabs()->IndexOf(caption);
  if (again < 0) again = 0;
  TabChooser->SetTabIndex(again);
  bool allow = true;
  // Called by hand so that the page follows the tab even when the index has not changed. The
  // answer left in allow is not used.
  if (TabChooser->OnChange) TabChooser->OnChange(TabChooser, again, allow);
}
