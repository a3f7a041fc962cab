// The panel's option list: the options of the shown instrument with their
// price, change and change ratio, sorted by a header's double click, and a
// row's double click that asks the main window for the option's chart.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analytics/OptionsCalculator.h"
#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"
#include "netclient/QuoteNotify.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "views/DefaultViewAttr.h"
#include "views/ViewFonts.h"
#include "views/ViewFrame.h"
#include "views/ViewHelpers.h"

namespace {

int TextWidth(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font).cx; }

// FillRect leaves out the right and bottom edges, so a strip from top to top + 2 is exactly two
// pixels high.
void FillStrip(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  const RECT r{left, top, right, bottom};
  FillRect(dc, &r, brush);
}

}  // namespace

// One record is allocated on first use, shared by all views and never freed. It holds the latest
// request only.
VIEW_ATTR_15 &TDrawView::OptionChartRecord() {
  // The main window reads it after the post: it must outlive this view.
  static VIEW_ATTR_15 *record = new VIEW_ATTR_15;
  return *record;
}

// Shares the panel's width among the four columns and then corrects the scroll bar's thumb. With a
// character 12 wide and a panel of 300, the name column gets 60 and each figure (300 - 60 - 15) /
// 3 = 75.
void TDrawView::LayoutOptionList() {
  TStringGrid *grid = StringGrid2;
  HDC dc = GetDC(Handle());
  const int c = TextWidth(dc, ViewFonts.font04, "芝");
  ReleaseDC(Handle(), dc);
  const int name = 5 * c;
  // A panel narrower than the name column would give a negative width, so it stops at 0.
  const int figure = std::max(0, (Panel1->Width() - name - 15) / 3);
  grid->SetColCount(4);
  grid->SetColWidths(0, name);
  for (int col = 1; col < 4; ++col) grid->SetColWidths(col, figure);
  // The grid has no fixed column: the name column is always in view.
  grid->SetLeftCol(0);
  // A grid needs at least one row that is not fixed, so the header is fixed only when a second row
  // exists.
  if (grid->RowCount() > 1) {
    grid->SetFixedRows(1);
    PlaceGridRows(grid, 1, 1);
  }
  if (!grid->HandleAllocated() || !grid->Visible()) return;
  // A bar without a page of its own gets a thumb in proportion to the rows.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(grid->Handle(), SB_VERT, &si)) return;
  const int rows = grid->RowCount(), visible = grid->VisibleRowCount();
  // Nothing to do when the bar already has a page that fits its range, or when every row below the
  // header is in view. Past this test rows - visible is above zero, so the division below is
  // sound.
  if ((si.nPage != 0 && si.nMax >= static_cast<int>(si.nPage)) || visible >= rows - grid->FixedRows()) return;
  // Scroll units per row. For a range of 0 to 127, 50 rows and 20 visible, x is 126 / 30 = 4.2, so
  // g is 4 and the page 84.
  const double x = static_cast<double>(si.nMax - si.nMin - 1) / (rows - visible);
  const int g = static_cast<int>(x);
  // A range smaller than the number of hidden rows gives g = 0, which would divide by zero below.
  if (g <= 0) return;
  const int page = static_cast<int>(x * visible);
  si.fMask = SIF_RANGE | SIF_PAGE;
  // Windows stops the thumb at nMax - nPage + 1, so the range must grow by about one page to keep
  // the last rows reachable. It is cut to a multiple of g: 4 * (210 / 4) = 208, which leaves 125
  // as the last position.
  si.nMax = si.nMin + g * ((page + si.nMax - si.nMin - 1) / g);
  si.nPage = static_cast<UINT>(page);
  SetScrollInfo(grid->Handle(), SB_VERT, &si, TRUE);
}

// Paints one cell completely: background, then header or option text, then the frame of the chosen
// row on top. It reads the sort state and tickListBrowsing, so code that changes either must
// invalidate the grid.
void TDrawView::StringGrid2DrawCell(TObject *, int col, int row, RECT rect, uint8_t) {
  if (Panel1->Height() <= quoteBoxHeight) return;
  TStringGrid *grid = StringGrid2;
  HDC dc = grid->Canvas()->Handle();
  HBRUSH fill = CreateSolidBrush(ThemeColors[0]);
  FillRect(dc, &rect, fill);
  DeleteObject(fill);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, ViewFonts.font05);
  if (row == 0) {
    static const char *const kTitles[4] = {"名称", "价格", "涨跌", "幅度"};
    if (col >= 0 && col < 4) {
      std::string title = kTitles[col];
      const bool sorted = col == OptionSortState.column;
      if (sorted) title += OptionSortState.ascending ? "↑" : "↓";
      SelectObject(dc, ViewFonts.font04);
      SetTextColor(dc, ThemeColors[sorted ? 22 : 21]);
      DrawGridText(dc, rect, title.c_str(), col == 0 ? 1 : 2, 0);
    }
  } else if (row - 1 < static_cast<int>(optionList.size())) {
    // Grid row 1 is entry 0 of the list, because row 0 is the header.
    const STKPTR key = optionList[static_cast<size_t>(row - 1)];
    const STKINFO *entry = GetStockInfo(key);
    const STKREAL *real = GetStockRealData(key);
    // An option without a name-table entry or without quote data keeps an empty background in
    // every column.
    if (entry && real && col == 0) {
      OptionsCalculator *options = OptionsCalculator::Get();
      const std::string name = options ? options->GetShortName(key) : std::string();
      SelectObject(dc, ViewFonts.font04);
      SetTextColor(dc, ThemeColors[30]);
      DrawGridText(dc, rect, name.c_str(), 1, 0);
    } else if (entry && real && col >= 1 && col <= 3) {
      const int32_t last = real->last, reference = GetReferencePrice(entry);
      const int decimals = displayConverted ? displayDecimals : entry->decimals;
      const double factor = displayConverted ? displayFactor : 1.0;
      const double unit = entry->priceScale ? entry->priceScale : 1.0;
      // The dashes stay when there is no last price, and in the change columns also when the
      // reference is 0, which would be a division by zero in the ratio. With last 1050, reference
      // 1000, scale 100, two decimals and no conversion the columns show 10.50, 0.50 and 5.00. The
      // ratio needs no factor, since it would cancel out.
      char text[64] = "---";
      if (col == 1 && last != 0)
        std::snprintf(text, sizeof text, "%.*f", decimals, last * factor / unit);
      else if (col == 2 && last != 0 && reference != 0)
        std::snprintf(text, sizeof text, "%.*f", decimals, (static_cast<double>(last) - reference) * factor / unit);
      else if (col == 3 && last != 0 && reference != 0)
        std::snprintf(text, sizeof text, "%.2f", (static_cast<double>(last) - reference) * 100 / reference);
      SetTextColor(dc, GetPriceColor(last, reference));
      DrawGridText(dc, rect, text, 2, 0);
    }
  }
  if (tickListBrowsing && row >= 1 && row == grid->Row()) {
    // The tick list's frame around the chosen row, two pixels wide.
    HBRUSH pen = CreateSolidBrush(ThemeColors[32]);
    FillStrip(dc, rect.left, rect.top, rect.right, rect.top + 2, pen);
    FillStrip(dc, rect.left, rect.bottom - 2, rect.right, rect.bottom, pen);
    // The sides are drawn only in the outer columns, so the strips of the separate cells join into
    // one frame around the row.
    if (col == 0) FillStrip(dc, rect.left, rect.top, rect.left + 2, rect.bottom, pen);
    if (col == grid->ColCount() - 1) FillStrip(dc, rect.right - 2, rect.top, rect.right, rect.bottom, pen);
    DeleteObject(pen);
  }
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

