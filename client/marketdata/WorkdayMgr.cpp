/*
 * Turns calendar ini files into lookup maps and uses them to decide on which days a market trades
 * and to which trading date a night session belongs. Load fills the maps for holidays, extra
 * working days and Friday cut-offs; until it has run, no day is listed and plain Monday to Friday
 * counts as trading. The day queries meet in FindDay, which picks one market's year by section
 * name and then asks that year for the day. The two date conversions don't consult the day lists:
 * they use the market's closing time, the Friday rule and a user setting that is read again while
 * the program runs.
 */
#include "marketdata/WorkdayMgr.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/ConfigureMgr.h"
#include "foundation/QuotedList.h"
#include "foundation/SettingRecheck.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr const char *kUserSettingFile = "..\\cfg\\usersetting.ini";

// A day as a decimal number; what is no number reads as 0 and never matches.
int32_t DayNumber(const std::string &item) {
  // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
  // good number. The limit of four digits also keeps the day key short: at worst "12-9999", which
  // fits the 16 bytes in CXDayInfo::Load.
  errno = 0;
  long value = std::strtol(item.c_str(), nullptr, 10);
  if (errno == ERANGE || value > 9999 || value < -9999) return 0;
  return static_cast<int32_t>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tries the exact key first and walks the whole map only when that fails. If several keys differ
// only in case, the first in map order wins. The pointer refers into the map, so it must not be
// kept across a reload, which clears the map.
template <class Map>
const typename Map::mapped_type *FindNoCase(const Map &map, const std::string &key) {
  auto it = map.find(key);
  if (it != map.end()) return &it->second;
  for (const auto &entry : map)
    if (SameTextNoCase(entry.first.c_str(), key.c_str())) return &entry.second;
  return nullptr;
}

}  // namespace

// Adds to the days already held and does not clear them; LoadDayFile passes a fresh object for
// each section.
void CXDayInfo::Load(const char *file, const char *section) {
  for (int month = 1; month <= 12; ++month) {
    char key[8];
    std::snprintf(key, sizeof(key), "%02d", month);
    char value[1024];
    GetPrivateProfileStringA(section, key, "", value, sizeof(value), file);
    if (!value[0]) continue;
    std::vector<std::string> items;
    SplitQuotedList(value, ",", items);
    for (const std::string &item : items) {
      int32_t d = DayNumber(item);
      // In month 3 the item "8" gives "0308", the same form Contains builds from a date. An
      // unreadable item gives "0300", which no real date produces, and a repeated day lands on the
      // same key.
      char dayKey[16];
      std::snprintf(dayKey, sizeof(dayKey), "%02d%02d", month, d);
      days[dayKey] = d;
    }
  }
}

// The year is not compared here; FindDay has already chosen the section of the date's year.
bool CXDayInfo::Contains(const CDateTime &date) const {
  char key[32];
  std::snprintf(key, sizeof(key), "%02d%02d", date.month, date.day);
  return days.count(key) != 0;
}

CWorkdayMgr *CWorkdayMgr::Instance() {
  static CWorkdayMgr manager;
  return &manager;
}

void CWorkdayMgr::Load(const char *holidayFile, const char *extraWorkdayFile, const char *fridayFile) {
  LoadDayFile(holidayFile, holidays_);
  LoadDayFile(extraWorkdayFile, extraWorkdays_);
  LoadFridayFile(fridayFile, fridayRules_);
}

void CWorkdayMgr::LoadDayFile(const char *file, DayMap &map) {
  map.clear();
  for (const std::string &section : ConfigureMgr::Instance()->ReadSectionNames(file)) {
    CXDayInfo info;
    info.Load(file, section.c_str());
    map[section] = std::move(info);
  }
}

void CWorkdayMgr::LoadFridayFile(const char *file, FridayMap &map) {
  map.clear();
  for (const std::string &section : ConfigureMgr::Instance()->ReadSectionNames(file)) {
    int32_t flag = static_cast<int32_t>(GetPrivateProfileIntA(section.c_str(), "Flag", 0, file));
    // The call returns an unsigned number, so the cast brings the default back to -1 and a section
    // without Value gets no rule.
    int32_t value = static_cast<int32_t>(GetPrivateProfileIntA(section.c_str(), "Value", -1, file));
    if (flag == 0 || value < 0) continue;
    // Value is read as hhmm and placed on the following day: 230 becomes 2 * 60 + 30 + 1440 =
    // 1590. Stored rules are therefore at least 1440 and can't be mistaken for the -1 of
    // GetFridayRule.
    map[section] = value / 100 * 60 + value % 100 + 1440;
  }
}

