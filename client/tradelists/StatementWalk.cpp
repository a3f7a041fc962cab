// The walk over the trade days of a report's range (see SettleStatements.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/WorkdayMgr.h"
#include "platform/vcl/DateTime.h"
#include "platform/win/WinWindow.h"
#include "shared/TraderInterface.h"
#include "tradelists/SettleStatements.h"
#include "tradelists/SettleStore.h"
#include "tradelists/StatementText.h"
#include "tradelists/StatementWords.h"
#include "trading/TraderApi.h"

char StatementWalkDate[16] = {};
int32_t StatementWalkCount = 0;

namespace {

constexpr uint16_t kCalendarMarket = 2000;
// A range longer than a century is no report's: the walk ends at once.
constexpr int32_t kMaxRangeDays = 36600;
constexpr const char kWorkFile[] = "temp";

// A "yyyymmdd" text of a real date, as a day count of the calendar.
bool ReadDate(const char *text, TDateTime &date) {
  if (!text || std::strlen(text) != 8) return false;
  for (int i = 0; i < 8; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  int y = 0, m = 0, d = 0;
  std::sscanf(text, "%4d%2d%2d", &y, &m, &d);
  return TryEncodeDate(y, m, d, date);
}

bool DateBefore(const CDateTime &a, const CDateTime &b) {
  return CDateTime(a.year, a.month, a.day) < CDateTime(b.year, b.month, b.day);
}

void Investor(char (&investor)[16]) {
  std::memset(investor, 0, sizeof investor);
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, investor, nullptr);
  investor[15] = '\0';
}

int AskForStatement(const char *date) {
  return TraderApi.QuerySettlementInfo ? TraderApi.QuerySettlementInfo(date, 1, 0) : trader::kNotInitialised;
}

// The plug-in's statement file: a plain name of the program folder, as
// such or after ".\"; null for any other path.
const char *StatementFileName(const char *path) {
  if (!path) return nullptr;
  if ((path[0] == '.') && (path[1] == '\\' || path[1] == '/')) path += 2;
  return IsPlainFileName(path) ? path : nullptr;
}

}  // namespace

int32_t SettleStatements::TradeSystemNumber() {
  char name[12] = {};
  return TraderApi.GetShortNameOfTradeSystem ? TraderApi.GetShortNameOfTradeSystem(name) : 0;
}

bool SettleStatements::NextMissingStatementDate(char *walkDate) {
  // Calendar days counted back from RangeEnd, so that no clock change
  // (summer time) moves a step.
  TDateTime end = 0;
  if (std::strcmp(walkDate, RangeEnd) != 0 && ReadDate(RangeEnd, end) && RangeDays <= kMaxRangeDays) {
    const int marketIndex = GetMarketIndex(kCalendarMarket);
    for (;;) {
      const int32_t n = ++StatementWalkCount;
      const int64_t back = static_cast<int64_t>(RangeDays) - n;
      if (back < 0) break;  // past RangeEnd
      int y = 0, m = 0, d = 0;
      DecodeDate(end - static_cast<double>(back), y, m, d);
      const CDateTime candidate(y, m, d);
      if (!DateBefore(candidate, CurrentTradeDay)) break;
      if (CWorkdayMgr::Instance()->IsTradeDay(marketIndex, candidate)) {
        std::snprintf(walkDate, 16, "%04d%02d%02d", candidate.year, candidate.month, candidate.day);
        return true;
      }
    }
  }
  StatementWalkCount = 0;
  walkDate[0] = '\0';
  return false;
}

bool SettleStatements::RestoreFromStore(const char *investor, char *workFile) {
  std::string store;
  if (!SettleStorePath(investor, StatementWalkDate, store)) return false;
  switch (ExpandStatementCache(store.c_str(), workFile)) {
    case StoreRead::kRestored:
      return true;
    case StoreRead::kMissing:
      return false;
    case StoreRead::kDamaged:
      break;
  }
  // Kept aside for a look, and the day asked for again as a missing one.
  const std::string aside = SetAsideStoreFile(store.c_str());
  ShowStatementStatus(std::string("已存的") + StatementWalkDate + "结算单已损坏" +
                      (aside.empty() ? "" : "（已另存为" + aside + "）") + "，重新查询该日结算单。");
  return false;
}

bool SettleStatements::StartStatementWalk(int *queryResult) {
  if (queryResult) *queryResult = 0;
  StatementWalkDate[0] = '\0';
  StatementWalkCount = 0;
  char investor[16];
  Investor(investor);
  std::string folder;
  if (SettleFolder(investor, folder)) MakeDirPath(folder.c_str());
  if (!NextMissingStatementDate(StatementWalkDate)) return false;
  char work[16] = {};
  std::strcpy(work, kWorkFile);
  if (RestoreFromStore(investor, work)) {
    OnSettlementReceived(work);
  } else {
    const int r = AskForStatement(StatementWalkDate);
    if (queryResult) *queryResult = r;
  }
  return true;
}

int SettleStatements::OnSettlementReceived(char *statementPath) {
  if (!statementPath) return 0;
  for (;;) {
    char investor[16];
    Investor(investor);
    const int32_t tradeSystem = TradeSystemNumber();
    const char *file = StatementFileName(statementPath);
    if (Contains(statementPath, statement_words::kNotPublished) ||
        Contains(statementPath, statement_words::kNotGenerated) || !file) {
      // No statement that day (or none we may read): nothing is parsed or
      // stored, and the work file takes over from here.
      std::strcpy(statementPath, kWorkFile);
    } else {
      if (!StatementWalkDate[0]) std::snprintf(StatementWalkDate, sizeof StatementWalkDate, "%s", RangeStart);
      ParseStatement(tradeSystem, file);
      std::string store;
      if (SettleStorePath(investor, StatementWalkDate, store) && !StoreFileExists(store.c_str()))
        CompressToStatementCache(file, store.c_str());
    }
    if (!NextMissingStatementDate(StatementWalkDate)) {
      StatementWalkDate[0] = '\0';
      if (StatementWindow()) PostMessageA(StatementWindow(), WM_STATEMENTS_READY, 0, 0);
      return 0;
    }
    if (!IsWindow(StatementWindow())) return 0;
    if (!RestoreFromStore(investor, statementPath)) {
      const int r = AskForStatement(StatementWalkDate);
      if (r != 0) StatementRequestFailed(r);
      return r;
    }
  }
}

void SettleStatements::ParseStatement(int32_t tradeSystem, const char *path) {
  switch (tradeSystem) {
    case 0:
      ParseStatementFullWidth(path);
      break;
    case 1:
      ParseStatementPlain(path);
      break;
    default:
      ParseStatementPipe(path);
      break;
  }
}
