// The walk over a range's trade days: from the store as far as it reaches,
// one request for the first missing day, the answers stored and the walk
// continued, the days without a statement and the damaged store files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/TraderInterface.h"
#include "tradelists/SettleStore.h"
#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::FakePlugin;
using settle_test::Template;
using settle_test::TempDir;

using Dates = std::vector<std::string>;

// A day's statement of the ASCII-colon layout: its date and a fee of the
// day's number, so that the lists show which days were read.
std::string Day(const std::string &date) {
  return "日  期:" + date + "\n手续费: " + date.substr(6) + ".00 保证金占用: 1000.00 追加保证金: 0.00\n";
}

Dates ParsedDates() {
  Dates dates;
  for (int32_t i = 0; i < SettleLists().TongJiRiQi.GetCount(); ++i) dates.push_back(SettleLists().TongJiRiQi.GetAt(i).Date);
  return dates;
}

class StatementWalk : public settle_test::SettleFixture {
 protected:
  void Store(const std::string &date, const std::string &bytes) { TempDir::Write(StorePath(date), bytes); }
  void StoreDay(const std::string &date) { Store(date, StatementStoreImage(Day(date))); }
  // The plug-in's answer: a statement file and its name in the event's buffer.
  int Answer(const std::string &statement) {
    TempDir::Write("Settlement.txt", statement);
    std::strcpy(buffer_, "Settlement.txt");
    return report_.OnSettlementReceived(buffer_);
  }
  int AnswerText(const std::string &text) {
    std::strcpy(buffer_, text.c_str());
    return report_.OnSettlementReceived(buffer_);
  }
  void NewReport(const char *start, const char *end, int days, CDateTime current) {
    SettleLists().Clear();
    FakePlugin::asked.clear();
    report_.SetRange(start, end, days, current);
  }

  settle_test::TestReport report_;
  char buffer_[trader::kBlockSize] = {};
};