// Sections are named by market folder and year, such as "SQ-2010", and matched without regard to
// case. A bad index or a year with no section reads as not listed.
bool CWorkdayMgr::FindDay(int marketIndex, const CDateTime &date, const DayMap &map) const {
  if (marketIndex < 0 || marketIndex >= MarketCount) return false;
  char key[48];
  std::snprintf(key, sizeof(key), "%s-%04d", MarketInfo[marketIndex].folder, date.year);
  const CXDayInfo *info = FindNoCase(map, key);
  return info && info->Contains(date);
}

// The holiday list wins: a Saturday listed as an extra working day trades, unless it is listed as
// a holiday too.
bool CWorkdayMgr::IsTradeDay(int marketIndex, const CDateTime &date) const {
  if (IsHoliday(marketIndex, date)) return false;
  return IsExtraWorkday(marketIndex, date) || !date.IsWeekend();
}

int32_t CWorkdayMgr::GetFridayRule(int marketIndex) const {
  if (marketIndex < 0 || marketIndex >= MarketCount) return 0;
  const int32_t *rule = FindNoCase(fridayRules_, MarketInfo[marketIndex].folder);
  return rule ? *rule : -1;
}

namespace {

// Whether the list names the market id as a whole run of digits, whatever
// separates the list: market 500 is not listed by "5001", but "5001;5002"
// and "[5001]" list 5001.
bool ListsMarketId(const char *value, uint16_t marketId) {
  char id[8];
  int idLength = std::snprintf(id, sizeof(id), "%u", marketId);
  for (const char *p = value; *p;) {
    if (!IsDigit(*p)) {
      ++p;
      continue;
    }
    const char *run = p;
    while (IsDigit(*p)) ++p;
    // Length and digits must both agree, so a run with leading zeros such as "0500" does not list
    // 500.
    if (p - run == idLength && std::memcmp(run, id, idLength) == 0) return true;
  }
  return false;
}

}  // namespace

bool CWorkdayMgr::OpensOnTradeDay(uint16_t marketId) {
  // The user may change it while the program runs, but every intraday tick
  // asks: the answers are kept, and the setting read again once a second.
  // Any thread may ask.
  static std::mutex lock;
  static SettingRecheck recheck;
  static char kept[256];
  static int8_t answers[65536];  // by market id: -1 not asked yet
  std::lock_guard<std::mutex> guard(lock);
  if (recheck.Due()) {
    GetPrivateProfileStringA("MktID", "OpenDayAsTradeDay", "", kept, sizeof(kept), kUserSettingFile);
    // Filling bytes with -1 works because each answer is a single byte. It drops the answers drawn
    // from the previous text, and each id is then searched for again when it is next asked.
    std::memset(answers, -1, sizeof answers);
  }
  int8_t &answer = answers[marketId];
  if (answer < 0) answer = ListsMarketId(kept, marketId) ? 1 : 0;
  return answer != 0;
}

// With a Friday rule and a market that is not listed in the setting, Friday 5 March 2010 moves one
// day and then two more to Monday 8; Saturday 6 moves one and one to the same Monday. An index out
// of range returns the date with its time untouched.
CDateTime CWorkdayMgr::CalendarToTradeDate(int marketIndex, const CDateTime &date) const {
  if (marketIndex < 0 || marketIndex >= MarketCount) return date;
  CDateTime result = date;
  result.ClearTime();
  const MKTINFO &info = MarketInfo[marketIndex];
  if (info.closeTime < 1440) return result;
  // The evening session belongs to the next day, unless the market says otherwise.
  if (!OpensOnTradeDay(info.id)) result.NextDay();
  // The weekday comes from the date passed in, not from the result, which may already have moved a
  // day.
  int weekday = date.Weekday();
  bool hasFridayRule = GetFridayRule(marketIndex) >= 0;
  if (weekday == 5 && hasFridayRule) {
    result.NextDay();
    result.NextDay();
  } else if (weekday == 6 && hasFridayRule) {
    result.NextDay();
  }
  return result;
}

// The way back under the same conditions: Monday 8 March 2010 steps back one day and then two to
// Friday 5, and Sunday 7 reaches Friday too. Saturday does not survive a round trip, since it maps
// to Monday and Monday maps to Friday.
CDateTime CWorkdayMgr::TradeToCalendarDate(int marketIndex, const CDateTime &date) const {
  if (marketIndex < 0 || marketIndex >= MarketCount) return date;
  CDateTime result = date;
  result.ClearTime();
  const MKTINFO &info = MarketInfo[marketIndex];
  if (info.closeTime < 1440) return result;
  if (!OpensOnTradeDay(info.id)) result.PrevDay();
  int weekday = date.Weekday();
  bool hasFridayRule = GetFridayRule(marketIndex) >= 0;
  if (weekday == 1 && hasFridayRule) {
    result.PrevDay();
    result.PrevDay();
  } else if (weekday == 0 && hasFridayRule) {
    result.PrevDay();
  }
  return result;
}
