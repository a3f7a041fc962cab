// One market: a copy of its record, its clock and trading day, and one array
// per kind of per-instrument data, all indexed by the instrument index of
// STKPTR. Created and loaded by the market loader, then read and changed on
// the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/CDateTime.h"
#include "marketdata/CodeIndex.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

constexpr int32_t kMarketAllocError = 3001;

class TMarketData {
 public:
  // An index of 256 or more becomes 0. On a failed allocation of a required
  // array the error is 3001 and the rest of the set-up is skipped.
  TMarketData(int marketIndex, const MKTINFO &record);
  // Saves the quote snapshot and frees every array.
  ~TMarketData();
  TMarketData(const TMarketData &) = delete;
  TMarketData &operator=(const TMarketData &) = delete;

  // Name table and snapshot (see the .cpp).
  bool LoadTables(bool loadNames, bool synchronise);
  void LoadNameTable();
  // Makes the first `count` entries of the name table as read or downloaded
  // fit for use: codes and names cut, a class the market does not have made
  // unknown (255), and an entry whose code is not a plain file name
  // (IsFileSafeCode) left out, with its trading code; the rest close up and
  // get their market and instrument index. The count kept.
  uint16_t SettleNameTable(uint16_t count);
  // The name table (and a stock market's company figures) from the
  // information server; a failed table download ends the online session.
  bool DownloadTables();
  void ResetDay(bool alsoTrend);
  void ResetDayFull() { ResetDay(true); }
  bool ClearCacheFolders(bool alsoTrend);

  // The class count - 1 when the name table is missing or the index is out of range.
  uint8_t GetClassIndex(int stockIndex) const;
  // Null for no entry or a class index beyond the used classes.
  MKTCLASS *GetClassInfo(const STKINFO *entry);
  // The class's current minute index of its trading day; 0 for a class the
  // market does not have.
  int ClassCurrentMinute(int cls) const;
  // The first entry whose code equals the text without regard to case; -1.
  // Looks the code up in the index by code, made again when the table or
  // its count changed since.
  int GetStockIndex(const char *code) const;
  // Indexes the name table by code; called whenever the table is settled
  // (loaded, downloaded), since entries may change under an unchanged count.
  void SettleCodeIndex() { codeIndex_.Build(stockInfo, loadedCount); }

  bool IsIndexClass(int cls) const;
  bool IsNoVolumeClass(int cls) const;
  bool IsClass110To112(int cls) const;
  bool IsClass211(int cls) const;
  bool IsClass102Or202(int cls) const;
  bool IsStockMarket() const { return marketId == 1000 || marketId == 1001; }
  bool IsOpen() const { return marketState == 2; }
  bool IsStateUnset() const { return marketState == 0; }
  bool IsNotClosed() const { return marketState == 0 || marketState == 2; }
  uint32_t GetAvgSet() const { return avgSet; }

  // Clock, sessions and trading day.
  bool CrossesMidnight() const { return info.closeTime >= 1440; }
  void InitMarketTime();
  void SetMarketTime(const CDateTime &value);
  // hhmmss of a quote, or 0 to run on from the tick count.
  void UpdateClock(uint32_t hhmmss);
  bool UpdateTradeDay();
  CDateTime GetTradeDay() const;
  CDateTime GetSavedTradeDay() const;
  CDateTime TradeDayOf(const CDateTime &date) const;
  CDateTime SessionStartDateOf(const CDateTime &tradeDate) const;
  bool IsTradingDay(const CDateTime &date) const;
  // Moves `day` one calendar day at a time (direction -1 back, +1 forward)
  // to the next trading day whose session does not begin on a weekend;
  // after 370 days without one it leaves `day` as it was and says false.
  bool StepTradingDay(CDateTime &day, int direction) const;
  int32_t GetWeekendCutoff() const;
  bool IsWeekendTime(const CDateTime &value) const;
  int ClassMinutesPerDay(int cls) const;
  int ClockToSessionMinute(int clockMinute, int cls) const;
  int SessionMinuteToClock(int minuteIndex, int cls) const;
  void RecomputeClassMinutes();
  bool IsWithinMarketHours(int clockMinute) const { return info.openTime <= clockMinute && clockMinute < info.closeTime; }
  bool IsMarketOpenNow() const;
  bool IsClassInSession(int cls) const;
  bool IsTradingNow() const;
  bool IsBeforeClassOpen(int cls) const;

