/*
 * Works out the trading day, date and time a market shows at an instant, and picks the instant a
 * demo starts from. DemoStartInstant goes through DemoClockOf so that sessions are compared in
 * each market's own hours.
 */
#include "tools/mdserver/DemoClock.h"

#include <cstdio>

#include "tools/mdserver/DemoCalendar.h"

namespace mdserver {
namespace {

constexpr int kEvening = 21 * 3600;  // a night session opens the next trading day

}  // namespace

DemoMarketClock DemoClockOf(const DemoMarketDef &market, DemoInstant at) {
  DemoMarketClock c;
  c.tradingDay = at.date;
  c.date = at.date;
  c.seconds = at.seconds;
  if (!market.night) return c;
  if (at.seconds >= kEvening) {
    c.tradingDay = NextTradingDay(at.date);
  } else {
    // At 10:30 on Monday 20240318 a night market writes the date 20240315 and the hour 34.
    c.date = NightSessionDate(at.date);
    c.seconds += 86400;
  }
  return c;
}

DemoInstant DemoStartInstant(std::time_t now, int replayMinute, const std::vector<DemoMarketDef> &markets) {
  // Shifting by eight hours before gmtime_r gives UTC+8 whatever the host's time zone.
  const std::time_t local = now + 8 * 3600;
  std::tm t{};
  gmtime_r(&local, &t);
  DemoInstant at{static_cast<uint32_t>((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday),
                 t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec};
  if (replayMinute < 0 && IsDemoTradingDay(at.date))
    for (const DemoMarketDef &m : markets) {
      const int minute = DemoClockOf(m, at).Minute();
      for (const TableClass &c : m.classes)
        for (const auto &[start, end] : c.sessions)
          if (minute >= HhmmMinutes(start) && minute < HhmmMinutes(end)) return at;
    }
  if (!IsDemoTradingDay(at.date)) at.date = PrevTradingDay(at.date);
  at.seconds = (replayMinute < 0 ? kDefaultReplayMinute : replayMinute) * 60;
  return at;
}

int ParseClockText(const char *text) {
  int h = -1, m = -1;
  char rest = 0;
  // The %c catches trailing text: "10:30x" makes three conversions instead of two and yields -1.
  if (std::sscanf(text, "%d:%d%c", &h, &m, &rest) != 2 || h < 0 || h > 23 || m < 0 || m > 59) return -1;
  return h * 60 + m;
}

}  // namespace mdserver
