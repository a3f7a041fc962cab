// The intraday chart's history recall: today with earlier trading days, one
// picked day, and the reading of a recalled day's minutes.
#include <new>

#include "charts/OverlappedStock.h"
#include "intraday/HistoryTrendLoad.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "views/TDatePickerDlg.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/DateTime.h"
#include "platform/win/WinMessageBox.h"

namespace {

// The tags 0 to 9 ask for that many earlier days; this one opens the date picker instead.
constexpr int kPickDateTag = 10;

// Both tests must pass: the date is a trading day, and the session that belongs to it does not
// start in weekend time.
bool IsShownTradingDay(const TMarketData &market, const CDateTime &day) {
  return market.IsTradingDay(day) && !market.IsWeekendTime(market.SessionStartDateOf(day));
}

}  // namespace

// --- reading a recalled day ---

int TRendForm::LoadHistoryTrendDay(_TickData *day, int requester) {
  // The minutes are read straight into the day's own buffer, so it must exist before the call. A
  // result of -1 means that nothing was read, while 0 is a day read without minutes.
  if (!day || !day->minutes) return -1;
  const STKPTR key = ViewStock(Attr);
  const HistoryDayRead read =
      LoadHistoryTrendMinutes(key, ClassCodeOf(key), day->tradeDay, static_cast<uint32_t>(requester), day->minutes);
  if (read.noMemory) return -1;  // the day stays as it was
  day->SetMinuteCount(read.count);
  day->dayRefPrice = read.referencePrice;
  return read.count;
}

int TRendForm::LoadOverlayHistoryDay(_TickData *day, int slot, int requester) {
  // A slot without an overlay has no key to read by.
  if (!day || slot < 0 || slot >= kDayOverlays || slot >= day->overlayCount || !day->overlayMinutes[slot]) return -1;
  const STKPTR key = day->overlayStocks[slot];
  const HistoryDayRead read = LoadHistoryTrendMinutes(key, ClassCodeOf(ViewStock(Attr)), day->tradeDay,
                                                      static_cast<uint32_t>(requester), day->overlayMinutes[slot]);
  if (read.noMemory) return -1;
  day->SetOverlayMinuteCount(slot, read.count);
  return read.count;
}

// --- today and earlier days ---

void TRendForm::TakeTodayMinutes(bool withOverlays) {
  if (trend.Days().empty()) return;
  // A slot of -1 means that no quote data is held, and the day's minutes then stay as they are.
  if (quoteSlot != -1) {
    int count = 0;
    const auto *records = reinterpret_cast<const TRENDDATA *>(GetDataAgentData(quoteSlot, count));
    // Without records the count is forced to 0, so a count left by the data agent is never used
    // with a null pointer.
    trend.SetTodayMinutes(records, records ? count : 0, Attr);
    DataAgentChangedSince(quoteSlot, trendRevision_);  // taken whole: later redraws take the tail
  }
  if (!withOverlays || !HasOverlays()) return;
  int slot = 0;
  for (COverlappedStock *o = overlays; o && slot < kMaxIntradayOverlays; o = o->next, ++slot) {
    // The slot number still advances for an overlay without data, so each overlay keeps the slot
    // that matches its place in the list.
    if (o->trendSlot == -1) continue;
    int count = 0;
    const auto *records = reinterpret_cast<const TRENDDATA *>(GetDataAgentData(o->trendSlot, count));
    trend.SetOverlayMinutes(records, records ? count : 0, o->stkptr, slot);
    DataAgentChangedSince(o->trendSlot, overlayRevision_[slot]);
  }
}

void TRendForm::ReadRecalledDay(_TickData *day) {
  // This must come first: the loads below write into the buffers and skip those that do not exist.
  day->SetHistoryMinutes(nullptr, 0, Attr);  // its buffers, decimals and session axis
  if (day->minutes) LoadHistoryTrendDay(day, RequestId());
  for (int s = 0; s < kDayOverlays; ++s) {
    // The count is cleared before the read, so a slot that fails to load, or has no overlay, does
    // not show the previous day's minutes.
    day->SetOverlayMinuteCount(s, 0);
    if (s < day->overlayCount && day->overlayMinutes[s]) LoadOverlayHistoryDay(day, s, RequestId());
  }
}

bool TRendForm::ReturnToToday() {
  TMarketData *market = GetMarketData(ViewStock(Attr).market);
  // Only a single held day can be turned back. The result is true only if the day really changed,
  // which tells HistoryRecall whether to redraw.
  if (!market || trend.Days().size() != 1) return false;
  _TickData *day = trend.Days().front();
  const CDateTime today = market->TradeDayOf(market->marketTime);
  if (day->tradeDay == today && !day->isHistory) return false;
  day->tradeDay = today;
  day->isHistory = 0;
  // The overlays too: their slots still hold the recalled day's minutes.
  TakeTodayMinutes(true);
  return true;
}

void TRendForm::HistoryRecall(TObject *sender) {
  if (sender) HistoryRecall(static_cast<int>(static_cast<TComponent *>(sender)->Tag));
}

