// The demo market's history and clock: bars a chart can draw, consistent
// from day to minute and with the live feed, the same for the same seed;
// the replay clock inside a session; a steered price.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/mdserver/DemoCalendar.h"
#include "tools/mdserver/DemoData.h"
#include "tools/mdserver/DemoOptions.h"
#include "tools/mdserver/DemoToday.h"

namespace {

using namespace mdserver;

constexpr uint32_t kTradingDay = 20260316;  // a Monday: its night session opened on Friday

std::time_t Utc8(uint32_t ymd, int hour, int minute) {
  return static_cast<std::time_t>(DayNumber(ymd)) * 86400 + (hour - 8) * 3600 + minute * 60;
}

DemoToday At(int hour, int minute, uint64_t seed = 7) {
  return DemoToday(DemoMarkets(kTradingDay), DemoInstant{kTradingDay, hour * 3600 + minute * 60}, seed);
}

template <typename T>
T At(const std::string &bytes, size_t offset) {
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

TEST(DemoHistory, BarsHoldTogetherFromYearsOfDaysToTodaysMinutes) {
  const DemoToday today = At(10, 30);
  size_t instruments = 0;
  for (const DemoMarketDef &m : today.Markets())
    for (const DemoInstrument &ins : m.instruments) {
      ++instruments;
      SCOPED_TRACE(ins.code);
      const DemoSeries &s = *today.Series(m.id, ins.code);
      ASSERT_GE(s.days.size(), 500u);
      uint32_t previous = 0;
      for (const DemoBar &b : s.days) {
        ASSERT_GT(b.time, previous);  // ascending, one bar a trading day
        previous = b.time;
        const uint32_t ymd = (b.time >> 20) * 10000 + (b.time >> 16 & 15) * 100 + (b.time >> 11 & 31);
        ASSERT_TRUE(IsDemoTradingDay(ymd)) << ymd;
        ASSERT_GE(b.high, std::max(b.open, b.close));
        ASSERT_LE(b.low, std::min(b.open, b.close));
        ASSERT_GT(b.low, 0);
        ASSERT_GT(b.volume, 0);
        ASSERT_EQ(b.close % ins.tick, 0);
      }
      // The last five days agree with their minutes.
      ASSERT_EQ(s.recentMinutes.size(), 5u);
      for (size_t k = 0; k < 5; ++k) {
        const DemoBar &day = s.days[s.days.size() - 5 + k];
        const std::vector<DemoBar> &minutes = s.recentMinutes[k];
        ASSERT_EQ(static_cast<int>(minutes.size()), ClassMinutesPerDay(m.classes[ins.cls]));
        EXPECT_EQ(day.open, minutes.front().open);
        EXPECT_EQ(day.close, minutes.back().close);
        double volume = 0;
        int32_t high = 0, low = INT32_MAX;
        for (const DemoBar &b : minutes) {
          ASSERT_GE(b.high, std::max(b.open, b.close));
          ASSERT_LE(b.low, std::min(b.open, b.close));
          volume += b.volume;
          high = std::max(high, b.high);
          low = std::min(low, b.low);
        }
        EXPECT_EQ(day.high, high);
        EXPECT_EQ(day.low, low);
        EXPECT_DOUBLE_EQ(day.volume, volume);
      }
      // Today begins where yesterday ended and opens at the day's open.
      EXPECT_EQ(s.prevClose, s.days.back().close);
      ASSERT_FALSE(s.today.empty());
      EXPECT_EQ(s.today.front().open, s.open);
      if (!ins.isIndex) {
        EXPECT_LT(s.limitDown, s.open);
        EXPECT_GT(s.limitUp, s.open);
      }
    }
  EXPECT_GE(instruments, 40u);
}

TEST(DemoHistory, TheSameSeedGivesTheSameBytes) {
  auto bytes = [](uint64_t seed) {
    const DemoToday today = At(10, 30, seed);
    DataDesk desk(DemoUniverse(today.Markets()));
    today.AddHistory(desk);
    std::string all;
    for (uint8_t kind : {8, 1}) {
      Frame request;
      request.type = kTypeBars;
      request.body = std::string(1, static_cast<char>(kind));
      PutU16(request.body, 2100);
      request.body += std::string("cu888") + std::string(16, '\0');
      PutU32(request.body, 100000);
      request.body.resize(40, '\0');
      for (const std::string &f : desk.Answer(request)) all += f;
    }
    return all;
  };
  const std::string first = bytes(7);
  EXPECT_GT(first.size(), 500u * 46);
  EXPECT_EQ(first, bytes(7));
  EXPECT_NE(first, bytes(8));
}

TEST(DemoHistory, TheTrendOfTodayRunsFromTheOpenToTheClockAndGoesOnLive) {
  DemoToday today = At(10, 30);
  Frame request;
  request.type = kTypeTrend;
  request.body = std::string("\xE8\x03", 2) + "600010";
  request.body.resize(26, '\0');
  std::string records;
  std::vector<std::string> frames = today.Answer(request);
  ASSERT_FALSE(frames.empty());
  for (size_t f = 0; f < frames.size(); ++f) records += frames[f].substr(10 + 26 + (f == 0 ? 24 : 0));
  // Record 0 is the open; then one a minute from 09:30 to 10:30, running totals.
  ASSERT_EQ(records.size(), 62u * 44);
  const DemoSeries &s = *today.Series(1000, "600010");
  EXPECT_EQ(At<int32_t>(records, 0), s.open);
  EXPECT_EQ(At<int32_t>(records, 44 + 24), s.open);  // the first minute's open
  EXPECT_GT(At<double>(records, 61 * 44 + 8), At<double>(records, 60 * 44 + 8));
  EXPECT_EQ(At<int32_t>(frames[0], 10 + 26), s.prevClose);

  // The feed goes on from the last minute: no jump at the first quote.
  std::vector<std::pair<uint16_t, uint16_t>> sent;
  const std::string step = today.Step(250, {{1000, 0}}, sent);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_GT(step.size(), 73u);
  EXPECT_EQ(step[0] & 0x3F, 11);  // the day's fixed prices first
  EXPECT_EQ(At<int32_t>(step, 2 + 2), s.prevClose);
  const size_t quote = 2 + (At<uint16_t>(step, 0) >> 6);
  ASSERT_EQ(step[quote] & 0x3F, 2);
  const int32_t last = At<int32_t>(step, quote + 2 + 14);
  EXPECT_LE(std::abs(last - At<int32_t>(records, 61 * 44)), 4 * 1);
  EXPECT_EQ(At<uint32_t>(step, quote + 2 + 2), 103000u);
}

TEST(DemoHistory, TheNightMarketWritesItsMorningAgainstTheEveningItOpened) {
  const DemoToday today = At(10, 30);
  const std::vector<DemoMarketDef> &markets = today.Markets();
  for (size_t m = 0; m < markets.size(); ++m) {
    const DemoMarketClock c = today.ClockOf(m, 2000);
    EXPECT_EQ(c.tradingDay, kTradingDay);
    if (markets[m].night) {
      EXPECT_EQ(c.date, 20260313u);  // Friday
      EXPECT_EQ(c.Hhmmss(), 343002u);
      // From 21:00 on Friday through the morning's break to the clock.
      const DemoSeries &s = *today.Series(markets[m].id, markets[m].instruments[0].code);
      EXPECT_EQ(s.today.size(), 240u + 75 + 1);
      EXPECT_EQ(s.today.front().time, PackedOf(20260313, 21 * 60 + 1));
      EXPECT_EQ(s.today[239].time, PackedOf(20260314, 60));
      EXPECT_EQ(s.today[240].time, PackedOf(kTradingDay, 9 * 60 + 1));
    } else {
      EXPECT_EQ(c.date, kTradingDay);
      EXPECT_EQ(c.Hhmmss(), 103002u);
    }
  }
}

TEST(DemoHistory, TheClockReplaysTheTradingDayOutsideTheSessions) {
  const std::vector<DemoMarketDef> markets = DemoMarkets(kTradingDay);
  struct Case {
    std::time_t now;
    int replay;
    uint32_t date;
    int seconds;
  } cases[] = {
      {Utc8(kTradingDay, 10, 5), -1, kTradingDay, 10 * 3600 + 5 * 60},  // in session: the market's own time
      {Utc8(kTradingDay, 21, 40), -1, kTradingDay, 21 * 3600 + 40 * 60},  // the night session
      {Utc8(kTradingDay, 12, 0), -1, kTradingDay, 10 * 3600 + 30 * 60},  // lunch: the replay
      {Utc8(kTradingDay, 10, 5), 14 * 60, kTradingDay, 14 * 3600},       // asked for
      {Utc8(20260315, 10, 5), -1, 20260313, 10 * 3600 + 30 * 60},        // Sunday: Friday
      {Utc8(20261001, 10, 5), -1, 20260930, 10 * 3600 + 30 * 60},        // a holiday
  };
  for (const Case &c : cases) {
    const DemoInstant at = DemoStartInstant(c.now, c.replay, markets);
    EXPECT_EQ(at.date, c.date);
    EXPECT_EQ(at.seconds, c.seconds);
  }
  EXPECT_EQ(ParseClockText("09:45"), 585);
  for (const char *bad : {"9", "24:00", "10:60", "10:30x", ""}) EXPECT_EQ(ParseClockText(bad), -1) << bad;
}

TEST(DemoHistory, AControlLineSteersAPriceToItsNextQuote) {
  DemoToday today = At(10, 30);
  const DemoSeries &s = *today.Series(1000, "600018");
  const double target = (s.limitUp - 3) / 100.0;
  EXPECT_EQ(DemoControlAnswer(today, "price 600018 " + std::to_string(target)), "ok");
  EXPECT_NE(DemoControlAnswer(today, "price 999999 1.00"), "ok");
  EXPECT_NE(DemoControlAnswer(today, "price 600018 abc"), "ok");
  EXPECT_NE(DemoControlAnswer(today, "buy 600018 1.00"), "ok");
  std::vector<std::pair<uint16_t, uint16_t>> sent = {{1000, 1}};
  const std::string step = today.Step(250, {{1000, 1}}, sent);
  ASSERT_GE(step.size(), 149u);
  EXPECT_EQ(At<int32_t>(step, 2 + 14), s.limitUp - 3);
  // Beyond the limit it stops at the limit.
  EXPECT_EQ(DemoControlAnswer(today, "price 600018 9999"), "ok");
  const std::string next = today.Step(500, {{1000, 1}}, sent);
  EXPECT_EQ(At<int32_t>(next, 2 + 14), s.limitUp);
}

// "lower": by the trading code, one tick a quote (last, bid and ask) until
// the ask is below the price, then held there, never by the walk's chance.
TEST(DemoHistory, AControlLineLowersAFutureOneTickAQuoteBelowAPrice) {
  DemoToday today = At(10, 30);
  const std::vector<DemoMarketDef> &markets = today.Markets();
  const DemoMarketDef *futures = nullptr;
  for (const DemoMarketDef &m : markets)
    if (m.kind == 1 && !futures) futures = &m;
  ASSERT_NE(futures, nullptr);
  uint16_t index = 0;
  while (index < futures->instruments.size() && futures->instruments[index].tradingCode.rfind("rb", 0) != 0) ++index;
  ASSERT_LT(index, futures->instruments.size());
  const DemoInstrument &rb = futures->instruments[index];
  const std::pair<uint16_t, uint16_t> key{futures->id, index};
  std::vector<std::pair<uint16_t, uint16_t>> sent = {key};
  auto quoted = [&](uint32_t ms, int32_t *last, int32_t *bid, int32_t *ask) {
    const std::string step = today.Step(ms, {key}, sent);
    if (step.size() < 149u) return false;
    *last = At<int32_t>(step, 2 + 14);
    *bid = At<int32_t>(step, 2 + 67);
    *ask = At<int32_t>(step, 2 + 107);
    return true;
  };
  EXPECT_NE(DemoControlAnswer(today, "lower " + rb.tradingCode + " x"), "ok");
  EXPECT_NE(DemoControlAnswer(today, "lower nosuch 1"), "ok");
  ASSERT_EQ(DemoControlAnswer(today, "lower " + rb.tradingCode + " 99999"), "ok");  // above: one step and held
  int32_t last = 0, bid = 0, ask = 0;
  ASSERT_TRUE(quoted(250, &last, &bid, &ask));
  const int32_t start = last;
  const double below = (start - 3 * rb.tick) / static_cast<double>(rb.priceScale);
  ASSERT_EQ(DemoControlAnswer(today, "lower " + rb.tradingCode + " " + std::to_string(below)), "ok");
  std::vector<int32_t> lasts;
  for (uint32_t ms = 500; ms <= 2500; ms += 250) {
    ASSERT_TRUE(quoted(ms, &last, &bid, &ask)) << ms;
    lasts.push_back(last);
    EXPECT_EQ(bid, last);
    EXPECT_EQ(ask, last + rb.tick);
  }
  // Down a tick a quote to the first last whose ask (a tick above) is
  // below start - 3 ticks, then held.
  std::vector<int32_t> expected;
  for (int k = 1; k <= 9; ++k) expected.push_back(start - std::min(k, 5) * rb.tick);
  EXPECT_EQ(lasts, expected);
}

TEST(DemoHistory, OneStockCarriesADividendAndABonusShare) {
  const DemoToday today = At(10, 30);
  DataDesk desk(DemoUniverse(today.Markets()));
  today.AddHistory(desk);
  Frame request;
  request.type = kTypeWeights;
  request.body = std::string("\xE8\x03", 2) + std::string(4, '\0') + "600045";
  request.body.resize(27, '\0');
  const std::vector<std::string> frames = desk.Answer(request);
  ASSERT_EQ(frames.size(), 1u);
  const std::string record = frames[0].substr(10 + 27);
  ASSERT_EQ(record.size(), 36u);
  EXPECT_EQ(At<uint32_t>(record, 4), 20000u);  // 2 shares per 10
  EXPECT_EQ(At<uint32_t>(record, 16), 300u);   // 3.00 per 10 shares
  // The price gaps down on that day by what the event takes off.
  const DemoSeries &s = *today.Series(1000, "600045");
  int gaps = 0;
  for (size_t k = 1; k < s.days.size(); ++k)
    if (s.days[k].time == At<uint32_t>(record, 0)) {
      EXPECT_LT(s.days[k].open, s.days[k - 1].close * 0.9);
      ++gaps;
    }
  EXPECT_EQ(gaps, 1);
}

}  // namespace

// The option chains are listed around where their underlyings stood the
// day before, so that a board has strikes in and out of the money, on any
// day the chains are made for; an option has open positions, the fund it
// is written on none.
TEST(DemoHistory, OptionStrikesLieAroundTheUnderlyingsLastClose) {
  for (uint32_t day : {kTradingDay, uint32_t{20261228}}) {
    const DemoToday today(DemoMarkets(day), DemoInstant{day, 10 * 3600 + 30 * 60}, kDemoSeed);
    // Underlying (market, code) -> its options' strikes in its own units.
    std::map<std::pair<uint16_t, std::string>, std::set<double>> chains;
    for (const DemoMarketDef &m : today.Markets())
      for (const DemoInstrument &ins : m.instruments)
        if (ins.option) {
          chains[{ins.option->underlyingMarket, ins.option->underlyingCode}].insert(
              static_cast<double>(ins.option->strike) / ins.priceScale);
          EXPECT_GT(today.Series(m.id, ins.code)->prevOpenInterest, 0u) << ins.code;
        }
    ASSERT_EQ(chains.size(), 2u);
    for (const auto &[underlying, strikes] : chains) {
      SCOPED_TRACE(std::to_string(day) + " " + underlying.second);
      const DemoMarketDef *market = nullptr;
      const DemoInstrument *ins = nullptr;
      for (const DemoMarketDef &m : today.Markets())
        for (const DemoInstrument &i : m.instruments)
          if (m.id == underlying.first && i.code == underlying.second) market = &m, ins = &i;
      ASSERT_NE(ins, nullptr);
      const DemoSeries &s = *today.Series(market->id, ins->code);
      if (!market->kind) {
        EXPECT_EQ(s.prevOpenInterest, 0u);
      }
      const double last = static_cast<double>(market->kind ? s.prevSettle : s.prevClose) / ins->priceScale;
      const std::vector<double> k(strikes.begin(), strikes.end());
      ASSERT_EQ(k.size(), 9u);
      EXPECT_LE(std::fabs(k[4] - last), (k[1] - k[0]) / 2 + 1e-9) << "the middle strike at " << k[4] << ", last " << last;
    }
  }
}
