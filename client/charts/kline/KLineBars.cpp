/*
 * Keeps an adjusted copy of a chart's bars and the sorted times that give each bar its position.
 * The setters store state and raise copyAll_ or axisWhole_; LoadBars does the work. It asks the
 * source for the records and the lowest changed one, copies or groups from there, adjusts, updates
 * the axis and then tells the host. LoadWeights must run before the load that is to use its
 * records.
 */
#include "charts/kline/KLineBars.h"

#include <algorithm>
#include <cstring>

#include "charts/ChartDataPath.h"
#include "charts/kline/KLineSeriesSource.h"
#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "foundation/UtilData.h"
#include "marketdata/BarPeriods.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinMessageBox.h"

namespace {

constexpr char kNoMemory[] = "内存不足，无法显示指标。  ";
constexpr char kErrorCaption[] = "错误";
// Kept beyond the records' own bytes when the block is made.
constexpr uint32_t kWeightSpare = 1116;

// The first of `count` ascending keys (key(i)) not below t, searched from
// the end: a tail update finds its place in steps that grow with its
// distance from the end, not with the length of the history.
template <class Key>
uint32_t FirstNotBelowFromEnd(uint32_t count, uint32_t t, Key key) {
  // Doubling steps back from the end, then a bisection of the last step. With keys 10, 20, 30, 40,
  // 50 and t = 35, high goes from 5 to 4, the step of 2 lands on key(2) = 30, and 3 is returned. A
  // t above the last key costs one comparison.
  uint32_t high = count, step = 1;
  while (high > 0 && key(high - 1) >= t) {
    const uint32_t low = high > step ? high - step : 0;
    if (key(low) < t) {
      uint32_t lo = low + 1, hi = high - 1;  // key(lo - 1) < t <= key(hi)
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (key(mid) < t)
          lo = mid + 1;
        else
          hi = mid;
      }
      return lo;
    }
    high = low;
    step *= 2;
  }
  return high;
}

// The first bar whose time is not below t.
uint32_t FirstBarNotBelow(const KLINEDATA *bars, uint32_t count, uint32_t t) {
  return FirstNotBelowFromEnd(count, t, [bars](uint32_t i) { return bars[i].time; });
}

uint32_t FirstTimeNotBelow(const uint32_t *keys, uint32_t count, uint32_t t) {
  if (!keys) return 0;
  return FirstNotBelowFromEnd(count, t, [keys](uint32_t i) { return keys[i]; });
}

// Bar positions that fit in `pixels` at the zoom level; none for no room.
int64_t PositionsIn(double pixels, int zoomLevel) {
  const double n = pixels / ZoomBarStep(zoomLevel);
  return n > 0 ? static_cast<int64_t>(n) : 0;  // toward zero
}

}  // namespace