void TRendForm::HistoryRecall(int tag) {
  // The recall works only while no mode flag is set; in other modes the menu does nothing.
  if (Attr.flags != 0) return;
  if (tag == kPickDateTag) {
    PickHistoryDay();
    return;
  }
  if (tag < 0 || tag > 9) return;
  // The tag counts earlier days and today comes on top, so tag 2 asks for 3 days in all.
  const size_t wanted = static_cast<size_t>(tag) + 1;
  const size_t held = trend.Days().size();
  if (wanted == 1 && held == 1) {
    if (ReturnToToday()) Redraw(false);
    return;
  }
  if (held == 0 || held == wanted) return;
  if (held > wanted) {
    // Going from many days to fewer needs no reading: the oldest are dropped and the rest keep
    // their minutes.
    for (size_t i = wanted; i < held; ++i) trend.DropOldestDay();
    Redraw(false);
    return;
  }
  // A single picked day from the past is first set back to today; otherwise the earlier days would
  // be counted from that date.
  if (held == 1 && trend.Days().front()->isHistory) ReturnToToday();
  TMarketData *market = GetMarketData(ViewStock(Attr).market);
  if (!market) return;
  // The front of the list is the oldest day held, and the dates step back from there.
  CDateTime date = trend.Days().front()->tradeDay;
  size_t added = 0;
  while (trend.Days().size() < wanted && trend.AddHistoryDay(nullptr, 0, Attr)) ++added;
  if (added == 0) return;
  // The newest added day sits just before the days held before.
  for (size_t i = added; i-- > 0;) {
    // The loop runs from the newest added day to the oldest, one trading day further back each
    // time. With 1 day held and 3 added, index 2 gets the day before today's, then 1 and 0 the two
    // before that.
    _TickData *day = trend.Days()[i];
    market->StepTradingDay(date, -1);  // bounded: a calendar without trading days leaves the date
    day->tradeDay = date;
    day->isHistory = 1;
    // A count of -1 marks a buffer that is still unread and 0 a day without a buffer. If a read
    // runs out of memory, the -1 remains.
    day->SetMinuteCount(day->minutes ? -1 : 0);
    for (int s = 0; s < kDayOverlays; ++s) day->SetOverlayMinuteCount(s, day->overlayMinutes[s] ? -1 : 0);
    if (!day->minutes) continue;
    LoadHistoryTrendDay(day, RequestId());
    for (int s = 0; s < day->overlayCount && s < kDayOverlays; ++s) LoadOverlayHistoryDay(day, s, RequestId());
  }
  Redraw(false);
}

void TRendForm::PickHistoryDay() {
  TDatePickerDlg picker(this);
  // Closing the dialog in another way than with OK leaves the chart unchanged.
  if (RunModal(picker) != mrOk) return;
  int year = 0, month = 0, day = 0;
  DecodeDate(picker.MonthCalendar1->Date(), year, month, day);
  LoadHistoryDay(CDateTime(year, month, day).ToPacked());
}

// --- one day ---

void TRendForm::LoadHistoryDay(uint32_t packedDate) {
  const STKPTR key = ViewStock(Attr);
  TMarketData *market = GetMarketData(key.market);
  if (!market) return;
  const CDateTime today = market->TradeDayOf(market->marketTime);
  CDateTime day;
  day.FromPacked(static_cast<PackedDateTime>(packedDate));
  // Rebuilt from its date alone, so that a time of day cannot upset the comparisons with today and
  // with the shown day.
  day = CDateTime(day.year, day.month, day.day);
  // A date without trading moves back to the trading day before it. The limit to today comes
  // afterwards, so a future date ends at today.
  if (!IsShownTradingDay(*market, day)) market->StepTradingDay(day, -1);  // bounded
  if (day > today) day = today;

  if (trend.Days().empty()) {
    auto *created = new (std::nothrow) _TickData;
    if (!created) {
      MessageBoxA(Handle(), "内存不足，图形无法显示。", "错误", MB_ICONERROR | MB_TOPMOST);
      return;
    }
    created->owner = this;
    trend.days.push_back(created);
    // The new day gets its key and its overlay slots without records; the minutes are filled in
    // further down, once the date is set.
    created->SetMinutes(nullptr, 0, key);
    if (HasOverlays()) {
      int slot = 0;
      for (const COverlappedStock *o = overlays; o && slot < kDayOverlays; o = o->next, ++slot)
        created->SetOverlayMinutes(slot, nullptr, 0, o->stkptr);
    }
  }
  // Noted before the other days are dropped. If there were several, the chart must be drawn again
  // even when the remaining day already has the wanted date.
  const bool reduced = trend.Days().size() > 1;
  trend.KeepTodayOnly();
  _TickData *shown = trend.Days().front();
  if (shown->tradeDay == day && !reduced) return;
  // The date is set before the reading, since the history loads take it from the day itself.
  shown->tradeDay = day;
  shown->isHistory = day != today ? 1 : 0;
  // A past day is read from history, while today's minutes come from the live data already held.
  if (shown->isHistory) ReadRecalledDay(shown);
  else TakeTodayMinutes(true);
  Redraw(false);
}
