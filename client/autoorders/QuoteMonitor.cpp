// The quote monitor's pass and its stop side: trailing, the stop and profit
// tests over the quote history, and the order tasks of fired settings.
#include "autoorders/QuoteMonitor.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/PositionStops.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"
#include "foundation/CommonCalculator.h"
#include "foundation/PrintfText.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"

namespace {

QuoteMonitorLink g_link;

// Being within 0.0001 of the level counts as reached, so a rounding difference from dividing the
// raw integer by its scale cannot miss a price that equals the level.
bool ReachedFromBelow(double p, double level) { return p > level || std::fabs(p - level) < kPriceSet; }
bool ReachedFromAbove(double p, double level) { return p < level || std::fabs(p - level) < kPriceSet; }

// The prices of one quote, divided by the instrument's scale.
struct Quote {
  // Both the reference and the pointer borrow from the caller's market data, so a Quote may not
  // outlive the handling of its quote.
  const STKREAL &real;
  const STKPRICEHIST *history;
  // Must not be 0; the caller puts 1 in place of a missing scale.
  double scale;
  double Price(int32_t raw) const { return CommonCalculator::ValidOrZero(raw) / scale; }
  double last() const { return Price(real.last); }
};

// One test of the table: the current price and the N - 1 ticks before it
// have all reached the level.
bool Triggered(const Quote &q, bool isLong, bool profit, int method, int ticks, double level) {
  const int32_t *past = q.history ? q.history->last : nullptr;
  double p = q.last();
  if (method == 1) {
    // Method 1 watches the side a closing order would meet: the bid for a long row, the ask for a
    // short one. With no price on that side the current test falls back to the last price, while
    // the earlier ticks are still read from the side's history.
    const int32_t side = isLong ? q.real.bid[0].price : q.real.ask[0].price;
    if (side) p = q.Price(side);
    past = q.history ? (isLong ? q.history->bid : q.history->ask) : nullptr;
  }
  // A long stop and a short profit are reached from above.
  const bool fromAbove = isLong != profit;
  // A price of 0 stands for no price. Without that test a long stop would fire on it, because 0
  // lies below every set level.
  auto reached = [&](double v) { return v != 0 && (fromAbove ? ReachedFromAbove(v, level) : ReachedFromBelow(v, level)); };
  if (!reached(p)) return false;
  // At most six ticks count: the current one and five from the history. With ticks 3 the loop
  // tests past[0] and past[1]; with 1 or less the current price decides alone. When more than one
  // tick is asked for and there is no history, the setting does not fire.
  const int n = std::min(ticks, 6);
  for (int j = 0; j <= n - 2; ++j)
    if (!past || !reached(q.Price(past[j]))) return false;
  return true;
}

// The whole steps by which the reference follows the price: afterwards the
// price is within one distance of it.
bool Trail(StopOrder &r, bool isLong, double S) {
  // Returns true when the record changed and so has to be shown and saved. Without a set stop or
  // distance there is nothing to trail.
  if (!PriceSet(r.stopPrice) || !PriceSet(r.trailDistance)) return false;
  // The first price only anchors the reference; the stop stays where it is until the price has
  // moved a full distance from there.
  if (!PriceSet(r.trailReference)) {
    r.trailReference = S;
    return true;
  }
  const double d = r.trailDistance;
  // Long example with reference 100, distance 2, stop 95 and price 105: 102 and 104 are reached
  // and 106 is not, so the reference ends at 104 and the stop at 99. A fall in price moves
  // nothing, so a long stop only rises and a short one only falls.
  auto beyond = [&](double ref) { return isLong ? ReachedFromBelow(S, ref + d) : ReachedFromAbove(S, ref - d); };
  if (!beyond(r.trailReference)) return false;
  // Step by step near the price; a far price is reached in one leap first.
  const double far = std::floor(std::fabs(S - r.trailReference) / d) - 2;
  // The leap stops two steps short and leaves the exact end to the loop. With distance 1 and a
  // move of 100, far is 98 and the loop makes the last steps. A quotient that is not finite is
  // left out, as it would spoil both prices.
  if (far > 64 && std::isfinite(far)) {
    const double leap = (isLong ? 1 : -1) * far * d;
    r.trailReference += leap;
    r.stopPrice += leap;
  }
  // The guard ends the loop even when the distance is too small to change the reference in
  // floating point. Up to 64 steps plus the two held back fit well within 256.
  for (int guard = 0; guard < 256 && beyond(r.trailReference); ++guard) {
    r.trailReference += isLong ? d : -d;
    r.stopPrice += isLong ? d : -d;
  }
  return true;
}

// The task of a fired setting.
OrderScript TaskFor(const InvestorPosition_Lite &row, const StopOrder &r, bool profit, int32_t volume,
                    const CContractInfo &entry) {
  OrderScript t;
  // Zeroing first terminates the strings: the copies below fill at most size - 1 bytes and add no
  // NUL of their own.
  std::memset(&t, 0, sizeof t);
  std::memcpy(t.contract, row.ContractId, sizeof t.contract - 1);
  const bool isLong = row.Direction == '2';
  const char *side = isLong ? "买" : "卖";
  const char *part = row.DateKind == 1 ? ",昨仓" : row.DateKind == 2 ? ",今仓" : "";
  const int setting = profit ? Prefs.StopPPrice : Prefs.StopLPrice;
  const int offset = isLong ? Prefs.PriceOffsetSSell : Prefs.PriceOffsetS;
  const std::string text =
      profit ? PrintfText("对 %.31s(%s%s) 执行止盈（止盈触发: %.3f，方式: %d,%d）", row.ContractId, side, part,
                          r.profitPrice, setting, offset)
             : PrintfText("对 %.31s(%s%s) 执行止损（止损触发: %.3f，浮动: %.3f，方式: %d,%d）", row.ContractId, side,
                          part, r.stopPrice, r.trailDistance, setting, offset);
  std::memcpy(t.description, text.data(), std::min(text.size(), sizeof t.description - 1));
  // The task closes the row, so its direction is the opposite of the one held. Lots of today
  // (DateKind 2) carry an offset flag of their own.
  t.direction = isLong ? '1' : '0';
  t.offsetFlag = row.DateKind == 2 ? '3' : '1';
  t.hedgeFlag = row.HedgeFlag;
  t.volume = static_cast<uint32_t>(volume);
  t.taskKind = 1;
  const double tick = entry.PriceTick;
  switch (setting) {
    case 1:
      t.priceKind = 3;
      t.timeLimit = -1;
      break;
    case 2:
      t.priceKind = isLong ? 6 : 5;
      t.timeLimit = -1;
      break;
    case 3: {
      const double level = profit ? r.profitPrice : r.stopPrice;
      t.priceKind = 2;
      // Rounds down to a whole tick: level 10.3 with tick 0.2 gives 51.5, so 51 ticks or 10.2. The
      // small addend keeps a quotient that lands just under a whole number from losing a tick.
      // Without a usable tick the level is taken as it is.
      t.priceValue = tick > 0 && std::isfinite(tick) ? std::floor(level / tick + 0.000001) * tick : level;
      t.timeLimit = -1;
      break;
    }
    default:
      t.priceKind = 1;
      // Here the value is a distance and not a price: an offset of 2 with tick 0.2 gives 0.4.
      t.priceValue = offset * tick;
      t.timeLimit = 0;
  }
  return t;
}

// The stop pass over one row: each record trailed, tested and, when it
// fired, turned into a task; the changed list shown and saved.
void ServeRow(int32_t index, const Quote &q, const CContractInfo &entry, bool &resetDone) {
  InvestorPosition_Lite &row = PositionList.GetAt(index);
  // The caller has already checked that the list exists and that the direction is '2' or '3';
  // neither is tested again here.
  StopOrderPointer *list = row.Stops;
  const bool isLong = row.Direction == '2';
  // With two or more references another row may use the same records, so a record this row cannot
  // fill has to survive for it.
  const bool shared = list->refs >= 2;
  const double S = q.last();
  for (size_t j = 0; j < list->records.size();) {
    StopOrder &r = list->records[j];
    // Trailing comes before the tests, so the stop is tested at the level this quote has moved it
    // to.
    const bool moved = Trail(r, isLong, S);
    bool profit = false;
    bool fired = PriceSet(r.stopPrice) &&
                 Triggered(q, isLong, false, Prefs.StopTriggerMethodL, Prefs.StopTrigger, r.stopPrice);
    // The profit side is tested only when the stop did not fire, so one record makes at most one
    // task per row on a quote.
    if (!fired && PriceSet(r.profitPrice)) {
      fired = Triggered(q, isLong, true, Prefs.StopTriggerMethodP, Prefs.StopTriggerP, r.profitPrice);
      profit = fired;
    }
    bool gone = false;
    if (fired) {
      // PassVolume counts the lots given to tasks during the current quote. It is cleared in every
      // row at the first firing only; clearing it again for a later row or record would offer the
      // same lots twice.
      if (!resetDone) {
        for (int32_t i = 0; i < PositionList.GetCount(); ++i) PositionList.GetAt(i).PassVolume = 0;
        resetDone = true;
      }
      // What is still free to close: volume 10 with 3 frozen and 4 already passed on leaves 3. The
      // 64-bit type keeps the subtraction from overflowing.
      const int64_t A = static_cast<int64_t>(row.Volume) - row.FrozenVolume - row.PassVolume;
      if (A <= 0 && shared) {
        fired = false;  // the record waits for the other row
      } else {
        // The log shows the full setting for an unshared list but only this row's part for a
        // shared one. The order itself takes the lesser of setting and free lots, never below 0.
        const int32_t lots = shared ? static_cast<int32_t>(std::min<int64_t>(r.volume, A)) : r.volume;
        const int32_t take = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(r.volume, A)));
        LogQuoteSnapshot(row.ContractId, q.real, q.history);
        const CTime32 t = r.setTime;
        WriteTradeLog(3009, PrintfText("%c|自动|%.31s|%c|%c|%i|%i|%.3f|%.3f|%.3f|%u-%02u-%02u %02u:%02u:%02u",
                                       profit ? '8' : '7', row.ContractId, row.Direction, row.HedgeFlag,
                                       static_cast<int>(row.DateKind), lots, profit ? 0.0 : r.stopPrice,
                                       profit ? 0.0 : r.trailDistance, profit ? r.profitPrice : 0.0, t.Year(),
                                       t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second()));
        if (!shared && A < 1) {
          WriteTradeLog(0, "1|可用数量为0，未能转让");
        } else if (!shared && A < r.volume) {
          WriteTradeLog(0, PrintfText(profit ? "1|可用数量（%i）小于止盈数量，以可用数量下单"
                                             : "1|可用数量（%i）小于止损数量，以可用数量下单",
                                      static_cast<int>(A)));
        }
        if (A > 0) {
          OrderTasks.Add(TaskFor(row, r, profit, take, entry));
          row.PassVolume += take;
        }
        // An unshared record is used up by firing, even if it was filled in part or not at all. A
        // shared one of 5 lots with 3 free keeps 2 for the other row.
        if (!shared || A >= r.volume) gone = true;
        else r.volume -= static_cast<int32_t>(A);
      }
    }
    // After an erase the next record has moved into position j, so j must not advance. The
    // reference r may not be used from here on.
    if (gone) list->records.erase(list->records.begin() + static_cast<ptrdiff_t>(j));
    else ++j;
    // Also reached when only the trail moved, so that the file keeps the new reference and stop
    // for the next login.
    if (fired || moved) {
      if (g_link.stopsChanged) g_link.stopsChanged(index);
      SavePositionStops(&row, true);
    }
  }
}

}  // namespace

