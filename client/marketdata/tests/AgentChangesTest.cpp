// What a subscriber learns from DataAgentChangedSince: the lowest record
// changed since its copy, or -1 when it must copy everything.
#include <gtest/gtest.h>

#include <vector>

#include "DataFixtures.h"
#include "foundation/FencedHeap.h"
#include "marketdata/DataAgent.h"
#include "platform/testing/TempDir.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

HWND FakeWindow(intptr_t n) { return reinterpret_cast<HWND>(0x200000 + n); }

class AgentChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    market_ = LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    std::vector<TRENDDATA> trend;
    for (int r = 0; r < 10; ++r) trend.push_back(Minute(3500 + r, r, 3500.0 * r));
    WriteTrendFile("SQ", "cu1005", TrendHead(FileTime(2010, 3, 10, 9, 0), 3400, 3450), trend);
    STKREAL &real = market_->realData[0];
    real.preClose = 3400;
    real.preSettle = 3450;
    real.open = 3500;
  }
  void TearDown() override {
    for (int i = 0; i < DataAgents.GetCount(); ++i) {
      CDataAgent *a = GetDataAgent(i);
      while (a->InUse()) {
        if (a->windowCount)
          UnsubscribeDataAgent(i, reinterpret_cast<intptr_t>(a->windows[0]), 0);
        else
          UnsubscribeDataAgent(i, a->agents[0], 1);
        a = GetDataAgent(i);
      }
    }
  }
  // A trade at the given minute of the clock.
  void TradeAt(int minute, int32_t price, double volume) {
    market_->SetMarketTime(CDateTime(2010, 3, 10, 9, minute, 0));
    STKREAL &real = market_->realData[0];
    real.last = price;
    real.volume = volume;
    real.amount = volume * price;
    real.lastVolume = 1;
    NotifyAgentsRealtime(STKPTR(0, 0, 0), real, kQuoteNewTrade);
  }

  TempDir dir_;
  MarketTableScope table_;
  TMarketData *market_ = nullptr;
};