// Any button activates the view first. The menu needs screen coordinates, while the event gives
// them relative to the grid.
void TDrawView::StringGrid2MouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button == mbRight) {
    const POINT at = StringGrid2->ClientToScreen(POINT{x, y});
    PopupContextMenu(at.x, at.y);
    return;
  }
  if (button != mbLeft) return;
  int col = -1, row = -1;
  StringGrid2->MouseToCell(x, y, col, row);
  // A header click leaves the browsing state, so the next double click on a row only chooses the
  // list again.
  if (row == 0 && tickListBrowsing) {
    tickListBrowsing = false;
    StringGrid2->Invalidate();
  }
}

void TDrawView::StringGrid2DblClick(TObject *) {
  TStringGrid *grid = StringGrid2;
  // The double-click event carries no position, so the cursor is read and converted to grid
  // coordinates.
  POINT at{};
  GetCursorPos(&at);
  at = grid->ScreenToClient(at);
  int col = -1, row = -1;
  grid->MouseToCell(at.x, at.y, col, row);
  if (row < 0 || col < 0) return;
  if (row == 0) {
    // A second double click on the same header turns the order round; another header starts
    // ascending. The state must be set before the list is loaded again.
    if (col == OptionSortState.column) OptionSortState.ascending = !OptionSortState.ascending;
    else OptionSortState = {col, true};
    LoadOptionList();
    grid->Invalidate();
    return;
  }
  if (!tickListBrowsing) {
    // The first double click after a page change or a header click only
    // chooses the list.
    tickListBrowsing = true;
    grid->Invalidate();
    return;
  }
  // The option comes from the grid's current row; the cell under the mouse served only to sort out
  // the header and clicks outside. The row must lie between 1 and the list's size.
  const int current = grid->Row();
  if (current < 1 || current - 1 >= static_cast<int>(optionList.size())) return;
  CViewFrame *frame = ViewFrame();
  HWND main = frame ? frame->FrameWindow() : nullptr;
  if (!main) return;
  VIEW_ATTR_15 &record = OptionChartRecord();
  // The shared record is cleared first, so nothing of an earlier request is left, and the option's
  // key goes in after the defaults.
  record = VIEW_ATTR_15{};
  SetDefaultViewAttr(frame->TrendFirst() ? kViewIntraday : kViewKLine, record);
  const STKPTR option = optionList[static_cast<size_t>(current - 1)];
  record.stock = KeyBytes{option.market, option.cls, option.index};
  // The message is posted, so this handler has returned by the time the pointer is read; a local
  // record would be gone.
  PostMessageA(main, WM_QUOTE_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
}

// Remembers in Tag how far the selected row lies below the top one, for StringGrid2TopLeftChanged.
// With a height of 200, rows of 20, 30 rows and one fixed, page is 9: row 12 under top row 5
// stores 7, while row 20 is cut to 8.
void TDrawView::StringGrid2SelectCell(TObject *, int, int row, bool &) {
  TStringGrid *grid = StringGrid2;
  const int rowHeight = std::max(1, grid->DefaultRowHeight());
  const int page = std::min(std::max(1, grid->Height() / rowHeight), grid->RowCount()) - grid->FixedRows();
  int offset = row - grid->TopRow();
  if (offset >= page) offset = page - 1;
  grid->Tag = std::max(0, offset);
}

// Moves the selection along when the grid scrolls, so that it keeps its place on the screen. With
// Tag 7 and a new top row of 15, row 22 is chosen, or the last row if the list ends earlier.
void TDrawView::StringGrid2TopLeftChanged(TObject *) {
  TStringGrid *grid = StringGrid2;
  const int row = std::min(grid->TopRow() + static_cast<int>(grid->Tag), grid->RowCount() - 1);
  if (row >= grid->FixedRows() && row != grid->Row()) grid->SetRow(row);
}
