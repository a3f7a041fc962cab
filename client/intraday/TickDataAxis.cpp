// The merged time axis of a day with overlays.
#include <cstring>

#include "marketdata/ReferMgr.h"
#include "intraday/TickData.h"
#include "intraday/TickDataMemory.h"
#include "views/FrameMessages.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/MainWindowLink.h"
#include "platform/win/WinWindow.h"

namespace {

// Hour 0 of the market's zone moved to GMT on its trading day.
int32_t ZoneHour(int marketIndex) {
  // BuildTimeAxis calls this only for markets it has already found, so the 0 for an unknown market
  // never enters its differences.
  const TMarketData *m = GetMarketData(marketIndex);
  if (!m) return 0;
  // The result must stay unwrapped because two of them are subtracted: hour 0 in a zone eight
  // hours east of GMT is -8, not 16.
  return CReferMgr::ShiftHourUnwrapped(0, m->info.timeZone, 0, m->GetTradeDay(),
                                       CReferMgr::Instance()->GetDaylightInfo(marketIndex));
}

}  // namespace

// Lays down the instrument's own session slots first, then inserts each overlay's slots where they
// sort, dropping those already there. On the way it stamps the price and overlay points with their
// slot times, all in the instrument's zone. Returns false for an unknown instrument or market,
// when memory runs out (the axis is then null and its count 0), or when the merged axis outgrows a
// day.
bool _TickData::BuildTimeAxis(const STKPTR &key) {
  const STKINFO *info = GetStockInfo(key);
  TMarketData *market = info ? GetMarketData(key.market) : nullptr;
  if (!market) return false;
  const int slots = SessionSlotCount(*market, info->cls);
  const size_t bytes = sizeof(AxisSlot) * static_cast<size_t>(slots);
  // A block is reused only at exactly the size of the instrument's own slots, so one that an
  // earlier merge has grown is replaced.
  if (!timeAxis || MemSize(timeAxis) != bytes) {
    MemFree(timeAxis);
    timeAxis = static_cast<AxisSlot *>(MemAlloc(bytes));
  } else {
    std::memset(timeAxis, 0, bytes);
  }
  timeAxisCount = 0;
  overlayNightShift = 0;
  auto outOfMemory = [this] {
    timeAxisCount = 0;
    MemFree(timeAxis);
    timeAxis = nullptr;
    ShowChartMemoryError(kChartNoMemoryAxis);
    return false;
  };
  if (!timeAxis) return outOfMemory();

  bool night = market->CrossesMidnight();
  if (!night) {
    for (int s = 0; s < overlayCount && s < kDayOverlays; ++s) {
      const TMarketData *m = overlayMinuteCount[s] > 0 ? GetMarketData(overlayStocks[s].market) : nullptr;
      if (m && GetStockInfo(overlayStocks[s]) && m->CrossesMidnight()) night = true;
    }
    // Set only when an overlay brings the night session in, not when the instrument has one
    // itself.
    if (night) overlayNightShift = -1;
  }
  // Day markets move a whole day on when a night session is present, so 09:30 becomes 570 + 1440 =
  // 2010 minutes, or 33:30, and sorts after 21:00 of the night before.
  auto shiftOf = [night](const TMarketData &m) { return night && !m.CrossesMidnight() ? 1440 : 0; };

  int32_t clock[kDayMinuteCapacity + 1];
  axisShift_ = shiftOf(*market);
  const int own = SessionSlotMinutes(*market, info->cls, slots, axisShift_, clock, kDayMinuteCapacity + 1);
  for (int i = 0; i < own; ++i) {
    timeAxis[i].hour = static_cast<uint32_t>(clock[i] / 60);
    timeAxis[i].minute = static_cast<uint32_t>(clock[i] % 60);
    // The axis covers the whole session, while points exist only for the minutes received so far.
    if (i < minuteCount && pricePoints) {
      pricePoints[i].hour = clock[i] / 60;
      pricePoints[i].minute = clock[i] % 60;
    }
  }
  timeAxisCount = static_cast<uint32_t>(own);

  const int32_t ownZone = ZoneHour(key.market);
  for (int s = 0; s < overlayCount && s < kDayOverlays; ++s) {
    if (overlayMinuteCount[s] <= 0 || !overlayMinutes[s]) continue;
    const STKINFO *oi = GetStockInfo(overlayStocks[s]);
    TMarketData *om = oi ? GetMarketData(overlayStocks[s].market) : nullptr;
    if (!om) continue;
    // With the instrument at -8 and an overlay at 0 the difference is -8, so the overlay's 01:00
    // becomes 1 - (-8) = 09:00.
    const int32_t difference = ownZone - ZoneHour(overlayStocks[s].market);
    overlayDifference_[s] = difference;
    overlayShift_[s] = shiftOf(*om);
    const int n = SessionSlotMinutes(*om, oi->cls, SessionSlotCount(*om, oi->cls), overlayShift_[s], clock,
                                     kDayMinuteCapacity + 1);
    for (int i = 0; i < n; ++i) {
      const int32_t hour = clock[i] / 60 - difference;
      const int32_t minute = clock[i] % 60;
      // Stamped before the duplicate check, since a point needs its time even when its slot is
      // already on the axis.
      if (i < overlayMinuteCount[s] && overlayPoints[s]) {
        overlayPoints[s][i].hour = hour;
        overlayPoints[s][i].minute = minute;
      }
      const int count = static_cast<int>(timeAxisCount);
      const uint32_t h = static_cast<uint32_t>(hour), m = static_cast<uint32_t>(minute);
      const int at = FindAxisInsertPos(timeAxis, count, m, h);
      if (at < count && timeAxis[at].hour == h && timeAxis[at].minute == m) continue;
      if (at > kAxisDayLimit || count + 1 > kAxisDayLimit) {
        // Longer than a day: the view drops the overlays once its layout is over.
        overlaysRefused = true;
        // Posted rather than sent, so the window handles it from its queue and not inside this
        // layout.
        PostMessageA(GetMainWindowHandle(), WM_OVERLAY_ERROR, 0, 0);
        return false;
      }
      if (MemSize(timeAxis) < sizeof(AxisSlot) * static_cast<size_t>(count + 1)) {
        AxisSlot *grown = static_cast<AxisSlot *>(MemAlloc(sizeof(AxisSlot) * static_cast<size_t>(count) * 2));
        // The old block is still held by timeAxis here, so outOfMemory frees it.
        if (!grown) return outOfMemory();
        std::memcpy(grown, timeAxis, sizeof(AxisSlot) * static_cast<size_t>(count));
        MemFree(timeAxis);
        timeAxis = grown;
      }
      std::memmove(&timeAxis[at + 1], &timeAxis[at], sizeof(AxisSlot) * static_cast<size_t>(count - at));
      timeAxis[at].hour = h;
      timeAxis[at].minute = m;
      ++timeAxisCount;
    }
  }
  return true;
}
