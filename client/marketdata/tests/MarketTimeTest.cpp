/*
 * Checks a market's own clock: setting it from the UTC value in MarketClock, running it forward,
 * mapping it to session minutes and finding trading days around weekends and holidays. A night
 * market keeps the date of the evening it opened and counts hours past 24, while a day market uses
 * plain local time. Calendar files are written before the markets are loaded, and a manual clock
 * supplies the passing time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/MarketClock.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"

using fixtures::IniText;
using fixtures::MakeMarket;
using platform::testing::TempDir;

namespace {

class MarketTimeTest : public ::testing::Test {
 protected:
  // MarketClock is global, so a value left here would carry over into later cases.
  void TearDown() override { MarketClock = 0; }

  // A night market (21:00 to 02:30) with a Friday rule, and a day market
  // with a lunch break.
  void LoadNightAndDayMarkets() {
    // The section name matches the market's folder, and Value is an HHMM time: 230 is 02:30, which
    // the market's clock shows as 26:30.
    TempDir::Write("../cfg/FridayEx.ini", IniText({"[NT]", "Flag=1", "Value=230"}));
    fixtures::LoadMarkets({MakeMarket(2100, 1, "NT", 8, 1, 2100, 2630, {{100, "A", {{2100, 2630}}}}),
                           MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {{10, "A", {{930, 1130}, {1300, 1500}}}})});
  }

  TempDir dir_;
  fixtures::MarketTableScope table_;
  platform::ManualClock clock_{1000000};
  // Holds a reference to clock_, so it must be declared after it; it is then also destroyed before
  // it.
  platform::ScopedClock scoped_{clock_};
};

TEST_F(MarketTimeTest, NightMarketClockStartsOnTheEveningTheSessionOpened) {
  LoadNightAndDayMarkets();
  struct Case {
    // Both markets are at UTC+8. 17:00 on the 11th is 01:00 on the 12th, which the night market
    // writes as 25:00 on the 11th.
    PackedDateTime utc;
    CDateTime expected;
  } cases[] = {
      // Tuesday 01:00 local is Monday 25:00.
      {MakePackedDateTime(2024, 3, 11, 17, 0), CDateTime(2024, 3, 11, 25, 0, 0)},
      // Tuesday 10:00 is outside the night hours of any evening.
      {MakePackedDateTime(2024, 3, 12, 2, 0), CDateTime(2024, 3, 12, 10, 0, 0)},
      // Saturday and Sunday stand at the end of Friday's night session.
      {MakePackedDateTime(2024, 3, 16, 2, 0), CDateTime(2024, 3, 15, 26, 30, 0)},
      {MakePackedDateTime(2024, 3, 17, 2, 0), CDateTime(2024, 3, 15, 26, 30, 0)},
      // Saturday 01:00 is still Friday's session.
      {MakePackedDateTime(2024, 3, 15, 17, 0), CDateTime(2024, 3, 15, 25, 0, 0)},
  };
  TMarketData *market = MarketDataList[0];
  for (const Case &c : cases) {
    MarketClock = c.utc;
    market->InitMarketTime();
    EXPECT_EQ(market->marketTime, c.expected) << market->marketTime.day << " " << market->marketTime.hour;
    // Minutes also count on past midnight: 25:00 is 1500 and 26:30 is 1590.
    EXPECT_EQ(market->currentMinute, c.expected.hour * 60 + c.expected.minute);
  }
  // A day market keeps the plain local time.
  MarketClock = MakePackedDateTime(2024, 3, 11, 17, 0);
  MarketDataList[1]->InitMarketTime();
  // The same instant as the first night case, but without the shift back to the evening before.
  EXPECT_EQ(MarketDataList[1]->marketTime, CDateTime(2024, 3, 12, 1, 0, 0));
}

TEST_F(MarketTimeTest, UpdateClockRunsOnSecondsOnlyAndNeverBackwards) {
  LoadNightAndDayMarkets();
  TMarketData *market = MarketDataList[1];
  market->SetMarketTime(CDateTime(2024, 3, 11, 10, 0, 0));
  // 125 seconds pass, but only the 5 beyond whole minutes reach the clock. Minutes move on when a
  // time is passed in, as below.
  clock_.Advance(125000);
  market->UpdateClock(0);
  EXPECT_EQ(market->marketTime, CDateTime(2024, 3, 11, 10, 0, 0));  // the market is not open
  market->marketState = 2;
  market->UpdateClock(0);
  EXPECT_EQ(market->marketTime, CDateTime(2024, 3, 11, 10, 0, 5));
  // The argument is a time as HHMMSS, here 10:05:00, and 0 means that none came. Session minute 35
  // follows from 605 - 570.
  market->UpdateClock(100500);
  EXPECT_EQ(market->marketTime, CDateTime(2024, 3, 11, 10, 5, 0));
  EXPECT_EQ(market->currentMinute, 605);
  EXPECT_EQ(+market->info.classes[0].currentMinute, 35);
  market->UpdateClock(0);
  EXPECT_EQ(market->marketTime, CDateTime(2024, 3, 11, 10, 5, 0));
  // 09:59:00 is earlier than the clock, so it is ignored.
  market->UpdateClock(95900);
  EXPECT_EQ(market->marketTime, CDateTime(2024, 3, 11, 10, 5, 0));

  // Ten seconds before hour 48. Fifteen seconds later the date moves on, across the month end, and
  // the hour falls back to 24, so the time stays in the form of a night session.
  market->SetMarketTime(CDateTime(2024, 3, 31, 47, 59, 50));
  clock_.Advance(15000);
  market->UpdateClock(0);
  EXPECT_EQ(market->marketTime, CDateTime(2024, 4, 1, 24, 0, 5));
}

TEST_F(MarketTimeTest, ClockMinutesMapToSessionMinutes) {
  LoadNightAndDayMarkets();
  const TMarketData *market = MarketDataList[1];
  ASSERT_EQ(market->ClassMinutesPerDay(0), 240);
  struct Case {
    int clock;
    // The sessions cover 570 to 689 and 780 to 899, giving indexes 0 to 119 and 120 to 239. The
    // break is split at its middle, (690 + 780) / 2 = 735: earlier minutes go to the last one of
    // the morning, later ones to the first of the afternoon. Times outside the day are held at 0
    // or 239.
    int index;
  } cases[] = {{500, 0}, {570, 0}, {689, 119}, {700, 119}, {734, 119}, {735, 120}, {740, 120}, {899, 239}, {950, 239}};
  for (const Case &c : cases) EXPECT_EQ(market->ClockToSessionMinute(c.clock, 0), c.index) << c.clock;
  EXPECT_EQ(market->SessionMinuteToClock(0, 0), 570);
  EXPECT_EQ(market->SessionMinuteToClock(119, 0), 689);
  EXPECT_EQ(market->SessionMinuteToClock(120, 0), 780);
  // An index past the end is held at the last one, 239, which is 14:59.
  EXPECT_EQ(market->SessionMinuteToClock(500, 0), 899);
  EXPECT_EQ(market->ClockToSessionMinute(600, 5), 0);  // no such class
}

TEST_F(MarketTimeTest, WeekendTimesAndSessionTests) {
  LoadNightAndDayMarkets();
  TMarketData *night = MarketDataList[0];
  TMarketData *day = MarketDataList[1];
  // 26:30 counted in minutes from the start of Friday. A market without a Friday rule has a
  // negative cutoff.
  EXPECT_EQ(night->GetWeekendCutoff(), 1590);
  EXPECT_LT(day->GetWeekendCutoff(), 0);
  EXPECT_TRUE(night->IsWeekendTime(CDateTime(2024, 3, 16)));
  EXPECT_TRUE(night->IsWeekendTime(CDateTime(2024, 3, 17)));
  // Sunday 26:40 is really Monday 02:40, past the cutoff, so the weekend is over.
  EXPECT_FALSE(night->IsWeekendTime(CDateTime(2024, 3, 17, 26, 40, 0)));
  EXPECT_FALSE(night->IsWeekendTime(CDateTime(2024, 3, 15)));
  for (int d = 11; d <= 17; ++d) EXPECT_FALSE(day->IsWeekendTime(CDateTime(2024, 3, d)));

  day->SetMarketTime(CDateTime(2024, 3, 11, 9, 0, 0));
  EXPECT_TRUE(day->IsBeforeClassOpen(0));
  EXPECT_FALSE(day->IsMarketOpenNow());
  day->SetMarketTime(CDateTime(2024, 3, 11, 12, 0, 0));
  // The market counts as open from its first open to its last close, lunch included. The class
  // test looks at the single sessions, and trading needs that one to hold too.
  EXPECT_TRUE(day->IsMarketOpenNow());
  EXPECT_FALSE(day->IsClassInSession(0));
  EXPECT_FALSE(day->IsTradingNow());
  day->SetMarketTime(CDateTime(2024, 3, 11, 13, 0, 0));
  EXPECT_TRUE(day->IsTradingNow());
  day->SetMarketTime(CDateTime(2024, 3, 16, 13, 0, 0));  // a Saturday
  EXPECT_FALSE(day->IsTradingNow());
}

TEST_F(MarketTimeTest, StepTradingDaySkipsClosedDaysAndGivesUpOnAnEmptyCalendar) {
  // Friday the 15th a holiday in SH; every day of 2024 and 2025 a holiday
  // in NT.
  std::vector<std::string> lines = {"[SH-2024]", "03=15"};
  for (const char *year : {"[NT-2024]", "[NT-2025]"}) {
    lines.push_back(year);
    for (int m = 1; m <= 12; ++m) {
      std::string days;
      // Days 1 to 31 are listed for every month, so the short months need no case of their own.
      for (int d = 1; d <= 31; ++d) days += (d > 1 ? "," : "") + std::to_string(d);
      char key[8];
      std::snprintf(key, sizeof key, "%02d=", m);
      lines.push_back(key + days);
    }
  }
  std::string text;
  for (const std::string &line : lines) text += line + "\r\n";
  TempDir::Write("../cfg/holiday.ini", text);
  LoadNightAndDayMarkets();
  TMarketData *day = MarketDataList[1];
  CDateTime d(2024, 3, 18);
  ASSERT_TRUE(day->StepTradingDay(d, -1));
  // The 17th and 16th are a weekend and the 15th is a holiday, so one step back from Monday lands
  // on Thursday.
  EXPECT_EQ(d, CDateTime(2024, 3, 14));
  ASSERT_TRUE(day->StepTradingDay(d, +1));
  EXPECT_EQ(d, CDateTime(2024, 3, 18));

  TMarketData *night = MarketDataList[0];
  CDateTime n(2025, 6, 10);
  // The search must give up before it gets back to 2023, where nothing is listed as closed. On
  // failure the date passed in is left as it was.
  EXPECT_FALSE(night->StepTradingDay(n, -1));
  EXPECT_EQ(n, CDateTime(2025, 6, 10));
  CDateTime never;
  EXPECT_FALSE(day->StepTradingDay(never, +1));
}

TEST_F(MarketTimeTest, TradeDayStepsBackOverClosedDays) {
  TempDir::Write("../cfg/holiday.ini", IniText({"[SH-2024]", "03=15"}));
  LoadNightAndDayMarkets();
  TMarketData *day = MarketDataList[1];
  day->SetMarketTime(CDateTime(2024, 3, 17, 10, 0, 0));  // Sunday; Friday the 15th a holiday
  EXPECT_TRUE(day->UpdateTradeDay());
  EXPECT_EQ(day->tradeDayDate, CDateTime(2024, 3, 14));
  day->SetMarketTime(CDateTime(2024, 3, 19, 8, 0, 0));  // before the open: the day before
  // At 08:00 the 09:30 open has not come yet, so Tuesday the 19th still belongs to Monday's trade
  // day.
  EXPECT_TRUE(day->UpdateTradeDay());
  EXPECT_EQ(day->tradeDayDate, CDateTime(2024, 3, 18));
  EXPECT_EQ(day->GetSavedTradeDay(), CDateTime(2024, 3, 18));

  TMarketData *night = MarketDataList[0];
  night->SetMarketTime(CDateTime(2024, 3, 15, 22, 0, 0));  // Friday night trades for Monday
  EXPECT_EQ(night->GetTradeDay(), CDateTime(2024, 3, 18));
  // The reverse question: the session that counts for Monday opened on Friday evening.
  EXPECT_EQ(night->SessionStartDateOf(CDateTime(2024, 3, 18)), CDateTime(2024, 3, 15));

  // A clock that was never set holds a date that cannot step: the search
  // must still end.
  day->SetMarketTime(CDateTime());
  day->UpdateTradeDay();
  EXPECT_EQ(day->tradeDayDate, CDateTime());
}

TEST(MarketTimeHelpers, TickTimeAndHhmm) {
  EXPECT_EQ(PackedHour(TickTimeToPackedTime(MakePackedTickTime(3, 8, 25, 30, 0))), 1u);
  // Only hours above 24 are wrapped; 24 itself stays. The day is not moved on with the wrap, and
  // the year is 0 because a tick time carries none.
  EXPECT_EQ(PackedHour(TickTimeToPackedTime(MakePackedTickTime(3, 8, 24, 30, 0))), 24u);
  PackedDateTime packed = TickTimeToPackedTime(MakePackedTickTime(3, 8, 25, 30, 0));
  EXPECT_EQ(PackedDay(packed), 8u);
  EXPECT_EQ(PackedYear(packed), 0u);
  EXPECT_EQ(HhmmToMinutes(2630), 1590);
  EXPECT_EQ(HhmmToMinutes(930), 570);
}

}  // namespace
