// The demo market's history, made by one seeded random walk per
// instrument: day bars of the trading days before today, the minutes of
// the last five of them, and today's minutes up to the clock; with the
// day's fixed prices (previous close and settlement, open, limits) that
// the live feed continues from. The same seed gives the same bars.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mdserver/DemoMarket.h"

namespace mdserver {

// A small generator of its own, so that the bars are the same everywhere.
class DemoRandom {
 public:
  explicit DemoRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform();  // [0, 1)
  double Normal();   // mean 0, deviation 1 (a sum of uniforms)
 private:
  uint64_t state_;
};

// One bar or minute: prices in price units; volume and amount of the bar
// alone (not running totals); the time a packed date-time (a day bar's at
// 00:00, a minute's at its end, in calendar form).
struct DemoBar {
  uint32_t time = 0;
  int32_t open = 0, high = 0, low = 0, close = 0;
  double volume = 0, amount = 0;
  uint32_t openInterest = 0;
  int32_t settle = 0;
};

// A dividend and a bonus share: the 36-byte ex-rights record's fields.
struct DemoExRights {
  uint32_t date = 0;      // yyyymmdd
  uint32_t bonus = 0;     // shares per 10 x 10,000
  uint32_t dividend = 0;  // per 10 shares, price units
  uint32_t totalShares = 0, tradableShares = 0;  // 10,000 shares
};

struct DemoSeries {
  std::vector<DemoBar> days;              // before today, oldest first
  std::vector<uint32_t> recentDates;      // the last five of them
  std::vector<std::vector<DemoBar>> recentMinutes;  // their minutes
  std::vector<DemoBar> today;             // the minutes begun so far
  int32_t prevClose = 0, prevSettle = 0, open = 0, limitUp = 0, limitDown = 0;
  uint32_t prevOpenInterest = 0;
  double averageVolume = 0;               // of the last five days
  std::vector<DemoExRights> exRights;
  uint64_t walkState = 0;                 // where the live feed goes on
};

constexpr int kDemoHistoryDays = 520;
// The seed of the demo run's walks.
constexpr uint64_t kDemoSeed = 20240315;
// An index's amount for each unit of its volume (in lots of its shares).
constexpr double kIndexAmountPerVolume = 116;
constexpr int kDemoMinuteDays = 5;

// The packed date-time of a yyyymmdd date and a clock minute (night hours
// allowed: they move to the next calendar day).
uint32_t PackedOf(uint32_t ymd, int minute);

// A day's deviation of an instrument's log price.
double DemoDaySigma(const DemoMarketDef &market, const DemoInstrument &ins);

// The calendar key of the end of a class's trading minute `index`.
uint32_t DemoMinuteKey(const DemoMarketDef &market, const TableClass &cls, uint32_t tradingDay, int index);

// The instrument's series for a trading day, with `begun` of today's
// trading minutes made.
DemoSeries MakeDemoSeries(const DemoMarketDef &market, const DemoInstrument &instrument, uint32_t tradingDay,
                          int begun, uint64_t seed);

// The next price of a live walk from `price` (a tick up, down or none,
// within the limits) for a step of relative deviation `sigma`.
int32_t DemoStep(DemoRandom &random, const DemoInstrument &instrument, int32_t price, int32_t base, int32_t low,
                 int32_t high, double sigma);

}  // namespace mdserver
