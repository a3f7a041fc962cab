// The demo market's trading day as it goes on: every instrument's history
// and today's minutes and ticks up to the clock, carried on by the feed's
// steps, so that the history the charts ask for and the live quotes agree.
// It answers the requests for today's minute trend and ticks; the feed
// thread moves it while the information server's threads read it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/mdserver/DataDesk.h"
#include "tools/mdserver/DemoClock.h"
#include "tools/mdserver/DemoHistory.h"
#include "tools/mdserver/Frame.h"

namespace mdserver {

constexpr uint8_t kTypeTrend = 10;
constexpr uint8_t kTypeTicks = 11;
constexpr uint8_t kTypeTickHistory = 20;

class DemoToday {
 public:
  DemoToday(std::vector<DemoMarketDef> markets, DemoInstant start, uint64_t seed = kDemoSeed);

  const std::vector<DemoMarketDef> &Markets() const { return markets_; }
  // A market's clock, `elapsedMs` after the start.
  DemoMarketClock ClockOf(size_t market, uint32_t elapsedMs = 0) const;

  // The history into the desk: day, 1-, 5- and 60-minute bars, the days of
  // minute trend, the ex-rights records.
  void AddHistory(DataDesk &desk) const;
  // The answer to a request for today's trend or ticks; none for others.
  std::vector<std::string> Answer(const Frame &request) const;

  // The records of one feed step at `elapsedMs` for the subscribed
  // instruments: a day's fixed prices first for each one new in `fixedSent`,
  // then a quote each.
  std::string Step(uint32_t elapsedMs, const std::vector<std::pair<uint16_t, uint16_t>> &keys,
                   std::vector<std::pair<uint16_t, uint16_t>> &fixedSent);
  // The clock records of every market at `elapsedMs`, and their status.
  std::string ClockRecords(uint32_t elapsedMs) const;
  std::string StatusRecords(uint32_t elapsedMs) const;
  // The ranking desk's values: each instrument's price against its price
  // five minutes before.
  void Rank(DataDesk &desk) const;

  // The next quote of an instrument trades at this price (in shown units,
  // kept on the tick and within the limits); false for an unknown code.
  bool Steer(const std::string &code, double price);
  // From now on the instrument (by its code or its trading code) trades at
  // every feed step one tick lower, its last, bid and ask with it, until
  // its ask stands below `price` (in shown units); then it holds there.
  // False for an unknown code or a price out of range.
  bool Lower(const std::string &code, double price);

  // What a test reads: an instrument's series (null when unknown).
  const DemoSeries *Series(uint16_t marketId, const std::string &code) const;

 private:
  struct Tick {
    uint32_t time;  // packed tick time, night hours
    uint8_t direction;
    int32_t price;
    double volume;  // running total
    uint32_t openInterest;
    float amount;
  };
  struct Live {
    DemoSeries series;
    DemoRandom random{1};
    int32_t last = 0, high = 0, low = 0;
    double volume = 0, amount = 0, lastVolume = 0;
    uint32_t openInterest = 0;
    std::vector<Tick> ticks;
    int32_t steer = 0;  // 0: none
    int32_t below = 0;  // Lower's price in units; 0: none
  };
  Live *Find(uint16_t marketId, const std::string &code);
  const Live *Find(uint16_t marketId, const std::string &code) const;
  void Trade(size_t market, size_t index, const DemoMarketClock &clock, bool force);
  void AddTick(size_t market, Live &live, const DemoMarketClock &clock, uint8_t direction);
  std::string QuoteRecord(size_t market, size_t index, const DemoMarketClock &clock) const;
  std::string FixedRecord(size_t market, size_t index) const;
  std::vector<std::string> Trend(const Frame &request) const;
  std::vector<std::string> Ticks(const Frame &request, bool history) const;

  const std::vector<DemoMarketDef> markets_;
  const DemoInstant start_;
  std::vector<DemoMarketClock> startClocks_;
  mutable std::mutex mutex_;
  std::vector<std::vector<Live>> live_;
};

}  // namespace mdserver
