// The condition orders' triggers, their firing into order tasks and the
// instrument index the price conditions use.
#include "autoorders/ConditionOrders.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "autoorders/OrderTasks.h"
#include "autoorders/QuoteMonitor.h"
#include "autoorders/StopOrder.h"
#include "autoorders/TradeLog.h"
#include "foundation/CTime32.h"
#include "foundation/CommonCalculator.h"
#include "foundation/PrintfText.h"
#include "marketdata/StockLookup.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefs.h"

// In ConditionOrderStore.cpp.
std::string ConditionFiredRecord(const ConditionOrder &order, bool byHand);

namespace {

constexpr int kTradingRightsByte = 2;
// Bit 3 of byte 2 in the user rights block; HasConditionOrderRight tests it.
constexpr uint8_t kConditionOrderRight = 0x08;

ConditionOrderLink g_link;

struct IndexEntry {
  uint32_t key;
  int32_t index;
  // Ordering by index within a key lets a search for {key, INT32_MIN} land on the key's first
  // entry, ahead of all real indexes.
  bool operator<(const IndexEntry &o) const { return key != o.key ? key < o.key : index < o.index; }
};

// The orders by instrument key, in array order within a key; the contract
// table's first entry of each key. Made again after every change; a pass
// over a quote never allocates.
struct ConditionIndex {
  std::vector<IndexEntry> orders;
  std::vector<IndexEntry> contracts;
  // The addresses and counts seen at the last rebuild, compared by Stale. The counts start at -1
  // so that the first check finds the index stale even while the arrays are empty.
  const ConditionOrder *orderItems = nullptr;
  int32_t orderCount = -1;
  const CContractInfo *table = nullptr;
  int32_t tableCount = -1;
  // A quote pass walks `orders` with the indexes it had when the pass
  // began: a rebuild asked for meanwhile waits for the pass's end.
  bool inPass = false;
  bool rebuildAfterPass = false;
} g_index;

// Notices a moved array or a changed count, nothing else. Code that alters a Key or reorders
// orders in place must call RebuildConditionIndex itself.
bool Stale() {
  return g_index.orderItems != ConditionOrders.GetItems() || g_index.orderCount != ConditionOrders.GetCount() ||
         g_index.table != ContractTable || g_index.tableCount != ContractCount;
}

bool SameContract(const char *a, const char *b) { return strncasecmp(a, b, 31) == 0; }

// The order's contract in the table: by its key, else by its id.
const CContractInfo *EntryOf(const ConditionOrder &order) {
  // A key match counts only if the contract id agrees as well; otherwise the id decides, and the
  // result is null when that fails too.
  const CContractInfo *entry = FindContractByKey(order.Key);
  if (entry && SameContract(entry->ContractId, order.ContractId)) return entry;
  return FindContractInfo(order.ContractId);
}

// A price scale of 0 is taken as 1, which keeps the divisions below defined.
double Scale(const STKINFO &info) { return info.priceScale ? static_cast<double>(info.priceScale) : 1.0; }

// A valid raw price of 35210 with scale 10 becomes 3521.0.
double PriceOf(int32_t raw, double scale) { return CommonCalculator::ValidOrZero(raw) / scale; }

// The tolerance lets a price equal to the level count as reached although the division may leave
// it a hair off. The same holds for the opposite direction below.
bool ReachedFromBelow(double p, double level) { return p > level || std::fabs(p - level) < kPriceSet; }
bool ReachedFromAbove(double p, double level) { return p < level || std::fabs(p - level) < kPriceSet; }

// Falls back to 2 when the instrument is unknown or its count is above 8, so the patterns built
// from it stay short.
int Decimals(uint32_t key) {
  const STKINFO *info = GetStockInfo(STKPTR(key));
  return info && info->decimals <= 8 ? info->decimals : 2;
}

// `wasEmpty` must be taken before the firing adds its tasks: a queue that was empty is started,
// one already in progress is run on.
void StartOrContinue(bool wasEmpty) {
  if (OrderTasks.GetCount() == 0) return;
  if (wasEmpty) StartOrderTasks();
  else RunOrderTasks();
}

// Cuts the text to fit and always terminates it. `size` must be at least 1, since `size - 1` would
// wrap; the cut is by bytes and may split a multi-byte character.
void CopyText(char *to, size_t size, const std::string &text) {
  const size_t n = std::min(size - 1, text.size());
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

// Removes the order and saves the array; the index is made again unless a
// quote pass is walking it (that pass makes it after).
void RemoveOrder(int32_t index) {
  // Later orders move down by one, so any index a caller still holds beyond this one must be
  // lowered.
  ConditionOrders.Remove(index, 1);
  RebuildConditionIndex();
  SaveConditionOrders();
}

}  // namespace

void SetConditionOrderLink(ConditionOrderLink link) { g_link = std::move(link); }
const ConditionOrderLink &GetConditionOrderLink() { return g_link; }
// With no callback installed the switch counts as off.
bool AutoOrderSwitchOn() { return g_link.autoOrderSwitch && g_link.autoOrderSwitch(); }

bool HasConditionOrderRight() { return (UserRightsBlock[kTradingRightsByte] & kConditionOrderRight) != 0; }

void RebuildConditionIndex() {
  if (g_index.inPass) {
    g_index.rebuildAfterPass = true;
    return;
  }
  g_index.rebuildAfterPass = false;
  g_index.orders.clear();
  for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i) g_index.orders.push_back({ConditionOrders.GetAt(i).Key, i});
  std::sort(g_index.orders.begin(), g_index.orders.end());
  g_index.contracts.clear();
  for (int32_t i = 0; ContractTable && i < ContractCount; ++i) g_index.contracts.push_back({ContractTable[i].Key, i});
  // Stable within a key: the first entry of the table stands first.
  std::sort(g_index.contracts.begin(), g_index.contracts.end());
  // Recorded last, once both lists match the arrays, so that Stale compares against what was
  // really indexed.
  g_index.orderItems = ConditionOrders.GetItems();
  g_index.orderCount = ConditionOrders.GetCount();
  g_index.table = ContractTable;
  g_index.tableCount = ContractCount;
}

