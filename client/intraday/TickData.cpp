// The day series: construction, intake, extremes and the mappings.
#include "intraday/TickData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/TrendIncrements.h"
#include "foundation/FencedHeap.h"
#include "intraday/GridMapping.h"
#include "intraday/TickDataMemory.h"
#include "intraday/TickDataRunning.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMessageBox.h"
#include "intraday/ViewStock.h"
#include "views/ViewAttr.h"

// When set, GetMaxPrice and GetMinPrice let the overlays' prices widen the day's scale.
bool OverlayAxisAbsolute = false;

namespace {

STKPTR NoStock() { return STKPTR(static_cast<const STKINFO *>(nullptr)); }

int32_t MaxOf(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinOf(int32_t a, int32_t b) { return a < b ? a : b; }

// (change x 0.0001 + 1) x ref, truncated: the unweighted index line.
int32_t UnweightedPrice(int32_t change, int32_t ref) {
  // A damaged change must not carry the price past what an int holds.
  const double price = std::trunc((change * 0.0001 + 1) * ref);
  // A change of 2500 on a ref of 3000 gives (0.25 + 1) * 3000 = 3750.
  return static_cast<int32_t>(std::clamp(price, -2147483648.0, 2147483647.0));
}

}  // namespace

void ShowChartMemoryError(const char *text) { MessageBoxA(nullptr, text, "错误", MB_ICONERROR | MB_TOPMOST); }

_TickData::_TickData()
    : stock(NoStock()),
      overlayStocks{NoStock(), NoStock(), NoStock(), NoStock(), NoStock(), NoStock(), NoStock()} {}

// The object owns all these blocks; copying is deleted in the class, so two objects never free the
// same one.
_TickData::~_TickData() {
  MemFree(minutes);
  for (int s = 0; s < kDayOverlays; ++s) {
    MemFree(overlayMinutes[s]);
    MemFree(overlayPoints[s]);
  }
  MemFree(timeAxis);
  MemFree(pricePoints);
  MemFree(volumePoints);
  MemFree(avgPoints);
  MemFree(adBars);
  MemFree(oiPoints);
  MemFree(priceGrid);
  MemFree(overlayGrid);
  MemFree(volumeGrid);
  MemFree(timeLines);
  MemFree(timeLabels);
  MemFree(running_);
}

// ---- intake

bool _TickData::EnsureMinuteBuffer(TRENDDATA *&buffer) {
  // The buffer is made for a full day at once, so the tail path of CopyToday can write further
  // minutes without growing it.
  if (!EnsureBlock(buffer, kDayMinuteCapacity)) {
    ShowChartMemoryError(kChartNoMemory);
    return false;
  }
  return true;
}

// The block is made on first use. What it holds counts only for minutes below runningValid_, so a
// new block needs no filling here.
DayRunning *_TickData::Running() {
  if (!running_) running_ = static_cast<DayRunning *>(MemAlloc(sizeof(DayRunning)));
  return running_;
}

// Lowers three marks at once: where the layout, the running figures and the gap filling must start
// again. A change at 235 after 240 laid out minutes sets each mark above 235 to 235. A negative
// from asks for a whole layout, and that request stays until MarkLaidOut, whatever smaller changes
// follow.
void _TickData::NoteChange(int from) {
  if (from < 0 || changedFrom < 0) {
    changedFrom = -1;
  } else if (from < changedFrom) {
    changedFrom = from;
  }
  // The other two marks count minutes, so "everything" is 0 for them, not -1.
  if (from < 0) from = 0;
  if (from < runningValid_) runningValid_ = from;
  if (from < fillFrom_) fillFrom_ = from;
}

void _TickData::MarkLaidOut() {
  changedFrom = minuteCount;
  overlaysChanged = false;
  for (int s = 0; s < kDayOverlays; ++s) overlayChangedFrom_[s] = overlayMinuteCount[s];
}

// Turns the source's running totals into figures per minute. With from above 0, the buffer must
// already hold the minutes below from for the same series; the callers check that before they
// choose the tail.
bool _TickData::CopyToday(TRENDDATA *&buffer, int32_t &count, const TRENDDATA *records, int n, int from) {
  if (n > kDayMinuteCapacity) n = kDayMinuteCapacity;  // never more than one day
  if (from <= 0) {
    count = CopyTrendAsIncrements(stock, records, n, buffer);
    return true;
  }
  // The tail only: record from - 1 of the source still holds its totals.
  for (int i = from; i < n; ++i) {
    TRENDDATA r = records[i];
    r.volume = TotalIncrement(r.volume, records[i - 1].volume);
    r.amount = TotalIncrement(r.amount, records[i - 1].amount);
    buffer[i] = r;
  }
  count = n;
  return true;
}

// The day is emptied and marked for a whole layout before anything can fail, so a failed
// allocation leaves no old minutes on show. Empty input also clears the minutes and counts as
// success, but keeps the former stock and its units.
bool _TickData::SetMinutes(const TRENDDATA *records, int count, const STKPTR &key) {
  minuteCount = 0;
  NoteChange(-1);
  if (!EnsureMinuteBuffer(minutes)) return false;
  if (!records || count <= 0) return true;
  // Set before CopyToday, which passes stock on to the conversion.
  stock = key;
  if (const STKINFO *info = GetStockInfo(key)) {
    decimals = info->decimals;
    priceUnit = info->priceScale;
  }
  CopyToday(minutes, minuteCount, records, count, 0);
  return true;
}

// Takes over just the tail when the held minutes are a prefix of the same instrument's series.
// With 120 minutes held, from 119 and count 121, only records 119 and 120 are converted again. A
// shorter series, another instrument or a from past the held minutes goes through SetMinutes.
bool _TickData::UpdateMinutes(const TRENDDATA *records, int count, const STKPTR &key, int from) {
  if (count > kDayMinuteCapacity) count = kDayMinuteCapacity;
  const bool tail = minutes && records && from > 0 && from <= minuteCount && count >= minuteCount &&
                    static_cast<uint32_t>(key) == static_cast<uint32_t>(stock);
  if (!tail) return SetMinutes(records, count, key);
  if (from >= count && count == minuteCount) return true;  // nothing changed
  CopyToday(minutes, minuteCount, records, count, from);
  NoteChange(from);
  return true;
}

bool _TickData::SetOverlayMinutes(int slot, const TRENDDATA *records, int count, const STKPTR &key) {
  if (slot < 0 || slot >= kDayOverlays) return false;
  overlayMinuteCount[slot] = 0;
  overlaysChanged = true;
  if (!EnsureMinuteBuffer(overlayMinutes[slot])) return false;
  if (!records || count <= 0) return true;
  hasOverlays = 1;
  // overlayCount is the highest filled slot plus one, so slots below it may be empty and readers
  // test the minute count as well.
  if (overlayCount < slot + 1) overlayCount = slot + 1;
  overlayStocks[slot] = key;
  CopyToday(overlayMinutes[slot], overlayMinuteCount[slot], records, count, 0);
  overlayRunningValid_[slot] = 0;
  return true;
}

bool _TickData::UpdateOverlayMinutes(int slot, const TRENDDATA *records, int count, const STKPTR &key, int from) {
  if (slot < 0 || slot >= kDayOverlays) return false;
  if (count > kDayMinuteCapacity) count = kDayMinuteCapacity;
  const bool tail = overlayMinutes[slot] && records && from > 0 && from <= overlayMinuteCount[slot] &&
                    count >= overlayMinuteCount[slot] && slot < overlayCount &&
                    static_cast<uint32_t>(key) == static_cast<uint32_t>(overlayStocks[slot]);
  if (!tail) return SetOverlayMinutes(slot, records, count, key);
  if (from >= count && count == overlayMinuteCount[slot]) return true;
  CopyToday(overlayMinutes[slot], overlayMinuteCount[slot], records, count, from);
  // A changed tail is noted for this overlay alone; overlaysChanged is left as it is, unlike in
  // SetOverlayMinutes.
  if (from < overlayChangedFrom_[slot]) overlayChangedFrom_[slot] = from;
  if (from < overlayRunningValid_[slot]) overlayRunningValid_[slot] = from;
  return true;
}

// The records are already per minute and are copied as they are, without CopyToday. All overlays
// are emptied, but each gets its buffer, so one failed allocation there leaves the day without
// minutes and returns false.
bool _TickData::SetHistoryMinutes(const TRENDDATA *records, int count, const VIEW_ATTR_15 &attr) {
  minuteCount = 0;
  NoteChange(-1);
  const STKPTR key = ViewStock(attr);
  if (const STKINFO *info = GetStockInfo(key)) {
    decimals = info->decimals;
    priceUnit = info->priceScale;
    timeAxisCount = static_cast<uint32_t>(SessionSlotCount(*GetMarketData(key.market), info->cls));
  }
  if (!EnsureMinuteBuffer(minutes)) return false;
  overlaysChanged = true;
  for (int s = 0; s < kDayOverlays; ++s) {
    overlayMinuteCount[s] = 0;
    overlayRunningValid_[s] = 0;
    if (!EnsureMinuteBuffer(overlayMinutes[s])) return false;
  }
  if (!records || count <= 0) return true;
  if (count > kDayMinuteCapacity) count = kDayMinuteCapacity;
  std::memmove(minutes, records, sizeof(TRENDDATA) * static_cast<size_t>(count));
  minuteCount = count;
  return true;
}

void _TickData::SetMinuteCount(int count) {
  if (count < 0) count = 0;
  if (count > kDayMinuteCapacity) count = kDayMinuteCapacity;
  // A shorter day is laid out whole, since its extremes may shrink; a longer one only from the
  // first added minute, so 240 to 241 notes a change at 240.
  if (count != minuteCount) NoteChange(count < minuteCount ? -1 : minuteCount);
  minuteCount = count;
}

int _TickData::OverlayMinuteCount(int slot) const {
  // Without points the slot reports 0 even if it holds minutes, so a caller that walks the points
  // never starts on a null array.
  if (slot < 0 || slot >= kDayOverlays || slot >= overlayCount || !overlayPoints[slot]) return 0;
  return overlayMinuteCount[slot];
}

void _TickData::SetOverlayMinuteCount(int slot, int count) {
  if (slot < 0 || slot >= kDayOverlays) return;
  if (count < 0) count = 0;
  if (count > kDayMinuteCapacity) count = kDayMinuteCapacity;
  overlayMinuteCount[slot] = count;
  overlayRunningValid_[slot] = 0;
  overlaysChanged = true;
}

const TRENDDATA *_TickData::OverlayMinutes(int slot) const {
  return slot >= 0 && slot < kDayOverlays ? overlayMinutes[slot] : nullptr;
}

const MinutePoint *_TickData::OverlayPoints(int slot) const {
  return slot >= 0 && slot < kDayOverlays && slot < overlayCount ? overlayPoints[slot] : nullptr;
}

// ---- running figures and extremes

void _TickData::UpdateRunning(int from) {
  // Each entry k holds the extremes of minutes 0 to k, so the last entry is the day's: prices 100,
  // 103, 101 give maxima 100, 103, 103. After a change at minute k, the entries below k stay right
  // and only the rest is recomputed.
  DayRunning *r = Running();
  if (!r || !minutes) return;
  if (from < 0) from = 0;
  for (int k = from; k < minuteCount; ++k) {
    const TRENDDATA &m = minutes[k];
    const int32_t change = static_cast<int32_t>(m.count2);
    if (k == 0) {
      r->maxPrice[0] = r->minPrice[0] = m.price;
      // Minute 0 takes no part in the change extremes. These start values lose against whatever
      // minute 1 brings, and the price getters read them only from the second minute on.
      r->maxChange[0] = INT32_MIN;
      r->minChange[0] = INT32_MAX;
      r->maxVolume[0] = m.volume;
      r->maxInterest[0] = r->minInterest[0] = m.openInterest;
      continue;
    }
    r->maxPrice[k] = MaxOf(r->maxPrice[k - 1], m.price);
    r->minPrice[k] = MinOf(r->minPrice[k - 1], m.price);
    r->maxChange[k] = MaxOf(r->maxChange[k - 1], change);
    r->minChange[k] = MinOf(r->minChange[k - 1], change);
    r->maxVolume[k] = m.volume > r->maxVolume[k - 1] ? m.volume : r->maxVolume[k - 1];
    r->maxInterest[k] = m.openInterest > r->maxInterest[k - 1] ? m.openInterest : r->maxInterest[k - 1];
    r->minInterest[k] = m.openInterest < r->minInterest[k - 1] ? m.openInterest : r->minInterest[k - 1];
  }
  runningValid_ = minuteCount;
}

// Gives a minute that arrived without open interest the figure of the minute after it. interestGap
// remembers which minutes arrived that way, because a filled value no longer shows it. If 500, 0,
// 0 is followed by 520, both zeros become 520; when 520 later changes, the same run is filled
// again.
void _TickData::FillOpenInterestGaps() {
  DayRunning *r = Running();
  if (!minutes || !r) return;
  // The gaps of the minutes taken from the source since the last filling.
  const int start = fillFrom_;
  for (int k = start; k < minuteCount; ++k) r->interestGap[k] = minutes[k].openInterest == 0;
  for (int k = minuteCount - 2; k >= 0; --k) {
    if (!r->interestGap[k]) {
      if (k < start) break;  // below an unchanged minute nothing moves
      continue;
    }
    const uint32_t next = minutes[k + 1].openInterest;
    if (k < start && minutes[k].openInterest == next) break;  // this gap run already holds it
    if (minutes[k].openInterest != next) {
      minutes[k].openInterest = next;
      // The running extremes and the points of this minute were made with the old figure, so both
      // must be redone from here.
      NoteChange(k);
    }
  }
  // Must come after the loop: NoteChange pulls fillFrom_ down, and left there, the next call would
  // take the filled minutes for reported ones.
  fillFrom_ = minuteCount;
}

void _TickData::UpdateOverlayRunning(int slot) {
  DayRunning *r = Running();
  const TRENDDATA *m = overlayMinutes[slot];
  if (!r || !m) return;
  for (int k = overlayRunningValid_[slot]; k < overlayMinuteCount[slot]; ++k) {
    r->overlayMax[slot][k] = k == 0 ? m[0].price : MaxOf(r->overlayMax[slot][k - 1], m[k].price);
    r->overlayMin[slot][k] = k == 0 ? m[0].price : MinOf(r->overlayMin[slot][k - 1], m[k].price);
  }
  overlayRunningValid_[slot] = overlayMinuteCount[slot];
}

int32_t _TickData::RunningOverlayMax(int slot, int32_t initial) {
  if (slot < 0 || slot >= kDayOverlays || !overlayMinutes[slot] || overlayMinuteCount[slot] <= 0) return initial;
  UpdateOverlayRunning(slot);
  // Without memory for the running figures, the whole overlay is scanned instead, with the same
  // result.
  return running_ ? running_->overlayMax[slot][overlayMinuteCount[slot] - 1] : GetOverlayMaxPrice(slot, initial);
}

int32_t _TickData::RunningOverlayMin(int slot, int32_t initial) {
  if (slot < 0 || slot >= kDayOverlays || !overlayMinutes[slot] || overlayMinuteCount[slot] <= 0) return initial;
  UpdateOverlayRunning(slot);
  return running_ ? running_->overlayMin[slot][overlayMinuteCount[slot] - 1] : GetOverlayMinPrice(slot, initial);
}

int32_t _TickData::GetOverlayMaxPrice(int slot, int32_t initial) const {
  if (slot < 0 || slot >= kDayOverlays || !overlayMinutes[slot] || overlayMinuteCount[slot] <= 0) return initial;
  int32_t v = overlayMinutes[slot][0].price;
  for (int k = 1; k < overlayMinuteCount[slot]; ++k) v = MaxOf(v, overlayMinutes[slot][k].price);
  return v;
}

int32_t _TickData::GetOverlayMinPrice(int slot, int32_t initial) const {
  if (slot < 0 || slot >= kDayOverlays || !overlayMinutes[slot] || overlayMinuteCount[slot] <= 0) return initial;
  int32_t v = overlayMinutes[slot][0].price;
  for (int k = 1; k < overlayMinuteCount[slot]; ++k) v = MinOf(v, overlayMinutes[slot][k].price);
  return v;
}

int32_t _TickData::GetMaxPrice(int32_t ref) {
  if (minuteCount <= 0 || !minutes) return 0;
  UpdateRunning(runningValid_);
  DayRunning *r = running_;
  if (!r) return 0;
  const int last = minuteCount - 1;
  int32_t v = r->maxPrice[last];
  // The index line of minutes 1.. is monotonic in the change: its extreme
  // lies at the change's extreme.
  if (ref != 0 && last >= 1) v = MaxOf(v, UnweightedPrice(ref > 0 ? r->maxChange[last] : r->minChange[last], ref));
  const double unit = priceUnit ? priceUnit : 1;
  // Instruments may have different price scales, so the comparison is made in undivided prices.
  // With a priceUnit of 100, a day high of 1250 is 12.5; an overlay at 13500 with scale 1000 is
  // 13.5 and raises the result to 1350.
  double high = v / unit;
  if (hasOverlays && OverlayAxisAbsolute) {
    for (int s = 0; s < overlayCount && s < kDayOverlays; ++s) {
      const STKINFO *info = GetStockInfo(overlayStocks[s]);
      if (!info || overlayMinuteCount[s] <= 0) continue;
      const double o = RunningOverlayMax(s, 0) / static_cast<double>(info->priceScale ? info->priceScale : 1);
      if (o > high) high = o;
    }
  }
  return static_cast<int32_t>(high * unit);
}

int32_t _TickData::GetMinPrice(int32_t ref) {
  if (minuteCount <= 0 || !minutes) return 0;
  UpdateRunning(runningValid_);
  DayRunning *r = running_;
  if (!r) return 0;
  const int last = minuteCount - 1;
  int32_t v = r->minPrice[last];
  // A negative ref turns the index line upside down, so its lowest point then lies at the largest
  // change.
  if (ref != 0 && last >= 1) v = MinOf(v, UnweightedPrice(ref > 0 ? r->minChange[last] : r->maxChange[last], ref));
  const double unit = priceUnit ? priceUnit : 1;
  double low = v / unit;
  if (hasOverlays && OverlayAxisAbsolute) {
    for (int s = 0; s < overlayCount && s < kDayOverlays; ++s) {
      const STKINFO *info = GetStockInfo(overlayStocks[s]);
      if (!info || overlayMinuteCount[s] <= 0) continue;
      const double o = RunningOverlayMin(s, 0) / static_cast<double>(info->priceScale ? info->priceScale : 1);
      if (o < low) low = o;
    }
  }
  return static_cast<int32_t>(low * unit);
}

double _TickData::GetMaxVolume() {
  if (minuteCount <= 0 || !minutes) return 0;
  UpdateRunning(runningValid_);
  return running_ ? running_->maxVolume[minuteCount - 1] : 0;
}

uint32_t _TickData::GetMaxOpenInterest() {
  if (minuteCount <= 0 || !minutes) return 0;
  UpdateRunning(runningValid_);
  return running_ ? running_->maxInterest[minuteCount - 1] : 0;
}

// An unfilled zero counts as the minimum, so FillOpenInterestGaps has to run before this.
uint32_t _TickData::GetMinOpenInterest() {
  if (minuteCount <= 0 || !minutes) return 0;
  UpdateRunning(runningValid_);
  return running_ ? running_->minInterest[minuteCount - 1] : 0;
}

// ---- mappings

int32_t _TickData::PriceToY(double steps) const {
  return priceGrid ? GridValueToY(priceGrid, priceGrid, priceGridCount, steps) : 0;
}

int32_t _TickData::OverlayPriceToY(double value) const {
  // Both grids are read with priceGridCount, so overlayGrid must hold a line for each line of the
  // price grid.
  return priceGrid && overlayGrid ? GridValueToY(priceGrid, overlayGrid, priceGridCount, value) : 0;
}

int32_t _TickData::OpenInterestToY(int64_t interest) const {
  return volumeGrid ? GridInterestToY(volumeGrid, volumeGridCount, interest) : 0;
}

float _TickData::YToPrice(int32_t y) const {
  // Without a grid the result is -1, whereas the mappings to y return 0.
  return priceGrid ? static_cast<float>(GridYToValue(priceGrid, priceGridCount, y)) : -1;
}

int32_t _TickData::YToVolume(int32_t y) const {
  return volumeGrid ? static_cast<int32_t>(GridYToValue(volumeGrid, volumeGridCount, y)) : -1;
}

// Answers only for instruments of class 0 in the two markets tested here, and returns the slot of
// the overlay that shows 000300 of market 1000. Any failed lookup gives -1, as does a day without
// that overlay.
int _TickData::FindBasisOverlay(const VIEW_ATTR_15 &attr) const {
  const STKPTR key = ViewStock(attr);
  const STKINFO *info = GetStockInfo(key);
  if (!info || key.cls != 0) return -1;
  const uint16_t id = GetMarketId(key.market);
  if (id != 2300 && id != 21004) return -1;
  const uint8_t stockMarket = GetMarketIndex(1000);
  if (stockMarket == 255) return -1;
  const STKINFO *basis = FindStockByCode("000300", stockMarket);
  if (!basis) return -1;
  for (int s = 0; s < overlayCount && s < kDayOverlays; ++s)
    if (overlayStocks[s].market == basis->market && overlayStocks[s].index == basis->index) return s;
  return -1;
}

void _TickData::GetVolumePlotRange(int32_t &top, int32_t &bottom) const {
  // With this ratio the price pane takes the whole height, and -1 for both ends tells the caller
  // that there is no volume plot.
  if (paneRatio > 0.9f) {
    top = bottom = -1;
    return;
  }
  top = volumeRect.top + marginTop;
  bottom = volumeRect.bottom - marginBottom;
}

void _TickData::GetVolumeRect(RECT &rect) const {
  rect = volumeRect;
  rect.bottom -= marginBottom;
}

// labelWidth stands between top and bottom, and all five share one type, so swapped arguments
// would compile unnoticed.
void _TickData::SetMargins(int32_t left, int32_t right, int32_t top, int32_t labelWidth, int32_t bottom) {
  marginLeft = left;
  marginRight = right;
  marginTop = top;
  timeLabelWidth = labelWidth;
  marginBottom = bottom;
}
