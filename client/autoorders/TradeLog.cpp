/*
 * Keeps the daily trade log of an investor and writes selected program state into it. OpenTradeLog
 * creates the day's file through the TradeLoggerApi function table and keeps the handle in
 * TradeLogHandle, which the write functions pass along with a record code. LogStopOrders and
 * LogAutoStopSettings dump the current stop records and the automatic stop settings, ending with
 * an entry of empty text. PurgeOldTradeLogs removes old day files by the date in their names.
 */
#include "autoorders/TradeLog.h"

#include <strings.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "autoorders/PositionStops.h"
#include "foundation/CTime32.h"
#include "foundation/FileUtil.h"
#include "foundation/PrintfText.h"
#include "foundation/UserPath.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderBinding.h"

// Null while no log is open. OpenTradeLog and CloseTradeLog set it; the write functions only read
// it.
void *TradeLogHandle = nullptr;

namespace {


// A yyyymmdd number as a calendar day; false for no real date.
bool DayOf(long number, std::chrono::sys_days &day) {
  // Splits by decimal places: 20240315 becomes year 2024, month 3, day 15. A number such as
  // 20240230 fails the calendar check, and day is then left unchanged.
  const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(number / 10000)),
                                        std::chrono::month(static_cast<unsigned>(number / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(number % 100))};
  if (number <= 0 || number > 99991231 || !ymd.ok()) return false;
  day = std::chrono::sys_days(ymd);
  return true;
}

// "%u,%u,%u" of an automatic stop setting; a missing number is 0, one too
// large for 32 bits the largest.
void ParseTicks(const char *text, uint32_t ticks[3]) {
  ticks[0] = ticks[1] = ticks[2] = 0;
  const char *p = text;
  // The digit test keeps signs and blanks away from strtoull, which would wrap "-1" to a huge
  // number. Reading stops at the first gap: "5,10" gives 5, 10, 0, and "5,,7" gives 5, 0, 0.
  for (int i = 0; i < 3 && *p >= '0' && *p <= '9'; ++i) {
    const unsigned long long n = std::strtoull(p, const_cast<char **>(&p), 10);
    ticks[i] = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
    if (*p != ',') break;
    ++p;
  }
}

}  // namespace

// Closes the current log first, so after a failure no log is open. It returns 0 without a message
// when the logger is not there or the id is no plain file name, and shows the reason when opening
// itself fails.
int OpenTradeLog(const char *investor, int tradeDate) {
  CloseTradeLog();
  // The zeroed 17th byte terminates an id of 16 or more characters.
  char id[17] = {};
  if (investor) std::strncpy(id, investor, 16);
  if (!TradeLoggerApi.Open || !IsPlainFileName(id)) return 0;
  const std::string folder = std::string(UserPath) + id + "\\";
  // CreateDirectoryA makes one level at a time, so the two calls need this order. Their results
  // are not checked, as the folders usually exist already.
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA((folder + "tradelog\\").c_str(), nullptr);
  const std::string path = folder + "tradelog\\" + std::to_string(tradeDate) + ".phl";
  void *handle = nullptr;
  const int32_t result = TradeLoggerApi.Open(path.c_str(), 1, &handle);
  if (result == 0 && handle) {
    TradeLogHandle = handle;
    return 1;
  }
  char reason[512] = {};
  if (TradeLoggerApi.GetErrorMsg) TradeLoggerApi.GetErrorMsg(result, reason);
  // Ends the text even if the logger filled the whole buffer.
  reason[sizeof reason - 1] = '\0';
  const std::string text = "无法创建日志，" + std::string(reason) + "。\n\n" + path;
  MessageBoxA(nullptr, text.c_str(), "错误", MB_ICONERROR);
  return 0;
}

void CloseTradeLog() {
  if (TradeLogHandle && TradeLoggerApi.Close) TradeLoggerApi.Close(TradeLogHandle);
  TradeLogHandle = nullptr;
}