const CContractInfo *FindContractByKey(uint32_t key) {
  if (Stale()) RebuildConditionIndex();
  const auto &c = g_index.contracts;
  const auto at = std::lower_bound(c.begin(), c.end(), IndexEntry{key, INT32_MIN});
  // The bound is checked again because during a quote pass a rebuild is put off, and the stored
  // index may then lie beyond a table that has shrunk.
  if (at == c.end() || at->key != key || at->index >= ContractCount) return nullptr;
  return &ContractTable[at->index];
}

// Gives the time as the decimal number HHMMSS, so 14:05:09 becomes 140509 and times of one day
// compare as plain integers.
int ConditionTriggerTime(const ConditionOrder &order) {
  CTime32 t;
  std::memcpy(&t.value, &order.Trigger, sizeof t.value);
  return static_cast<int>(t.Hour() * 10000 + t.Minute() * 100 + t.Second());
}

std::string ConditionTaskDescription(const ConditionOrder &o, int d) {
  char pattern[96];
  std::string text;
  if (o.TriggerKind == 0 || o.TriggerKind == 1) {
    // The pattern is built first to fix the decimals: with d of 1 it becomes "条件单: %s(%s) %s
    // %.1f", which the next PrintfText fills.
    std::snprintf(pattern, sizeof pattern, "条件单: %%s(%%s) %%s %%.%if", d);
    const char *source = o.PriceSource == 1 ? "买一价" : o.PriceSource == 2 ? "卖一价" : "最新价";
    text = PrintfText(pattern, o.ContractId, source, o.TriggerKind == 0 ? ">=" : "<=", o.Trigger);
  } else if (o.TriggerKind == 2) {
    text = PrintfText("条件单: %s(开盘时)", o.ContractId);
  } else if (o.TriggerKind == 3) {
    CTime32 t;
    std::memcpy(&t.value, &o.Trigger, sizeof t.value);
    text = PrintfText("条件单: %s(%02u:%02u:%02u)", o.ContractId, t.Hour(), t.Minute(), t.Second());
  } else {
    text = PrintfText("条件单: %s(预埋)", o.ContractId);
  }
  if (PriceSet(o.StopPrice) || PriceSet(o.ProfitPrice)) {
    std::snprintf(pattern, sizeof pattern, ", 止损 %%.%if 浮动 %%.%if 止盈 %%.%if", d, d, d);
    text += PrintfText(pattern, o.StopPrice, o.TrailDistance, o.ProfitPrice);
  }
  return text;
}

