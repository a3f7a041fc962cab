// What the quote list does on the view interface's notifications.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/MarketRights.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/SortRequest.h"
#include "quotelists/TReport.h"
#include "views/PaneRequests.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"
#include "views/ViewPage.h"

namespace {

// Another pane of the page is zoomed.
bool OtherZoomed(const TMultiViewChild *self) {
  const CViewPage *page = self->Page();
  if (!page) return false;
  for (int i = 0; i < page->PaneCount(); ++i) {
    const TMultiViewChild *pane = page->PaneAt(i);
    if (pane && pane->Zoomed && pane != self) return true;
  }
  return false;
}

void PostRebuild() {
  if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

// A tab's caption (its "^" taken off) names the block: its name, or its
// name as the caption rule shows it.
bool CaptionNames(const std::string &caption, const BLOCK &block) {
  // The name may fill its whole array without a terminating zero, so strnlen sets the length.
  if (caption == std::string(block.name, strnlen(block.name, sizeof block.name))) return true;
  std::string shown = ReportTabCaption(block);
  if (!shown.empty() && shown[0] == '^') shown.erase(0, 1);
  return caption == shown;
}

// A plain scan for a pair already in the list; both passes of CollectInstruments use it so that an
// instrument is added once.
bool Holds(const EArray<STKMS> &list, const STKMS &e) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) == e) return true;
  return false;
}

}  // namespace

// Dispatches on `code`, which also settles what `parameter` and `data` mean. Each path returns 1,
// unknown codes included, so the result tells the sender nothing.
int TReport::Notify(int code, STKPTR instrument, int parameter, intptr_t data) {
  switch (code) {
    case 0: {
      // By the rows' index: a quote costs the same in a list of any length.
      const uint32_t flags = static_cast<uint32_t>(data);
      rows_.ForEachQuoteRow(instrument, (flags & 0x1) != 0, [&](int i) {
        if (i >= rows_.Count()) return;  // a repaint before changed the rows
        if (flags) rows_.MarkChanged(i, flags, tick_);
        RedrawRow(i + 1, true);
      });
      return 1;
    }
    case 1: {
      // The block's group keeps one tab; with 64 open nothing is replaced.
      if (!AddBlockTab(parameter, false)) {
        MessageBoxA(Handle(), "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ", "提示",
                    MB_OK | MB_ICONINFORMATION);
        return 1;
      }
      // Reached only with the tab in place: a refused block leaves the sort column as it was.
      Attr.sortColumn = static_cast<uint32_t>(data);
      ++sortRequest_;
      SortRows(1);
      if (Attr.sortColumn < 2 || Attr.sortColumn == 9) DrawGrid1->Invalidate();
      return 1;
    }
    case 8:
      if (parameter == 0) {
        // A page forward goes as posted key messages, through the grid's own key handling. On the
        // last row it starts again at the top: with RowCount() 31, row 30 fails 30 < 30 and row 1
        // is selected.
        if (DrawGrid1->Row() < DrawGrid1->RowCount() - 1) {
          PostMessageA(DrawGrid1->Handle(), WM_KEYDOWN, VK_NEXT, 0);
          PostMessageA(DrawGrid1->Handle(), WM_KEYUP, VK_NEXT, 0);
        } else {
          SelectGridRow(1);
          DrawGrid1->SetTopRow(1);
          PostRebuild();
        }
      } else if (parameter == 1) {
        const int column = SortColumn();
        if ((!OtherZoomed(this)) && column > 1 && column != 9) {
          ++sortRequest_;
          SortRows(1);
        }
      } else if (parameter == 2) {
        bool shown = false;
        // The request below goes out only if column 21 is displayed and isn't the sort column; the
        // scan stops at 128 columns whatever columnCount says.
        for (uint32_t i = 0; i < Attr.columnCount && i < 128; ++i) shown |= Attr.columns[i] == 21;
        if (Tabs->TabIndex() < 0 || !shown || SortColumn() == 21 || OtherZoomed(this)) return 1;
        std::vector<STKMS> keys;
        keys.reserve(kMaxReportSubscribed);
        int n = 0;
        const int top = DrawGrid1->TopRow();
        for (int row = top; row < top + DrawGrid1->VisibleRowCount() && n < kMaxReportSubscribed; ++row) {
          if (row < 1 || row > rows_.Count()) continue;
          const QuoteRow &r = rows_.At(row - 1);
          if (HasMarketRight(r.market, r.cls)) {
            keys.push_back(STKMS(r.market, r.index));
            ++n;
          }
        }
        if (n > 0) RequestFastChange(keys.data(), n, PaneRequestToken(RequestId()));
      }
      return 1;
    case 10: {
      int noted = -1;
      for (int i = 0; i < tabStripCount_ && i < Tabs->Tabs()->Count(); ++i) {
        std::string caption = Tabs->Tabs()->Strings(i);
        if (!caption.empty() && caption[0] == '^') caption.erase(0, 1);
        // Noted before tabIds_[i] is rewritten below, as `parameter` is compared with the old id.
        if (tabIds_[i] == static_cast<uint16_t>(parameter)) noted = i;
        // The caption decides: an id whose block no longer bears the tab's caption is replaced by
        // the id of the block found under that caption.
        BLOCK *block = FindBlockById(tabIds_[i]);
        if (!block || !CaptionNames(caption, *block)) {
          block = FindBlockByName(caption.c_str());
          // A "…市场" block's tab shows its name without that ending.
          if (!block) block = FindBlockByName((caption + "市场").c_str());
          if (!block) {
            block = &BlockTable[0];
            if (noted >= 0) noted = 0;
          }
          tabIds_[i] = block->id;
          Attr.tabIds[i] = block->id;
          if (Data) Data->tabIds[i] = block->id;
          Tabs->Tabs()->SetStrings(i, block->name);
        }
      }
      // Only the tab on display is loaded again; the others just get their new ids.
      if (noted >= 0 && noted == Tabs->TabIndex()) {
        bool allow = true;
        TabsChange(Tabs, noted, allow);
      }
      return 1;
    }
    case 15: {
      const int step = Attr.zoomStep;
      if (parameter > 0 && step < 10) ++Attr.zoomStep;
      else if (parameter < 0 && step > 1) --Attr.zoomStep;
      // The step stays within 1 to 10; at 10 a further step up changes nothing and skips the whole
      // relayout.
      if (Attr.zoomStep == step) return 1;
      MakeFonts();
      ApplyColumnScheme();
      if (DrawGrid1->Row() >= 1 && DrawGrid1->Row() < DrawGrid1->RowCount())
        DrawGrid1->SetRowHeights(DrawGrid1->Row(), static_cast<int>(DrawGrid1->DefaultRowHeight() * RowFactor()));
      // The bars come after the fonts, widths and row height, since their ranges are summed from
      // these.
      UpdateVertScrollBar();
      UpdateHorzScrollBar();
      DrawGrid1->Invalidate();
      return 1;
    }
    default:
      return 1;
  }
}

