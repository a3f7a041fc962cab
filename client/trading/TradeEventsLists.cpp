// The answers of the list queries: today's orders (13), today's trades (12)
// and the positions (11, 17; 16 for one contract). Each record is kept; a
// list's end (lParam 0) sorts, rebuilds the view and moves the login chain
// on (orders at step 3, trades at 4, positions at 5) or, outside the chain,
// the refresh of the three lists (XPButton4's Tag). A failure inside the
// chain logs out; outside it the user is told.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "shared/Widening.h"
#include "trading/TradeArrays.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingHelpers.h"
#include "trading/TradingPanel.h"


// Shared failure path of OnOrders and OnPositions; OnTrades has its own because it also reports in
// Label15. Clearing XPButton4's Tag ends a running refresh. At chainStep the failure logs out; at
// quietStep nothing is shown; at other steps a box appears. The block is returned once on each
// path, so callers must not touch it afterwards.
void TradingPanel::ListQueryFailed(int chainStep, int quietStep, const std::string &text, void *block) {
  XPButton4->Tag = 0;
  if (LoginStep() == chainStep) {
    ReturnTradeBlock(block);
    return LogOutWith(text);
  }
  // The box shows the block's text: the block goes back after it closes.
  if (LoginStep() != quietStep) {
    MessageBoxA(host_.MainWindow(), text.c_str(), "提示", MB_ICONWARNING | MB_TOPMOST);
    host_.ClickOrderPanel();
  }
  ReturnTradeBlock(block);
}

// Runs once for each order with a block, then once with a null block that closes the list. The
// sort and the rebuild therefore happen a single time, after the last record.
void TradingPanel::OnOrders(bool ok, void *block) {
  if (!ok) return ListQueryFailed(3, 13, FailureText(block, "查询当日委托失败，系统内存不足。"), block);
  if (block) {
    CVexoOrderField order;
    // Two systems deliver the full order record. The others send a shorter one, which has to be
    // widened field by field because a plain copy of the full size would read beyond it.
    if (IsForlinkSystem || IsWxbxgSystem) std::memcpy(&order, block, sizeof order);
    else WidenOrder(*static_cast<const CVexoOrderShortField *>(block), &order);
    order.InsertTime[sizeof order.InsertTime - 1] = 0;
    // An order that arrives without a time takes the one OnOrderReturn stored in ordrtime.ini,
    // under the reference without blanks.
    if (!order.InsertTime[0]) {
      // One byte larger than the field, because a reference that fills the field has no
      // terminator.
      char ref[sizeof order.OrderRef + 1] = {};
      std::memcpy(ref, order.OrderRef, sizeof order.OrderRef);
      const std::string times = InvestorFile("ordrtime.ini");
      if (!times.empty())
        GetPrivateProfileStringA("Insert", StripBlanks(ref), "", order.InsertTime, sizeof order.InsertTime,
                                 times.c_str());
    }
    // A negative index means the order was not kept. Panel8's Tag carries that to the end of the
    // list, so the loss is logged once rather than per record.
    if (AddOrder(Orders, order) < 0) {
      if (LoginStep() == 3) Label10->SetCaption("内存不足，部分委托未能保存，程序可能无法正常运行。");
      Panel8->Tag = 1;
    } else if (LoginStep() == 3) {
      char text[64];
      std::snprintf(text, sizeof text, "正在查询当日委托...%i", Orders.GetCount());
      Label10->SetCaption(text);
    }
    return ReturnTradeBlock(block);
  }
  if (Panel8->Tag) host_.WriteTradeLog(0, "2|内存不足，部分委托未能保存");
  // Sorting moves the records, and the rows of the order view hold indices into Orders. The view
  // must be rebuilt after this, never before.
  SortOrders();
  host_.RecalcFrozenVolumes();
  host_.LoadPendingOrders();
  host_.OnOrderRadioClick();
  if (LoginStep() == 3) {
    // The step moves on before the next stage is started, because OnTrades compares it with 4 to
    // know that it runs inside the chain.
    SetLoginStep(4);
    Panel7Resize();
    host_.XPButton20Click(nullptr);
  } else if (XPButton4->Tag == 1) {
    host_.XPButton20Click(nullptr);
  }
  PostDataChanged();
}