TEST_F(AgentChangesTest, TrendMergesGiveTheLowestChangedMinute) {
  int agent = SubscribeDataAgent(STKPTR(0, 0, 0), 3, 0, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  ASSERT_GE(agent, 0);
  uint32_t revision = 0;
  EXPECT_EQ(DataAgentChangedSince(agent, revision), -1);  // never copied
  ASSERT_NE(revision, 0u);
  const uint32_t loaded = revision;
  EXPECT_EQ(DataAgentChangedSince(agent, revision), 10);  // nothing since: the count
  EXPECT_EQ(revision, loaded);

  // 09:32 is minute index 33: the flat minutes 10..32 and the new one.
  TradeAt(32, 3600, 20);
  ASSERT_EQ(GetDataAgent(agent)->count, 34);
  EXPECT_EQ(DataAgentChangedSince(agent, revision), 10);
  // The same minute again may rewrite the minute before it.
  TradeAt(32, 3601, 21);
  EXPECT_EQ(DataAgentChangedSince(agent, revision), 32);
  // Several changes since one copy: the lowest of them.
  uint32_t older = revision;
  TradeAt(33, 3602, 22);
  TradeAt(34, 3603, 23);
  EXPECT_EQ(DataAgentChangedSince(agent, older), 33);
  EXPECT_EQ(older, revision = GetDataAgent(agent)->revision);

  // A reload, and a revision older than the log, copy everything.
  ReloadDataAgent(agent);
  EXPECT_EQ(DataAgentChangedSince(agent, revision), -1);
  older = revision;
  for (int i = 0; i <= kAgentChangeLog; ++i) TradeAt(35, 3604 + i, 24 + i);
  EXPECT_EQ(DataAgentChangedSince(agent, older), -1);
  // A revision from ahead of the agent is not trusted either.
  uint32_t ahead = GetDataAgent(agent)->revision + 5;
  EXPECT_EQ(DataAgentChangedSince(agent, ahead), -1);
  EXPECT_EQ(ahead, GetDataAgent(agent)->revision);
}

TEST_F(AgentChangesTest, AReusedSlotAndOtherKindsCopyEverything) {
  int agent = SubscribeDataAgent(STKPTR(0, 0, 0), 3, 0, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  uint32_t revision = 0;
  DataAgentChangedSince(agent, revision);
  UnsubscribeDataAgent(agent, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  // Another series in the same slot: the old copy's revision means nothing there.
  int again = SubscribeDataAgent(STKPTR(0, 0, 0), 1, 0, reinterpret_cast<intptr_t>(FakeWindow(2)), 0);
  ASSERT_EQ(again, agent);
  EXPECT_EQ(DataAgentChangedSince(again, revision), -1);

  // An appended tick is a change at the old count.
  const int ticks = GetDataAgent(again)->count;
  TradeAt(5, 3600, 50);
  ASSERT_EQ(GetDataAgent(again)->count, ticks + 1);
  EXPECT_EQ(DataAgentChangedSince(again, revision), ticks);

  // The newest-ticks window shifts its records.
  int latest = SubscribeDataAgent(STKPTR(0, 0, 0), 2, 0, reinterpret_cast<intptr_t>(FakeWindow(3)), 0);
  uint32_t latestRevision = 0;
  DataAgentChangedSince(latest, latestRevision);
  TradeAt(6, 3610, 60);
  EXPECT_EQ(DataAgentChangedSince(latest, latestRevision), -1);
  uint32_t none = 0;
  EXPECT_EQ(DataAgentChangedSince(-1, none), -1);
  EXPECT_EQ(none, 0u);
}

// A quote rebuilds a bar series without its history: only the bars it
// moved or opened count as changed, never the stored ones.
TEST_F(AgentChangesTest, AQuoteChangesOnlyTheFormingOrTheNewBar) {
  std::vector<KLINEDATA> days;
  for (int d = 1; d <= 9; ++d) days.push_back(Bar(MakePackedDateTime(2010, 3, d, 0, 0), 3300, 3400, 3200, 3300 + d, d));
  WriteBarFile("SQ", "day", "cu1005.da2", days);
  std::vector<KLINEDATA> minutes;
  for (int m = 0; m < 30; ++m) minutes.push_back(Bar(MakePackedDateTime(2010, 3, 9, 9, 1 + m), 1, 1, 1, 1, 1));
  WriteBarFile("SQ", "min1", "cu1005.m12", minutes);
  const STKPTR key(0, 0, 0);
  const int day = SubscribeDataAgent(key, 7, 1, reinterpret_cast<intptr_t>(FakeWindow(5)), 0);
  const int minute = SubscribeDataAgent(key, 6, 1, reinterpret_cast<intptr_t>(FakeWindow(6)), 0);
  ASSERT_GE(day, 0);
  ASSERT_GE(minute, 0);
  uint32_t dayRevision = 0, minuteRevision = 0;
  EXPECT_EQ(DataAgentChangedSince(day, dayRevision), -1);
  EXPECT_EQ(DataAgentChangedSince(minute, minuteRevision), -1);
  ASSERT_EQ(GetDataAgent(day)->historyCount, 9);

  // The same minute again: the day's forming bar and the minute's last bar.
  TradeAt(32, 3600, 20);
  DataAgentChangedSince(day, dayRevision);
  DataAgentChangedSince(minute, minuteRevision);
  const int dayBars = GetDataAgent(day)->count;
  const int minuteBars = GetDataAgent(minute)->count;
  ASSERT_EQ(dayBars, 10);
  TradeAt(32, 3601, 21);
  EXPECT_EQ(DataAgentChangedSince(day, dayRevision), dayBars - 1);
  EXPECT_EQ(DataAgentChangedSince(minute, minuteRevision), minuteBars - 1);
  // The next minute opens a bar: it is the first changed.
  TradeAt(33, 3602, 22);
  ASSERT_EQ(GetDataAgent(minute)->count, minuteBars + 1);
  EXPECT_EQ(DataAgentChangedSince(minute, minuteRevision), minuteBars);
  EXPECT_EQ(DataAgentChangedSince(day, dayRevision), dayBars - 1);
  // A quote that changes nothing a bar shows: nothing changed.
  TradeAt(33, 3602, 22);
  EXPECT_EQ(DataAgentChangedSince(day, dayRevision), dayBars);

  // The history read again: everything.
  ReloadDataAgent(day);
  EXPECT_EQ(DataAgentChangedSince(day, dayRevision), -1);
}

// The bar slots grow with the bars instead of being made for the record cap.
TEST_F(AgentChangesTest, BarSlotsGrowAsBarsCome) {
  std::vector<KLINEDATA> days;
  for (int d = 1; d <= 9; ++d) days.push_back(Bar(MakePackedDateTime(2010, 3, d, 0, 0), 3300, 3400, 3200, 3300 + d, d));
  WriteBarFile("SQ", "day", "cu1005.da2", days);
  const int day = SubscribeDataAgent(STKPTR(0, 0, 0), 7, 1, reinterpret_cast<intptr_t>(FakeWindow(7)), 0);
  ASSERT_GE(day, 0);
  ASSERT_EQ(GetDataAgent(day)->count, 10);
  EXPECT_LT(MemSize(GetDataAgent(day)->records), 100u * sizeof(KLINEDATA));
  // A day series needs no one-minute work buffer.
  EXPECT_EQ(GetDataAgent(day)->minuteBars, nullptr);
}

}  // namespace
