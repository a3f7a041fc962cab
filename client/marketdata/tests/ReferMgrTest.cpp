/*
 * Checks the conversion of times between a market's zone, GMT and the reference zone the user
 * selected. Load writes the zone, daylight and settings files and then loads four markets, after
 * which the shared CReferMgr instance answers from them. Reference zone 0 stands for the
 * exchange's own time, and choosing it turns shifting off. Conversions combine the difference in
 * hours with a daylight rule that depends on the date, so many cases come in pairs inside and
 * outside the rule.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/marketdata/tests/MarketFixtures.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/ReferMgr.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"

using fixtures::IniText;
using fixtures::MakeMarket;
using platform::testing::TempDir;

namespace {

PackedDateTime At(int year, int month, int day, int hour, int minute) {
  return MakePackedDateTime(static_cast<uint32_t>(year), static_cast<uint32_t>(month), static_cast<uint32_t>(day),
                            static_cast<uint32_t>(hour), static_cast<uint32_t>(minute));
}

class ReferMgrTest : public ::testing::Test {
 protected:
  // The choice of zone is saved in the user's copy of the settings.
  void SetUp() override {
    // UserPath is a global array. It is copied whole and put back in TearDown, so other tests find
    // their own path again.
    std::memcpy(savedUserPath_, UserPath, sizeof(UserPath));
    std::strcpy(UserPath, "..\\user\\");
    // The directory has to exist before SetCurrent can save a choice below it.
    MakeDirPath(UserPath);
  }
  void TearDown() override { std::memcpy(UserPath, savedUserPath_, sizeof(UserPath)); }

  // Markets at UTC+8 and UTC-5, and one without a zone; reference zones
  // UTC+8, a section without a name, and GMT.
  void Load(int selected) {
    // Holds both the numbered reference zones and, by folder name, the names of market zones such
    // as [US]. The last two lines are broken on purpose and must not disturb what comes before
    // them.
    TempDir::Write("../cfg/TimeZone.ini",
                   IniText({"; 参考时区", "[Parameter]", "TotalNum=3", "[Refer1]", "TimeZone=8", "Name=北京时间",
                            "[Refer2]", "TimeZone=9", "[Refer3]", "TimeZone=0", "Name=格林尼治", "begin=20240310",
                            "end=20241103", "bias=60", "[US]", "Name=纽约", "乱码 garbage line", "[="}));
    TempDir::Write("../cfg/daylight.ini", IniText({"[us]", "begin=20240310", "end=20241103", "bias=60", "[HK]",
                                                   "begin=20240310", "end=20241103", "bias=30"}));
    std::string choice = "TimeZone=" + std::to_string(selected);
    TempDir::Write("../cfg/Setting.ini", IniText({"[Parameter]", choice.c_str()}));
    // An offset of -24 marks a market without a zone; its times are passed through unchanged.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {}), MakeMarket(3000, 0, "US", -5, 1, 930, 1600, {}),
                           MakeMarket(3100, 0, "HK", 8, 1, 930, 1600, {}), MakeMarket(3200, 0, "NZ", -24, 1, 930, 1600, {})});
  }
  CReferMgr *Refer() { return CReferMgr::Instance(); }

  TempDir dir_;
  fixtures::MarketTableScope table_;
  char savedUserPath_[sizeof(UserPath)];
};

TEST_F(ReferMgrTest, ZonesFromTheFileAndTheSavedChoice) {
  Load(2);
  // The exchange entry and the two named sections. Refer2 has no name and is left out, so the GMT
  // section Refer3 ends up at index 2.
  ASSERT_EQ(Refer()->GetReferCount(), 3);
  EXPECT_STREQ(Refer()->GetReferName(0), "交易所");
  EXPECT_STREQ(Refer()->GetReferName(1), "北京时间");
  EXPECT_STREQ(Refer()->GetReferName(2), "格林尼治");
  EXPECT_STREQ(Refer()->GetReferName(5), "交易所");
  EXPECT_EQ(Refer()->GetRefer(2).GetOffset(), 0);
  EXPECT_EQ(Refer()->GetCurrent(), 2);
  Refer()->SetCurrent(1);
  // The choice is saved at once. The default of -1 would show that nothing had been written.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(4, "Parameter", "TimeZone", -1), 1);
  // There is no zone 7: the choice falls back to the exchange, and that 0 is saved too.
  Refer()->SetCurrent(7);
  EXPECT_EQ(Refer()->GetCurrent(), 0);
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(4, "Parameter", "TimeZone", -1), 0);
  Load(9);
  EXPECT_EQ(Refer()->GetCurrent(), 0);

  char name[32];
  // The result counts two for each character of the name: 4 here and 6 for the three characters
  // below.
  EXPECT_EQ(Refer()->GetMarketZoneName(1, name, sizeof(name)), 4);
  EXPECT_STREQ(name, "纽约");
  EXPECT_EQ(Refer()->GetMarketZoneName(0, name, sizeof(name)), 6);
  // SH has no section of its own in the zone file, so the exchange name is used.
  EXPECT_STREQ(name, "交易所");
  EXPECT_EQ(Refer()->GetMarketZoneName(1, nullptr, 0), 1);
  EXPECT_EQ(Refer()->GetMarketZoneName(4, name, sizeof(name)), 0);

  EXPECT_NE(Refer()->GetDaylightInfo(1), nullptr);  // "us" for "US"
  EXPECT_EQ(Refer()->GetDaylightInfo(0), nullptr);
  EXPECT_EQ(Refer()->GetDaylightInfo(4), nullptr);
}

TEST_F(ReferMgrTest, TheExchangeZoneLeavesTimesAloneButNightHoursBecomeCalendarTimes) {
  Load(0);
  PackedDateTime value = At(2024, 3, 8, 7, 30);
  EXPECT_EQ(Refer()->MarketToRefer(0, value), value);
  EXPECT_EQ(Refer()->MarketToRefer(1, value), value);
  // No zone shift takes place, but hour 25 is still turned into 01:30 on the next day, even for an
  // index without a market.
  EXPECT_EQ(Refer()->MarketToReferDateTime(0, CDateTime(2024, 3, 8, 25, 30, 0)), CDateTime(2024, 3, 9, 1, 30, 0));
  EXPECT_EQ(Refer()->MarketToReferDateTime(9, CDateTime(2024, 3, 8, 25, 30, 0)), CDateTime(2024, 3, 9, 1, 30, 0));

  // With a Friday rule of 00:30, a Friday night trade after it is dated the next Monday.
  TempDir::Write("../cfg/FridayEx.ini", IniText({"[SH]", "Flag=1", "Value=30"}));
  // The calendars were already loaded by Load, so the new Friday file takes effect only after
  // this.
  fixtures::LoadCalendars();
  // 25:30 is 01:30, past the 00:30 limit, so the date jumps from Friday to Monday. 24:15 is still
  // before it and gives plain Saturday.
  EXPECT_EQ(Refer()->MarketToReferDateTime(0, CDateTime(2024, 3, 8, 25, 30, 0)), CDateTime(2024, 3, 11, 1, 30, 0));
  EXPECT_EQ(Refer()->MarketToReferDateTime(0, CDateTime(2024, 3, 8, 24, 15, 0)), CDateTime(2024, 3, 9, 0, 15, 0));
}

TEST_F(ReferMgrTest, ShiftsAcrossMidnightAndDaylightRules) {
  // With GMT selected, MarketToRefer and MarketToGmt must agree, so one table serves both.
  Load(2);  // GMT
  struct Case {
    int market;
    // The daylight rule is tested on the date as it comes in, with the begin date inside and the
    // end date outside. In July, 10:00 at UTC-5 goes back to 09:00 and then on by 5 to 14:00; in
    // December it goes straight to 15:00.
    PackedDateTime in;
    PackedDateTime out;
  } toRefer[] = {
      {0, At(2024, 3, 8, 7, 30), At(2024, 3, 7, 23, 30)},
      {0, At(2024, 3, 1, 3, 0), At(2024, 2, 29, 19, 0)},
      {1, At(2024, 7, 1, 10, 0), At(2024, 7, 1, 14, 0)},   // back one hour, then +5
      {1, At(2024, 12, 1, 10, 0), At(2024, 12, 1, 15, 0)},
      {1, At(2024, 11, 3, 10, 0), At(2024, 11, 3, 15, 0)},  // the end date is outside the rule
      {1, At(2024, 3, 10, 0, 0), At(2024, 3, 10, 4, 0)},  // back to the 9th at 23:00, then on again
      {2, At(2024, 7, 1, 10, 0), At(2024, 7, 1, 2, 0)},    // a bias of 30 does nothing
      {3, At(2024, 7, 1, 10, 0), At(2024, 7, 1, 10, 0)},   // no zone
      {4, At(2024, 7, 1, 10, 0), At(2024, 7, 1, 10, 0)},   // no such market
  };
  for (const Case &c : toRefer) {
    EXPECT_EQ(Refer()->MarketToRefer(c.market, c.in), c.out) << c.market << " " << PackedHour(c.in);
    EXPECT_EQ(Refer()->MarketToGmt(c.market, c.in), c.out) << c.market;
  }
  // The reverse order of steps: 14:00 - 5 = 09:00, then one hour forward for daylight time.
  EXPECT_EQ(Refer()->GmtToMarket(1, At(2024, 7, 1, 14, 0)), At(2024, 7, 1, 10, 0));
  EXPECT_EQ(Refer()->GmtToMarket(0, At(2024, 2, 29, 19, 0)), At(2024, 3, 1, 3, 0));
  // The selected zone's own rule, tested on the GMT date.
  EXPECT_EQ(Refer()->GmtToRefer(At(2024, 7, 1, 23, 15)), At(2024, 7, 2, 0, 15));
  EXPECT_EQ(Refer()->GmtToRefer(At(2024, 12, 1, 23, 15)), At(2024, 12, 1, 23, 15));

  EXPECT_EQ(Refer()->GmtToMarketDateTime(0, CDateTime(2024, 3, 11, 17, 0, 0)), CDateTime(2024, 3, 12, 1, 0, 0));
  EXPECT_EQ(Refer()->MarketToReferDateTime(0, CDateTime(2024, 3, 11, 25, 0, 0)), CDateTime(2024, 3, 11, 17, 0, 0));
  EXPECT_EQ(Refer()->ReferToMarketDateTime(1, CDateTime(2024, 7, 1, 14, 0, 0)), CDateTime(2024, 7, 1, 10, 0, 0));

  // A bare hour has no date, so the market's own clock decides whether the rule holds. In July 22
  // - 1 + 5 = 26 gives 2, in December 22 + 5 = 27 gives 3.
  MarketDataList[1]->SetMarketTime(CDateTime(2024, 7, 1, 9, 0, 0));
  EXPECT_EQ(Refer()->MarketHourToRefer(1, 22), 2);
  MarketDataList[1]->SetMarketTime(CDateTime(2024, 12, 1, 9, 0, 0));
  EXPECT_EQ(Refer()->MarketHourToRefer(1, 22), 3);
}

TEST_F(ReferMgrTest, BareHoursAndTickTimes) {
  struct Case {
    int hour, from, to;
    // The same shift in two forms. 23 from UTC+8 to UTC+9 is 24, wrapped to 0; 0 from UTC+8 to
    // UTC+7 is -1, wrapped to 23. The unwrapped form lets a caller see that the day changed.
    int wrapped, unwrapped;
  } cases[] = {{23, 8, 9, 0, 24}, {0, 8, 7, 23, -1}, {10, 8, 0, 2, 2}, {10, -24, 0, 10, 10}};
  CDateTime date(2024, 7, 1);
  for (const Case &c : cases) {
    EXPECT_EQ(CReferMgr::ShiftHour(c.hour, c.from, c.to, date, false, nullptr), c.wrapped);
    EXPECT_EQ(CReferMgr::ShiftHourUnwrapped(c.hour, c.from, c.to, date, nullptr), c.unwrapped);
  }
  CDaylightInfo rule{20240310, 20241103, 60};
  EXPECT_EQ(CReferMgr::ShiftHour(0, -5, 0, date, false, &rule), 4);  // 0 - 1 wraps to 23, then +5
  EXPECT_EQ(CReferMgr::ShiftHourUnwrapped(0, -5, 0, date, &rule), 4);
  // 14 - 5 = 9, plus the daylight hour is 10.
  EXPECT_EQ(CReferMgr::ShiftHourUnwrapped(14, 0, -5, date, &rule), 10);  // forward when moving west
  // True moves the hour forward, and 23 + 1 wraps to 0. The date is not changed by this.
  EXPECT_EQ(rule.AdjustHour(23, date, true), 0);
  EXPECT_EQ(rule.AdjustHour(25, CDateTime(2024, 1, 1), true), 25);  // outside: as it came

  Load(0);
  PackedTickTime tick = MakePackedTickTime(3, 8, 25, 30, 15);
  PackedTickTime same = Refer()->MarketToReferTickTime(0, tick);
  EXPECT_EQ(TickHour(same), 1u);
  EXPECT_EQ(TickMinute(same), 30u);
  EXPECT_EQ(TickSecond(same), 15u);
  // Even without a market at that index the hour is brought below 24: 47 - 24 = 23.
  EXPECT_EQ(TickHour(Refer()->MarketToReferTickTime(9, MakePackedTickTime(3, 8, 47, 0, 0))), 23u);
  Refer()->SetCurrent(2);
  // 25 - 8 = 17 needs no wrap, as the evening's hour is still within the day.
  EXPECT_EQ(TickHour(Refer()->MarketToReferTickTime(0, tick)), 17u);
}

// TotalNum comes from a file the user may edit: a count far beyond the
// sections present must not make the loader walk it.
TEST_F(ReferMgrTest, TotalNumStopsAtTheSectionsTheFileHolds) {
  struct Case {
    const char *total;
    // Index 0 is always the exchange, then the sections follow by number and not by their place in
    // the file. A total of 3 admits Refer1 and Refer3 but not REFER10, and a negative total admits
    // none.
    std::vector<std::string> names;
  } cases[] = {
      {"TotalNum=2147483647", {"交易所", "东京", "北京时间", "格林尼治"}},
      {"TotalNum=3", {"交易所", "东京", "北京时间"}},
      {"TotalNum=-5", {"交易所"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.total);
    // In the file out of order and in other letter case; "Refer06" is no
    // section "Refer6", and Refer5 has no name.
    TempDir::Write("../cfg/TimeZone.ini",
                   IniText({"[Parameter]", c.total, "[Refer3]", "TimeZone=8", "Name=北京时间", "[refer1]",
                            "TimeZone=9", "Name=东京", "[Refer5]", "TimeZone=1", "[Refer06]", "Name=错误",
                            "[REFER10]", "TimeZone=0", "Name=格林尼治"}));
    // The zone file is rewritten for each case, so the markets are loaded again to have it read.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {})});
    std::vector<std::string> names;
    for (int i = 0; i < Refer()->GetReferCount(); ++i) names.push_back(Refer()->GetReferName(i));
    EXPECT_EQ(names, c.names);
  }
}

// With no zone, daylight or settings file the manager must still work, with the exchange's own
// time as the only choice and no shifts.
TEST_F(ReferMgrTest, NoFilesLeaveOnlyTheExchangeZone) {
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {})});
  EXPECT_EQ(Refer()->GetReferCount(), 1);
  EXPECT_EQ(Refer()->GetCurrent(), 0);
  EXPECT_EQ(Refer()->GetDaylightInfo(0), nullptr);
  EXPECT_EQ(Refer()->MarketToRefer(0, At(2024, 3, 8, 7, 30)), At(2024, 3, 8, 7, 30));
}

}  // namespace