// A null `entry` means a firing by hand, which looks up the contract and tests the stops first.
// The result is false when the order was refused and stays in the list, and true when it is gone
// or the index was not valid. With an entry given, a valid order is always removed, which the
// loops calling this rely on.
bool FireConditionOrder(int32_t index, const CContractInfo *entry) {
  if (index < 0 || index >= ConditionOrders.GetCount()) return true;
  // A copy, because the log, the task and the archive need the order while the array may change,
  // and RemoveOrder shifts its slots.
  const ConditionOrder order = ConditionOrders.GetAt(index);
  const bool byHand = entry == nullptr;
  if (byHand) {
    entry = FindContractInfo(order.ContractId);
    if (!entry) {
      WriteTradeLog(0, PrintfText("2|商品%.31s不可交易", order.ContractId));
      // Removed without being archived, since it never fired. This comes before the box because a
      // modal box keeps dispatching messages, and the index might no longer fit afterwards.
      RemoveOrder(index);
      MessageBoxA(nullptr, PrintfText("商品 %.31s 不可交易。  ", order.ContractId).c_str(), "提示", MB_ICONERROR);
      return true;
    }
    if (order.OffsetFlag == '0') {
      // An opening order whose stop or profit the market has passed.
      const STKINFO *info = GetStockInfo(STKPTR(order.Key));
      const STKREAL *real = info ? GetStockRealData(STKPTR(order.Key)) : nullptr;
      const double scale = info ? Scale(*info) : 1.0;
      const bool buy = order.Direction == '0';
      auto priceFor = [&](int method) {
        if (!real) return 0.0;
        // Method 1 takes the side on which the new position would be closed: the bid for a buy,
        // the ask for a sell. Other methods use the last price.
        if (method == 1) return PriceOf(buy ? real->bid[0].price : real->ask[0].price, scale);
        return PriceOf(real->last, scale);
      };
      const double s = priceFor(Prefs.StopTriggerMethodL);
      // For a buy with a stop at 3500 a price of 3498 refuses the firing; for a sell with the same
      // stop 3502 does. The order stays in the list so that its stop can be changed.
      if (PriceSet(order.StopPrice) && (buy ? s <= order.StopPrice : s >= order.StopPrice)) {
        WriteTradeLog(0, "2|最新价已超过条件单的止损价");
        MessageBoxA(nullptr, "最新价已达到或超过止损价，请先修改止损价。  ", "提示", MB_ICONERROR);
        return false;
      }
      const double p = priceFor(Prefs.StopTriggerMethodP);
      if (PriceSet(order.ProfitPrice) && (buy ? p >= order.ProfitPrice : p <= order.ProfitPrice)) {
        WriteTradeLog(0, "2|最新价已超过条件单的止盈价");
        MessageBoxA(nullptr, "最新价已达到或超过止盈价，请先修改止盈价。  ", "提示", MB_ICONERROR);
        return false;
      }
    }
  }
  WriteTradeLog(3010, ConditionFiredRecord(order, byHand));

  OrderScript task;
  std::memset(&task, 0, sizeof task);
  CopyText(task.contract, sizeof task.contract, std::string(order.ContractId, strnlen(order.ContractId, 31)));
  CopyText(task.description, sizeof task.description, ConditionTaskDescription(order, Decimals(order.Key)));
  task.direction = order.Direction;
  task.offsetFlag = order.OffsetFlag;
  task.hedgeFlag = order.HedgeFlag;
  // A negative volume would turn into a huge unsigned one, so anything not above 0 becomes 0.
  task.volume = order.Volume > 0 ? static_cast<uint32_t>(order.Volume) : 0;
  task.priceKind = order.PriceKind;
  task.taskKind = 2;
  task.reorder = order.Reorder;
  const uint8_t rule = order.PriceKind;
  // Price kinds 2, 5 and 6 get -1 whatever the order holds; for the others a TimeLimit of 0 also
  // becomes -1.
  task.timeLimit = rule == 2 || rule == 5 || rule == 6 ? -1 : order.TimeLimit ? order.TimeLimit : -1;
  // For kinds 1 and 3 the value is a distance in price: 2 ticks of 0.2 give 0.4. Kind 2 carries
  // the price itself, and the remaining kinds keep the 0 from the memset. `entry` is never null
  // here, as a firing by hand has found one or returned.
  if (rule == 1 || rule == 3) task.priceValue = order.OffsetTicks * entry->PriceTick;
  else if (rule == 2) task.priceValue = order.OrderPrice;
  // Stops go along with opening orders alone; for a closing order the three fields stay 0.
  if (order.OffsetFlag == '0') {
    task.stopPrice = order.StopPrice;
    task.profitPrice = order.ProfitPrice;
    task.trailDistance = order.TrailDistance;
  }
  // The task is only queued here. Starting or running the queue is left to the caller, which can
  // then fire several orders first.
  OrderTasks.Add(task);

  ArchiveConditionOrder(order, byHand);
  RemoveOrder(index);
  return true;
}