uint32_t LowerBoundTime(const uint32_t *keys, uint32_t count, uint32_t key) {
  if (!keys) return 0;
  uint32_t low = 0, high = count;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    if (keys[mid] < key)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

KLineBars::KLineBars(KLineSeriesSource *source) : source_(source ? source : &DataAgentSeries()) {}

KLineBars::~KLineBars() { Free(); }

// A revision counted on the old slot means nothing for the new one, so it restarts at 0 and the
// next load takes everything.
void KLineBars::SetBarSlot(int slot) {
  if (slot == barSlot_) return;
  barSlot_ = slot;
  barRevision_ = 0;
  Invalidate();
}

void KLineBars::SetDaySlot(int slot) {
  if (slot == daySlot_) return;
  daySlot_ = slot;
  dayRevision_ = 0;
  Invalidate();
}

// Period 12 groups only from N = 2 on, as one day per bar needs no grouping. With nothing to
// adjust, the bar agent's own groups serve.
bool KLineBars::GroupsDays() const {
  const bool grouped = periodCode_ == 9 || periodCode_ == 10 || periodCode_ == 11 || (periodCode_ == 12 && periodN_ > 1);
  return grouped && daySlot_ != -1 && exRightsMode_ != kExRightsNone && weightCount_ > 0;
}

// days_ stays adjusted between loads, so only raw records from the change on are copied and
// adjusted; a second pass over the kept ones would apply the events twice. A negative index, or
// one past the old or new count, forces a whole copy.
uint32_t KLineBars::GroupDays(const KLINEDATA *records, uint32_t n, int changed, bool copyAll) {
  const uint32_t oldDays = dayCount_;
  const bool whole = copyAll || changed < 0 || static_cast<uint32_t>(changed) > oldDays ||
                     static_cast<uint32_t>(changed) > n;
  const uint32_t from = whole ? 0 : static_cast<uint32_t>(changed);
  if (days_.size() < n) days_.resize(n);
  if (n > from) std::memcpy(days_.data() + from, records + from, static_cast<size_t>(n - from) * sizeof(KLINEDATA));
  dayCount_ = n;
  if (exRightsMode_ == kExRightsForward)
    AdjustBarsForward(days_.data(), from, n, weights_, weightCount_);
  else if (exRightsMode_ == kExRightsBackward)
    AdjustBarsBackward(days_.data(), from, n, weights_, weightCount_);
  if (!whole && from == n && n == oldDays) return barCount_;  // nothing changed
  // The group of the day before the first changed one is the first that
  // may change (a new day may join it); those before it stay.
  uint32_t group = 0, start = 0;
  if (!whole && from > 0 && barCount_ > 0) {
    // Relies on a group's bar carrying the time of its last day. With bars at times 5, 10 and 15
    // and the day before the change at 13, group is 2 and regrouping starts at the first day at 11
    // or later.
    group = FirstBarNotBelow(bars_, barCount_, days_[from - 1].time);
    if (group > 0) start = FirstBarNotBelow(days_.data(), n, bars_[group - 1].time + 1);
  }
  int out = 0;
  const TMarketData *market = key_.market < MarketCount ? MarketDataList[key_.market] : nullptr;
  AggregateBars(periodCode_, periodN_, days_.data() + start, static_cast<int>(n - start), bars_ + group, out, market,
                nullptr);
  barCount_ = group + static_cast<uint32_t>(out > 0 ? out : 0);
  return group;
}

// An unchanged list keeps each overlay's revision and count, and with them the partial merge. Any
// other list, even one merely reordered, starts every overlay afresh.
void KLineBars::SetOverlays(const std::vector<int> &slots, bool arbitrage) {
  bool same = arbitrage == arbitrage_ && slots.size() == overlays_.size();
  for (size_t i = 0; same && i < slots.size(); ++i) same = overlays_[i].slot == slots[i];
  if (same) return;
  overlays_.clear();
  for (int slot : slots) overlays_.push_back({slot, 0, 0});
  arbitrage_ = arbitrage;
  axisWhole_ = true;
}

void KLineBars::Invalidate() {
  copyAll_ = true;
  axisWhole_ = true;
}

// Cached prices are adjusted in place, so another basis needs the raw records again. The axis flag
// can stay down: a whole copy starts at 0, which makes UpdateTimeAxis rebuild the axis.
bool KLineBars::SetExRightsMode(int mode) {
  if (mode < kExRightsNone || mode > kExRightsBackward || mode == exRightsMode_) return false;
  exRightsMode_ = mode;
  copyAll_ = true;
  return true;
}

void KLineBars::Free() {
  MemFree(bars_);
  MemFree(timeAxis_);
  MemFree(weights_);
  bars_ = nullptr;
  timeAxis_ = nullptr;
  weights_ = nullptr;
  barCount_ = timeCount_ = weightCount_ = 0;
  Invalidate();
}

// A replaced block starts without the old contents, hence copyAll_. The new block is obtained
// before the old one is freed, so a failure leaves the old one in place.
bool KLineBars::EnsureCache(uint32_t count) {
  const uint32_t capacity = static_cast<uint32_t>(MemSize(bars_) / sizeof(KLINEDATA));
  if (bars_ && capacity >= count) return true;
  // The agents keep at most MaxRecords bars; a series beyond it still fits.
  const uint32_t wanted = std::max<uint32_t>({count, MaxRecords > 0 ? static_cast<uint32_t>(MaxRecords) : 0u, 1u});
  auto *block = static_cast<KLINEDATA *>(MemAlloc(static_cast<size_t>(wanted) * sizeof(KLINEDATA)));
  if (!block) return false;
  MemFree(bars_);
  bars_ = block;
  copyAll_ = true;
  return true;
}

// The cache is sized before anything is written, and the host hears last, when timeCount_ is
// final. Running out of memory for the axis still returns true, with the bars loaded and the axis
// empty.
bool KLineBars::LoadBars(bool lines, bool resetView, int historyMode) {
  const uint32_t oldBarCount = barCount_;
  barCount_ = 0;
  lastCopyFrom_ = 0;
  if (resetView) Invalidate();  // another instrument, period or overlay set

  // Switching between the agent's groups and the adjusted days copies all.
  const bool grouping = GroupsDays();
  if (grouping != grouping_) copyAll_ = true;
  grouping_ = grouping;
  const int slot = grouping ? daySlot_ : barSlot_;
  int count = 0;
  const KLINEDATA *records = nullptr;
  int changed = -1;
  if (slot != -1) {
    records = source_->Records(slot, count);
    changed = source_->ChangedSince(slot, grouping ? dayRevision_ : barRevision_);
  }
  if (!records || count < 0) count = 0;
  const uint32_t n = static_cast<uint32_t>(count);

  // barCount_ is already 0 here; clearing the axis and the positions as well keeps the chart
  // consistently empty until the next load starts over.
  if (!EnsureCache(n)) {
    barRevision_ = 0;
    timeCount_ = 0;
    Invalidate();
    if (host_) host_->ResetBarPositions();
    MessageBoxA(nullptr, kNoMemory, kErrorCaption, MB_ICONERROR);
    return false;
  }
  uint32_t from = 0;
  if (grouping) {
    // GroupDays looks up the kept groups in bars_, so it needs the count that was cleared above.
    barCount_ = oldBarCount;
    from = GroupDays(records, n, changed, copyAll_);
  } else {
    // With 500 bars cached, a changed last bar and one new bar, n is 501 and changed is 499, so
    // bars 499 and 500 are copied. An index past the old count would leave a gap of stale bars,
    // hence the whole copy.
    const bool whole = copyAll_ || changed < 0 || static_cast<uint32_t>(changed) > oldBarCount ||
                       static_cast<uint32_t>(changed) > n;
    from = whole ? 0 : static_cast<uint32_t>(changed);
    if (n > from) std::memcpy(bars_ + from, records + from, static_cast<size_t>(n - from) * sizeof(KLINEDATA));
    barCount_ = n;
  }
  lastCopyFrom_ = from;
  copyAll_ = false;

  if (historyMode == 1 && slot != -1) source_->RequestHistory(slot);
  // Grouped bars were adjusted as days already; adjusting them here would count each event twice.
  if (!grouping) Adjust(from);

  if (arbitrage_) {
    UpdateTimeAxis(from, oldBarCount);
    for (const Overlay &o : overlays_) ApplyHistoryRule(o, historyMode);
  } else {
    for (const Overlay &o : overlays_) ApplyHistoryRule(o, historyMode);
    UpdateTimeAxis(from, oldBarCount);
  }

  if (host_) {
    if (resetView)
      host_->ResetBarPositions();
    else
      host_->ForgetBarPositionsFrom(timeCount_);
    if (lines) host_->ReloadLines();
  }
  return true;
}

void KLineBars::Adjust(uint32_t from) {
  if (exRightsMode_ == kExRightsForward)
    AdjustBarsForward(bars_, from, barCount_, weights_, weightCount_);
  else if (exRightsMode_ == kExRightsBackward)
    AdjustBarsBackward(bars_, from, barCount_, weights_, weightCount_);
}

void KLineBars::AdjustForward() { AdjustBarsForward(bars_, 0, barCount_, weights_, weightCount_); }

void KLineBars::AdjustBackward() { AdjustBarsBackward(bars_, 0, barCount_, weights_, weightCount_); }

// Mode 0 asks only when the cache begins before the overlay's first record; an overlay without
// records is left alone. Clearing the time of day keeps a later hour on the same date from
// counting as a later start.
void KLineBars::ApplyHistoryRule(const Overlay &overlay, int historyMode) {
  if (overlay.slot == -1) return;
  if (historyMode == 1) {
    source_->RequestHistory(overlay.slot);
    return;
  }
  if (historyMode != 0 || barCount_ == 0) return;
  int count = 0;
  const KLINEDATA *records = source_->Records(overlay.slot, count);
  if (!records || count <= 0) return;
  uint32_t first = records[0].time;
  if (periodCode_ >= 8 && periodCode_ <= 12) first &= ~0x7FFu;  // day-like periods: the date only
  if (bars_[0].time < first) source_->RequestHistory(overlay.slot);
}

// Common exit for axis failures: the raised axisWhole_ makes the next load try a whole build.
bool KLineBars::FailAxis() {
  MemFree(timeAxis_);
  timeAxis_ = nullptr;
  timeCount_ = 0;
  axisWhole_ = true;
  MessageBoxA(owner_, kNoMemory, kErrorCaption, MB_ICONERROR | MB_TOPMOST);
  return false;
}

// Doubling keeps copies rare while times are merged one by one: capacity 1000 and needed 1001 give
// 2000. The 64-bit size cannot wrap in the loop. On failure the old axis stays, and the caller
// decides what to do with it.
bool KLineBars::GrowAxis(uint32_t needed) {
  const uint32_t capacity = static_cast<uint32_t>(MemSize(timeAxis_) / sizeof(uint32_t));
  if (timeAxis_ && capacity >= needed) return true;
  uint64_t grown = std::max<uint64_t>(capacity, 1);
  while (grown < needed) grown *= 2;
  if (grown > UINT32_MAX / sizeof(uint32_t)) return false;
  auto *block = static_cast<uint32_t *>(MemAlloc(static_cast<size_t>(grown) * sizeof(uint32_t)));
  if (!block) return false;
  if (timeCount_) std::memcpy(block, timeAxis_, static_cast<size_t>(timeCount_) * sizeof(uint32_t));
  MemFree(timeAxis_);
  timeAxis_ = block;
  return true;
}

// Keeps the axis ascending without adding a time twice: into 10, 20, 40 the time 30 goes at index
// 2, while 20 changes nothing.
bool KLineBars::MergeTime(uint32_t t) {
  const uint32_t i = FirstTimeNotBelow(timeAxis_, timeCount_, t);
  if (i < timeCount_ && timeAxis_[i] == t) return true;
  if (!GrowAxis(timeCount_ + 1)) return false;
  std::memmove(timeAxis_ + i + 1, timeAxis_ + i, static_cast<size_t>(timeCount_ - i) * sizeof(uint32_t));
  timeAxis_[i] = t;
  ++timeCount_;
  return true;
}

bool KLineBars::BuildTimeAxis() {
  timeCount_ = 0;
  if (!timeAxis_) {
    // Room for the longest single series, so that times the series share need no growth.
    uint32_t capacity = std::max<uint32_t>({barCount_, MaxRecords > 0 ? static_cast<uint32_t>(MaxRecords) : 0u, 1u});
    if (!arbitrage_)
      for (Overlay &o : overlays_) {
        int count = 0;
        source_->Records(o.slot, count);
        capacity = std::max<uint32_t>(capacity, count > 0 ? static_cast<uint32_t>(count) : 0u);
      }
    timeAxis_ = static_cast<uint32_t *>(MemAlloc(static_cast<size_t>(capacity) * sizeof(uint32_t)));
    if (!timeAxis_) return FailAxis();
  }
  if (!GrowAxis(barCount_)) return FailAxis();
  for (uint32_t i = 0; i < barCount_; ++i) timeAxis_[i] = bars_[i].time;
  timeCount_ = barCount_;
  if (!arbitrage_)
    for (Overlay &o : overlays_) {
      int count = 0;
      const KLINEDATA *records = o.slot == -1 ? nullptr : source_->Records(o.slot, count);
      if (!records || count < 0) count = 0;
      for (int r = 0; r < count; ++r)
        if (!MergeTime(records[r].time)) return FailAxis();
      o.count = static_cast<uint32_t>(count);
    }
  axisWhole_ = false;
  return true;
}

bool KLineBars::UpdateTimeAxis(uint32_t mainFrom, uint32_t oldBarCount) {
  if (axisWhole_ || !timeAxis_) {
    // Bring the overlays' revisions up to what the whole axis takes in.
    if (!arbitrage_)
      for (Overlay &o : overlays_)
        if (o.slot != -1) NoteOverlayChange(o, source_->ChangedSince(o.slot, o.revision));
    return BuildTimeAxis();
  }
  // Every axis entry below `cut` comes from records no series changed: the
  // record before a series' first change is the same in its old and new copy.
  bool touched = false, whole = false;
  uint32_t cut = UINT32_MAX;
  // A series that only lost its tail has mainFrom equal to barCount_, so the counts are compared
  // too. With bar 0 changed there is no earlier record to cut at, and the axis is built whole.
  if (mainFrom < barCount_ || barCount_ != oldBarCount) {
    touched = true;
    if (mainFrom == 0)
      whole = true;
    else
      cut = std::min(cut, bars_[mainFrom - 1].time);
  }
  if (!arbitrage_)
    for (Overlay &o : overlays_) {
      if (o.slot == -1) continue;
      int count = 0;
      const KLINEDATA *records = source_->Records(o.slot, count);
      if (!records || count < 0) count = 0;
      const int changed = source_->ChangedSince(o.slot, o.revision);
      NoteOverlayChange(o, changed);
      // The loop goes on after setting whole, so that the remaining overlays still have their
      // changes noted.
      if (changed < 0 || static_cast<uint32_t>(changed) > o.count || changed > count) {
        whole = true;
        continue;
      }
      if (changed == count && static_cast<uint32_t>(count) == o.count) continue;
      touched = true;
      if (changed == 0)
        whole = true;
      else
        cut = std::min(cut, records[changed - 1].time);
    }
  if (whole) return BuildTimeAxis();
  if (!touched) return true;

  // With the axis 10, 20, 25, 30, 40, 50 and a cut at 40, four entries stay. Each series then
  // supplies its times from 40 on again, so 40 itself returns and times that no series holds any
  // more disappear.
  timeCount_ = FirstTimeNotBelow(timeAxis_, timeCount_, cut);
  const uint32_t m0 = FirstBarNotBelow(bars_, barCount_, cut);
  if (!GrowAxis(timeCount_ + (barCount_ - m0))) return FailAxis();
  for (uint32_t i = m0; i < barCount_; ++i) timeAxis_[timeCount_++] = bars_[i].time;
  if (!arbitrage_)
    for (Overlay &o : overlays_) {
      int count = 0;
      const KLINEDATA *records = o.slot == -1 ? nullptr : source_->Records(o.slot, count);
      if (!records || count < 0) count = 0;
      for (uint32_t r = FirstBarNotBelow(records, static_cast<uint32_t>(count), cut); r < static_cast<uint32_t>(count);
           ++r)
        if (!MergeTime(records[r].time)) return FailAxis();
      o.count = static_cast<uint32_t>(count);
    }
  return true;
}

// Keeps the minimum over several loads until OverlayChangedFrom collects it: changes at 118 and
// then 120 leave 118. It must run before o.count is updated, because the index is checked against
// the last merge.
void KLineBars::NoteOverlayChange(Overlay &o, int changed) {
  const bool whole = changed < 0 || static_cast<uint32_t>(changed) > o.count;
  o.changedFrom = whole ? 0 : std::min(o.changedFrom, static_cast<uint32_t>(changed));
}

// UINT32_MAX stands for no change since the last call, and the minimum turns it into o.count, one
// past the last record. In arbitrage mode the count stays 0, so the leg gets 0 each time.
uint32_t KLineBars::OverlayChangedFrom(int slot) {
  for (Overlay &o : overlays_)
    if (o.slot == slot) {
      const uint32_t from = std::min(o.changedFrom, o.count);
      o.changedFrom = UINT32_MAX;
      return from;
    }
  return 0;
}

// With a plot 800 wide, an axis of 60 and a bar step of 8, 688.2 / 8 gives 86 positions, so of 200
// times the first shown is 114. When all times fit, it is 0.
uint32_t KLineBars::FirstVisibleBar(const KLineViewport &view) const {
  if (view.firstBar != -1) return static_cast<uint32_t>(view.firstBar);
  const double width = view.plotWidth - (view.noPriceAxis ? 0 : view.axisWidth);
  const int64_t n = PositionsIn(width * 0.93, view.zoomLevel);  // about 7 % stays free right of the newest bar
  return n < timeCount_ ? static_cast<uint32_t>(timeCount_ - n) : 0;
}

// Measures the full width, without the free margin, and stops at the end of the axis: with the
// same numbers 740 / 8 gives 92 positions, but only 200 - 114 = 86 bars remain.
uint32_t KLineBars::VisibleBarCount(const KLineViewport &view) const {
  const uint32_t first = FirstVisibleBar(view);
  if (first >= timeCount_) return 0;
  const double width = view.plotWidth - (view.noPriceAxis ? 0 : view.axisWidth);
  const int64_t n = PositionsIn(width, view.zoomLevel);
  return first + n > timeCount_ ? timeCount_ - first : static_cast<uint32_t>(n);
}

bool InstrumentHasExRights(const STKPTR &key) {
  if (key.market >= MarketCount || !MarketDataList[key.market]) return false;
  TMarketData *market = MarketDataList[key.market];
  const STKINFO *stock = GetStockInfo(key);
  if (!stock || market->info.kind != 0) return false;
  const MKTCLASS *cls = market->GetClassInfo(stock);
  return cls && cls->code == 20;
}

// True means that the instrument can have records, even when no file is found and weightCount_ is
// 0. Clearing the count first keeps the previous instrument's records from being applied.
bool KLineBars::LoadWeights() {
  weightCount_ = 0;
  copyAll_ = true;  // the cache is adjusted afresh with what is read now
  if (!InstrumentHasExRights(key_)) return false;
  TMarketData *market = MarketDataList[key_.market];
  const STKINFO *stock = GetStockInfo(key_);

  bool online = false;
  {
    ClientsLock lock;
    online = pNormalClnt != nullptr;
  }
  if (online) TNormalClnt::RequestWeights(key_.market, key_.index, requester_);

  // The extra zero byte ends a name that fills its whole field.
  char folder[sizeof market->info.folder + 1] = {};
  std::memcpy(folder, market->info.folder, sizeof market->info.folder);
  char code[sizeof stock->code + 1] = {};
  std::memcpy(code, stock->code, sizeof stock->code);
  char path[300];
  if (!MakeChartDataPath(path, sizeof path, folder, "weight", code, ".wgt")) return true;
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return true;
  const int64_t size = FileSize(file);
  // Whole records only; a count whose bytes could not be asked for in one read is cut.
  const uint32_t count = static_cast<uint32_t>(
      std::clamp<int64_t>(size / static_cast<int64_t>(sizeof(WEIGHTREC)), 0, (UINT32_MAX - kWeightSpare) / sizeof(WEIGHTREC)));
  if (count > 0) {
    const size_t bytes = static_cast<size_t>(count) * sizeof(WEIGHTREC);
    // A block that is large enough is reused. If allocation fails, weights_ is null and the count
    // stays 0.
    if (!weights_ || MemSize(weights_) < bytes) {
      MemFree(weights_);
      weights_ = static_cast<WEIGHTREC *>(MemAlloc(bytes + kWeightSpare));
    }
    // A short read counts only the records that arrived whole: 100 bytes give 2.
    if (weights_) weightCount_ = FileRead(file, weights_, sizeof(WEIGHTREC), count) / sizeof(WEIGHTREC);
  }
  FileClose(file);
  return true;
}

bool KLineBars::HasExRightsBetween(PackedDateTime from, PackedDateTime to) const {
  return ::HasExRightsBetween(weights_, weightCount_, from, to);
}

ExRightsPriceFormat KLineBars::PriceFormat() const {
  ExRightsPriceFormat format;
  // Without a name-table entry the defaults stay: 2 decimals and a price unit of 1.
  if (const STKINFO *stock = GetStockInfo(key_)) {
    format.decimals = stock->decimals;
    format.priceUnit = stock->priceScale;
  }
  return format;
}

bool KLineBars::FormatExRights(char *buffer, size_t size, PackedDateTime from, PackedDateTime to) const {
  return ::FormatExRights(weights_, weightCount_, PriceFormat(), buffer, size, from, to);
}
