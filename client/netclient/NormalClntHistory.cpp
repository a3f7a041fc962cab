// The history and data requests of the views and data agents: only what
// the local files lack is asked for, through the request queue.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/ReferMgr.h"
#include "foundation/UtilData.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoReplyFiles.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/MarketRights.h"
#include "netclient/NameTableReply.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinTime.h"
#include "foundation/PackedDateSteps.h"

namespace {

// Byte sizes of the file heads and of the records behind them: a tick file of 70 bytes holds (70 -
// 28) / 21 = 2 ticks.
constexpr int kTickFileHead = 28;
constexpr int kTrendFileHead = 49;
constexpr int kTrendRecord = 56;
constexpr int kTick = 21;
constexpr uint8_t kSettingsFile = 4;

// The instrument's entry when the user may see its class.
STKINFO *Permitted(int marketIndex, int stockIndex, TMarketData **market) {
  // Both indexes are checked before they are used, and *market is set only on success, so callers
  // need to test nothing but the returned pointer.
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return nullptr;
  TMarketData *m = MarketDataList[marketIndex];
  if (stockIndex < 0 || stockIndex >= m->loadedCount || !m->stockInfo) return nullptr;
  if (!HasMarketRight(marketIndex, m->GetClassIndex(stockIndex))) return nullptr;
  // The code names the instrument's files: one that could leave its folder asks nothing.
  if (!IsFileSafeCode(m->stockInfo[stockIndex].code, sizeof m->stockInfo[stockIndex].code)) return nullptr;
  *market = m;
  return &m->stockInfo[stockIndex];
}

// Fields the caller does not set stay zero. The copy stops one byte short of r.code, so the code
// in the request ends in a zero.
InfoRequest MakeRequest(uint8_t kind, int marketIndex, const STKINFO &stock, void *requester) {
  InfoRequest r{};
  r.kind = kind;
  r.market = static_cast<uint16_t>(marketIndex);
  std::memcpy(r.code, stock.code, std::min(sizeof stock.code, sizeof r.code - 1));
  r.requester = requester;
  return r;
}

bool StockPath(const TMarketData &market, const STKINFO &stock, const char *folder, const char *suffix, char *out,
               size_t size) {
  char code[22] = {};
  std::memcpy(code, stock.code, sizeof stock.code);
  return market.MakeStockFilePath(out, size, folder, code, suffix);
}

bool SameDay(const FILEDATETIME &a, const CDateTime &b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

// Compares minutes since midnight: 9:15 is 555, which is before an openTime of 570.
bool BeforeOpen(const FILEDATETIME &t, const TMarketData &market) { return t.hour * 60 + t.minute < market.info.openTime; }

}  // namespace

// value1 carries the number of ticks already held, so the request continues the local file;
// without a file it stays 0.
void TNormalClnt::RequestTickHistory(int marketIndex, int stockIndex, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  char path[300];
  StockPath(*market, *stock, "tick", ".tk1", path, sizeof path);
  InfoRequest r = MakeRequest(kReqTickHistory, marketIndex, *stock, requester);
  const int32_t file = FileOpen(path, "rb");
  if (file != -1) {
    const int64_t size = FileSize(file);
    // A file shorter than its head counts as empty, and the division ignores a partly written last
    // tick: 96 bytes give 68 / 21 = 3.
    int64_t held = size >= kTickFileHead ? (size - kTickFileHead) / kTick : 0;
    if (IsTickHistoryPending(r.code, r.market, static_cast<uint32_t>(held))) {
      FileClose(file);
      return;
    }
    TICKHEAD head{};
    const bool gotHead = FileRead(file, &head, 1, sizeof head) == sizeof head;
    // Closed before the decision, because Windows may refuse to delete a file that is still open.
    FileClose(file);
    bool ask = true, drop = false;
    // A file of another day is dropped. While the market is not closed, so is one begun before the
    // open; once it is closed, the request goes out only if ticks are lacking: 300 held of 320
    // asks, 320 of 320 does not.
    if (!gotHead || !SameDay(head.begun, market->marketTime)) {
      drop = true;
    } else if (market->IsNotClosed()) {
      drop = BeforeOpen(head.begun, *market);
    } else {
      ask = held < static_cast<int64_t>(head.totalTicks);
    }
    if (!ask) return;
    if (drop) {
      DeleteFileA(path);
      held = 0;
    }
    r.value1 = static_cast<uint32_t>(held);
  }
  PostInfoRequest(r);
}

void TNormalClnt::RequestTrend(int marketIndex, int stockIndex, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  InfoRequest r = MakeRequest(kReqTrend, marketIndex, *stock, requester);
  if (IsTrendPending(r.code, r.market)) return;
  char path[300];
  StockPath(*market, *stock, "trend", ".tr4", path, sizeof path);
  const int32_t file = FileOpen(path, "rb");
  if (file != -1) {
    const int64_t size = FileSize(file);
    int64_t n = size >= kTrendFileHead ? (size - kTrendFileHead) / kTrendRecord : 0;
    TRENDHEAD head{};
    const bool gotHead = FileRead(file, &head, 1, sizeof head) == sizeof head;
    // The tests stop at the first that holds, so a head that could not be read is never compared.
    bool drop = !gotHead || !SameDay(head.begun, market->marketTime) ||
                (market->IsNotClosed() && BeforeOpen(head.begun, *market));
    // Skipped for a file about to be dropped, whose volume would otherwise get into the current
    // real-time record.
    if (!drop && n > 0) {
      // The real-time record catches up with the last minute held.
      uint8_t last[kTrendRecord];
      STKREAL *real = GetStockRealData(STKPTR(stock));
      if (real && FileSeek(file, kTrendFileHead + (n - 1) * kTrendRecord, FILE_BEGIN) >= 0 &&
          FileRead(file, last, 1, sizeof last) == sizeof last) {
        auto *rec = reinterpret_cast<uint8_t *>(real);
        // Copied with memcpy because these offsets need not be aligned for a double.
        double volume, held;
        std::memcpy(&volume, last + 4, 8);
        std::memcpy(&held, rec + 50, 8);
        // The volume is only ever raised. The record's first four bytes go along with it, so both
        // values come from the same minute.
        if (held < volume) {
          std::memcpy(rec + 50, &volume, 8);
          std::memcpy(rec + 46, last, 4);
        }
      }
    }
    FileClose(file);
    if (drop) {
      DeleteFileA(path);
      n = 0;
    }
    // One less than the number held, so the last minute held is not counted as complete: 30
    // records give 29, and one or none gives 0.
    r.w2 = static_cast<uint16_t>(n > 0 ? n - 1 : 0);
  }
  PostInfoRequest(r);
}

void TNormalClnt::RequestTicks(int marketIndex, int stockIndex, int count, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  InfoRequest r = MakeRequest(kReqTicks, marketIndex, *stock, requester);
  // The test takes no count, so a request still pending for the instrument holds back a new one
  // even if that one asks for a different number of ticks.
  if (IsTicksPending(r.code, r.market)) return;
  r.value1 = static_cast<uint32_t>(count);
  PostInfoRequest(r);
}

void TNormalClnt::RequestHistoryTrend(int marketIndex, int stockIndex, PackedDateTime date, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  InfoRequest r = MakeRequest(kReqHistoryTrend, marketIndex, *stock, requester);
  // Only the day counts here: hour and minute are set to zero.
  r.value1 = MakePackedDateTime(PackedYear(date), PackedMonth(date), PackedDay(date), 0, 0);
  PostInfoRequest(r);
}

// Without a head the positions stay zero, which makes the request a transfer from the start.
void TNormalClnt::RequestNameTable(int marketIndex, const uint8_t *head) {
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return;
  InfoRequest r{};
  r.kind = kReqNameTable;
  r.market = static_cast<uint16_t>(marketIndex);
  r.w3 = MarketDataList[marketIndex]->capacity;
  if (head) {
    // The fields are little-endian. The top byte is made unsigned before the shift, since 128 or
    // more shifted by 24 would not fit a signed int.
    r.value3 = static_cast<uint32_t>(head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24);
    r.w1 = static_cast<uint16_t>(head[4] | head[5] << 8);
    // The sum of two 16-bit counts: 300 and 20 give 320. Zero selects the fresh start below.
    r.w2 = static_cast<uint16_t>((head[8] | head[9] << 8) + (head[10] | head[11] << 8));
    r.w4 = static_cast<uint16_t>(head[12] | head[13] << 8);
  }
  // A transfer from the start throws away what an earlier one left.
  if (r.w2 == 0) {
    char path[300];
    MarketFilePath(marketIndex, "codetemp", path, sizeof path);
    DeleteFileA(path);
  }
  PostInfoRequest(r);
}

void TNormalClnt::RequestSysMessages(uint16_t mode, uint16_t marketField) {
  // The setting defaults to 0, so nothing is asked unless it is switched on.
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableWebMsg", 0) < 1) return;
  InfoRequest r{};
  r.kind = kReqSystemMessages;
  r.mode = mode;
  r.market = marketField;
  PostInfoRequest(r);
}

// Exactly 12 bytes are read, so the caller's array must have that size; the last one is replaced
// by the ending zero, which leaves 11 characters.
void TNormalClnt::RequestPasswordChange(const char newPassword[12]) {
  InfoRequest r{};
  r.kind = kReqPassword;
  std::memcpy(r.code, newPassword, 12);
  r.code[11] = '\0';
  PostInfoRequest(r);
}

namespace {

constexpr int kBar = static_cast<int>(sizeof(KLINEDATA));
constexpr int kBarKindDayFile = 8;

// The file of a bar kind: the day file (8), one-minute (1), sixty-minute
// (7) or five-minute (4) file.
int BarFileKind(int kind) {
  // The ranges do not overlap. What is left for the five-minute file is 4 to 6 and 15 to 127.
  if (kind >= 8 && kind <= 12) return 8;
  if (kind <= 3 || kind >= 128) return 1;
  if (kind == 7 || kind == 13 || kind == 14) return 7;
  return 4;
}

// Expects a result of BarFileKind; any other number would lead to the one-minute folder.
void BarFilePath(const TMarketData &market, const STKINFO &stock, int fileKind, char *out, size_t size) {
  const char *folder = fileKind == 8 ? "day" : fileKind == 7 ? "min60" : fileKind == 4 ? "min5" : "min1";
  const char *suffix = fileKind == 8 ? ".da2" : fileKind == 7 ? ".hr2" : fileKind == 4 ? ".mi2" : ".m12";
  StockPath(market, stock, folder, suffix, out, size);
}

HANDLE AsHandle(int32_t file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

// When the file was last written, in the market's time and with night
// hours on their session's day.
bool FileMarketTime(int32_t file, const TMarketData &market, CDateTime *out, FILETIME *raw = nullptr) {
  // Windows keeps file times in UTC, hence the conversion to market time. The raw stamp is handed
  // out unconverted so that a caller can put it back. On failure neither output is touched.
  FILETIME ft;
  SYSTEMTIME st;
  if (!GetFileTime(AsHandle(file), nullptr, nullptr, &ft) || !FileTimeToSystemTime(&ft, &st)) return false;
  if (raw) *raw = ft;
  const PackedDateTime gmt = MakePackedDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  CDateTime t;
  t.FromPacked(CReferMgr::Instance()->GmtToMarket(market.marketIndex, gmt));
  *out = CDateTime::ToNightHours(t, market.GetWeekendCutoff(), market.CrossesMidnight(), market.info.closeTime);
  return true;
}

PackedDateTime DateOf(const CDateTime &t) {
  return MakePackedDateTime(static_cast<uint32_t>(t.year), static_cast<uint32_t>(t.month),
                            static_cast<uint32_t>(t.day), 0, 0);
}

// Clears the low 11 bits, which hold the hour from bit 6 up and the minute below it: 23:59 is 23 *
// 64 + 59 = 1531, under 2048.
constexpr PackedDateTime DateOf(PackedDateTime key) { return key & ~0x7FFu; }

// Carries over midnight: 23:59 becomes 00:00 of the next day. An invalid key comes back unchanged.
PackedDateTime NextMinute(PackedDateTime key) {
  if (!IsValidPackedDateTime(key)) return key;
  uint32_t hour = PackedHour(key), minute = PackedMinute(key) + 1;
  if (minute > 59) {
    minute = 0;
    if (++hour > 23) {
      hour = 0;
      PackedDateTimeNextDay(key);
    }
  }
  return DateOf(key) | hour << 6 | minute;
}

PackedDateTime PrevMinute(PackedDateTime key) {
  if (!IsValidPackedDateTime(key)) return key;
  // Signed here, unlike in NextMinute, so that the step below zero can be seen.
  int hour = static_cast<int>(PackedHour(key)), minute = static_cast<int>(PackedMinute(key)) - 1;
  if (minute < 0) {
    minute = 59;
    if (--hour < 0) {
      hour = 23;
      PackedDateTimePrevDay(key);
    }
  }
  return DateOf(key) | static_cast<uint32_t>(hour) << 6 | static_cast<uint32_t>(minute);
}

// The number of bars to keep of a bar file last written on an earlier day:
// the bars of the last day written are fetched again.
int64_t BarsToKeep(int32_t file, int64_t held, bool dayFile) {
  // A day file gives up its last five bars: 100 held keeps 95, and five or fewer keeps none.
  if (dayFile) return held >= 6 ? held - 5 : 0;
  if (held <= 1) return 0;
  // A day has 1440 minutes, so this tail is long enough to reach past the start of the last day.
  const int64_t read = std::min<int64_t>(held, 1444);
  std::vector<KLINEDATA> bars(static_cast<size_t>(read));
  const uint32_t bytes = static_cast<uint32_t>(read * kBar);
  if (FileSeek(file, (held - read) * kBar, FILE_BEGIN) < 0 || FileRead(file, bars.data(), 1, bytes) != bytes)
    return held;  // unreadable: left as it is
  const PackedDateTime lastDay = DateOf(bars.back().time);
  // More than 1440 bars on one date cannot be right for minute bars, so the whole file is given
  // up.
  if (read > 1440 && DateOf(bars[static_cast<size_t>(read - 1 - 1440)].time) == lastDay) return 0;
  int64_t first = read - 1;
  while (first > 0 && DateOf(bars[static_cast<size_t>(first - 1)].time) == lastDay) --first;
  // Turns the place in the tail into one in the file: with 2000 held, 1444 read and 240 bars on
  // the last day, first is 1204 and 2000 - 1444 + 1204 = 1760 are kept.
  return held - read + first;
}

// Run before PrepareBarRequest, which takes the last bar left here as the point to continue from.
// A file written on the market's current day, or one whose time cannot be read, is left alone.
void CutStaleBars(const char *path, const TMarketData &market, bool dayFile) {
  const int32_t file = FileOpen(path, "rb+");
  if (file == -1) return;
  CDateTime written;
  FILETIME stamp;
  if (FileMarketTime(file, market, &written, &stamp) && DateOf(written) < DateOf(market.marketTime)) {
    const int64_t held = FileSize(file) / kBar;
    const int64_t keep = BarsToKeep(file, held, dayFile);
    if (keep < held) FileTruncate(file, keep * kBar);
    // Cutting the file changes its write time. Without the old stamp, PrepareBarRequest would take
    // the file for one written today and ask for nothing.
    SetFileTime(AsHandle(file), nullptr, nullptr, &stamp);
  }
  FileClose(file);
}

bool ReadBar(int32_t file, int64_t at, KLINEDATA *bar) {
  return FileSeek(file, at * kBar, FILE_BEGIN) >= 0 && FileRead(file, bar, 1, kBar) == static_cast<uint32_t>(kBar);
}

}  // namespace

// True means that a request is to be posted. start and end work both ways: they bring in the bar
// kind and the rebuild flag, and take out the limits of the range, where 0 means no limit is
// given. A missing file asks with both at 0.
bool TNormalClnt::PrepareBarRequest(int kind, const STKPTR &key, const char *path, uint32_t &start, uint32_t &end,
                                    int reload) {
  // Both inputs must be saved before the next lines clear them.
  const int barKind = static_cast<int>(start);
  const bool rebuild = end != 0;
  start = end = 0;
  TMarketData *market = key.market < MarketCount ? MarketDataList[key.market] : nullptr;
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return true;
  if (!market) {
    FileClose(file);
    return false;
  }
  CDateTime written;
  const bool dated = FileMarketTime(file, *market, &written);
  if (kind == kReqWeights) {
    FileClose(file);
    if (!dated) return true;
    // Weights written before the open belong to the trading day before.
    if (written.hour * 60 + written.minute < market->info.openTime) {
      // Monday 8:50 with an open at 9:30 steps back to Friday, if that was a trading day. The
      // count bounds the search when no trading day is found.
      for (int i = 0; i < 31; ++i) {
        written.PrevDay();
        if (market->IsTradingDay(written)) break;
      }
    }
    // Weights of the current trading day are kept and nothing is asked; older ones are deleted and
    // fetched anew.
    if (DateOf(written) == DateOf(market->GetTradeDay())) return false;
    DeleteFileA(path);
    return true;
  }
  const int64_t held = FileSize(file) / kBar;
  KLINEDATA first{}, last{};
  const bool read = held > 0 && ReadBar(file, 0, &first) && ReadBar(file, held - 1, &last);
  FileClose(file);
  if (held == 0) return true;
  // A file that has bars but cannot be read asks nothing, while an empty one asks without limits.
  if (!read) return false;
  const bool dayFile = BarFileKind(barKind) == kBarKindDayFile;
  PackedDateTime next = DateOf(last.time);
  PackedDateTimeNextDay(next);
  const PackedDateTime trade = DateOf(market->GetTradeDay());
  const PackedDateTime today = DateOf(market->marketTime);
  // There is a gap when the day after the last bar is still before the trading day: a last bar on
  // the 3rd asks when trading on the 5th, but not on the 4th. A rebuild asks in either case.
  if (rebuild || (next < trade && !reload)) {
    // A file already written today is not asked for again, so a gap the server cannot fill does
    // not cause a request at every call.
    if (!rebuild && (!dated || DateOf(written) >= today)) return false;
    if (dayFile) {
      start = DateOf(last.time);
      PackedDateTimeNextDay(start);
    } else {
      start = NextMinute(last.time);
    }
    return true;
  }
  // Reloading goes the other way: it asks for bars older than the first one held, and stops once
  // the file has MaxRecords.
  if (reload && held < MaxRecords) {
    if (dayFile) {
      end = DateOf(first.time);
      PackedDateTimePrevDay(end);
    } else {
      end = PrevMinute(first.time);
    }
    return true;
  }
  return false;
}

void TNormalClnt::RequestBars(int marketIndex, int stockIndex, int rebuild, int period, int n, int reload,
                              void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  int kind = period;
  // Sixty is tested before five because its multiples pass both tests: 120 gives 7, 15 gives 4 and
  // 7 gives 1.
  if (period == 3) kind = n % 60 == 0 ? 7 : n % 5 == 0 ? 4 : 1;  // the file the loader reads
  if (period == 12) kind = 8;
  const int fileKind = BarFileKind(kind);
  InfoRequest r = MakeRequest(kReqBars, marketIndex, *stock, requester);
  r.parameter = static_cast<uintptr_t>(fileKind);
  // Tested before the cut, so a file whose reply is still due is not shortened.
  if (IsBarRequestPending(r.code, r.market, static_cast<uint8_t>(fileKind))) return;
  char path[300];
  BarFilePath(*market, *stock, fileKind, path, sizeof path);
  CutStaleBars(path, *market, fileKind == kBarKindDayFile);
  uint32_t start = static_cast<uint32_t>(fileKind), end = rebuild ? 1 : 0;
  if (!PrepareBarRequest(kReqBars, STKPTR(stock), path, start, end, reload)) return;
  r.value1 = start;
  r.value2 = end;
  PostInfoRequest(r);
}

void TNormalClnt::RequestWeights(int marketIndex, int stockIndex, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  char path[300];
  StockPath(*market, *stock, "weight", ".wgt", path, sizeof path);
  // For weights nothing is passed in, and both values come back as zero, so they are not copied
  // into the request.
  uint32_t start = 0, end = 0;
  if (!PrepareBarRequest(kReqWeights, STKPTR(stock), path, start, end, 0)) return;
  PostInfoRequest(MakeRequest(kReqWeights, marketIndex, *stock, requester));
}

// The market field carries the routing value here, not a market index. Only the address of list is
// stored, so the list must outlive the request's use of it.
void TNormalClnt::RequestSortData(uint32_t cookie, uint32_t columnCode, uint16_t blockOrCount, uint8_t *list,
                                  void *window, uint16_t routing) {
  InfoRequest r{};
  r.kind = kReqRanking;
  r.parameter = columnCode;
  r.market = routing;
  r.w3 = blockOrCount;
  r.value2 = reinterpret_cast<uintptr_t>(list);
  r.cookie = cookie;
  r.requester = window;
  PostInfoRequest(r);
}

void TNormalClnt::RequestExtNameTable(int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return;
  InfoRequest r{};
  r.kind = kReqExtNameTable;
  r.market = static_cast<uint16_t>(marketIndex);
  PostInfoRequest(r);
}

void TNormalClnt::RequestBondValues(int marketIndex) {
  // On by default, unlike the system messages: only a setting of 0 stops the request.
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableBonds", 1) == 0) return;
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return;
  InfoRequest r{};
  r.kind = kReqBondValues;
  r.mode = 2;
  r.market = static_cast<uint16_t>(marketIndex);
  PostInfoRequest(r);
}
