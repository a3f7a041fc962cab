// The requests views and agents make: what the local files already hold
// decides whether and from where the server is asked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "marketdata/DataFileRecords.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/MarketRights.h"
#include "netclient/TNormalClnt.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr const char *kTicks = "../data/sh/tick/600000.tk1";
constexpr const char *kTrend = "../data/sh/trend/600000.tr4";

// The total in the head and the number of 21-byte ticks that follow are set separately, so a file
// can claim 800 ticks and hold 500.
std::string TickFile(int day, int hour, uint32_t total, int ticks) {
  TICKHEAD head{};
  head.begun = FILEDATETIME{0, 0, hour, day, 3, 2024};
  head.totalTicks = total;
  std::string out(reinterpret_cast<const char *>(&head), sizeof head);
  out.resize(out.size() + static_cast<size_t>(ticks) * 21, '\0');
  return out;
}

// One market with one instrument, on 20 March 2024 at 16:00, after the close. The files a test
// writes are judged against this day. Rights and the request queue are global and are cleared at
// both ends.
class HistoryRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::WriteNameTable("sh", {fixtures::MakeStock(0, "600000", "A")});
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}})});
    ASSERT_EQ(MarketCount, 1);
    market_ = MarketDataList[0];
    market_->marketTime = CDateTime(2024, 3, 20, 16, 0, 0);
    market_->marketState = 3;  // closed
    ClearRights();
    MarketRightsTable[0].marketId = 1000;
    // All bits set, so the instrument's class is allowed whatever its number. A test that wants a
    // refusal clears the table.
    MarketRightsTable[0].mask = 0xFFFFFFFF;
    ClearRequestQueue();
    std::filesystem::create_directories("../data/sh/tick");
    std::filesystem::create_directories("../data/sh/trend");
  }
  void TearDown() override {
    ClearRights();
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
    scope_.DeleteMarkets();
  }
  // write points to the slot after the newest request. The cast to uint8_t makes the step back
  // wrap, so with write at 0 the newest is in slot 255. Null when nothing is live, so callers
  // assert the count first.
  const InfoRequest *Last() const {
    return InfoRequests.live ? &InfoRequests.entries[static_cast<uint8_t>(InfoRequests.write - 1)] : nullptr;
  }

  platform::testing::TempDir dir_;
  fixtures::MarketTableScope scope_;
  TMarketData *market_ = nullptr;
};

