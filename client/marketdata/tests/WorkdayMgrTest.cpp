/*
 * Checks the list splitter and the workday manager, which answers from INI files whether a market
 * trades on a date and which trading day a night session belongs to. Tests write the files, load
 * four markets and then ask by market index. The market code selects the sections for holidays,
 * extra workdays and Friday rules, while the setting OpenDayAsTradeDay lists market ids. That
 * setting is kept between reads, so a test that rewrites it must mark it due or let the clock
 * advance before the new value counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/marketdata/tests/MarketFixtures.h"
#include "foundation/QuotedList.h"
#include "foundation/SettingRecheck.h"
#include "marketdata/WorkdayMgr.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"

using fixtures::IniText;
using fixtures::MakeMarket;
using platform::testing::TempDir;

namespace {

// Empty items are dropped, and inside one kind of quote the other kind is an ordinary character.
// The result is false when a quote is still open at the end, but the text gathered so far is
// delivered: "open,end gives one item with its comma.
TEST(SplitQuotedList, QuotesGroupAndBackslashesKeepQuotes) {
  struct Case {
    const char *text;
    std::vector<std::string> items;
    bool closed;
  } cases[] = {
      {"1,2,3", {"1", "2", "3"}, true},
      {"1,\"2\",03", {"1", "2", "03"}, true},
      {",,1,,", {"1"}, true},
      {"'a,b',c", {"a,b", "c"}, true},
      {"\\\"x,'it\\'s'", {"\"x", "it's"}, true},
      {"\"a'b\"", {"a'b"}, true},
      {"\"open,end", {"open,end"}, false},
      {"", {}, true},
  };
  for (const Case &c : cases) {
    std::vector<std::string> items;
    EXPECT_EQ(SplitQuotedList(c.text, ",", items), c.closed) << c.text;
    EXPECT_EQ(items, c.items) << c.text;
  }
}

class WorkdayMgrTest : public ::testing::Test {
 protected:
  // A day market, a night market (close 02:30) with a Friday rule, and a
  // night market without one.
  void Load() {
    // A closing time of 2630 means 02:30 on the next day. The ids 500 and 50 are leading digits of
    // 5001, so a plain text search for them would match where a whole id must not.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "XYZ", 8, 1, 930, 1500, {}),
                           MakeMarket(5001, 1, "NT", 8, 1, 2100, 2630, {}),
                           MakeMarket(500, 1, "NF", 8, 1, 2100, 2630, {}),
                           MakeMarket(50, 1, "NG", 8, 1, 2100, 2630, {})});
  }
  CWorkdayMgr *Workdays() { return CWorkdayMgr::Instance(); }
  void SetUp() override { SettingRecheck::AllDue(); }  // the settings of this test's folder

  TempDir dir_;
  fixtures::MarketTableScope table_;
};

TEST_F(WorkdayMgrTest, HolidaysAndExtraWorkdaysFromDamagedGbkFiles) {
  // A section joins market code and year, and a line gives a month and its days. The items 1, "2"
  // and 03 all count, as the days 1, 2 and 3. In 05=x,,7 the x becomes day 0, the empty item is
  // skipped and day 7 stays valid. The malformed lines must not stop the sections after them from
  // being read.
  TempDir::Write("../cfg/holiday.ini", IniText({"; 节假日安排", "[XYZ-2024]", "10=1,\"2\",03", "这一行没有等号",
                                                "02=9,12", "05=x,,7", "[", "=5", "\x01\x02\x03", "[xyz-2025]",
                                                "01=1", "[NT-2024]", "03=9"}));
  TempDir::Write("../cfg/exwkday.ini", IniText({"[XYZ-2024]", "10=12", "03=9,11"}));
  Load();
  // The two answers are independent: for market 1, 2024-10-12 is a Saturday and therefore no
  // trading day, but no holiday either, as no file lists it. Market 0 trades on that Saturday
  // because the extra workdays are kept per market.
  struct Case {
    int market;
    CDateTime date;
    bool holiday;
    bool tradeDay;
  } cases[] = {
      {0, CDateTime(2024, 10, 1), true, false},  {0, CDateTime(2024, 10, 2), true, false},
      {0, CDateTime(2024, 10, 3), true, false},  {0, CDateTime(2024, 10, 4), false, true},
      {0, CDateTime(2024, 2, 9), true, false},   {0, CDateTime(2024, 2, 12), true, false},
      {0, CDateTime(2024, 5, 7), true, false},   {0, CDateTime(2025, 1, 1), true, false},  // other letter case
      {0, CDateTime(2024, 10, 12), false, true},  // a Saturday listed as a working day
      {0, CDateTime(2024, 3, 9), false, true},   // likewise
      {0, CDateTime(2024, 3, 11), false, true},  // a Monday listed as a working day is one anyway
      {1, CDateTime(2024, 3, 9), true, false},   {1, CDateTime(2024, 10, 12), false, false},
      {0, CDateTime(2023, 10, 2), false, true},  // a year without a section
      {7, CDateTime(2024, 10, 1), false, true},  // no such market: weekdays only
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.market << " " << c.date.month << "-" << c.date.day);
    EXPECT_EQ(Workdays()->IsHoliday(c.market, c.date), c.holiday);
    EXPECT_EQ(Workdays()->IsTradeDay(c.market, c.date), c.tradeDay);
  }
  // The bad item is kept as day 0 and matches nothing.
  CXDayInfo may;
  // Days are stored under month and day in two digits each, so the bad item appears as 0500.
  may.Load("..\\cfg\\holiday.ini", "XYZ-2024");
  EXPECT_EQ(may.days.count("0500"), 1u);
  EXPECT_EQ(may.days.count("0209"), 1u);
  EXPECT_EQ(may.days.count("0212"), 1u);
}

TEST_F(WorkdayMgrTest, WithoutFilesEveryWeekdayTrades) {
  Load();
  // April 2024 starts on a Monday, so 14 days cover two full weeks with both weekends.
  for (int day = 1; day <= 14; ++day) {
    CDateTime date(2024, 4, day);
    EXPECT_EQ(Workdays()->IsTradeDay(1, date), !date.IsWeekend()) << day;
  }
  // Two different answers mean no rule: -1 for a known market without one, 0 for an index outside
  // the market table.
  EXPECT_EQ(Workdays()->GetFridayRule(1), -1);
  EXPECT_EQ(Workdays()->GetFridayRule(9), 0);
}

TEST_F(WorkdayMgrTest, FridayRulesNeedFlagAndValue) {
  TempDir::Write("../cfg/FridayEx.ini", IniText({"[nt]", "Flag=1", "Value=230", "[NF]", "Flag=0", "Value=230",
                                                 "[NG]", "Flag=1", "Value=-1", "[XYZ]", "Flag=1"}));
  Load();
  // The value 230 is a clock time, 02:30 or 150 minutes; it is returned as minutes counted from
  // the previous midnight, 1440 + 150 = 1590.
  EXPECT_EQ(Workdays()->GetFridayRule(1), 1590);  // found without regard to case
  EXPECT_EQ(Workdays()->GetFridayRule(2), -1);
  // A set flag is not enough: -1 switches the rule off, and a section with no value has the same
  // effect.
  EXPECT_EQ(Workdays()->GetFridayRule(3), -1);
  EXPECT_EQ(Workdays()->GetFridayRule(0), -1);
}

TEST_F(WorkdayMgrTest, NightSessionsBelongToTheNextTradingDay) {
  TempDir::Write("../cfg/FridayEx.ini", IniText({"[NT]", "Flag=1", "Value=230"}));
  Load();
  // 2024-03-12 is a Tuesday.
  struct Case {
    int market;
    CDateTime date;
    CDateTime trade;
  } toTrade[] = {
      {1, CDateTime(2024, 3, 12, 22, 0, 0), CDateTime(2024, 3, 13)},
      {1, CDateTime(2024, 3, 15), CDateTime(2024, 3, 18)},  // Friday night trades for Monday
      {1, CDateTime(2024, 3, 16), CDateTime(2024, 3, 18)},
      {2, CDateTime(2024, 3, 15), CDateTime(2024, 3, 16)},  // no Friday rule
      {0, CDateTime(2024, 3, 15, 10, 30, 0), CDateTime(2024, 3, 15)},
      {9, CDateTime(2024, 3, 15, 10, 30, 0), CDateTime(2024, 3, 15, 10, 30, 0)},
  };
  // With a Friday rule, Friday 15 March and the Saturday after it lead to Monday 18; without one,
  // Friday simply moves to Saturday 16. The day market keeps its date but loses the time of day,
  // whereas an unknown market gets its argument back with the time intact.
  for (const Case &c : toTrade)
    EXPECT_EQ(Workdays()->CalendarToTradeDate(c.market, c.date), c.trade) << c.market << " " << c.date.day;
  // The way back is no exact inverse: Saturday 16 trades for Monday 18, and Monday 18 leads back
  // to Friday 15. Sunday 17, itself no trading day, also leads to Friday.
  Case toCalendar[] = {
      {1, CDateTime(2024, 3, 18), CDateTime(2024, 3, 15)},
      {1, CDateTime(2024, 3, 13), CDateTime(2024, 3, 12)},
      {1, CDateTime(2024, 3, 17), CDateTime(2024, 3, 15)},
      {0, CDateTime(2024, 3, 13, 9, 0, 0), CDateTime(2024, 3, 13)},
  };
  for (const Case &c : toCalendar)
    EXPECT_EQ(Workdays()->TradeToCalendarDate(c.market, c.date), c.trade) << c.market << " " << c.date.day;
}

TEST_F(WorkdayMgrTest, OpenDayAsTradeDayListsWholeMarketIds) {
  // Market 5001 (index 1) keeps its date when listed; 500 (index 2) and 50
  // (index 3) are never listed by "5001" or "5002".
  struct Case {
    const char *value;
    bool lists5001;
    bool lists500;
  } cases[] = {
      {"5001,5002", true, false}, {"5001, 5002", true, false}, {"5001;5002", true, false},
      {"5001 5002", true, false}, {"[5001]", true, false},     {"5002|5001", true, false},
      {"5001", true, false},      {"x5001y", true, false},     {"50010", false, false},
      {"15001", false, false},    {"500", false, true},        {"5000,501", false, false},
      {"500;5001", true, true},   {"", false, false},
  };
  Load();
  CDateTime tuesday(2024, 3, 12), wednesday(2024, 3, 13);
  // An id counts when its run of digits matches as a whole, whatever stands around it: x5001y
  // lists 5001, but 50010 and 15001 do not. A listed market keeps its date in both directions; an
  // unlisted night market moves from Tuesday to Wednesday and back.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    std::string line = std::string("OpenDayAsTradeDay=") + c.value;
    TempDir::Write("../cfg/usersetting.ini", IniText({"[MktID]", line.c_str()}));
    // The file changes in every round, faster than the setting is checked again, so without this
    // call a round could still see the value of the one before.
    SettingRecheck::AllDue();
    EXPECT_EQ(Workdays()->CalendarToTradeDate(1, tuesday), c.lists5001 ? tuesday : wednesday);
    EXPECT_EQ(Workdays()->TradeToCalendarDate(1, wednesday), c.lists5001 ? wednesday : tuesday);
    EXPECT_EQ(Workdays()->CalendarToTradeDate(2, tuesday), c.lists500 ? tuesday : wednesday);
    EXPECT_EQ(Workdays()->CalendarToTradeDate(3, tuesday), wednesday);
  }
}

TEST_F(WorkdayMgrTest, OpenDayAsTradeDayIsReadAgainASecondOnNotPerTick) {
  Load();
  // The manual clock starts at the current tick count, so times already recorded do not lie in its
  // future. From here on, time moves just when the test advances it.
  platform::ManualClock clock(GetTickCount64(), platform::SourceClock().UtcMicros());
  platform::ScopedClock useClock(clock);
  CDateTime tuesday(2024, 3, 12), wednesday(2024, 3, 13);
  TempDir::Write("../cfg/usersetting.ini", IniText({"[MktID]", "OpenDayAsTradeDay=5001"}));
  SettingRecheck::AllDue();
  EXPECT_EQ(Workdays()->CalendarToTradeDate(1, tuesday), tuesday);
  TempDir::Write("../cfg/usersetting.ini", IniText({"[MktID]", "OpenDayAsTradeDay="}));
  // The file no longer lists the market, but no time has passed since the last read, so the
  // earlier value still answers.
  EXPECT_EQ(Workdays()->CalendarToTradeDate(1, tuesday), tuesday);
  // One full interval makes the setting due. The empty list is then read, and Tuesday belongs to
  // Wednesday again.
  clock.Advance(SettingRecheck::kIntervalMs);
  EXPECT_EQ(Workdays()->CalendarToTradeDate(1, tuesday), wednesday);
}

}  // namespace
