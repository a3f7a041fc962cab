// Company information (with the outside documents of listed markets), the
// trading panel by key and the outside trading program.
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "trading/TradingArea.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "quotelists/TRankingView.h"
#include "views/DefaultViewAttr.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

using namespace commands;

namespace {

// The ranking's selected row of its selected panel; false when none.
bool RankingSelection(TMultiViewChild *view, STKPTR &key) {
  // The selected row is checked against the current row count as well as against -1, since the
  // selection is held apart from the rows. The key is written only on success.
  auto *ranking = dynamic_cast<TInteSort *>(view);
  InteSortChild *panel = ranking ? ranking->Panel(ranking->SelectedPanel()) : nullptr;
  if (!panel || panel->SelectedRow < 0 || panel->SelectedRow >= panel->Rows.GetCount()) return false;
  key = STKPTR(panel->Rows.GetAt(panel->SelectedRow).instrument);
  return true;
}

}  // namespace

// Takes one of two routes: markets whose id is in the configured MktID list open an outside
// document, and the rest get the company information view inside the page.
void TMFrame::ShowCompanyInfo() {
  TMultiViewMain *page = PageOf(*this);
  TMultiViewChild *active = ActiveView(page);
  const int kind = KindOf(active);
  if (!IsChart(kind) && kind != kViewQuoteList && kind != kViewRanking && kind != kViewOptionBoard) return;
  ShowAttributes show{};
  show.attr = VIEW_ATTR_15();
  SetDefaultViewAttr(kViewCompanyInfo, show.attr);
  STKPTR key(active->Attr.stock.market, active->Attr.stock.cls, active->Attr.stock.index);
  // For a ranking the instrument comes from the selected row, which replaces the one in the view's
  // attributes. With no row selected the command ends here.
  if (kind == kViewRanking && !RankingSelection(active, key)) return;

  // The lookup may yield nothing; the outside document is then skipped and the inside view is
  // used.
  const STKINFO *entry = GetStockInfo(key);
  if (entry &&
      ConfigureMgr::Instance()->IntListContains(7, "MktID", "MarketId", "", GetMarketId(key.market), ",")) {
    // An outside document: the shell opens only a web address or a document
    // of the installation tree, never a program.
    char code[22] = {};
    // The whole field is copied into a zeroed buffer, and the zero behind it ends the string. The
    // buffer must therefore stay larger than the code field.
    std::memcpy(code, entry->code, sizeof entry->code);
    char path[128] = {};
    GetPrivateProfileStringA("F10PATH", code, "", path, sizeof path, "..\\cfg\\CustomColumn.ini");
    const INT_PTR opened =
        path[0] ? reinterpret_cast<INT_PTR>(ShellExecuteA(Handle(), "open", path, nullptr, nullptr, SW_SHOWNORMAL)) : 0;
    // ShellExecute reports success with a value above 32. A code without a configured path counts
    // as 0, so a missing entry and a failed start give the same message.
    if (opened <= 32) MessageBoxA(Handle(), "无可显示内容。", "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // A ranking hands over the key of its selected row, together with its current block; the other
  // views pass their own instrument through TakeInstrument.
  if (kind == kViewRanking) {
    show.attr.stock = KeyBytes{key.market, key.cls, key.index};
    show.attr.currentBlock = active->Attr.currentBlock;
  } else {
    TakeInstrument(active, show);
  }
  ShowInFoundOrActive(*page, page->FindViewByKind(kViewCompanyInfo, false), show);
}

void TMFrame::TradingPanelByKey() {
  if (Commands.tradingPanel) Commands.tradingPanel();
  TradingPanelLink *trading = GetTradingPanelLink();
  if (!trading || !TradePanel || !TradePanel->Visible()) return;
  // The panel's state is read after the hook has run, because the hook may have just opened,
  // hidden or folded it. The click follows only in order entry mode 1 with the panel unfolded.
  if (trading->OrderEntryMode() != 1 || trading->Folded()) return;
  HWND order = trading->OrderPanel();
  RECT group{}, window{};
  if (!order || !GetWindowRect(order, &group) || !GetWindowRect(Handle(), &window)) return;
  // The order panel must lie wholly inside the frame, as a real mouse click at a point outside it
  // could land on another program's window.
  if (group.left < window.left || group.top < window.top || group.right > window.right ||
      group.bottom > window.bottom)
    return;
  // A click on the order buttons gives the order panel the keyboard focus.
  POINT saved{};
  // The simulated click happens wherever the cursor is, so the cursor is moved one pixel inside
  // the panel's corner and put back afterwards.
  GetCursorPos(&saved);
  SetCursorPos(group.left + 1, group.top + 1);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  SetCursorPos(saved.x, saved.y);
}

void TMFrame::RunOutsideTrading() {
  if (!Commands.tradingProgram) return;
  // The hook takes a menu item, so a temporary one carries the choice in its Tag: 1 when trading
  // is bound, 2 when not. It is deleted as soon as the hook returns, so the hook must not keep it.
  auto *item = new TMenuItem(this);
  item->Tag = TradingBound() ? 1 : 2;
  Commands.tradingProgram(item);
  delete item;
}
