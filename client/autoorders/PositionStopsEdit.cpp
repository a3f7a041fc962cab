// The two ways into the stop-order dialog: a position row, and the
// positions page's "止损止盈" button.
#include <cstdio>

#include "autoorders/PositionStops.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"

namespace {

// The result is bounded by the 96-byte buffer, so an overlong id is cut rather than overrun. The
// leading number sets apart the record written before the dialog (3) from the one written after it
// (4).
std::string DialogRecord(int lead, const InvestorPosition_Lite &row) {
  char text[96];
  std::snprintf(text, sizeof text, "%d|手动修改|%s|%c|%c", lead, row.ContractId, row.Direction, row.HedgeFlag);
  return text;
}

void Call(const std::function<void()> &f) {
  if (f) f();
}

}  // namespace

void EditPositionStops(int32_t index) {
  if (index < 0 || index >= PositionList.GetCount()) return;
  // The bounds test above must come first, since the index may come straight from the page's
  // selection.
  InvestorPosition_Lite &row = PositionList.GetAt(index);
  if (row.Volume <= 0 || (row.Direction != '2' && row.Direction != '3')) return;
  if (!GetStockInfo(STKPTR(row.Key))) {
    MessageBoxA(nullptr, "该商品不存在或不可交易。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  // Both stay 0 when the contract table is absent or lacks the key, and the dialog is then opened
  // with those zeros.
  double tick = 0;
  int32_t volume = 0;
  for (int32_t i = 0; ContractTable && i < ContractCount; ++i)
    if (ContractTable[i].Key == row.Key) {
      tick = ContractTable[i].PriceTick;
      volume = ContractTable[i].DefaultCloseVolume;
      break;
    }
  // A copy, because the reference may point at another row or at freed memory once the dialog has
  // let the list change. After the dialog only the copy is used.
  const InvestorPosition_Lite shown = row;
  const TradeReturnLink &link = GetTradeReturnLink();
  WriteTradeLog(3009, DialogRecord(3, shown));
  if (link.showStopDialog) link.showStopDialog(row, tick, volume);
  WriteTradeLog(3009, DialogRecord(4, shown));
  // The list may have changed while the dialog was open.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &r = PositionList.GetAt(i);
    // Key, direction and hedge find the row again even if its index moved. The first match is
    // enough to report, and no match reports nothing.
    if (r.Key == shown.Key && r.Direction == shown.Direction && r.HedgeFlag == shown.HedgeFlag) {
      if (link.rowChanged) link.rowChanged(i);
      break;
    }
  }
  Call(link.focusOrderPanel);
}

void XPButton31Click() {
  const TradeReturnLink &link = GetTradeReturnLink();
  if (!HasStopOrderRight()) {
    MessageBoxA(nullptr, "您没有使用止损止盈的权限。  ", "警告", MB_ICONWARNING);
    Call(link.focusTradingArea);
    return;
  }
  // Without a link entry the result is -1, which counts as no selection and leads to the prompt
  // below.
  const int32_t selected = link.selectedRow ? link.selectedRow() : -1;
  if (selected >= 0 && selected < PositionList.GetCount()) {
    EditPositionStops(selected);
    return;
  }
  // An empty position list gets no prompt, as there is nothing to select.
  if (PositionList.GetCount() > 0) {
    MessageBoxA(nullptr, "请先选中需要修改止损止盈价的商品。  ", "提示", MB_ICONINFORMATION);
    Call(link.focusTradingArea);
  }
}
