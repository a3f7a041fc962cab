// One pass of the order-task runner: every due task priced from the quote
// of that moment and sent with OrderInsert; accepted, watched, refused,
// turned into an opening-trigger order, or failed.
#include <cmath>
#include <cstring>
#include <string>

#include "autoorders/OrderTaskSteps.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/TradeLog.h"
#include "foundation/CommonCalculator.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "tradelists/ListWords.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingHelpers.h"
#include "trading/TradingPrefs.h"

using namespace order_tasks;

namespace {

// g_running marks a pass under way and g_again a request made during it. Plain flags are enough on
// the one GUI thread.
bool g_running = false;
bool g_again = false;

struct Quote {
  double bid1 = 0, ask1 = 0, last = 0, limitUp = 0, limitDown = 0;
  // The raw values' zero tests (the invalid marker counts as none).
  bool hasBid = false, hasAsk = false, hasLast = false, hasUp = false, hasDown = false;
};

// Without static or live data all the flags stay false, so the rules that test the quote fail in
// QuoteThere.
Quote ReadQuote(const CContractInfo &contract) {
  Quote q;
  const STKPTR key(contract.Key);
  const STKINFO *info = GetStockInfo(key);
  const STKREAL *real = GetStockRealData(key);
  if (!info || !real) return q;
  // Raw prices are integers: 35125 with a scale of 10 becomes 3512.5. A scale of 0 is taken as 1.
  const double divisor = info->priceScale ? info->priceScale : 1;
  auto take = [divisor](int32_t raw, double &price, bool &has) {
    const int32_t v = CommonCalculator::ValidOrZero(raw);
    has = v != 0;
    price = v / divisor;
  };
  take(real->bid[0].price, q.bid1, q.hasBid);
  take(real->ask[0].price, q.ask1, q.hasAsk);
  take(real->last, q.last, q.hasLast);
  take(real->limitUp, q.limitUp, q.hasUp);
  take(real->limitDown, q.limitDown, q.hasDown);
  return q;
}

std::string OffsetWord(char offset) {
  switch (offset) {
    case '0': return MapOffsetWord("订立");
    case '3': return MapOffsetWord("转今");
    case '4': return MapOffsetWord("转昨");
    case '6': return "转今优先";
    default: return OffsetFlagName('1');
  }
}

// Tells Pass whether to move on: after Removed the next task already stands at the same index.
enum class Step { Stayed, Removed };

// Step 6: the quote the rule needs is there; otherwise its texts.
bool QuoteThere(const OrderScript &t, const Quote &q) {
  const bool buy = t.direction == '0';
  bool needBid = false, needAsk = false;
  const char *line = nullptr, *name = nullptr;
  switch (t.priceKind) {
    case 0:
    // Kinds 0 and 1 start from the opposite side, so a buy needs an ask and a sell a bid; kind 3
    // starts from the order's own side and needs the reverse.
    case 1: (buy ? needAsk : needBid) = true; break;
    case 3: (buy ? needBid : needAsk) = true; break;
    case 4:
      if (!q.hasLast) line = "错误: 最新价为 0，任务无法完成。", name = "价位";
      break;
    case 5:
      if (!q.hasUp) line = "错误: 涨停价为 0，任务无法完成。", name = "涨停价";
      break;
    case 6:
      if (!q.hasDown) line = "错误: 跌停价为 0，任务无法完成。", name = "跌停价";
      break;
    default: return true;
  }
  if (needBid && !q.hasBid) {
    Line("错误: 没有买盘，任务无法完成。");
    ResultData(t.taskKind, 2, "", "没有买盘，任务无法完成");
    return false;
  }
  if (needAsk && !q.hasAsk) {
    Line("错误: 没有卖盘，任务无法完成。");
    ResultData(t.taskKind, 2, "", "没有卖盘，任务无法完成");
    return false;
  }
  if (line) {
    Line(line);
    Result(t.taskKind, 2, Format("%s为0，任务无法完成", name));
    return false;
  }
  return true;
}

// The sign makes one formula serve both directions. With bid 99, ask 100 and value 2, kind 1 buys
// at 102 and sells at 97, while kind 3 buys at 97 and sells at 102. Kinds 5 and 6 ignore the
// value.
double RulePrice(const OrderScript &t, const Quote &q, const CContractInfo &contract) {
  const bool buy = t.direction == '0';
  const double sign = buy ? 1 : -1;
  const double opponent = buy ? q.ask1 : q.bid1;
  switch (t.priceKind) {
    case 1: return opponent + sign * t.priceValue;
    case 3: return (buy ? q.bid1 : q.ask1) - sign * t.priceValue;
    case 4: return q.last + sign * t.priceValue;
    case 5: return q.limitUp;
    case 6: return q.limitDown;
    default: {
      const double base = t.priceKind == 0 ? opponent : q.last;
      const int32_t ticks = GetTaskPriceOffset(t.taskKind);
      // Here the offset comes from the kind's setting, in ticks: 3 ticks of 0.5 on an ask of 100
      // buy at 101.5, and on a bid of 99 sell at 97.5.
      return ticks != 0 ? base + sign * ticks * contract.PriceTick : base;
    }
  }
}

// An opening task's stops for the fill processing, under its reference.
void WriteScriptSettings(const OrderScript &t, const std::string &ref) {
  if (t.offsetFlag != '0' || ref.empty()) return;
  // One of the two prices is enough to write the entry; a trail distance alone is not. The negated
  // tests also treat NaN as unset.
  if (!(t.stopPrice > 0.0001) && !(t.profitPrice > 0.0001)) return;
  const std::string path = InvestorFile("scriptorder.ini");
  if (path.empty()) return;
  const std::string value = Format("%.3f,%.3f,%.3f", t.stopPrice, t.trailDistance, t.profitPrice);
  WritePrivateProfileStringA("Order", ref.c_str(), value.c_str(), path.c_str());
}

// Step 11's conversion; false when the order list has no room.
bool AddAsPendingOrder(const OrderScript &t, const CContractInfo &contract, double price, const std::string &error,
                       bool &added) {
  // Taken once, so that the stored order, the task log and the trade log carry the same number.
  const uint32_t number = NextPendingOrderNumber();
  const CVexoOrderField order =
      MakePendingOrder(contract, t.direction, t.offsetFlag, t.hedgeFlag, price, static_cast<int32_t>(t.volume), number);
  if (OrderList.Add(order) < 0) {
    Line("错误: 下单出错。内存不足，添加开盘触发单失败。" + error);
    WriteTradeLog(0, "2|内存不足，添加开盘触发单失败");
    return false;
  }
  // Pass sorts, saves and redraws once for all the orders added, so this only leaves it a mark.
  added = true;
  if (t.priceKind == 2)
    Line("下单出错，已添加为开盘触发单。" + error);
  else
    Line(Format("下单出错，已添加为开盘触发单 %u。", number) + error);
  WriteTradeLog(3008, Format("0|自动|%u|%s|%.3f|%c|%c|%c|%i", number, contract.ContractId, price, t.direction,
                             t.offsetFlag, t.hedgeFlag, static_cast<int32_t>(t.volume)));
  return true;
}

// Prices and sends one due task. It stays in the list only when the order was accepted and its
// returns are to be followed; otherwise it is completed, failed or converted, and t must not be
// used after the removal.
Step SendTask(int32_t index, bool &pendingAdded) {
  OrderScript &t = OrderTasks.GetAt(index);
  t.contract[sizeof t.contract - 1] = 0;
  const std::string description = Description(t);
  const CContractInfo *contract = FindContractInfo(t.contract);
  if (!contract) {
    Line(Format("错误: 商品不可交易，[%s]无法完成。", description.c_str()));
    Result(t.taskKind, 0, description);
    Result(t.taskKind, 2, "因商品不可交易而撤销");
    FailTask(index);
    return Step::Removed;
  }
  Line("");
  Line(description + "。");
  Result(t.taskKind, 0, description);
  const Quote q = ReadQuote(*contract);
  const bool buy = t.direction == '0';
  if (GetTaskActionOnLimit(t.taskKind)) {
    // A buy with bids but no asks, or a sell with asks but no bids, would fail QuoteThere for want
    // of the opposite side. The task itself is rewritten to a fixed price: with a bid of 110 and
    // no ask, a buy goes out at 110. Kind 2 then skips the quote rules and completes once
    // accepted.
    if (buy && !q.hasAsk && q.hasBid) {
      Line("警告: 没有卖盘，可能为涨停状态。使用买一价下单（可能无法成交）。");
      Result(t.taskKind, 1, "涨停状态，使用涨停价下单");
      t.priceKind = 2;
      t.priceValue = q.bid1;
      t.timeLimit = -1;
    } else if (!buy && !q.hasBid && q.hasAsk) {
      Line("警告: 没有买盘，可能为跌停状态。使用卖一价下单（可能无法成交）。");
      Result(t.taskKind, 1, "跌停状态，使用跌停价下单");
      t.priceKind = 2;
      t.priceValue = q.ask1;
      t.timeLimit = -1;
    }
  }
  double price = t.priceValue;
  // Kind 2 carries its own price and needs no quote.
  if (t.priceKind != 2) {
    if (!QuoteThere(t, q)) {
      FailTask(index);
      return Step::Removed;
    }
    price = RulePrice(t, q, *contract);
  }
  // A zero price also changes the order: OrderInsert below then gets '1' instead of '2' for its
  // price type.
  if (!std::isfinite(price)) price = 0;
  const int32_t volume = static_cast<int32_t>(t.volume > 0x7FFFFFFFu ? 0x7FFFFFFFu : t.volume);
  Line(Format("自动下单: %s %s %s %i手 价格: %.3f。", contract->ContractId, buy ? "买入" : "卖出",
              OffsetWord(t.offsetFlag).c_str(), volume, price));
  WriteTradeLog(3011, Format("%s|%c|%c|%c|%.3f|%i|自动|%d|%.3f", contract->ContractId, t.direction, t.offsetFlag,
                             t.hedgeFlag, price, volume, t.priceKind, t.priceValue));
  // Goes in as the description and is read as the error text after a refusal, so the call works on
  // a copy and the task's description survives.
  char text[256] = {};
  std::memcpy(text, t.description, strnlen(t.description, sizeof t.description - 1));
  // Cleared before the call, so a reference found afterwards was written by this OrderInsert.
  std::memset(t.orderRef, 0, sizeof t.orderRef);
  const int32_t result =
      TraderApi.OrderInsert ? TraderApi.OrderInsert(contract->ContractId, contract->ExchangeId, price, volume,
                                                    t.direction, t.offsetFlag, t.hedgeFlag, price != 0 ? '2' : '1',
                                                    t.orderRef, text)
                            : -1;
  t.orderRef[sizeof t.orderRef - 1] = 0;
  text[sizeof text - 1] = 0;
  const DWORD tick = GetTickCount();
  // 0 stands for no send time, so a tick of exactly 0 is stored as 1.
  t.sentTick = tick ? tick : 1;
  t.watched = 0;
  t.cancelSent = 0;
  // Taken again so that the lines about the outcome carry the time after the call.
  Stamp();
  if (result == 0) {
    const std::string ref = Reference(t);
    WriteTradeLogData(3012, "0|", ref);
    WriteScriptSettings(t, ref);
    // The same rule as in StepTask: 0 takes the kind's setting, and a negative limit means no
    // waiting.
    const int32_t limit = t.timeLimit == 0 ? GetTaskTimeout(t.taskKind) : t.timeLimit;
    if (t.priceKind == 2) {
      Line(Format("完成: 下单完毕，委托号-%s。", ref.c_str()));
    } else if (t.timeLimit < 0 || limit < 1 || ref.empty()) {
      // Without a reference no return can be matched: the order is left
      // to the exchange, unwatched.
      Line(Format("完成: 下单完毕（不保证成交），委托号-%s。", ref.c_str()));
    } else {
      Line(Format("下单完毕，委托号-%s。", ref.c_str()));
      // The kept reference stops later passes from sending the task again and lets the order
      // returns and the timer find it.
      return Step::Stayed;
    }
    // The result can be ignored: a freed task moves to this index and the running pass looks at it
    // next.
    CompleteTask(index);
    return Step::Removed;
  }
  // A refused order must not leave a reference behind that a return could match.
  std::memset(t.orderRef, 0, sizeof t.orderRef);
  const std::string error = CutServerMessage(text, 256);
  WriteTradeLogData(3012, "1||", error);
  // Only kinds 1 and 2 are converted, and only when the refusal says that the exchange is not
  // open; other refusals fail the task.
  if ((t.taskKind == 1 || t.taskKind == 2) && TradeSystemKind() <= 1 && SaysExchangeNotOpen(error)) {
    if (AddAsPendingOrder(t, *contract, price, error, pendingAdded)) {
      // Removed directly instead of through FailTask, so the task is not counted as failed and a
      // blocked task behind it is not dropped.
      OrderTasks.Remove(index, 1);
      return Step::Removed;
    }
    FailTask(index);
    return Step::Removed;
  }
  Line((t.priceKind == 2 ? "错误: 下单出错，任务无法完成。" : "错误: 任务无法完成。") + error);
  ResultData(t.taskKind, 2, "", error);
  FailTask(index);
  return Step::Removed;
}

void Pass() {
  Stamp();
  bool pendingAdded = false;
  if (OrderTasks.GetCount() > 0) OpenBatch();
  for (int32_t i = 0; i < OrderTasks.GetCount();) {
    const OrderScript &t = OrderTasks.GetAt(i);
    // Due means not yet sent and not blocked. With A sent and B set to follow it, B waits until A
    // is gone and B is freed or stands first.
    const bool due = t.orderRef[0] == 0 && (t.afterPrevious != 1 || i == 0);
    if (!due || SendTask(i, pendingAdded) == Step::Stayed) ++i;
  }
  // Done after the loop, so several conversions cost one sort, one save and one redraw.
  if (pendingAdded) {
    if (OrderList.GetCount() > 1)
      std::qsort(OrderList.GetItems(), static_cast<size_t>(OrderList.GetCount()), sizeof(CVexoOrderField),
                 CompareOrdersByRef);
    SavePendingOrders();
    const OrderTaskLink &link = GetOrderTaskLink();
    if (link.redrawOrders) link.redrawOrders();
  }
  // Also reached when the list was empty from the start; the order hooks call the runner on an
  // empty list for this.
  if (OrderTasks.GetCount() == 0) EndBatch();
}

}  // namespace

void RunOrderTasks() {
  // A hook that runs while a pass is under way asks for one more pass.
  if (g_running) {
    g_again = true;
    return;
  }
  g_running = true;
  do {
    // Cleared before the pass, so a request made during it is kept and brings another round
    // instead of a nested pass that would change the list under the loop.
    g_again = false;
    Pass();
  } while (g_again);
  g_running = false;
}
