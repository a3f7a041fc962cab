/*
 * Does date arithmetic on yyyymmdd numbers by turning them into day counts and back with
 * std::chrono. The weekday, the holiday test, the search for neighbouring trading days and the
 * holiday text all build on that pair of conversions. The functions share no changing state, only
 * the constant table of festival dates.
 */
#include "tools/mdserver/DemoCalendar.h"

#include <chrono>
#include <cstdio>

namespace mdserver {
namespace {

// The first day of the spring festival's week, by year from 2020.
constexpr uint32_t kSpringFestival[] = {124,  211,  131,  121,  210,  128,  216,  205,
                                        126,  213,  203,  123,  211,  131,  219,  208};

}  // namespace

// 20240315 splits into 2024, 3 and 15 and gives 19797. A day past the end of its month, up to 31,
// carries over, so 31 April counts as 1 May; DemoHolidayIni relies on this to spot such dates.
int DayNumber(uint32_t ymd) {
  using namespace std::chrono;
  const year_month_day d{year(static_cast<int>(ymd / 10000)), month(ymd / 100 % 100), day(ymd % 100)};
  return static_cast<int>(sys_days(d).time_since_epoch().count());
}

uint32_t DateOfDay(int n) {
  using namespace std::chrono;
  const year_month_day d{sys_days(days(n))};
  return static_cast<uint32_t>(static_cast<int>(d.year())) * 10000 + static_cast<unsigned>(d.month()) * 100 +
         static_cast<unsigned>(d.day());
}

uint32_t AddDays(uint32_t ymd, int days) { return DateOfDay(DayNumber(ymd) + days); }

// The second remainder keeps days before 1970 in range: day -5 gives -1, then 6, a Saturday.
int Weekday(uint32_t ymd) { return ((DayNumber(ymd) + 4) % 7 + 7) % 7; }  // 1970-01-01 was a Thursday

bool IsDemoHoliday(uint32_t ymd) {
  const uint32_t year = ymd / 10000, md = ymd % 10000;
  if (md == 101 || md == 405 || (md >= 501 && md <= 505) || (md >= 1001 && md <= 1007)) return true;
  if (year < 2020 || year >= 2020 + std::size(kSpringFestival)) return false;
  // For 2024 the entry 210 makes 20240210, and the week runs to 20240216. Comparing day numbers
  // lets a week cross the end of a month, as one starting on 31 January does.
  const int first = DayNumber(year * 10000 + kSpringFestival[year - 2020]);
  const int day = DayNumber(ymd);
  return day >= first && day < first + 7;
}

bool IsDemoTradingDay(uint32_t ymd) {
  const int w = Weekday(ymd);
  return w != 0 && w != 6 && !IsDemoHoliday(ymd);
}

// From 20240219 this steps back over a weekend and the festival week and stops at 20240209.
uint32_t PrevTradingDay(uint32_t ymd) {
  do ymd = AddDays(ymd, -1);
  while (!IsDemoTradingDay(ymd));
  return ymd;
}

uint32_t NextTradingDay(uint32_t ymd) {
  do ymd = AddDays(ymd, 1);
  while (!IsDemoTradingDay(ymd));
  return ymd;
}

std::vector<uint32_t> TradingDaysUpTo(uint32_t last, int count) {
  std::vector<uint32_t> days(static_cast<size_t>(count > 0 ? count : 0));
  for (size_t i = days.size(); i-- > 0;) {
    days[i] = last;
    last = PrevTradingDay(last);
  }
  return days;
}

uint32_t NightSessionDate(uint32_t tradingDay) { return AddDays(tradingDay, Weekday(tradingDay) == 1 ? -3 : -1); }

std::string DemoHolidayIni(const std::vector<std::string> &folders, uint32_t today) {
  std::string ini;
  const uint32_t thisYear = today / 10000;
  for (const std::string &folder : folders)
    for (uint32_t year = thisYear - 3; year <= thisYear + 1; ++year) {
      ini += "[" + folder + "-" + std::to_string(year) + "]\r\n";
      for (uint32_t month = 1; month <= 12; ++month) {
        std::string days;
        for (uint32_t day = 1; day <= 31; ++day) {
          const uint32_t ymd = year * 10000 + month * 100 + day;
          // A date that does not come back unchanged is one its month lacks, so only real days
          // reach the holiday test.
          if (DateOfDay(DayNumber(ymd)) == ymd && IsDemoHoliday(ymd)) days += (days.empty() ? "" : ",") + std::to_string(day);
        }
        if (days.empty()) continue;
        char key[8];
        std::snprintf(key, sizeof key, "%02u", month);
        ini += std::string(key) + "=" + days + "\r\n";
      }
    }
  return ini;
}

// Friday's night session (to 01:00) belongs to Monday's trading day.
std::string DemoFridayIni(const std::string &nightFolder) { return "[" + nightFolder + "]\r\nFlag=1\r\nValue=100\r\n"; }

}  // namespace mdserver
