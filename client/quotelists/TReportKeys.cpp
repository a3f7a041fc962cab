// The quote list's keys: the selection by row and by page (by commodity in
// futures lists), Enter's chart, going back, adding to a user block.
#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/QuoteNotify.h"
#include "quotelists/TRankingView.h"
#include "quotelists/TReport.h"
#include "platform/win/WinInput.h"
#include "views/AddToUserBlock.h"
#include "views/DefaultViewAttr.h"
#include "views/PagingList.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

using vexon::controls::TMsgDrawGrid;

namespace {

bool IsPagingKey(unsigned key) { return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN; }

void PostRebuild() {
  if (CViewFrame *frame = ViewFrame())
    if (HWND main = frame->FrameWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

// The commodity of a row: the first four bytes of its code.
struct Commodity {
  char prefix[4] = {};
  bool second = false;  // "2" as the fifth byte
  double weight = 0;
};

// An unknown instrument keeps a zero prefix and one without real-time data keeps weight 0, so
// neither stops the caller's walk over the rows.
Commodity CommodityOf(const QuoteRow &row) {
  Commodity c;
  const STKPTR key = RowKey(row);
  if (const STKINFO *info = GetStockInfo(key)) {
    std::memcpy(c.prefix, info->code, sizeof c.prefix);
    c.second = info->code[4] == '2';
  }
  if (const STKREAL *real = GetStockRealData(key)) c.weight = static_cast<double>(real->openInterest) + real->volume;
  return c;
}

bool SamePrefix(const Commodity &a, const Commodity &b) { return std::memcmp(a.prefix, b.prefix, 4) == 0; }

}  // namespace

ReportChartRequest &ReportOpenChartRecord() {
  // Static because OpenChart posts its address: the message is handled after OpenChart has
  // returned, when a local record would be gone.
  static ReportChartRequest record;
  return record;
}

void TReport::DrawGrid1KeyDown(TObject *, WORD &key, TShiftState shift) {
  // Enter and the arrows work on the tab cursor, so they must find it where it was left; other
  // keys put it back first.
  if (key != VK_RETURN && key != VK_LEFT && key != VK_RIGHT) RestoreTabCursor();
  switch (key) {
    case VK_RETURN:
      // Enter opens the chart only while the tab cursor stands on the loaded tab or on none;
      // otherwise it loads the tab under the cursor.
      if (Tabs->TabIndex() == currentTab_ || Tabs->TabIndex() < 0) {
        OpenChart();
      } else {
        LoadTabUnderCursor();
        key = 0;
      }
      break;
    case 'Z':
      if (!shift.Contains(ssAlt)) return;
      if (rows_.Count() > 0) A1Click(this);
      break;
    case VK_ESCAPE:
      if (HWND page = PageWindow()) PostMessageA(page, kPaneMsgGoBack, 0, reinterpret_cast<LPARAM>(this));
      break;
    case VK_LEFT:
    case VK_RIGHT:
      MoveTabCursor(key == VK_LEFT ? -1 : 1);
      key = 0;
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    // Cleared here because DrawGrid1KeyDown2 does the moving for these four keys; passing them on
    // could move the selection a second time.
    case VK_DOWN: key = 0; break;
    case VK_DELETE: N9Click(this); break;
    default: return;
  }
  DrawGrid1->Invalidate();
}

void TReport::A1Click(TObject *) {
  // Without rows the current grid row holds no instrument.
  const int record = DrawGrid1->Row() - DrawGrid1->FixedRows();
  if (record < 0 || record >= rows_.Count()) return;
  AddToUserBlock(this, RowKey(rows_.Rows()[record]));
}

void TReport::OpenChart() {
  const int record = DrawGrid1->Row() - DrawGrid1->FixedRows();
  if (record < 0 || record >= rows_.Count()) return;
  Attr.stock = BytesOf(RowKey(rows_.Rows()[record]));
  ReportChartRequest &chart = ReportOpenChartRecord();
  // A list the last request left untaken has no holder but the record.
  if (chart.pagingList && chart.pagingList->references <= 0) ReleasePagingList(chart.pagingList);
  chart.pagingList = nullptr;
  chart.pagingPosition = 0;
  // The record is reused between requests, so the old attributes are wiped before the defaults and
  // the list's instrument and block are filled in.
  chart.attr = VIEW_ATTR_15{};
  const RankingFrameLink &link = GetRankingFrameLink();
  SetDefaultViewAttr(link.trendFirst && link.trendFirst() ? kViewIntraday : kViewKLine, chart.attr);
  chart.attr.stock = Attr.stock;
  chart.attr.currentBlock = Attr.currentBlock;
  PagingList *list = NewPagingList(rows_.Count());
  if (!list) return;
  // The paging list is a copy in the order shown, so a later sort of the quote list doesn't change
  // the sequence the chart pages through.
  for (int i = 0; i < rows_.Count(); ++i) list->entries[i] = RowKey(rows_.Rows()[i]);
  chart.pagingPosition = DrawGrid1->Row() - 1;
  chart.pagingList = list;
  if (CViewFrame *frame = ViewFrame())
    if (HWND main = frame->FrameWindow()) PostMessageA(main, WM_QUOTE_NOTIFY, 0, reinterpret_cast<LPARAM>(&chart));
}

// Finds the grid row to select when paging by commodity, or -1 when the list must page by screen.
// It locates the neighbouring group of equal prefixes, picks its heaviest row, and writes newTop
// only if the group doesn't fit in the view, so the caller must set newTop beforehand.
int TReport::CommodityPageRow(bool down, int &newTop) const {
  const int n = rows_.Count();
  const int fixed = DrawGrid1->FixedRows();
  const int current = DrawGrid1->Row() - fixed;
  const int sort = SortColumn();
  if (!(Attr.uiFlags & 0x100) || !currentBlock_ || DrawGrid1->Row() < 1 || n <= 0 || current >= n) return -1;
  // Groups are found by walking adjacent rows, so paging by commodity is limited to these three
  // sort orders.
  if (sort != 0 && sort != 1 && sort != 9) return -1;
  const TMarketData *market = currentBlock_->market < MarketCount ? GetMarketData(currentBlock_->market) : nullptr;
  if (!market || market->info.kind != 1) return -1;

  const QuoteRow *rows = rows_.Rows();
  const Commodity here = CommodityOf(rows[current]);
  int s = 0, e = n - 1, best = 0;
  if (down) {
    // If no other commodity follows, s stays 0 and the search wraps to the first group. With rows
    // A A A B B and row 1 current, s becomes 3 and e ends at 4.
    s = 0;
    for (int i = current + 1; i < n; ++i)
      if (!SamePrefix(CommodityOf(rows[i]), here)) {
        s = i;
        break;
      }
    const Commodity head = CommodityOf(rows[s]);
    best = s;
    // A head row marked second starts at weight 0, so any unmarked row with a positive weight
    // replaces it. If none has one, the head row itself stays chosen.
    double most = head.second ? 0 : head.weight;
    e = s;
    for (int i = s + 1; i < n; ++i) {
      const Commodity c = CommodityOf(rows[i]);
      if (!SamePrefix(c, head)) break;
      e = i;
      if (!c.second && c.weight > most) best = i, most = c.weight;
    }
  } else {
    // The mirror of the branch above: it walks towards the top, wraps to the last group, and
    // treats the group's bottom row as its head. On equal weights the row met first wins, here the
    // lower one.
    e = n - 1;
    for (int i = current - 1; i >= 0; --i)
      if (!SamePrefix(CommodityOf(rows[i]), here)) {
        e = i;
        break;
      }
    const Commodity tail = CommodityOf(rows[e]);
    best = e;
    double most = tail.second ? 0 : tail.weight;
    s = e;
    for (int i = e - 1; i >= 0; --i) {
      const Commodity c = CommodityOf(rows[i]);
      if (!SamePrefix(c, tail)) break;
      s = i;
      if (!c.second && c.weight > most) best = i, most = c.weight;
    }
  }
  const int visible = DrawGrid1->VisibleRowCount();
  const int firstShown = DrawGrid1->TopRow() - fixed;
  if (s < firstShown || e > firstShown + visible - 1) {
    // Centres the chosen row: with best = 20 and 10 visible rows, record 15 comes to the top. Near
    // the start the view stops at the first record.
    const int above = best - visible / 2;
    newTop = fixed + (above > 0 ? above : 0);
  }
  return fixed + best;
}

void TReport::DrawGrid1KeyDown2(TObject *, DWORD key, bool *handled) {
  if (!IsPagingKey(key)) {
    *handled = false;
    return;
  }
  TMsgDrawGrid &g = *DrawGrid1;
  SetScrollInProgress(true);
  const int left = g.LeftCol(), top = g.TopRow(), current = g.Row();
  auto drawCell = g.OnDrawCell;
  auto topLeft = g.OnTopLeftChanged;
  // The handlers are detached while the row, the top row and the left column change, so the grid
  // neither draws nor reports half-finished states; one redraw follows after they are restored.
  g.OnDrawCell = nullptr;
  g.OnTopLeftChanged = nullptr;

  const int fixed = g.FixedRows(), count = g.RowCount(), visible = g.VisibleRowCount();
  int r = current;
  if (key == VK_UP || key == VK_DOWN) {
    r = key == VK_UP ? current - 1 : current + 1;
    // Up and down wrap around: down from the last row goes to the first data row, and up from the
    // first to the last.
    if (r > count - 1) r = fixed;
    if (r < fixed) r = count - 1;
  } else {
    int newTop = top;
    const int commodity = CommodityPageRow(key == VK_NEXT, newTop);
    if (commodity >= 0) {
      r = commodity;
    } else {
      if (key == VK_PRIOR) {
        // With 1 fixed row, 101 rows and 20 visible, page up from top 15 stops at 1, and from top
        // 1 wraps to 81.
        newTop = top > fixed ? (top - visible < fixed ? fixed : top - visible) : count - visible;
      } else if (top + visible < count) {
        newTop = top + visible;
        // With the same numbers, page down from top 70 would reach 90, past the end, and is held
        // at 81; from 81 the last row is already shown, so the next press wraps to the first.
        if (newTop + visible > count) newTop = count - visible;
      } else {
        newTop = fixed;
      }
      // The selection keeps its distance from the top of the page, limited to the last row.
      const int distance = current - top;
      r = (distance > 0 ? distance : 0) + newTop;
      if (r > count - 1) r = count - 1;
    }
    if (newTop != top) g.SetTopRow(newTop);
  }

  SelectGridRow(r);
  const int record = g.Row() - fixed;
  if (record >= 0 && record < rows_.Count()) {
    Attr.stock = BytesOf(RowKey(rows_.Rows()[record]));
    if (Active)
      if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(KeyOf(Attr.stock), 1);
  }
  // Selecting a row may scroll sideways, so the old left column is put back.
  g.SetLeftCol(left);
  UpdateVertScrollBar();
  g.OnDrawCell = drawCell;
  g.OnTopLeftChanged = topLeft;
  // While the view hasn't scrolled, only the old and new rows need drawing; otherwise the whole
  // grid does, and the change handler that was detached above is called by hand.
  if (g.TopRow() == top) {
    RedrawRowPair(g.Row(), current);
  } else {
    g.Invalidate();
    DrawGrid1TopLeftChanged(&g);
    g.Update();
  }
}

void TReport::DrawGrid1KeyUp2(TObject *, DWORD key, bool *handled) {
  if (!IsPagingKey(key)) {
    *handled = false;
    return;
  }
  // Ends the state DrawGrid1KeyDown2 set. A held key repeats key-down but is released once, so the
  // rebuild is posted once for the whole run.
  SetScrollInProgress(false);
  PostRebuild();
}

void TReport::RedrawRowPair(int row, int previous) {
  TMsgDrawGrid &g = *DrawGrid1;
  // Two single rows are enough only when the current row has the default height or the grid isn't
  // scrolled sideways, and the row lies above the last visible one.
  const bool plainRow = g.RowHeights(g.Row()) == g.DefaultRowHeight();
  if ((plainRow || g.LeftCol() == g.FixedCols()) && row < g.TopRow() + g.VisibleRowCount() - 1) {
    RedrawRow(row, false);
    RedrawRow(previous, false);
  } else {
    g.Invalidate();
  }
}