void SetQuoteMonitorLink(QuoteMonitorLink link) { g_link = std::move(link); }

void LogQuoteSnapshot(const char *name, const STKREAL &real, const STKPRICEHIST *history) {
  auto p = [](int32_t v) { return CommonCalculator::ValidOrZero(v) * 0.001; };
  std::string text = PrintfText("%.31s|%.3f|%.3f|%d|%.3f|%d", name, p(real.last), p(real.bid[0].price),
                                static_cast<int>(real.bid[0].volume), p(real.ask[0].price),
                                static_cast<int>(real.ask[0].volume));
  // Missing history is written as zeros, which keeps the record at 21 fields either way.
  for (int i = 0; i < 5; ++i)
    text += history ? PrintfText("|%.3f|%.3f|%.3f", p(history->last[i]), p(history->bid[i]), p(history->ask[i]))
                    : "|0.000|0.000|0.000";
  WriteTradeLog(3003, text);
}

void CheckAutoOrdersOnQuote(const STKPTR &key, const STKREAL *real, const STKINFO *info) {
  // The market number has to be checked before it indexes the table in the next statement.
  if (!real || !info || key.market >= MarketCount) return;
  const TMarketData *market = MarketDataList[key.market];
  if (!market || !market->stockExInfo) return;
  const STKPRICEHIST *history = market->priceHist && key.index < market->capacity ? &market->priceHist[key.index] : nullptr;
  // Taken before anything is added, since it decides at the end between starting the runner and
  // continuing it.
  const bool wasEmpty = OrderTasks.GetCount() == 0;
  const bool on = AutoOrderSwitchOn();
  const bool stopRight = HasStopOrderRight(), conditionRight = HasConditionOrderRight();
  const uint32_t k = static_cast<uint32_t>(key);
  const Quote q{*real, history, info->priceScale ? static_cast<double>(info->priceScale) : 1.0};

  if (on && stopRight && real->last != 0) {
    const CContractInfo *entry = FindContractByKey(k);
    bool resetDone = false;
    // Two rounds over the rows: first all but yesterday's (DateKind 1), then yesterday's. When
    // both share a record of 5 lots and the first row has 3 free, the remaining 2 are tested again
    // on the same quote for yesterday's row.
    for (int part = 0; entry && part < 2; ++part)
      for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
        const InvestorPosition_Lite &row = PositionList.GetAt(i);
        if (row.Key != k || (row.DateKind == 1) != (part == 1)) continue;
        if (row.Volume <= 0 || !row.Stops || row.Stops->records.empty()) continue;
        if (row.Direction != '2' && row.Direction != '3') continue;
        // A row being edited is skipped whole, so its records are neither trailed nor removed
        // under the open dialog.
        if (g_link.stopDialogOn && g_link.stopDialogOn(row)) continue;
        ServeRow(i, q, *entry, resetDone);
      }
  }
  if (g_link.positionsShown && g_link.positionsShown() && g_link.refreshProfits) g_link.refreshProfits(k);
  if (on && conditionRight && real->last != 0 && CheckConditionOrdersOnQuote(key, *real, *info, history)) {
    const ConditionOrderLink &link = GetConditionOrderLink();
    if (link.ordersFired) link.ordersFired();
  }
  // Tasks left from earlier quotes are continued here too, even when this quote fired nothing.
  if (on && (stopRight || conditionRight) && OrderTasks.GetCount() > 0) {
    if (wasEmpty) StartOrderTasks();
    else RunOrderTasks();
  }
}
