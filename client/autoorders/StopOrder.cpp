/*
 * Holds the rules by which a shared stop list is filled, ordered, shortened and counted. New lots
 * go through Merge, which enlarges a matching record or appends one, and TrimToPosition later cuts
 * the list to the lots found in PositionList. StopOrder::Live decides which records survive a copy
 * or a purge. Release gives up the records with the last reference but leaves the list object
 * itself to the caller.
 */
#include "autoorders/StopOrder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "marketdata/StockLookup.h"
#include "platform/win/WinTime.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

CTime32 Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return CTime32(now);
}

// The instrument's last price, 0 when it has none.
double LastPrice(uint32_t key) {
  const STKPTR ptr(key);
  const STKINFO *info = GetStockInfo(ptr);
  const STKREAL *real = GetStockRealData(ptr);
  if (!info || !real) return 0;
  return static_cast<double>(real->last) / (info->priceScale ? info->priceScale : 1);
}

}  // namespace

int64_t MilliPrice(double price) {
  // The cast truncates, so the addend lifts a product that lands just under a whole number: 1.001
  // * 1000 may come out slightly below 1001 and must still give 1001.
  const double scaled = price * 1000 + 0.01;
  // Out of range counts as the largest: such a setting never merges with a real one.
  if (!(std::fabs(scaled) < 9e15)) return scaled < 0 ? -INT64_MAX : INT64_MAX;
  return static_cast<int64_t>(scaled);
}

uint32_t CurrentTradeDate() {
  if (!TraderApi.GetTradeDate) return 0;
  char date[16] = {};
  TraderApi.GetTradeDate(date);
  // Cuts the text to its eight date digits before it is read as a number.
  date[8] = '\0';
  return static_cast<uint32_t>(std::strtoul(date, nullptr, 10));
}

int CompareStopOrders(char direction, const StopOrder &a, const StopOrder &b) {
  const bool as = PriceSet(a.stopPrice), bs = PriceSet(b.stopPrice);
  if (as != bs) return as ? -1 : 1;
  const bool isLong = direction == '2';
  // A price that is not a number orders as 0, so that the order stays one.
  const auto value = [](double p) { return std::isnan(p) ? 0.0 : p; };
  if (as) {
    // Needs no guard against NaN: PriceSet is false for it, so both stops are real numbers here.
    if (a.stopPrice == b.stopPrice) return 0;
    return (a.stopPrice > b.stopPrice) == isLong ? -1 : 1;
  }
  const double pa = value(a.profitPrice), pb = value(b.profitPrice);
  if (pa == pb) return 0;
  // For a long position the lowest profit price comes first, as a rising price meets it first; for
  // a short one the highest. Targets 105 and 110 of a long list sort in that order.
  return (pa < pb) == isLong ? -1 : 1;
}

StopOrderPointer::StopOrderPointer(const StopOrderPointer &other) : refs(1) { Assign(&other); }

void StopOrderPointer::Assign(const StopOrderPointer *source) {
  // Clearing first would destroy the source when it is this very list; purging gives the same
  // result in place.
  if (source == this) {
    Purge(-1);
    return;
  }
  records.clear();
  if (!source) return;
  for (const StopOrder &r : source->records)
    if (r.Live()) records.push_back(r);
}

bool StopOrderPointer::Release() {
  // A count already at 0 stays there instead of wrapping round to a huge value.
  if (refs > 0) --refs;
  if (refs != 0) return false;
  records.clear();
  records.shrink_to_fit();
  return true;
}

bool StopOrderPointer::Merge(uint32_t key, int32_t volume, double stop, double trail, double profit,
                             double reference, int expiryKind) {
  const int64_t s = MilliPrice(stop), p = MilliPrice(profit);
  // A distance without a stop has no meaning and is dropped before the comparison, so it cannot
  // keep two equal profit settings apart.
  if (s == 0) trail = 0;
  const int64_t t = MilliPrice(trail);
  if (s != 0 || p != 0) {
    for (StopOrder &r : records) {
      // A merged record holds at most 100 lots: 60 and 50 stay two records. The sum is taken in 64
      // bits so that it cannot overflow.
      if (static_cast<int64_t>(r.volume) + volume > 100) continue;
      if (MilliPrice(r.stopPrice) != s || MilliPrice(r.trailDistance) != t || MilliPrice(r.profitPrice) != p) continue;
      // Only whether the settings expire is compared, not the date itself.
      if ((r.expiryDate != 0) != (expiryKind != 0)) continue;
      r.volume += volume;
      // The time becomes that of the latest addition, while the record keeps its own trail
      // reference.
      r.setTime = Now();
      return true;
    }
  }
  StopOrder added{};
  added.stopPrice = stop;
  added.trailDistance = trail;
  added.profitPrice = profit;
  added.trailReference = reference;
  // A trail without a starting point begins at the last price. If there is none, the distance is
  // dropped and the record becomes a fixed stop.
  if (PriceSet(trail) && !PriceSet(reference)) {
    added.trailReference = LastPrice(key);
    if (added.trailReference == 0) added.trailDistance = 0;
  }
  added.setTime = Now();
  added.volume = volume;
  added.expiryDate = expiryKind == 1 ? CurrentTradeDate() : 0;
  // A failed push_back leaves the vector as it was, so the list stays usable after false.
  try {
    records.push_back(added);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// The index in `keep` counts positions before the purge; the record may stand further forward
// afterwards.
void StopOrderPointer::Purge(int keep) {
  std::vector<StopOrder> kept;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].Live() || static_cast<int>(i) == keep) kept.push_back(records[i]);
  records.swap(kept);
}

