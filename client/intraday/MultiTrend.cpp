// The multi-day trend: its days, their intake, the cursor and hits.
#include "intraday/MultiTrend.h"

#include <new>

#include "intraday/TickDataMemory.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMessageBox.h"
#include "intraday/ViewStock.h"
#include "views/ViewAttr.h"

namespace {

// An instrument without a quote record counts as having no price as well.
bool HasNoLastPrice(const STKPTR &key) {
  const STKREAL *real = GetStockRealData(key);
  return !real || real->last == 0;
}

// The minute at x: an equal point, or the first point at or right of x
// after one left of it; -1 when none.
int MinuteAt(const MinutePoint *points, int count, int32_t x, bool &exact) {
  exact = false;
  if (!points) return -1;
  // The scan relies on x growing with the index. For points at 10, 14 and 18, x = 12 and x = 14
  // both give index 1, while 9 and 20 give -1.
  for (int j = 0; j < count && j < kMinutePointCapacity; ++j) {
    if (points[j].x == x) {
      exact = true;
      return j;
    }
    if (j + 1 < count && points[j].x < x && points[j + 1].x >= x) return j + 1;
  }
  return -1;
}

}  // namespace

CMultiTrend::CMultiTrend(IntradayOwner *view) : owner(view) {
  days.reserve(16);
  daySpans.reserve(16);
  dayMargins_.reserve(16);
  laidOut_.reserve(16);
}

CMultiTrend::~CMultiTrend() { ClearDays(); }

// Each day holds its own copy of the pointer and asks it for the average mode, so all of them have
// to be switched together.
void CMultiTrend::SetOwner(IntradayOwner *view) {
  owner = view;
  for (_TickData *d : days) d->owner = view;
}

// Gives the last day whatever its kind and makes one only when there is none; callers rule out a
// recalled last day first. Null means out of memory, already reported.
_TickData *CMultiTrend::Today() {
  if (!days.empty()) return days.back();
  _TickData *day = new (std::nothrow) _TickData;
  if (!day) {
    ShowChartMemoryError(kChartNoMemory);
    return nullptr;
  }
  day->owner = owner;
  day->isHistory = 0;
  days.push_back(day);
  return day;
}

void CMultiTrend::SetTodayMinutes(const TRENDDATA *records, int count, const VIEW_ATTR_15 &attr, int changedFrom) {
  const STKPTR key = ViewStock(attr);
  // Live minutes never enter a recalled day; only the days' instrument key is renewed.
  if (!days.empty() && days.back()->isHistory) {
    for (auto d = days.rbegin(); d != days.rend(); ++d) (*d)->stock = key;
    return;
  }
  _TickData *today = Today();
  if (!today) return;
  if (HasNoLastPrice(key)) count = 0;  // not traded today
  CDateTime day;
  if (TMarketData *market = GetStockInfo(key) ? GetMarketData(key.market) : nullptr)
    day = market->TradeDayOf(market->marketTime);
  // A partial update is valid only on top of the same trading day's minutes. After a change of day
  // the earlier records belong to another session, so everything is replaced. tradeDay is
  // therefore stored after this comparison.
  if (changedFrom >= 0 && day == today->tradeDay)
    today->UpdateMinutes(records, count, key, changedFrom);
  else
    today->SetMinutes(records, count, key);
  today->tradeDay = day;
}

bool CMultiTrend::SetOverlayMinutes(const TRENDDATA *records, int count, const STKPTR &key, int slot,
                                    int changedFrom) {
  // The slot indexes fixed arrays, so it is checked before anything is touched.
  if (slot < 0 || slot >= kDayOverlays) return false;
  if (!days.empty() && days.back()->isHistory) {
    for (auto d = days.rbegin(); d != days.rend(); ++d) {
      (*d)->hasOverlays = 1;
      // The count only grows here, to cover the highest slot used; ClearOverlays is what sets it
      // back to 0.
      if ((*d)->overlayCount < slot + 1) (*d)->overlayCount = slot + 1;
      (*d)->overlayStocks[slot] = key;
    }
    return false;
  }
  _TickData *today = Today();
  if (!today) return false;
  if (HasNoLastPrice(key)) count = 0;
  if (changedFrom >= 0) return today->UpdateOverlayMinutes(slot, records, count, key, changedFrom);
  return today->SetOverlayMinutes(slot, records, count, key);
}