TEST_F(StatementWalk, OneRequestForTheFirstMissingDayAndTheStoreServesTheRest) {
  StoreDay("20240604");
  StoreDay("20240605");
  NewReport("20240601", "20240612", 12, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  EXPECT_EQ(FakePlugin::asked, Dates{"20240603"});
  EXPECT_TRUE(ParsedDates().empty());

  // The answer is stored, the stored days follow without a request, and
  // the received file is the work file they are restored into.
  EXPECT_EQ(Answer(Day("20240603")), 0);
  EXPECT_EQ(TempDir::Read(StorePath("20240603")), StatementStoreImage(Day("20240603")));
  EXPECT_EQ(ParsedDates(), (Dates{"20240603", "20240604", "20240605"}));
  EXPECT_EQ(FakePlugin::asked, (Dates{"20240603", "20240606"}));
  EXPECT_EQ(TempDir::Read("Settlement.txt"), Day("20240605"));

  // No statement that day: skipped, not stored; the work file is "temp".
  AnswerText("20240606结算单未发布");
  EXPECT_STREQ(buffer_, "temp");
  EXPECT_FALSE(TempDir::Exists(StorePath("20240606")));
  EXPECT_EQ(FakePlugin::asked.back(), "20240607");
  Answer(Day("20240607"));
  // The weekend and the holiday of 10 June are passed over.
  EXPECT_EQ(FakePlugin::asked.back(), "20240611");
  Answer(Day("20240611"));
  EXPECT_EQ(report_.ReadyPosted(), 0);
  Answer(Day("20240612"));
  EXPECT_EQ(FakePlugin::asked, (Dates{"20240603", "20240606", "20240607", "20240611", "20240612"}));
  EXPECT_EQ(report_.ReadyPosted(), 1);
  EXPECT_STREQ(StatementWalkDate, "");
  EXPECT_EQ(StatementWalkCount, 0);
  EXPECT_EQ(ParsedDates(), (Dates{"20240603", "20240604", "20240605", "20240607", "20240611", "20240612"}));

  // A second report over the range asks only for the day that had none.
  NewReport("20240601", "20240612", 12, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  EXPECT_EQ(FakePlugin::asked, Dates{"20240606"});
  AnswerText("20240606结算单未生成");
  EXPECT_EQ(FakePlugin::asked, Dates{"20240606"});
  EXPECT_EQ(report_.ReadyPosted(), 1);
  EXPECT_EQ(ParsedDates(), (Dates{"20240603", "20240604", "20240605", "20240607", "20240611", "20240612"}));
}

TEST_F(StatementWalk, TheWalkKeepsInsideTheRangeAndBeforeTheCurrentTradeDay) {
  for (int d = 3; d <= 21; ++d) StoreDay("202406" + std::string(d < 10 ? "0" : "") + std::to_string(d));
  struct Case {
    const char *start, *end;
    int days;
    CDateTime current;
    Dates parsed;  // empty: the range holds no trade day
  } cases[] = {
      {"20240603", "20240609", 7, CDateTime(2024, 6, 20),
       {"20240603", "20240604", "20240605", "20240606", "20240607"}},  // ends on a Sunday
      {"20240601", "20240612", 12, CDateTime(2024, 6, 6), {"20240603", "20240604", "20240605"}},
      {"20240610", "20240611", 2, CDateTime(2024, 6, 20), {"20240611"}},
      {"20240608", "20240610", 3, CDateTime(2024, 6, 20), {}},  // weekend and holiday
      {"20240601", "20240603", 3, CDateTime(2024, 6, 3), {}},   // the current day has no statement yet
  };
  for (const Case &c : cases) {
    NewReport(c.start, c.end, c.days, c.current);
    EXPECT_EQ(report_.StartStatementWalk(), !c.parsed.empty()) << c.start << "-" << c.end;
    EXPECT_EQ(ParsedDates(), c.parsed) << c.start << "-" << c.end;
    EXPECT_TRUE(FakePlugin::asked.empty()) << c.start << "-" << c.end;
    EXPECT_EQ(report_.ReadyPosted(), c.parsed.empty() ? 0 : 1) << c.start << "-" << c.end;
    EXPECT_STREQ(StatementWalkDate, "");
  }
}

TEST_F(StatementWalk, ADamagedStoreFileIsKeptAsideAndItsDayAskedAgain) {
  StoreDay("20240603");
  const std::string damaged = StatementStoreImage(Day("20240604")).substr(0, 12);
  Store("20240604", damaged);
  StoreDay("20240605");
  NewReport("20240603", "20240605", 3, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  EXPECT_EQ(ParsedDates(), Dates{"20240603"});
  EXPECT_EQ(FakePlugin::asked, Dates{"20240604"});
  EXPECT_FALSE(TempDir::Exists(StorePath("20240604")));
  EXPECT_EQ(TempDir::Read(StorePath("20240604") + ".bad"), damaged);
  ASSERT_EQ(report_.status.size(), 1u);
  EXPECT_NE(report_.status[0].find("20240604"), std::string::npos) << report_.status[0];

  Answer(Day("20240604"));
  EXPECT_EQ(TempDir::Read(StorePath("20240604")), StatementStoreImage(Day("20240604")));
  EXPECT_EQ(ParsedDates(), (Dates{"20240603", "20240604", "20240605"}));
  EXPECT_EQ(report_.ReadyPosted(), 1);
}

TEST_F(StatementWalk, TheTradeSystemsNumberChoosesTheParser) {
  struct Case {
    int32_t kind;
    const char *fixture;
    int32_t fullWidthPositions, otherPositions;
    double available;
  } cases[] = {
      {0, "fullwidth.txt", 1, 0, 7100.0}, {1, "plain.txt", 0, 1, 7100.0},   {2, "bill.txt", 0, 1, 7100.0},
      {7, "bill.txt", 0, 1, 7100.0},       {2, "floating.txt", 0, 1, 7300.0},
  };
  for (const Case &c : cases) {
    FakePlugin::kind = c.kind;
    NewReport("20240603", "20240603", 1, CDateTime(2024, 6, 13));
    ASSERT_TRUE(report_.StartStatementWalk());
    Answer(Template(c.fixture));
    const SettleRecordLists &l = SettleLists();
    EXPECT_EQ(l.ChiCangMingXi.GetCount(), c.fullWidthPositions) << c.kind << " " << c.fixture;
    EXPECT_EQ(l.ChiCangMingXiJsd.GetCount(), c.otherPositions) << c.kind << " " << c.fixture;
    EXPECT_EQ(l.KeYongZiJin.GetCount() ? l.KeYongZiJin.GetAt(0) : 0.0, c.available) << c.kind << " " << c.fixture;
    std::remove(StorePath("20240603").c_str());
  }
}

TEST_F(StatementWalk, AStoreFileOnceWrittenIsNeverRewritten) {
  NewReport("20240603", "20240603", 1, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  // Stored meanwhile (by an earlier answer to the same request).
  const std::string stored = StatementStoreImage(Day("20240603"));
  Store("20240603", stored);
  Answer("another statement\n");
  EXPECT_EQ(TempDir::Read(StorePath("20240603")), stored);
  EXPECT_EQ(report_.ReadyPosted(), 1);
}

TEST_F(StatementWalk, AWalkStepAfterTheWindowIsGoneDoesNothingMore) {
  StoreDay("20240604");
  NewReport("20240603", "20240605", 3, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  DestroyWindow(report_.window);
  EXPECT_EQ(Answer(Day("20240603")), 0);
  report_.window = nullptr;
  EXPECT_EQ(ParsedDates(), Dates{"20240603"});
  EXPECT_EQ(FakePlugin::asked, Dates{"20240603"});
  EXPECT_STREQ(StatementWalkDate, "20240604");
}

TEST_F(StatementWalk, APathOutsideTheProgramFolderIsNeitherReadNorWritten) {
  TempDir::Write("../outside.txt", Day("20240603"));
  StoreDay("20240604");
  NewReport("20240603", "20240604", 2, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  AnswerText("..\\outside.txt");
  EXPECT_FALSE(TempDir::Exists(StorePath("20240603")));
  EXPECT_EQ(ParsedDates(), Dates{"20240604"});
  EXPECT_EQ(TempDir::Read("../outside.txt"), Day("20240603"));
  EXPECT_EQ(TempDir::Read("temp"), Day("20240604"));
}

TEST_F(StatementWalk, AnInvestorIdThatIsNoPlainNameStoresNothing) {
  FakePlugin::investor = "..";
  NewReport("20240603", "20240604", 2, CDateTime(2024, 6, 13));
  ASSERT_TRUE(report_.StartStatementWalk());
  Answer(Day("20240603"));
  EXPECT_EQ(FakePlugin::asked, (Dates{"20240603", "20240604"}));
  EXPECT_FALSE(TempDir::Exists("../user/settle"));
  EXPECT_FALSE(TempDir::Exists("../settle"));
}

}  // namespace
