// The demo market's calendar: dates as yyyymmdd numbers, the weekends and
// the holidays of its own making (the ones the run tree's "holiday.ini"
// lists), the trading days before and after a date, and the evening on
// which a trading day's night session opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mdserver {

// Days since 1970-01-01 and back.
int DayNumber(uint32_t ymd);
uint32_t DateOfDay(int day);
uint32_t AddDays(uint32_t ymd, int days);
// 0 = Sunday.
int Weekday(uint32_t ymd);

// New Year's Day, the spring festival's week (years 2020-2035), 5 April,
// 1-5 May and 1-7 October.
bool IsDemoHoliday(uint32_t ymd);
bool IsDemoTradingDay(uint32_t ymd);
// The nearest trading day before (after) a date, never the date itself.
uint32_t PrevTradingDay(uint32_t ymd);
uint32_t NextTradingDay(uint32_t ymd);
// The `count` trading days up to and including `last` (itself a trading
// day), oldest first.
std::vector<uint32_t> TradingDaysUpTo(uint32_t last, int count);
// The calendar evening on which the night session of a trading day opens,
// as the terminal maps it with the Friday rule of "FridayEx.ini": the day
// before, or the Friday before a Monday.
uint32_t NightSessionDate(uint32_t tradingDay);

// The calendar files of the run tree: the holidays of the years around
// `today` for the markets' folders, and the Friday rule of the night market.
std::string DemoHolidayIni(const std::vector<std::string> &folders, uint32_t today);
std::string DemoFridayIni(const std::string &nightFolder);

}  // namespace mdserver