TEST_F(HistoryRequestTest, TickHistoryAsksOnlyForWhatIsMissing) {
  struct Case {
    const char *what;
    std::string file;  // empty: none
    uint8_t state;
    int asked;         // -1: no request
    bool deleted;
  };
  // The number asked is how many ticks the file already holds, which is where the server has to go
  // on: 500 of 800 asks from 500, and 800 of 800 asks nothing. A file of another day, or one begun
  // at 8:00 before the open at 9:30, is deleted and asked for from 0. In an open market the total
  // in the head doesn't end the asking.
  const Case cases[] = {
      {"no file", "", 3, 0, false},
      {"closed, short of the total", TickFile(20, 9, 800, 500), 3, 500, false},
      {"closed, complete", TickFile(20, 9, 800, 800), 3, -1, false},
      {"an older day", TickFile(19, 9, 800, 800), 3, 0, true},
      {"open, begun before the open", TickFile(20, 8, 800, 10), 2, 0, true},
      {"open, begun in the session", TickFile(20, 10, 800, 10), 2, 10, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A request still waiting from the case before could keep the same one from being queued
    // again.
    ClearRequestQueue();
    std::filesystem::remove(kTicks);
    if (!c.file.empty()) platform::testing::TempDir::Write(kTicks, c.file);
    market_->marketState = c.state;
    TNormalClnt::RequestTickHistory(0, 0, nullptr);
    if (c.asked < 0) {
      EXPECT_EQ(InfoRequests.live, 0);
    } else {
      ASSERT_EQ(InfoRequests.live, 1);
      EXPECT_EQ(Last()->kind, kReqTickHistory);
      EXPECT_STREQ(Last()->code, "600000");
      EXPECT_EQ(Last()->value1, static_cast<uint32_t>(c.asked));
    }
    // A file that is merely incomplete must stay, because the answer continues it.
    EXPECT_EQ(std::filesystem::exists(kTicks), !c.file.empty() && !c.deleted);
  }

  // Without the right to the class nothing is asked.
  ClearRequestQueue();
  ClearRights();
  TNormalClnt::RequestTickHistory(0, 0, nullptr);
  TNormalClnt::RequestTrend(0, 0, nullptr);
  TNormalClnt::RequestTicks(0, 0, 100, nullptr);
  EXPECT_EQ(InfoRequests.live, 0);
}

TEST_F(HistoryRequestTest, TrendAsksAgainForTheLastMinuteAndRaisesTheRealRecord) {
  TRENDHEAD head{};
  head.begun = FILEDATETIME{0, 0, 10, 20, 3, 2024};
  std::string file(reinterpret_cast<const char *>(&head), sizeof head);
  // Prices 1000, 1001, 1002 with volumes 100, 200, 300: the last minute is different from the
  // others, so the checks show which one was taken.
  for (int i = 0; i < 3; ++i) {
    TRENDDATA rec{};
    rec.price = 1000 + i;
    rec.volume = 100.0 * (i + 1);
    file.append(reinterpret_cast<const char *>(&rec), sizeof rec);
  }
  ASSERT_EQ(file.size(), 49u + 3 * 56);
  platform::testing::TempDir::Write(kTrend, file);

  STKREAL *real = GetStockRealData(STKPTR(FindStockByCode("600000", 0)));
  ASSERT_NE(real, nullptr);
  TNormalClnt::RequestTrend(0, 0, nullptr);
  ASSERT_EQ(InfoRequests.live, 1);
  // Three minutes are held, at indexes 0 to 2. The request starts at 2 and not at 3, because the
  // last one may have been stored before its minute was over.
  EXPECT_EQ(Last()->w2, 2);
  double volume;
  // The volume is at byte 50 of the packed record, which is not aligned for a double, so it is
  // copied out.
  std::memcpy(&volume, reinterpret_cast<uint8_t *>(real) + 50, 8);
  EXPECT_DOUBLE_EQ(volume, 300.0);
  const int32_t last = real->last;  // a packed record
  // The live record was behind the file and is raised to the file's last minute, before the server
  // has answered.
  EXPECT_EQ(last, 1002);

  // Asked again at once: still pending.
  TNormalClnt::RequestTrend(0, 0, nullptr);
  EXPECT_EQ(InfoRequests.live, 1);
}

TEST_F(HistoryRequestTest, HistoryTrendAsksForTheDayOnly) {
  TNormalClnt::RequestHistoryTrend(0, 0, MakePackedDateTime(2024, 3, 18, 14, 5), nullptr);
  ASSERT_EQ(InfoRequests.live, 1);
  EXPECT_EQ(Last()->kind, kReqHistoryTrend);
  // The 14:05 of the argument is dropped; the day at midnight is what the reply is filed under.
  EXPECT_EQ(Last()->value1, MakePackedDateTime(2024, 3, 18, 0, 0));
}

}  // namespace

namespace {

TEST_F(HistoryRequestTest, NameTablePartsAndMessagesAndPassword) {
  // A first part throws away the table in transfer; a later one keeps it
  // and continues after the part received.
  platform::testing::TempDir::Write("../data/sh/codetemp.vx", "old");
  // Low byte first: 0x11223344, then the words 7, 1000, 1000, 1000 and 2500.
  uint8_t head[14] = {0x44, 0x33, 0x22, 0x11, 7, 0, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xC4, 0x09};
  TNormalClnt::RequestNameTable(0, head);
  EXPECT_TRUE(std::filesystem::exists("../data/sh/codetemp.vx"));
  ASSERT_EQ(InfoRequests.live, 1);
  EXPECT_EQ(Last()->kind, kReqNameTable);
  EXPECT_EQ(Last()->value3, 0x11223344u);
  EXPECT_EQ(Last()->w1, 7);
  // 1000 + 1000 from the head: the next part begins where the received one ended.
  EXPECT_EQ(Last()->w2, 2000);
  EXPECT_EQ(Last()->w3, 100);  // the market's capacity
  EXPECT_EQ(Last()->w4, 2500);
  // Without a head the transfer starts from the beginning, so parts of an older table must not
  // remain.
  TNormalClnt::RequestNameTable(0, nullptr);
  EXPECT_FALSE(std::filesystem::exists("../data/sh/codetemp.vx"));

  // System messages only when enabled.
  ClearRequestQueue();
  TNormalClnt::RequestPushedMessages(true);
  EXPECT_EQ(InfoRequests.live, 0);

  TNormalClnt::RequestPasswordChange("abcdefghijkl");
  ASSERT_EQ(InfoRequests.live, 1);
  // Twelve letters go in and eleven arrive: the text is cut so that its closing zero still fits.
  EXPECT_STREQ(Last()->code, "abcdefghijk");
}

}  // namespace
