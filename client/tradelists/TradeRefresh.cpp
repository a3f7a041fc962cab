// "刷新" of the orders, trades and positions lists: one shared interval with
// the query page, a running mark (XPButton4's Tag) that every failure
// clears, and the chain orders -> trades -> positions that the trade events
// drive. A failure inside the login sequence logs out and shows its text on
// the login panel.
#include <cstdio>

#include "foundation/PackedDateTime.h"
#include "platform/win/windows.h"
#include "tradelists/TradingAreaCommands.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

// Sends the order, trade and position queries through TraderApi and empties the list each one will
// fill. A call with a sender on any of the three handlers ends up in XPButton4Click, which checks
// the interval and the running mark and clears all three lists; a null sender runs just that
// handler's own query, with neither check. A missing TraderApi function yields -1 and takes the
// same path through ChainFailed as a refused query. LoginStep() decides whether progress and
// errors go to the login panel.
constexpr const char *kIntervalText =
    "为减轻对交易服务器的压力，两次查询之间应间隔 %u 秒。\r\n\r\n"
    "刷新当日委托、当日成交和持仓，查询资金、结算单、持仓明细、历史成交、交易统计和出入金等均受此时间间隔限制。\r\n"
    "当日委托、当日成交和持仓均为自动刷新，通常您无需手工刷新，更不必频繁刷新。  ";
constexpr const char *kBusyText =
    "前次查询尚未完成，请稍后重试。\r\n\r\n"
    "建议：当日委托、当日成交和持仓均为自动刷新，通常您无需手工刷新，更不必频繁刷新。  ";

std::string Printed(const char *format, int32_t value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void ClearView(TListView *view) {
  if (view) view->Items()->Clear();
}

}  // namespace

uint32_t TradingAreaCommands::Now() const {
  const uint32_t now = Link.tick ? Link.tick() : GetTickCount();
  return now ? now : 1;  // 0 means no query yet
}

// A negative QueryInterval counts as 0. A last tick of 0 passes at once, which is why Now() turns
// a tick of 0 into 1.
bool TradingAreaCommands::IntervalPassed(uint32_t last) const {
  return last == 0 || TickElapsed(last, Now(), static_cast<uint32_t>(p_.QueryInterval < 0 ? 0 : p_.QueryInterval));
}

void TradingAreaCommands::ClearTrades() {
  ClearView(p_.XPListView2);
  TradeList.Clear();
  p_.Panel14->Tag = 0;
}

void TradingAreaCommands::ClearPositions() {
  ClearView(p_.XPListView3);
  // The hook runs while PositionList still holds its entries; after Clear() they would be gone.
  if (Link.releasePositionStops) Link.releasePositionStops();
  PositionList.Clear();
  p_.Panel16->Tag = 0;
}

void TradingAreaCommands::ChainFailed(int loginStep, int listPage, const std::string &text, UINT icon,
                                      const char *caption) {
  p_.XPButton4->Tag = 0;
  // Read before OnTradeCloseClick, so the branch rests on where the failure happened. For orders,
  // called with 3 and 13, step 3 logs out, step 13 stays quiet and step 20 gets the message box.
  const int step = p_.LoginStep();
  if (step == loginStep) {
    OnTradeCloseClick(false);
    if (Link.setupAgain) Link.setupAgain();
    p_.Label10->SetCaption(text);
    return;
  }
  if (step != listPage) {
    MessageBoxA(p_.Panel7->HandleAllocated() ? p_.Panel7->Handle() : nullptr, text.c_str(), caption, icon);
    p_.ClickOrderPanel();
  }
}

void TradingAreaCommands::XPButton4Click(TObject *sender) {
  if (Link.closeStopDialog) Link.closeStopDialog();
  if (sender) {
    if (!IntervalPassed(LastQueryTick)) {
      char text[1024];
      std::snprintf(text, sizeof text, kIntervalText, static_cast<unsigned>(p_.QueryInterval / 1000));
      MessageBoxA(nullptr, text, "提示", MB_ICONWARNING);
      p_.ClickOrderPanel();
      return;
    }
    // Set before the mark is tested, so a click refused as busy also restarts the interval.
    LastQueryTick = Now();
    if (p_.XPButton4->Tag) {
      MessageBoxA(nullptr, kBusyText, "提示", MB_ICONWARNING);
      p_.ClickOrderPanel();
      return;
    }
    p_.XPButton4->Tag = 1;
    ClearTrades();
    ClearPositions();
  }
  // Also reached with a null sender, where trades and positions are kept until their own handlers
  // clear them.
  ClearView(p_.XPListView1);
  OrderList.Clear();
  p_.Panel8->Tag = 0;
  const int32_t result = TraderApi.QueryOrder ? TraderApi.QueryOrder(p_.LoginStep() <= 10 ? 1 : 0) : -1;
  if (result != 0) return ChainFailed(3, 13, Printed("查询当日委托失败 (%i) ", result), MB_ICONERROR, "提示");
  if (p_.LoginStep() == 3) p_.Label10->SetCaption("正在查询当日委托...");
}

void TradingAreaCommands::XPButton20Click(TObject *sender) {
  if (sender) return XPButton4Click(sender);
  ClearTrades();
  const int32_t result = TraderApi.QueryTrade ? TraderApi.QueryTrade("", "", p_.LoginStep() <= 10 ? 1 : 0) : -1;
  const int step = p_.LoginStep();
  if (result != 0) {
    const std::string text = Printed("查询当日成交失败 (%i) ", result);
    // On the trades page, 14, ChainFailed shows no box, so this label carries the text there.
    if (step != 4) {
      p_.Label15->Font()->SetColor(clRed);
      p_.Label15->SetCaption(text);
      p_.Label15->SetVisible(true);
      p_.Panel14Resize();
    }
    return ChainFailed(4, 14, text, MB_ICONERROR, "错误");
  }
  if (step == 4) {
    p_.Label10->SetCaption("正在查询当日成交...");
  } else {
    p_.Label15->Font()->SetColor(clBlue);
    p_.Label15->SetCaption("正在查询当日成交...");
  }
}

void TradingAreaCommands::OnPositionRefreshClick(TObject *sender) {
  if (sender) return XPButton4Click(sender);
  ClearPositions();
  const bool byOrder = p_.RadioByOrder && p_.RadioByOrder->Checked();
  int32_t result = -1;
  if (byOrder) {
    if (TraderApi.QueryInvestorPositionDetail) result = TraderApi.QueryInvestorPositionDetail();
  } else if (TraderApi.QueryInvestorPosition) {
    result = TraderApi.QueryInvestorPosition(p_.LoginStep() <= 10 ? 1 : 0);
  }
  if (result != 0) return ChainFailed(5, 15, Printed("查询持仓失败 (%i) ", result), MB_ICONERROR, "提示");
  if (p_.LoginStep() == 5) p_.Label10->SetCaption("正在查询持仓...");
}