  // The local files of one instrument, by instrument index; an index not
  // below the loaded count gives 0 or false. A stale tick or trend file (begun
  // on another day, or before the open while the market is open) is deleted
  // before it is counted or read.
  void DropStaleTicks(int index);
  int CountTicks(int index);
  // count: in the records wanted, out the records read.
  bool ReadTicks(TICKREC *buffer, int index, int &count);
  void DropStaleLatestTicks(int index);
  int CountLatestTicks(int index);
  bool ReadLatestTicks(TICKREC *buffer, int index, int &count);
  void DropStaleTrend(int index);
  int CountTrend(int index);
  // A null buffer only counts; a null head is not copied.
  bool ReadTrend(TRENDDATA *buffer, int index, int &count, TRENDHEAD *head);
  // The day of the history-trend store; a buffer needs room for the class's
  // minutes per day + 1 records.
  bool ReadHistoryTrend(int index, PackedDateTime date, HTRENDREC *buffer, int &count, int32_t &referencePrice,
                        HTRENDHEAD *head);
  // Merges the one-day file of the date into the store.
  bool ReadHistoryTrendDays(int index, PackedDateTime date);
  // The last bars of a bar file (kind 1, 4, 7 or 8); a null buffer is
  // allocated with a day's spare room. See the .cpp.
  bool ReadBars(KLINEDATA *&buffer, const char *code, int &count, int barKind, int wanted);
  // out[1] the day bar of the date, out[0] the bar before it; before the
  // file's first bar out[0] keeps the caller's bar, closing at the day's open.
  bool FindDayBar(const char *code, PackedDateTime date, KLINEDATA out[2]);
  bool ReadTrendByCode(const char *code, PackedDateTime date, TRENDHEAD *head);
  // "%sdata\%s\<folder>\<code><suffix>" of this market; false, with `out`
  // empty, for a code that is not a plain file name (IsFileSafeCode).
  bool MakeStockFilePath(char *out, size_t size, const char *folder, const char *code, const char *suffix) const;
  // Minutes per day + 1 of the instrument's class: the trend records of a day.
  int DayRecordCount(int index) const;

  uint8_t marketIndex;
  uint16_t marketId;
  uint16_t capacity;
  MKTINFO info;  // times in minutes, per-day minute counts filled in
  int32_t error;
  uint16_t loadedCount;
  CDateTime marketTime;
  CDateTime tradeDayDate;  // calendar date of the latest trading session
  uint16_t currentMinute;  // hour * 60 + minute of the market time
  uint16_t longestDay;
  STKINFO *stockInfo;
  STKEXINFO *stockExInfo;  // markets of the futures-market list only
  STKREAL *realData;
  STKFINANCE *finance;  // market ids 1000 and 1001 only
  BONDINFO *bondInfo;    // markets with a bond class only (HasBondClass)
  BONDVALUE *bondValue;  // likewise
  STKPRICEHIST *priceHist;
  uint8_t marketState;  // 0 until reported, 2 open, otherwise closed
  // Set when the status changed unseen; the main window clears it.
  uint8_t statusChanged = 0;
  // The name table is to be fetched later (the main window's timer).
  uint8_t nameTableDue = 0;
  int32_t newDay;
  int32_t nameTableChanged;
  uint32_t avgSet;
  CDateTime baseTime;
  uint32_t baseTick;

 private:
  const MKTCLASS *UsedClass(int cls) const;
  void StoreMarketTime(const CDateTime &value);
  // "%sdata\%s\<name>.%s" of this market.
  void MakeFilePath(char *out, size_t size, const char *name) const;
  void SaveSnapshot();

  mutable CodeIndex codeIndex_;
};

// The code (at most `size` bytes) can name a file in its folder: not empty,
// and nothing that could reach another folder or device.
bool IsFileSafeCode(const char *code, size_t size);

// The futures-contract classes: 100-102 in futures markets, 204 in kind-5 markets.
bool IsFuturesContractClass(const TMarketData *market, int cls);
// Any used class with a bond code (102, 202, 203, 205).
bool HasBondClass(const TMarketData *market);
// hhmm to minutes on unsigned 16-bit values.
uint16_t HhmmToMinutes(uint16_t hhmm);
// Minute, hour, day and month of a tick time; an hour above 24 loses 24.
PackedDateTime TickTimeToPackedTime(PackedTickTime tickTime);
