/*
 * Loads one recalled day for the day series. LoadHistoryTrendMinutes reads the stored records
 * through g_reader or LoadHistoryTrend, converts them into zeroed minute records, fills their gaps
 * with the help of the day's trend-file header, and passes the running totals to
 * CopyTrendAsIncrements for the caller's buffer. Gaps must be filled while the figures are still
 * totals, because an empty minute repeats the total before it. The scratch buffers come from
 * MemAlloc and are freed before the function returns.
 */
#include "intraday/HistoryTrendLoad.h"

#include <cmath>
#include <cstring>

#include "charts/TrendIncrements.h"
#include "foundation/FencedHeap.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMessageBox.h"

namespace {

HistoryTrendReader g_reader = nullptr;

// Copies the bytes out instead of casting the pointer, because an offset such as 12 for a double
// is not a multiple of the type's size. The caller must keep offset plus sizeof(T) within the
// record.
template <typename T>
T At(const HTRENDREC &r, size_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&r) + offset, sizeof v);
  return v;
}

void ShowNoMemory() {
  MessageBoxA(nullptr, "内存不足，无法显示更多历史回忆。  ", "提示", MB_ICONERROR | MB_TOPMOST);
}

// Stocks and indexes (below 100, 200 and above, and 130) start at the
// previous close; the futures classes at the previous settlement.
bool StartsAtClose(int classCode) { return classCode < 100 || classCode >= 200 || classCode == 130; }

}  // namespace

void ConvertHistoryTrend(const HTRENDREC *source, int count, TRENDDATA *destination) {
  for (int i = 0; i < count; ++i) {
    const HTRENDREC &s = source[i];
    TRENDDATA &d = destination[i];
    std::memset(&d, 0, sizeof d);
    d.price = At<int32_t>(s, 0);
    d.average = At<int32_t>(s, 4);
    d.openInterest = At<uint32_t>(s, 8);
    d.volume = At<double>(s, 12);
    d.amount = At<double>(s, 20);
    d.count2 = At<uint32_t>(s, 28);  // the unweighted change
    d.count0 = At<int16_t>(s, 32);   // advances
    d.count1 = At<int16_t>(s, 34);   // declines
  }
}

// Walks forward so that `before` is already repaired, and a run of empty minutes therefore repeats
// the last one that had a price. Volume totals of 500, 480 and NaN come out as 500, 500 and 500.
void FillHistoryGaps(int classCode, TRENDDATA *records, int count, const TRENDHEAD &head) {
  for (int i = 0; i < count; ++i) {
    TRENDDATA &r = records[i];
    const TRENDDATA *before = i > 0 ? &records[i - 1] : nullptr;
    if (r.price == 0) {
      if (before) {
        r.price = before->price;
        r.volume = before->volume;
        r.openInterest = before->openInterest;
        r.amount = before->amount;
        r.count0 = before->count0;
        r.count1 = before->count1;
        r.count2 = before->count2;
        r.average = before->average;
      } else {
        // With no earlier minute the header supplies the start, and a zero settlement falls back
        // to the close. The zero average set below becomes this price at the end of the loop body.
        r.price = StartsAtClose(classCode) || head.preSettle == 0 ? head.preClose : head.preSettle;
        r.volume = 0;
        r.amount = 0;
        r.openInterest = head.preOpenInterest;
        r.count0 = r.count1 = 0;
        r.count2 = 0;
        r.average = 0;
      }
    }
    // A damaged total must not poison the increments: the series never falls.
    if (!std::isfinite(r.volume)) r.volume = before ? before->volume : 0;
    if (before && r.volume < before->volume) r.volume = before->volume;
    if (!std::isfinite(r.amount)) r.amount = before ? before->amount : 0;
    if (before && r.amount < before->amount) r.amount = before->amount;
    if (r.average == 0) r.average = before ? before->average : r.price;
  }
}

// An unknown instrument or market, or a class number outside the table, gives 0, which
// StartsAtClose counts among the classes that start at the close.
int ClassCodeOf(const STKPTR &key) {
  const STKINFO *entry = GetStockInfo(key);
  const TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  if (!market || key.cls >= market->info.classCount || key.cls >= kMaxClasses) return 0;
  return market->info.classes[key.cls].code;
}

void SetHistoryTrendReader(HistoryTrendReader reader) { g_reader = reader; }

// A failed read still runs to the end with no records and reports -1; noMemory is set only where
// ShowNoMemory has already told the user.
HistoryDayRead LoadHistoryTrendMinutes(const STKPTR &key, int viewClassCode, const CDateTime &tradeDay,
                                       uint32_t requester, TRENDDATA *destination) {
  HistoryDayRead read;
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  if (!destination || !market) return read;
  // The store fills a whole day of the class, which a market table from the
  // server may make longer than a day: the buffer takes it, the rest is cut.
  const int dayRecords = market->DayRecordCount(key.index);
  const size_t room = static_cast<size_t>(dayRecords > kHistoryTrendRecords ? dayRecords : kHistoryTrendRecords);
  auto *history = static_cast<HTRENDREC *>(MemAlloc(sizeof(HTRENDREC) * room));
  if (!history) {
    ShowNoMemory();
    read.noMemory = true;
    return read;
  }
  // The file is named by the date the day's session begins on.
  const CDateTime fileDay = market->SessionStartDateOf(tradeDay);
  int count = 0;
  int32_t reference = 0;
  HTRENDHEAD dayHead{};
  const HistoryTrendReader reader = g_reader ? g_reader : &LoadHistoryTrend;
  if (!reader(key, fileDay.ToPacked(), history, count, reference, requester, &dayHead)) count = -1;
  // The result keeps the reader's own figure; the limits below bind only the count this function
  // works with.
  read.count = count;
  read.referencePrice = reference;
  if (count < 0) count = 0;
  if (count > kHistoryTrendRecords) count = kHistoryTrendRecords;

  auto *minutes = static_cast<TRENDDATA *>(MemAlloc(sizeof(TRENDDATA) * kHistoryTrendRecords));
  if (!minutes) {
    MemFree(history);
    ShowNoMemory();
    return HistoryDayRead{-1, 0, true};
  }
  ConvertHistoryTrend(history, count, minutes);
  MemFree(history);
  TRENDHEAD head{};
  // One byte longer than the stored code and zeroed, so the string is terminated even when the
  // code fills its field.
  char code[sizeof entry->code + 1] = {};
  std::memcpy(code, entry->code, sizeof entry->code);
  if (!ReadTrendFile(key.market, code, fileDay.ToPacked(), &head)) std::memset(&head, 0, sizeof head);
  FillHistoryGaps(viewClassCode, minutes, count, head);
  CopyTrendAsIncrements(key, minutes, count, destination);
  MemFree(minutes);
  return read;
}