// Besides the overlays this clears each day's own instrument key, which the next minutes set
// again. Flagging the overlays as changed keeps Layout from reusing points placed on the merged
// axis.
void CMultiTrend::ClearOverlays() {
  const STKPTR none(static_cast<const STKINFO *>(nullptr));
  for (_TickData *d : days) {
    d->hasOverlays = 0;
    d->overlayCount = 0;
    for (STKPTR &k : d->overlayStocks) k = none;
    d->stock = none;
    d->overlaysRefused = false;
    d->overlaysChanged = true;
  }
}

// Each new day goes to the front, so several days must be added from the newest to the oldest to
// keep the list in order.
bool CMultiTrend::AddHistoryDay(const TRENDDATA *records, int count, const VIEW_ATTR_15 &attr) {
  _TickData *day = new (std::nothrow) _TickData;
  if (!day) {
    MessageBoxA(nullptr, "内存不足，无法显示更多数据。", "提示", MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  day->owner = owner;
  day->SetHistoryMinutes(records, count, attr);
  day->isHistory = 1;
  days.insert(days.begin(), day);
  return true;
}

void CMultiTrend::ClearDays() {
  for (_TickData *d : days) delete d;
  days.clear();
  // laidOut_ still holds the deleted addresses, and a new day may be allocated at one of them.
  // Without this reset Layout could take it for a day already laid out.
  haveLast_ = false;
}

void CMultiTrend::DropOldestDay() {
  if (days.empty()) return;
  delete days.front();
  days.erase(days.begin());
  haveLast_ = false;
}

// Keeps the last day, which may be a recalled one, and deletes the rest before their pointers are
// erased.
void CMultiTrend::KeepTodayOnly() {
  if (days.size() <= 1) return;
  for (size_t i = 0; i + 1 < days.size(); ++i) delete days[i];
  days.erase(days.begin(), days.end() - 1);
  haveLast_ = false;
}

bool CMultiTrend::OverlaysRefused() const {
  for (const _TickData *d : days)
    if (d->overlaysRefused) return true;
  return false;
}

// Layout gives all days the same ratio, so the first one speaks for them; 0.7 is the default
// before there is a day.
float CMultiTrend::GetPaneRatio() const { return days.empty() ? 0.7f : days.front()->paneRatio; }

int32_t CMultiTrend::GetSplitY() const { return days.empty() ? 0 : days.front()->splitY; }

RECT CMultiTrend::GetPlotRect() const {
  return {chartRect.left + marginLeft, chartRect.top + 2 * marginTop, chartRect.right - marginRight,
          chartRect.bottom - marginBottom};
}

// ---- cursor and hits

int CMultiTrend::DayAtX(int32_t x) const {
  // The spans date from the last layout while days may have been added or dropped since, so both
  // sizes bound the index.
  for (size_t i = 0; i < daySpans.size() && i < days.size(); ++i)
    if (daySpans[i].left <= x && x <= daySpans[i].right) return static_cast<int>(i);
  return -1;
}

// An x outside the days or their points leaves the cursor where it was. The x stored is the one
// asked for, whereas CursorNext and CursorPrev store the point's own.
void CMultiTrend::SetCursorX(int32_t x) {
  const int d = DayAtX(x);
  if (d < 0) return;
  bool exact;
  const int j = MinuteAt(days[d]->PricePoints(), days[d]->MinuteCount(), x, exact);
  if (j < 0) return;
  cursorDay = d;
  cursorMinute = j;
  cursorX = x;
}

// history is written only when a point is found, so the caller must not read it after a null
// result.
const MinutePoint *CMultiTrend::PointAtX(int32_t x, bool &history) const {
  const int d = DayAtX(x);
  if (d < 0) return nullptr;
  const _TickData *day = days[d];
  bool exact;
  const int j = MinuteAt(day->PricePoints(), day->MinuteCount(), x, exact);
  if (j < 0) return nullptr;
  history = day->isHistory != 0;
  if (!exact && day->hasOverlays) {
    // Without an exact match on the price line, an overlay point lying exactly at x is preferred
    // to the neighbouring price point.
    for (int s = 0; s < day->overlayCount && s < kDayOverlays; ++s) {
      const MinutePoint *p = day->OverlayPoints(s);
      for (int k = 0; p && k < day->OverlayMinuteCount(s) && k < kMinutePointCapacity; ++k)
        if (p[k].x == x) return &p[k];
    }
  }
  return &day->PricePoints()[j];
}

const MinutePoint *CMultiTrend::OverlayPointAtX(int32_t x, int slot, bool &history) const {
  const int d = DayAtX(x);
  if (d < 0) return nullptr;
  const _TickData *day = days[d];
  bool exact;
  const int j = MinuteAt(day->OverlayPoints(slot), day->OverlayMinuteCount(slot), x, exact);
  if (j < 0) return nullptr;
  history = day->isHistory != 0;
  return &day->OverlayPoints(slot)[j];
}

// The average points share the minutes' index, so the minute count bounds the search. A day
// without an average line gives 0, as does an x that hits nothing.
float CMultiTrend::AvgValueAtX(int32_t x) const {
  const int d = DayAtX(x);
  if (d < 0) return 0;
  bool exact;
  const int j = MinuteAt(days[d]->AvgPoints(), days[d]->MinuteCount(), x, exact);
  return j < 0 ? 0 : days[d]->AvgPoints()[j].value;
}

// Steps over the day boundary: from minute 239 of a day with 240 minutes to minute 0 of the next.
// At the end of the last day the cursor stays and the same point comes back. The day is checked
// first because days may have been removed since the cursor was set.
const MinutePoint *CMultiTrend::CursorNext(int32_t &x) {
  if (cursorDay < 0 || cursorDay >= static_cast<int>(days.size())) return nullptr;
  const _TickData *day = days[cursorDay];
  if (cursorMinute + 1 < day->MinuteCount()) {
    ++cursorMinute;
  } else if (cursorDay + 1 < static_cast<int>(days.size())) {
    ++cursorDay;
    cursorMinute = 0;
  }
  const MinutePoint *points = days[cursorDay]->PricePoints();
  if (!points) return nullptr;
  cursorX = x = points[cursorMinute].x;
  return &points[cursorMinute];
}

// The mirror of CursorNext: from minute 0 it goes to the last minute of the day before, or to
// index 0 if that day has fewer than two, so the index cannot become negative.
const MinutePoint *CMultiTrend::CursorPrev(int32_t &x) {
  if (cursorDay < 0 || cursorDay >= static_cast<int>(days.size())) return nullptr;
  if (cursorMinute > 0) {
    --cursorMinute;
  } else if (cursorDay > 0) {
    --cursorDay;
    const int n = days[cursorDay]->MinuteCount();
    cursorMinute = n < 2 ? 0 : n - 1;
  }
  const MinutePoint *points = days[cursorDay]->PricePoints();
  if (!points) return nullptr;
  cursorX = x = points[cursorMinute].x;
  return &points[cursorMinute];
}

// The days share one scale and one vertical layout, so the first day answers for any x; -1 means
// there are no days.
float CMultiTrend::YToPrice(int32_t y) const { return days.empty() ? -1 : days.front()->YToPrice(y); }

int32_t CMultiTrend::YToVolume(int32_t y) const { return days.empty() ? -1 : days.front()->YToVolume(y); }
