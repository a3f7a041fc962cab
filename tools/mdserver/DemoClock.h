// The demo market's clock. While a session of the demo market is open at
// the market's own time (UTC+8) the clock follows it; otherwise, or when a
// time is asked for, it replays the current trading day from that time
// (10:30 unless told), so that a demo is always inside a session.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "tools/mdserver/DemoMarket.h"

namespace mdserver {

// A calendar date (yyyymmdd, UTC+8) and the seconds since its midnight.
struct DemoInstant {
  uint32_t date = 0;
  int seconds = 0;
};

constexpr int kDefaultReplayMinute = 10 * 60 + 30;

// `replayMinute` < 0: follow the market's time when a session is open.
DemoInstant DemoStartInstant(std::time_t now, int replayMinute, const std::vector<DemoMarketDef> &markets);

// A market's clock at an instant: its trading day, and the date and time
// it writes (a night market writes the morning after against the evening
// its trading day opened, hours 24 to 47).
struct DemoMarketClock {
  uint32_t tradingDay = 0, date = 0;
  int seconds = 0;
  uint32_t Hhmmss() const {
    return static_cast<uint32_t>(seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
  }
  int Minute() const { return seconds / 60; }
};
DemoMarketClock DemoClockOf(const DemoMarketDef &market, DemoInstant at);

// "HH:MM" to minutes of the day; -1 when it is not a time.
int ParseClockText(const char *text);

}  // namespace mdserver