// Fires the price orders of one instrument that this quote satisfies and returns true if any left
// the list. It tests neither the auto-order switch nor the user's right and does not run the
// queued tasks, so the caller has to see to these.
bool CheckConditionOrdersOnQuote(const STKPTR &key, const STKREAL &real, const STKINFO &info,
                                 const STKPRICEHIST *history) {
  if (Stale()) RebuildConditionIndex();
  const uint32_t k = static_cast<uint32_t>(key);
  const auto &entries = g_index.orders;
  auto at = std::lower_bound(entries.begin(), entries.end(), IndexEntry{k, INT32_MIN});
  if (at == entries.end() || at->key != k) return false;
  const double scale = Scale(info);
  const double S = PriceOf(real.last, scale);
  int32_t removed = 0;
  // Set before the first firing, since RemoveOrder asks for a rebuild that would invalidate `at`
  // and `entries` in the middle of the loop.
  g_index.inPass = true;
  for (; at != entries.end() && at->key == k; ++at) {
    // Each firing removed one order before this one.
    const int32_t i = at->index - removed;
    // With entries at 2, 5 and 7, firing the first moves the order at 5 to slot 4, so one is
    // subtracted. The bounds and the key are tested again because the index is not refreshed
    // during the pass.
    if (i < 0 || i >= ConditionOrders.GetCount()) continue;
    const ConditionOrder &o = ConditionOrders.GetAt(i);
    if ((o.TriggerKind != 0 && o.TriggerKind != 1) || (o.Flags & 1) || o.Key != k) continue;
    const CContractInfo *entry = EntryOf(o);
    if (!entry) continue;
    const int32_t *past = history ? history->last : nullptr;
    double p = S;
    if (o.PriceSource == 1) {
      // A missing bid, stored as 0, is replaced by the last price, while the history compared is
      // still the bid's. The ask branch works the same way.
      p = real.bid[0].price ? PriceOf(real.bid[0].price, scale) : S;
      past = history ? history->bid : nullptr;
    } else if (o.PriceSource == 2) {
      p = real.ask[0].price ? PriceOf(real.ask[0].price, scale) : S;
      past = history ? history->ask : nullptr;
    }
    auto reached = [&](double v) {
      // A price of 0 means there is none; without this test it would satisfy every "<=" condition
      // with a positive level.
      return v != 0 && (o.TriggerKind == 0 ? ReachedFromBelow(v, o.Trigger) : ReachedFromAbove(v, o.Trigger));
    };
    if (!reached(p)) continue;
    // The current quote counts as one tick. A TickCount of 3 therefore needs past[0] and past[1]
    // to reach the level too, and the cap of 6 reads no further than past[4]. Without history a
    // count above 1 is not met.
    const int n = std::min<int>(o.TickCount, 6);
    bool met = true;
    for (int j = 0; met && j <= n - 2; ++j) met = past && reached(PriceOf(past[j], scale));
    if (!met) continue;
    LogQuoteSnapshot(entry->ContractId, real, history);
    // The drop in the count is measured rather than assumed, so the index correction follows what
    // the firing really removed. The reference `o` must not be used after it.
    const int32_t before = ConditionOrders.GetCount();
    FireConditionOrder(i, entry);
    removed += before - ConditionOrders.GetCount();
  }
  g_index.inPass = false;
  // The flag is cleared just above, as otherwise this call would be put off as well and the index
  // would keep its old positions.
  if (removed || g_index.rebuildAfterPass) RebuildConditionIndex();
  return removed > 0;
}