void PurgeOldTradeLogs(int tradeDate) {
  std::chrono::sys_days today;
  const std::string folder = InvestorFile("tradelog\\");
  if (folder.empty() || !DayOf(tradeDate, today)) return;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "*.phl").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  // Names are gathered first and deleted after the search is closed, so the folder does not change
  // while it is being read. On 20240401 a file of 20240301 goes, since 30 days later is 31 March,
  // while one of 20240302 stays.
  std::vector<std::string> old;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::chrono::sys_days day;
    // A name that is no date is not one of the day files: left alone.
    if (DayOf(std::strtol(found.cFileName, nullptr, 10), day) && day + std::chrono::days(30) < today)
      old.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  for (const std::string &name : old)
    if (IsPlainFileName(name.c_str())) DeleteFileA((folder + name).c_str());
}

void LogDiskFreeSpace() {
  ULARGE_INTEGER available{}, total{}, free{};
  uint64_t bytes = 0;
  if (GetDiskFreeSpaceExA(UserPath, &available, &total, &free)) {
    bytes = available.QuadPart;
  } else {
    DWORD sectors = 0, size = 0, clusters = 0, all = 0;
    if (GetDiskFreeSpaceA(UserPath, &sectors, &size, &clusters, &all))
      bytes = uint64_t{clusters} * sectors * size;
  }
  // Logged in units of 1048576 bytes; if both queries fail the entry says 0M.
  WriteTradeLog(3001, PrintfText("1|%c:|%iM", UserPath[0], static_cast<int>(bytes / 1048576)));
}

void WriteTradeLog(int code, const std::string &text) {
  if (TradeLoggerApi.Log) TradeLoggerApi.Log(TradeLogHandle, code, text.c_str(), 0, 0);
}

void WriteTradeLogData(int code, const std::string &lead, const std::string &second) {
  const char *texts[2] = {lead.c_str(), second.c_str()};
  if (TradeLoggerApi.Logs) TradeLoggerApi.Logs(TradeLogHandle, code, texts, 2, 0, 0);
}

namespace {

// Another row of today's part holds the same list.
bool TodayRowShares(int32_t index, const StopOrderPointer *list) {
  // DateKind 2 marks a row of today's part; the row at index itself does not count.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i)
    if (i != index && PositionList.GetAt(i).Stops == list && PositionList.GetAt(i).DateKind == 2) return true;
  return false;
}

}  // namespace

void LogStopOrders() {
  // Holds the lists already logged, by address, since several rows can point to the same one.
  std::set<const StopOrderPointer *> written;
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    if (!row.Stops || row.Stops->records.empty() || written.count(row.Stops)) continue;
    // A shared list is written once: from its today row, else from its first row.
    if (row.DateKind != 2 && TodayRowShares(i, row.Stops)) continue;
    written.insert(row.Stops);
    for (const StopOrder &r : row.Stops->records)
      WriteTradeLog(3006, PrintfText("%s|%c|%c|%i|%.3f|%.3f|%.3f|%.3f|%i", row.ContractId, row.Direction, row.HedgeFlag,
                                 r.volume, r.stopPrice, r.trailDistance, r.profitPrice, r.trailReference,
                                 static_cast<int>(r.expiryDate)));
  }
  WriteTradeLog(3006, "");
}

void LogAutoStopSettings() {
  const std::string consign = InvestorFile("Consign.ini");
  std::set<std::string> done;
  for (int32_t i = 0; ContractTable && !consign.empty() && i < ContractCount; ++i) {
    const std::string key = ContractSettingKey(ContractTable[i]);
    // Contracts can have the same setting key, and its settings are logged only for the first of
    // them.
    if (!done.insert(key).second) continue;
    for (const char *section : {"AutoBuyStop", "AutoSellStop"}) {
      char value[65] = {};
      GetPrivateProfileStringA(section, key.c_str(), "0,0,0", value, 64, consign.c_str());
      uint32_t ticks[3];
      ParseTicks(value, ticks);
      // The third number is dropped when the first is 0: "0,5,8" is logged as 0, 5, 0, and "0,0,8"
      // is not logged at all.
      if (ticks[0] == 0) ticks[2] = 0;
      if (ticks[0] || ticks[1] || ticks[2])
        WriteTradeLog(3018, PrintfText("%.31s|%c|%u|%u|%u", key.c_str(), section[4] == 'B' ? '2' : '3', ticks[0],
                                   ticks[1], ticks[2]));
    }
  }
  WriteTradeLog(3018, "");
}