// Appends to the caller's list: first the rows on screen, then the underlyings of option rows
// anywhere in the list. Adds nothing while another pane is zoomed.
void TReport::CollectInstruments(EArray<STKMS> &list) {
  if (OtherZoomed(this)) return;
  const int top = DrawGrid1->TopRow();
  // `last` is one row past the full ones, so a partly visible row counts too: from row 1 with 20
  // visible, rows 1 to 21 are taken.
  const int last = top + DrawGrid1->VisibleRowCount();
  for (int row = top; row <= last && list.GetCount() < kMaxReportSubscribed; ++row) {
    if (row < 1 || row > rows_.Count()) continue;
    const QuoteRow &r = rows_.At(row - 1);
    const STKMS e(r.market, r.index);
    if (HasMarketRight(r.market, r.cls) && !Holds(list, e)) list.Add(e);
  }
  std::set<uint32_t> underlyings;  // by key: market, then instrument
  for (int i = 0; i < rows_.Count(); ++i) {
    if (const STKINFO *u = OptionRowUnderlying(rows_.At(i))) {
      const STKPTR k(u);
      underlyings.insert(static_cast<uint32_t>(k.market) << 16 | k.index);
    }
  }
  // Unpacks what was packed above: market 2, instrument 7 went in as 2 * 65536 + 7 = 131079 and
  // comes out as 2 and 7.
  for (uint32_t packed : underlyings) {
    const STKPTR k(static_cast<uint8_t>(packed >> 16), 0, static_cast<uint16_t>(packed & 0xFFFF));
    const STKMS e(k.market, k.index);
    if (HasMarketRight(k.market, k.cls) && !Holds(list, e)) list.Add(e);
  }
}