void TradingPanel::OnTrades(bool ok, void *block) {
  if (!ok) {
    const std::string shortName = ShortName();
    const std::string fallback = "查询" + HoldingsWord(shortName) + "失败，系统内存不足.";
    XPButton4->Tag = 0;
    // The text is copied out of the block first, since the block is gone by the time LogOutWith
    // uses it.
    if (LoginStep() == 4) {
      const std::string text = FailureText(block, "查询当日成交失败，系统内存不足。");
      ReturnTradeBlock(block);
      return LogOutWith(text);
    }
    Label15->Font()->SetColor(clRed);
    Label15->SetCaption(FailureText(block, "查询当日成交失败，系统内存不足。"));
    Label15->SetVisible(true);
    Panel14Resize();
    // At step 14 the red label alone reports the failure, without a box.
    if (LoginStep() != 14) {
      MessageBoxA(host_.MainWindow(), FailureText(block, fallback.c_str()).c_str(), "提示",
                  MB_ICONWARNING | MB_TOPMOST);
      host_.ClickOrderPanel();
    }
    return ReturnTradeBlock(block);
  }
  if (block) {
    Trade_Lite trade;
    // The last argument marks a queried trade: for IsWxbxgSystem, ReadTrade then leaves an offset
    // flag of '3' as it is.
    ReadTrade(block, false, trade, true);
    // A trade without an order number gets it through its order reference. The last byte is then
    // forced to zero, so the field always ends inside its array.
    if (!trade.OrderNumber[0]) {
      char ref[sizeof trade.OrderRef + 1] = {}, number[sizeof trade.OrderNumber + 1] = {};
      std::memcpy(ref, trade.OrderRef, sizeof trade.OrderRef);
      host_.FindOrderNumber(ref, number);
      std::memcpy(trade.OrderNumber, number, sizeof trade.OrderNumber);
      trade.OrderNumber[sizeof trade.OrderNumber - 1] = 0;
    }
    if (Trades.Add(trade) < 0) {
      if (LoginStep() == 4) Label10->SetCaption("内存不足，部分成交未能保存，程序可能无法正常运行。");
      Panel14->Tag = 1;
      Label15->Font()->SetColor(clRed);
      Label15->SetCaption("内存不足，部分成交未能保存，程序可能无法正常运行。");
      Label15->SetVisible(true);
      Panel14Resize();
    } else if (LoginStep() == 4) {
      char text[64];
      std::snprintf(text, sizeof text, "正在查询当日成交...%i", Trades.GetCount());
      Label10->SetCaption(text);
    }
    return ReturnTradeBlock(block);
  }
  // After a lost trade the red warning stays visible; a complete list clears it, along with the
  // text of any earlier failure.
  if (Panel14->Tag) {
    host_.WriteTradeLog(0, "2|内存不足，部分成交未能保存");
  } else {
    Label15->SetCaption("");
    Label15->SetVisible(false);
    Panel14Resize();
  }
  // The trade rows also refer to Trades by index, so the sort has to precede the rebuild of the
  // view.
  if (Trades.GetCount() > 1)
    std::qsort(Trades.GetItems(), static_cast<size_t>(Trades.GetCount()), sizeof(Trade_Lite), CompareTradesByTime);
  host_.OnTradeRadioClick();
  if (LoginStep() == 4) {
    SetLoginStep(5);
    Panel7Resize();
    host_.OnPositionRefreshClick(nullptr);
  } else if (XPButton4->Tag == 1) {
    host_.OnPositionRefreshClick(nullptr);
  }
}

// Code 16 answers for one contract and touches neither the chain nor the refresh. The two list
// codes share the rest, and differ in how a record is stored and in what follows the end.
void TradingPanel::OnPositions(uint32_t code, bool ok, void *block) {
  if (code == 16) {
    if (ok && block && static_cast<const CVexoPositionField *>(block)->Volume > 0)
      host_.RebuildPositionList(*static_cast<const CVexoPositionField *>(block));
    return ReturnTradeBlock(block);
  }
  if (!ok)
    return ListQueryFailed(5, 15, FailureText(block, ("查询" + HoldingsWord(ShortName()) + "失败，系统内存不足.").c_str()),
                           block);
  if (block) {
    const auto &record = *static_cast<const CVexoPositionField *>(block);
    // Records with no volume are dropped.
    if (record.Volume > 0) {
      // An empty text means the record was stored. Otherwise it names what was lost:
      // AddSplitPosition supplies the name for code 11, and a negative index from AddPosition
      // gives the fixed word.
      const std::string lost = code == 11 ? AddSplitPosition(record)
                               : AddPosition(PositionList, MakePositionRow(record, false)) >= 0 ? ""
                                                                                                 : "持仓";
      if (!lost.empty()) {
        if (LoginStep() == 5) Label10->SetCaption("内存不足，部分" + lost + "未能保存，程序可能无法正常运行。");
        Panel16->Tag = 1;
      }
    }
    return ReturnTradeBlock(block);
  }
  if (Panel16->Tag) host_.WriteTradeLog(0, "2|内存不足，部分持仓未能保存");
  if (PositionList.GetCount() > 1)
    std::qsort(PositionList.GetItems(), static_cast<size_t>(PositionList.GetCount()), sizeof(InvestorPosition_Lite),
               ComparePositions);
  host_.RecalcFrozenVolumes();
  host_.LoadStopOrders(std::atoi(PluginTradeDate().c_str()));
  host_.XPPushRadioButton1Click();
  host_.RebuildSubscriptions();
  // Only list 11 at step 5 leads on to the banks. A plug-in without the query and a query that
  // fails to start both post the failed bank event, so one handler deals with either case.
  if (code == 11 && LoginStep() == 5) {
    // The banks, then the transfer limit.
    BankAccounts.Clear();
    XPComboBoxBank->Items()->Clear();
    if (!TraderApi.QueryBank) {
      PostTradeEvent(TEV_BANK + TRADE_EVENT_FAILED);
    } else if (TraderApi.QueryBank() != 0) {
      PostTradeEvent(TEV_BANK + TRADE_EVENT_FAILED);
    } else {
      Label10->SetCaption("正在查询转帐银行...");
    }
  }
  // Positions are the last of the three lists, so the refresh ends here.
  XPButton4->Tag = 0;
  PostDataChanged();
}
