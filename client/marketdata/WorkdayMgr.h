// Holidays, extra working days (weekend days on which a market trades) and
// the Friday rules of night markets, per market and year, from the calendar
// files; and the mapping between the calendar date of a night-session time
// and the trading date it belongs to. A market is named by its index in the
// market table. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/CDateTime.h"

// The listed days of one market in one year, keyed "MMDD".
class CXDayInfo {
 public:
  virtual ~CXDayInfo() = default;
  // Keys "01" to "12" of the section: comma-separated days of that month.
  void Load(const char *file, const char *section);
  bool Contains(const CDateTime &date) const;

  std::map<std::string, int32_t> days;
};

class CWorkdayMgr {
 public:
  using DayMap = std::map<std::string, CXDayInfo>;
  using FridayMap = std::map<std::string, int32_t>;

  // The one object of the process.
  static CWorkdayMgr *Instance();

  // Each map is emptied first; a missing file leaves its map empty.
  void Load(const char *holidayFile, const char *extraWorkdayFile, const char *fridayFile);
  static void LoadDayFile(const char *file, DayMap &map);
  static void LoadFridayFile(const char *file, FridayMap &map);

  bool FindDay(int marketIndex, const CDateTime &date, const DayMap &map) const;
  bool IsHoliday(int marketIndex, const CDateTime &date) const { return FindDay(marketIndex, date, holidays_); }
  bool IsExtraWorkday(int marketIndex, const CDateTime &date) const {
    return FindDay(marketIndex, date, extraWorkdays_);
  }
  // Not a holiday, and an extra working day or Monday to Friday.
  bool IsTradeDay(int marketIndex, const CDateTime &date) const;
  // hh * 60 + mm + 1440 of the Friday night cut-off; -1 for none, 0 for an
  // index beyond the market count.
  int32_t GetFridayRule(int marketIndex) const;

  // The trading date a calendar date belongs to, and the calendar date on
  // which the night session of a trading date opens; time part 00:00:00.
  CDateTime CalendarToTradeDate(int marketIndex, const CDateTime &date) const;
  CDateTime TradeToCalendarDate(int marketIndex, const CDateTime &date) const;

 private:
  // Markets that open their night session on the trading day itself.
  static bool OpensOnTradeDay(uint16_t marketId);

  DayMap holidays_;
  DayMap extraWorkdays_;
  FridayMap fridayRules_;
};