// Fires, in array order, every order of the kind that is not paused and
// whose contract is in the table and meets the test; then the tasks run.
template <class Test>
static void FireConditionOrdersWhere(int8_t kind, bool wasEmpty, Test meets) {
  bool fired = false;
  // The header has no increment: after a firing the next order has slid into slot `i` and must be
  // examined there, so the index moves on only past orders that did not fire.
  for (int32_t i = 0; i < ConditionOrders.GetCount();) {
    const ConditionOrder &o = ConditionOrders.GetAt(i);
    const CContractInfo *entry = o.TriggerKind == kind && !(o.Flags & 1) ? FindContractInfo(o.ContractId) : nullptr;
    if (entry && meets(o, *entry)) {
      FireConditionOrder(i, entry);
      fired = true;
      continue;
    }
    ++i;
  }
  // Called once after the whole round, however many orders fired. The tasks are then run even if
  // none did, as earlier ones may still be queued.
  if (fired && g_link.ordersFired) g_link.ordersFired();
  StartOrContinue(wasEmpty);
}

void FireOpenConditionOrders(const char *exchangeId) {
  // Read before anything fires, because afterwards the queue no longer tells whether it had been
  // idle.
  const bool wasEmpty = OrderTasks.GetCount() == 0;
  if (!exchangeId || !AutoOrderSwitchOn() || !HasConditionOrderRight()) return;
  FireConditionOrdersWhere(2, wasEmpty, [exchangeId](const ConditionOrder &, const CContractInfo &entry) {
    return strncasecmp(entry.ExchangeId, exchangeId, sizeof entry.ExchangeId) == 0;
  });
}

void FireTimedConditionOrders() {
  const bool wasEmpty = OrderTasks.GetCount() == 0;
  if (!AutoOrderSwitchOn() || !HasConditionOrderRight()) return;
  SYSTEMTIME local;
  GetLocalTime(&local);
  const CTime32 now(local);
  CTime32 before = now;
  before.PrevMinute();
  const int d = static_cast<int>(now.Hour() * 10000 + now.Minute() * 100 + now.Second());
  int e = static_cast<int>(before.Hour() * 10000 + before.Minute() * 100 + before.Second());
  // Just after midnight the earlier time belongs to the previous day: with 23:59:20 and 00:00:20
  // the numbers are 235920 and 20. Setting -1 starts the window at 00:00:00, which -1 itself would
  // exclude if it were 0.
  if (e > d) e = -1;
  FireConditionOrdersWhere(3, wasEmpty, [e, d](const ConditionOrder &o, const CContractInfo &) {
    const int g = ConditionTriggerTime(o);
    // The window leaves out its start and includes its end. Between 09:29:05 and 09:30:05 an order
    // for 09:30:00 gives 92905 < 93000 <= 93005 and fires; one set for 09:28:00 does not fire
    // late.
    return e < g && g <= d;
  });
}

// True as soon as one thing is still waiting to act: an unpaused condition order, a listed order
// with status 'p', or a position with stop records. Paused condition orders do not count.
bool HasActiveAutoOrders() {
  for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i) {
    const ConditionOrder &o = ConditionOrders.GetAt(i);
    if (o.TriggerKind >= 0 && !(o.Flags & 1)) return true;
  }
  for (int32_t i = 0; i < OrderList.GetCount(); ++i)
    if (OrderList.GetAt(i).OrderStatus == 'p') return true;
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    // Stops may be null, and a present but empty record list counts as no stop.
    if (row.Stops && !row.Stops->records.empty()) return true;
  }
  return false;
}