void StopOrderPointer::Sort(char direction) {
  // Stable, as adjacent swaps restarted from the head would order them, in
  // n log n: a stop file of many records must not stall the load.
  std::stable_sort(records.begin(), records.end(), [direction](const StopOrder &a, const StopOrder &b) {
    return CompareStopOrders(direction, a, b) < 0;
  });
}

namespace {

// Takes the excess from the head over the records `picked` chooses.
template <typename Pick>
bool TakeExcess(std::vector<StopOrder> &records, int64_t excess, Pick picked) {
  bool changed = false;
  for (size_t i = 0; i < records.size() && excess > 0;) {
    StopOrder &r = records[i];
    if (!picked(r)) {
      ++i;
      continue;
    }
    // With volumes 3 and 4 and an excess of 5, the first record is taken whole and erased and the
    // second is left with 2. The index stays put after an erase, as the next record has moved up.
    const int64_t take = std::min<int64_t>(r.volume, excess);
    r.volume -= static_cast<int32_t>(take);
    excess -= take;
    changed = true;
    if (r.volume == 0) records.erase(records.begin() + static_cast<long>(i));
    else ++i;
  }
  return changed;
}

}  // namespace

bool StopOrderPointer::TrimToPosition(uint32_t key, char direction, char hedge) {
  if (records.empty()) return false;
  const STKPTR wanted(key);
  // Today's and yesterday's rows count together, as they share the list.
  int64_t held = 0;
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    const STKPTR k(row.Key);
    if (k.market == wanted.market && k.index == wanted.index && row.Direction == direction && row.HedgeFlag == hedge)
      held += row.Volume;
  }
  // Sums of 32-bit volumes, kept in 64 bits: a file's volumes are not trusted.
  int64_t stops = 0, profits = 0;
  for (const StopOrder &r : records) {
    // A record with both prices counts in both sums, since either side would close the same lots.
    if (PriceSet(r.stopPrice)) stops += r.volume;
    if (PriceSet(r.profitPrice)) profits += r.volume;
  }
  bool changed = false;
  if (stops > held)
    changed |= TakeExcess(records, stops - held, [](const StopOrder &r) { return PriceSet(r.stopPrice); });
  // Summed again because the stop cut may also have shortened profits. With 5 lots held and
  // records of 4 (both prices), 3 (stop) and 3 (profit), the stop cut takes 2 from the first;
  // profits are then 2 + 3 = 5 and nothing more is cut.
  profits = 0;
  for (const StopOrder &r : records)
    if (PriceSet(r.profitPrice)) profits += r.volume;
  // Only profit-only records are shortened here, so the stop cover just fitted to the position is
  // not reduced.
  if (profits > held)
    changed |= TakeExcess(records, profits - held,
                          [](const StopOrder &r) { return PriceSet(r.profitPrice) && !PriceSet(r.stopPrice); });
  return changed;
}

namespace {

template <typename Pick>
int64_t SumVolume(const std::vector<StopOrder> &records, Pick picked) {
  int64_t n = 0;
  for (const StopOrder &r : records)
    if (picked(r)) n += r.volume;
  return n;
}

// Holds the 64-bit sum at the int32_t limits, where a plain cast could turn a huge total negative.
int32_t Clamped(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

bool HasStop(const StopOrder &r) { return PriceSet(r.stopPrice); }
bool HasProfit(const StopOrder &r) { return PriceSet(r.profitPrice); }

}  // namespace

int32_t StopOrderPointer::ActiveVolume() const {
  // A record with both prices counts once here but in both StopVolume and ProfitVolume, so those
  // two may add up to more than this.
  return Clamped(SumVolume(records, [](const StopOrder &r) { return HasStop(r) || HasProfit(r); }));
}

int32_t StopOrderPointer::TotalVolume() const {
  return Clamped(SumVolume(records, [](const StopOrder &) { return true; }));
}

int32_t StopOrderPointer::StopVolume() const { return Clamped(SumVolume(records, HasStop)); }

int32_t StopOrderPointer::ProfitVolume() const { return Clamped(SumVolume(records, HasProfit)); }
