/*
 * Exercises the shared series behind charts: ticks, trend minutes and bars that windows subscribe
 * to by instrument, kind and period. A typical test writes data files into a temporary directory,
 * subscribes, then feeds quotes or history notices and compares the agents' records with the
 * messages the windows received. The files must exist before the subscription, because that is
 * when a series is loaded. Bar agents depend on a trend agent for today's minutes, so one
 * subscription may occupy two slots. The agent table, the message log and the bar switches are
 * global, which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DataFixtures.h"
#include "foundation/FencedHeap.h"
#include "marketdata/BarMenuState.h"
#include "marketdata/DataAgent.h"
#include "marketdata/TrendBars.h"
#include "platform/testing/TempDir.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

// The hour is passed on as given, so a test can key a bar at 25:30, past midnight of its trading
// day.
PackedDateTime At(int y, int m, int d, int hh = 0, int mm = 0) {
  return MakePackedDateTime(static_cast<uint32_t>(y), static_cast<uint32_t>(m), static_cast<uint32_t>(d),
                            static_cast<uint32_t>(hh), static_cast<uint32_t>(mm));
}

// Makes a distinct handle value with no window behind it. That is enough to fill a subscriber
// list; tests that check delivered messages use MakeSubscriberWindow instead.
HWND FakeWindow(intptr_t n) { return reinterpret_cast<HWND>(0x100000 + n); }

// Views an agent's block as records of type T and sets count to their number. The cast is
// unchecked, so T must fit the kind: TICKREC for kinds 1 and 2, TRENDDATA for 3, KLINEDATA for 6
// to 10. Fetch the pointer again after a quote or a reload, since both can change the records and
// the count.
template <class T>
const T *Records(int agent, int &count) {
  return reinterpret_cast<const T *>(GetDataAgentData(agent, count));
}

class DataAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    market_ = LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    ReceivedMessages().clear();
    // A handler left from an earlier test would refer to local variables that no longer exist.
    OnReceived() = nullptr;
  }
  // Drains the global agent table. The third argument of UnsubscribeDataAgent tells what the
  // second one is: 0 for a window handle, 1 for the index of a dependent agent. Each pass removes
  // the first entry of one list until the slot is no longer in use.
  void TearDown() override {
    // Every slot is given back, so that the next test starts on free slots.
    for (int i = 0; i < DataAgents.GetCount(); ++i) {
      CDataAgent *a = GetDataAgent(i);
      while (a->InUse()) {
        if (a->windowCount)
          UnsubscribeDataAgent(i, reinterpret_cast<intptr_t>(a->windows[0]), 0);
        else
          UnsubscribeDataAgent(i, a->agents[0], 1);
        // Looked up again after each release instead of trusting the old pointer.
        a = GetDataAgent(i);
      }
    }
    OnReceived() = nullptr;
    // Reset here as well as in the test that sets them, so that a failed ASSERT, which leaves the
    // test early, cannot change the next one.
    BarsFromHistoryOnly = BarsHalfCount = false;
  }
  // Sets the quote that Quote sends next. volume is the day's running total and lastVolume the
  // size of the newest trade, and they need not agree: going from 25 to 40 with lastVolume 10
  // gives a tick of 10 but a minute record with a total of 40. amount is plain volume times price
  // without the contract size, so a test that needs money must overwrite it afterwards.
  void SetReal(int32_t last, double volume, float lastVolume) {
    STKREAL &r = market_->realData[0];
    r.preClose = 3400;
    r.preSettle = 3450;
    r.open = 3500;
    r.high = r.high > last ? r.high : last;
    r.low = r.low && r.low < last ? r.low : (r.low ? r.low : 3500);
    r.last = last;
    r.volume = volume;
    r.amount = volume * last;
    r.lastVolume = lastVolume;
  }
  // Sends realData[0] as it stands, so SetReal has to come first. The flags say whether the quote
  // carries a trade and which side made it.
  void Quote(uint32_t flags) { NotifyAgentsRealtime(STKPTR(0, 0, 0), market_->realData[0], flags); }

  // The files of "cu1005" on the morning of Wednesday 10 March 2010.
  void WriteDay() {
    // Volumes in the file are running totals: 10, 15, 25 load as ticks of 10, 5 and 10. The second
    // tick has price 0 to test the filling, and directions 1, 2 and 3 cover buyer, seller and
    // neutral.
    WriteTickFile("SQ", "cu1005.tk1", FileTime(2010, 3, 10, 9, 0), 3,
                  {Tick(MakePackedTickTime(3, 10, 9, 1, 0), 1, 3500, 10), Tick(MakePackedTickTime(3, 10, 9, 2, 0), 2, 0, 15),
                   Tick(MakePackedTickTime(3, 10, 9, 3, 0), 3, 3510, 25)});
    // Read by kind 2, the newest ticks. It holds two ticks, so after two merged trades the last
    // one is at index 3.
    WriteTickFile("SQ", "cu1005.nt2", FileTime(2010, 3, 10, 9, 0), 0,
                  {Tick(MakePackedTickTime(3, 10, 9, 2, 0), 2, 3500, 15), Tick(MakePackedTickTime(3, 10, 9, 3, 0), 3, 3510, 25)});
    TRENDHEAD head = TrendHead(FileTime(2010, 3, 10, 9, 0), 3400, 3450);
    head.outerVolume = 12;
    head.innerVolume = 8;
    std::vector<TRENDDATA> trend;
    // Record 0 stands before the first minute and has a price but no open, high or low. Record r
    // is then the minute 09:00 + r, with a running volume of r, so each minute adds exactly 1.
    TRENDDATA pre = Minute(3500, 0, 0);
    pre.open = pre.high = pre.low = 0;
    trend.push_back(pre);
    for (int r = 1; r <= 32; ++r) trend.push_back(Minute(3500 + r, r, 3500.0 * r));
    WriteTrendFile("SQ", "cu1005", head, trend);
    std::vector<KLINEDATA> fives;
    // Six bars from 09:05 to 09:30 of the day before, 5 contracts each, which make two 15-minute
    // bars of 15.
    for (int i = 1; i <= 6; ++i) fives.push_back(Bar(At(2010, 3, 9, 9, 5 * i), 3400 + i, 3410 + i, 3390 + i, 3405 + i, 5));
    WriteBarFile("SQ", "min5", "cu1005.mi2", fives);
    std::vector<KLINEDATA> days;
    // Seven trading days of 100 contracts with the weekend of 6 and 7 March left out, so that both
    // three-day groups and weeks have a boundary to find.
    for (int d : {1, 2, 3, 4, 5, 8, 9}) days.push_back(Bar(At(2010, 3, d), 3300 + d, 3400 + d, 3200 + d, 3350 + d, 100));
    WriteBarFile("SQ", "day", "cu1005.da2", days);
    SetReal(3510, 25, 10);
  }

  // Members are destroyed in reverse order, the market table before the directory. TearDown runs
  // before both, while the agents still have their market.
  TempDir dir_;
  MarketTableScope table_;
  TMarketData *market_ = nullptr;
};

// Builds the messages one window should get. In each pair the first number is the change sent in
// wParam (0 for a quote) and the second is the agent's index sent in lParam.
std::vector<Received> Expect(HWND w, std::initializer_list<std::pair<int, int>> codes) {
  std::vector<Received> v;
  for (auto [code, agent] : codes) v.push_back({w, WM_AGENT_DATA, static_cast<WPARAM>(code), agent});
  return v;
}

// Runs one window with six series through five steps and compares the whole message log once at
// the end, so the order across steps counts too. The trend is subscribed before the bar series,
// which then attach to it instead of creating one of their own.
TEST_F(DataAgentTest, ScriptedQuotesReachTheSeriesAndTheSubscriberInOrder) {
  WriteDay();
  RequestLog log;
  HWND w = MakeSubscriberWindow();
  STKPTR key(0, 0, 0);
  // Each new agent takes the next serial, so the fourth subscription has this value plus 3. It
  // would be off if a bar series had created another trend agent.
  uint32_t firstSerial = NextAgentSerial;
  int ticks = SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(w), 0);
  int latest = SubscribeDataAgent(key, 2, 0, reinterpret_cast<intptr_t>(w), 0);
  int trend = SubscribeDataAgent(key, 3, 0, reinterpret_cast<intptr_t>(w), 0);
  int fifteen = SubscribeDataAgent(key, 6, 15, reinterpret_cast<intptr_t>(w), 0);
  int threeDays = SubscribeDataAgent(key, 7, 3, reinterpret_cast<intptr_t>(w), 0);
  int weeks = SubscribeDataAgent(key, 8, 1, reinterpret_cast<intptr_t>(w), 0);
  // The message lists below name agents by these indexes, so nothing after this holds if the slots
  // differ.
  ASSERT_EQ((std::vector<int>{ticks, latest, trend, fifteen, threeDays, weeks}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(ReceivedMessages().empty());  // no message for the first load
  EXPECT_EQ(GetDataAgent(fifteen)->serial, firstSerial + 3);
  EXPECT_EQ(GetDataAgent(weeks)->serial, firstSerial + 5);
  for (int bars : {fifteen, threeDays, weeks}) EXPECT_EQ(GetDataAgent(bars)->trendAgent, trend);
  EXPECT_EQ(GetDataAgent(trend)->agentCount, 3u);
  // Each load asked for what the files may lack.
  EXPECT_EQ(log.Count(HistoryRequest::kTickHistory), 1);
  EXPECT_EQ(log.Count(HistoryRequest::kTicks), 1);
  EXPECT_EQ(log.Count(HistoryRequest::kTrend), 1);
  EXPECT_EQ(log.Count(HistoryRequest::kBars), 3);

  // Loaded ticks: times in calendar form, a zero price filled, volumes per tick.
  const CDataAgent *t = GetDataAgent(ticks);
  EXPECT_EQ(t->count, 3);
  EXPECT_FLOAT_EQ(t->outerVolume, 15);  // direction 1 and half the neutral tick
  // The buyer's tick of 10 plus half the neutral 10 gives 15 outer; the seller's 5 plus the other
  // half gives 10 inner.
  EXPECT_FLOAT_EQ(t->innerVolume, 10);
  // Each price is weighted by the tick's own volume, not by the running total, and the zero price
  // counts as 3500: 35000 + 17500 + 35100 = 87600.
  EXPECT_DOUBLE_EQ(t->avgAmount, 3500.0 * 10 + 3500.0 * 5 + 3510.0 * 10);
  EXPECT_DOUBLE_EQ(t->avgVolume, 25);
  int count = 0;
  const TICKREC *tk = Records<TICKREC>(ticks, count);
  // The unary plus passes a value, so the macro binds no reference to the record's field, and
  // one-byte fields print as numbers.
  EXPECT_EQ(+tk[1].price, 3500);
  EXPECT_EQ(+tk[1].volume, 5);
  EXPECT_EQ(+tk[2].volume, 10);
  // The trend and today's 15-minute bars after two stored ones.
  EXPECT_EQ(GetDataAgent(trend)->count, 33);
  // Taken from the head of the trend file, not worked out from the minutes.
  EXPECT_FLOAT_EQ(GetDataAgent(trend)->outerVolume, 12);
  const KLINEDATA *bars = Records<KLINEDATA>(fifteen, count);
  ASSERT_EQ(count, 5);
  // Bars below historyCount come from the files; those from it on are built from today's minutes.
  EXPECT_EQ(GetDataAgent(fifteen)->historyCount, 2);
  EXPECT_EQ(+bars[1].time, At(2010, 3, 9, 9, 30));
  EXPECT_EQ(+bars[1].volume, 15);
  EXPECT_EQ(+bars[2].time, At(2010, 3, 10, 9, 15));
  // The bar covers minutes 1 to 15: it opens at 3501, closes at 3515 and has a volume of 15, the
  // difference of the running totals.
  EXPECT_EQ(+bars[2].open, 3501);
  EXPECT_EQ(+bars[2].close, 3515);
  EXPECT_EQ(+bars[2].volume, 15);
  // The unfinished bar carries the minute now running, not the end of its quarter hour at 09:45.
  EXPECT_EQ(+bars[4].time, At(2010, 3, 10, 9, 33));
  // Three-day bars 1-3, 4-8, 9 March: the short last group takes today.
  bars = Records<KLINEDATA>(threeDays, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(+bars[2].time, At(2010, 3, 10));
  // Today's 25 joins the 100 of 9 March, the one day in the last group.
  EXPECT_EQ(+bars[2].volume, 25 + 100);
  bars = Records<KLINEDATA>(weeks, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(+bars[1].time, At(2010, 3, 10));
  EXPECT_EQ(+bars[1].volume, 25 + 200);

  std::vector<Received> expected;
  auto allSix = [&] { return Expect(w, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}); };
  // 1. A buyer's trade at 09:32.
  SetReal(3533, 40, 10);
  Quote(kQuoteNewTrade | kQuoteBuyer);
  for (const Received &r : allSix()) expected.push_back(r);
  // 2. A quote without a trade: the series stay, the windows still hear of it.
  Quote(0);
  for (const Received &r : allSix()) expected.push_back(r);
  // 3. After the close only the trend's windows hear of it.
  market_->SetMarketTime(CDateTime(2010, 3, 10, 15, 10, 0));
  Quote(kQuoteNewTrade);
  expected.push_back({w, WM_AGENT_DATA, 0, trend});
  // 4. A seller's trade two minutes later.
  market_->SetMarketTime(CDateTime(2010, 3, 10, 9, 34, 0));
  SetReal(3540, 50, 10);
  Quote(kQuoteNewTrade | kQuoteSeller);
  for (const Received &r : allSix()) expected.push_back(r);
  // 5. History: five-minute bars with change 255, day bars reloaded, a tick
  // change passed on as it came.
  NotifyAgentsHistory(key, 6, 5, 255, 0);
  // Change 255 reaches the window as 0, while 100 below arrives unchanged.
  expected.push_back({w, WM_AGENT_DATA, 0, fifteen});
  NotifyAgentsHistory(key, 7, 1, 100, 0);
  expected.push_back({w, WM_AGENT_DATA, 100, threeDays});
  expected.push_back({w, WM_AGENT_DATA, 100, weeks});
  // Adds nothing to the expected list: 15-minute bars are built from the five-minute base, and no
  // series here uses the hourly one.
  NotifyAgentsHistory(key, 6, 60, 100, 0);
  NotifyAgentsHistory(key, 1, 0, 3, 0);
  expected.push_back({w, WM_AGENT_DATA, 3, ticks});
  EXPECT_EQ(ReceivedMessages(), expected);

  tk = Records<TICKREC>(ticks, count);
  // Three loaded ticks and two merged ones. The quote without a trade and the one after the close
  // left none.
  ASSERT_EQ(count, 5);
  EXPECT_EQ(+tk[3].price, 3533);
  EXPECT_EQ(+tk[3].direction, 1);
  EXPECT_EQ(+tk[3].time, MakePackedTickTime(3, 10, 9, 32, 0));
  EXPECT_EQ(+tk[4].direction, 2);
  // The subscription asked for period 0; it is 2 after two merged ticks. That is how a changed
  // tick series stops matching a new request.
  EXPECT_EQ(GetDataAgent(ticks)->period, 2u);
  EXPECT_FLOAT_EQ(GetDataAgent(ticks)->outerVolume, 25);
  EXPECT_FLOAT_EQ(GetDataAgent(ticks)->innerVolume, 20);
  EXPECT_EQ(Records<TICKREC>(latest, count)[3].direction, 2);

  const TRENDDATA *tr = Records<TRENDDATA>(trend, count);
  // Record 0 and 35 minutes. The trade at 09:32 belongs to the minute ending 09:33, hence index
  // 33, and the one at 09:34 goes to index 35.
  ASSERT_EQ(count, 36);
  EXPECT_EQ(+tr[33].price, 3533);
  EXPECT_EQ(+tr[33].volume, 40);
  EXPECT_EQ(+tr[33].average, 3533);
  EXPECT_EQ(+tr[34].price, 3533);  // the minute without a trade
  EXPECT_EQ(+tr[34].volume, 40);
  EXPECT_EQ(+tr[35].price, 3540);
  EXPECT_EQ(+tr[35].volume, 50);
  EXPECT_FLOAT_EQ(GetDataAgent(trend)->outerVolume, 22);
  EXPECT_FLOAT_EQ(GetDataAgent(trend)->innerVolume, 18);

  bars = Records<KLINEDATA>(fifteen, count);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(+bars[4].time, At(2010, 3, 10, 9, 35));
  EXPECT_EQ(+bars[4].close, 3540);
  // Minutes 31 and 32 add 1 each, minute 33 adds 40 - 32 = 8, minute 34 has no trade and minute 35
  // adds 50 - 40 = 10.
  EXPECT_EQ(+bars[4].volume, 1 + 1 + 8 + 0 + 10);
  // The reload of the day-based series in step 5 asked for bars again; the later notices made no
  // request.
  const HistoryRequest &rebuild = log.requests.back();
  EXPECT_EQ(rebuild.kind, HistoryRequest::kBars);
  bars = Records<KLINEDATA>(weeks, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(+bars[1].close, 3540);
  // Today's share is replaced by the new total of 50, not added to the earlier 25; the 200 are 8
  // and 9 March.
  EXPECT_EQ(+bars[1].volume, 50 + 200);
  DestroyWindow(w);
}

// Two reasons for a second agent on the same series: the subscriber list of the first is full, or
// its records are no longer what a fresh load would give.
TEST_F(DataAgentTest, SharingStopsAtFullListsAndAfterAMergedTick) {
  WriteDay();
  STKPTR key(0, 0, 0);
  int first = -1;
  for (int n = 0; n < 65; ++n) {
    int agent = SubscribeDataAgent(key, 3, 0, reinterpret_cast<intptr_t>(FakeWindow(n)), 0);
    if (n == 0) first = agent;
    if (n < 64) {
      EXPECT_EQ(agent, first);
    } else {
      EXPECT_NE(agent, first);
      EXPECT_NE(GetDataAgent(agent)->serial, GetDataAgent(first)->serial);
      EXPECT_EQ(GetDataAgent(agent)->count, 33);  // loaded from the files on its own
    }
  }
  EXPECT_EQ(GetDataAgent(first)->windowCount, 64u);

  // 33 bar agents: the 33rd finds the trend agents full and gets a third.
  std::set<int> trends;
  // Each n is a different period, so each subscription makes a new bar agent, and each of those
  // needs a place in a trend agent's list of dependents.
  for (uint32_t n = 1; n <= 33; ++n) {
    int bars = SubscribeDataAgent(key, 6, n, reinterpret_cast<intptr_t>(FakeWindow(100)), 0);
    trends.insert(GetDataAgent(bars)->trendAgent);
  }
  // The set keeps distinct trend agents: the 33 bar agents are spread over two.
  EXPECT_EQ(trends.size(), 2u);

  // A tick agent that merged a tick no longer matches a new subscription.
  int ticks = SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(FakeWindow(200)), 0);
  EXPECT_EQ(SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(FakeWindow(201)), 0), ticks);
  SetReal(3533, 40, 10);
  Quote(kQuoteNewTrade);
  int second = SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(FakeWindow(202)), 0);
  EXPECT_NE(second, ticks);
  // Loaded from the files alone, so it lacks the tick merged into the first agent.
  EXPECT_EQ(GetDataAgent(second)->count, 3);
}

// The day bars create their trend agent themselves here, as none exists yet. With the last window
// gone, both slots must become free.
TEST_F(DataAgentTest, ReleasingFreesTheSlotAndTheTrendAgent) {
  WriteDay();
  STKPTR key(0, 0, 0);
  HWND w = FakeWindow(1);
  int bars = SubscribeDataAgent(key, 7, 1, reinterpret_cast<intptr_t>(w), 0);
  int trend = GetDataAgent(bars)->trendAgent;
  UnsubscribeDataAgent(bars, reinterpret_cast<intptr_t>(FakeWindow(2)), 0);  // not a subscriber: nothing
  EXPECT_TRUE(GetDataAgent(bars)->InUse());
  UnsubscribeDataAgent(bars, reinterpret_cast<intptr_t>(w), 0);
  EXPECT_FALSE(GetDataAgent(bars)->InUse());
  EXPECT_FALSE(GetDataAgent(trend)->InUse());
  EXPECT_EQ(GetDataAgent(bars)->records, nullptr);
  EXPECT_EQ(GetDataAgent(bars)->trendAgent, -1);
  // The free slots are used again, with new serials.
  uint32_t serial = NextAgentSerial;
  // The lowest free slot is taken first. The serial still moves on, so an old serial cannot be
  // mistaken for the slot's new user.
  EXPECT_EQ(SubscribeDataAgent(key, 2, 0, reinterpret_cast<intptr_t>(w), 0), std::min(bars, trend));
  EXPECT_EQ(GetDataAgent(std::min(bars, trend))->serial, serial);
}

// A window that subscribes from inside its message handler makes the table grow in the middle of
// the notification walk. The walk must go on with the moved table and still reach the second
// window and the new agent.
TEST_F(DataAgentTest, AHandlerThatSubscribesWhileNotifiedMovesTheTableSafely) {
  WriteDay();
  STKPTR key(0, 0, 0);
  // Fill the table to its first capacity with reserved agents that load nothing.
  for (uint32_t n = static_cast<uint32_t>(DataAgents.GetCount()); DataAgents.GetCount() < 63; ++n)
    SubscribeDataAgent(key, 4, 1000 + n, reinterpret_cast<intptr_t>(FakeWindow(0)), 0);
  // Fills slots that earlier releases left free; otherwise the subscription in the handler would
  // reuse one and the table would not grow. The periods differ so that none of these share an
  // agent.
  for (int i = 0; i < DataAgents.GetCount(); ++i)
    if (!GetDataAgent(i)->InUse()) SubscribeDataAgent(key, 4, 5000 + static_cast<uint32_t>(i), 1, 0);
  HWND first = MakeSubscriberWindow(), second = MakeSubscriberWindow();
  int ticks = SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(first), 0);
  EXPECT_EQ(SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(second), 0), ticks);
  // The table must be exactly full here, so that the next new agent is the one that makes it grow.
  ASSERT_EQ(DataAgents.GetCount(), 64);
  int added = -1;
  OnReceived() = [&](HWND hwnd, UINT, WPARAM, LPARAM) {
    // The test on added limits this to one subscription; the new agent's own message comes back to
    // the same window.
    if (hwnd == first && added < 0) added = SubscribeDataAgent(key, 3, 0, reinterpret_cast<intptr_t>(hwnd), 0);
  };
  SetReal(3533, 40, 10);
  Quote(kQuoteNewTrade | kQuoteBuyer);
  EXPECT_EQ(added, 64);
  // Both windows heard of the tick; the new agent, visited after the move, merged the quote too.
  EXPECT_EQ(ReceivedMessages(), (std::vector<Received>{{first, WM_AGENT_DATA, 0, ticks},
                                                       {second, WM_AGENT_DATA, 0, ticks},
                                                       {first, WM_AGENT_DATA, 0, added}}));
  // Three loaded ticks and one merged: the interruption did not merge the quote twice.
  EXPECT_EQ(GetDataAgent(ticks)->count, 4);
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST_F(DataAgentTest, HistoryReachesTheAgentsServedByItsBase) {
  WriteDay();
  STKPTR key(0, 0, 0);
  HWND w = MakeSubscriberWindow();
  // Minute periods up to 45 are stored as one- or five-minute bars, those from 60 on as hourly
  // bars, and days, weeks, months and quarters as day bars.
  std::vector<std::pair<int, uint32_t>> series = {{6, 1}, {6, 5}, {6, 15}, {6, 30}, {6, 45}, {6, 60},
                                                   {6, 120}, {6, 240}, {7, 1}, {7, 3}, {8, 1}, {9, 1}, {10, 1}};
  std::vector<int> agents;
  for (auto [kind, period] : series) agents.push_back(SubscribeDataAgent(key, kind, period, reinterpret_cast<intptr_t>(w), 0));
  // Sends one history notice and returns the kind and period of each agent whose window heard
  // change 100, in the order of arrival. The log is cleared first, so each call stands alone.
  auto reloaded = [&](int kind, int period) {
    ReceivedMessages().clear();
    NotifyAgentsHistory(key, kind, period, 100, 0);
    std::vector<std::pair<int, uint32_t>> got;
    for (const Received &r : ReceivedMessages())
      if (r.wParam == 100) got.push_back({GetDataAgent(static_cast<int>(r.lParam))->kind, GetDataAgent(static_cast<int>(r.lParam))->period});
    return got;
  };
  EXPECT_EQ(reloaded(6, 5), (std::vector<std::pair<int, uint32_t>>{{6, 5}, {6, 15}, {6, 30}, {6, 45}}));
  EXPECT_EQ(reloaded(6, 60), (std::vector<std::pair<int, uint32_t>>{{6, 60}, {6, 120}, {6, 240}}));
  EXPECT_EQ(reloaded(6, 1), (std::vector<std::pair<int, uint32_t>>{{6, 1}}));
  EXPECT_EQ(reloaded(7, 1), (std::vector<std::pair<int, uint32_t>>{{7, 1}, {7, 3}, {8, 1}, {9, 1}, {10, 1}}));

  // Older bars are asked by the bar code of the stored base.
  RequestLog log;
  CDataAgent::RequestHistory(agents[7]);  // 240 minutes
  CDataAgent::RequestHistory(agents[4]);  // 45 minutes
  CDataAgent::RequestHistory(agents[9]);  // 3 days
  CDataAgent::RequestHistory(agents[12]);  // quarters
  ASSERT_EQ(log.requests.size(), 4u);
  // period is the bar code of the base and n the multiple: 240 minutes are 4 times code 7 (hours),
  // 45 minutes 9 times code 4 (five minutes), three days 3 times code 8. Quarters go under their
  // own code 11 with n 1.
  EXPECT_EQ(std::make_pair(log.requests[0].period, log.requests[0].n), std::make_pair(7, 4));
  EXPECT_EQ(std::make_pair(log.requests[1].period, log.requests[1].n), std::make_pair(4, 9));
  EXPECT_EQ(std::make_pair(log.requests[2].period, log.requests[2].n), std::make_pair(8, 3));
  EXPECT_EQ(std::make_pair(log.requests[3].period, log.requests[3].n), std::make_pair(11, 1));
  EXPECT_EQ(log.requests[0].reload, 1);
  // The requester is named by serial rather than by slot, because a slot can pass to another
  // series before the answer comes.
  EXPECT_EQ(log.requests[0].requester, GetDataAgent(agents[7])->serial);

  // A reload of every agent of the market: each window hears 100 once per agent.
  ReceivedMessages().clear();
  ReloadDataAgents(0, 255);
  std::set<LPARAM> told;
  for (const Received &r : ReceivedMessages())
    if (r.wParam == 100) told.insert(r.lParam);
  EXPECT_EQ(told.size(), series.size());  // the trend agent has no window of its own
  DestroyWindow(w);
}

// avgSet chooses what the average price is built from. The same file is loaded under three
// settings, then quotes are merged under settings 2 and 1.
TEST_F(DataAgentTest, TrendLoadsFillEmptyMinutesAndKeepTheAverageByTheMarketsSetting) {
  WriteDay();
  TRENDHEAD head = TrendHead(FileTime(2010, 3, 10, 9, 0), 3400, 3450);
  head.preOpenInterest = 900;
  head.updateCount = 4;
  std::vector<TRENDDATA> trend = {Minute(3500, 0, 0, 1000), Minute(3501, 10, 35010, 1001), Minute(0, 0, 0),
                                  Minute(3503, 30, 105070, 1003), Minute(3504, 40, 140110, 1004)};
  trend[0].open = 0;
  trend[3].open = trend[3].low = 0;
  WriteTrendFile("SQ", "cu1005", head, trend);
  STKPTR key(0, 0, 0);
  struct Case {
    uint32_t avgSet;
    double amount, volume;
  } cases[] = {
      {1, 140110, 40},
      {2, 3504.0 * 40 * 5 / 100, 40},
      {0, 4 * 3504.0 * 5 / 100, 4},
  };
  for (const Case &c : cases) {
    // Set before subscribing, as the load reads it. The release at the end of the loop makes the
    // next case load again instead of sharing this agent.
    market_->avgSet = c.avgSet;
    int agent = SubscribeDataAgent(key, 3, 0, reinterpret_cast<intptr_t>(FakeWindow(c.avgSet)), 0);
    const CDataAgent *a = GetDataAgent(agent);
    // The block is far larger than five records need, which leaves room for the minutes merged
    // later.
    EXPECT_EQ(MemSize(a->records), 84280u);
    EXPECT_DOUBLE_EQ(a->avgAmount, +c.amount) << c.avgSet;
    EXPECT_DOUBLE_EQ(a->avgVolume, +c.volume) << c.avgSet;
    int count = 0;
    const TRENDDATA *t = Records<TRENDDATA>(agent, count);
    ASSERT_EQ(count, 5);
    // The untraded minute takes the one before it.
    EXPECT_EQ(+t[2].price, 3501);
    EXPECT_EQ(+t[2].volume, 10);
    EXPECT_EQ(+t[2].openInterest, 1001u);
    EXPECT_EQ(+t[2].open, 3501);
    EXPECT_EQ(+t[2].high, 3501);
    EXPECT_EQ(+t[2].average, 3501);
    // A missing open and low of a minute come from the minute before.
    EXPECT_EQ(+t[3].open, 3501);
    EXPECT_EQ(+t[3].low, 3501);
    UnsubscribeDataAgent(agent, reinterpret_cast<intptr_t>(FakeWindow(c.avgSet)), 0);
  }

  // The merge keeps the average the same way: 1 the server's totals, 2 the
  // volume added at the last price.
  market_->avgSet = 2;
  int agent = SubscribeDataAgent(key, 3, 0, reinterpret_cast<intptr_t>(FakeWindow(9)), 0);
  SetReal(3600, 50, 10);
  Quote(kQuoteNewTrade);
  const CDataAgent *a = GetDataAgent(agent);
  // The total rose from 40 to 50, so 10 contracts at 3600 add 5 x 10 x 3600 / 100 = 1800 to the
  // loaded 7008, giving 8808.
  EXPECT_DOUBLE_EQ(a->avgAmount, 3504.0 * 40 * 5 / 100 + 5 * 10 * 3600.0 / 100);
  EXPECT_DOUBLE_EQ(a->avgVolume, 50);
  int count = 0;
  const TRENDDATA *t = Records<TRENDDATA>(agent, count);
  // Five loaded records, flat minutes from index 5 to 32, and the traded minute at index 33.
  ASSERT_EQ(count, 34);
  EXPECT_EQ(+t[5].price, 3504);  // flat minutes up to the clock's minute
  EXPECT_EQ(+t[32].volume, 40);
  EXPECT_EQ(+t[33].price, 3600);
  // 100 x 8808 / 250 = 3523.2, cut to 3523.
  EXPECT_EQ(+t[33].average, static_cast<int32_t>(100 * a->avgAmount / (50 * 5)));
  market_->avgSet = 1;
  SetReal(3610, 60, 10);
  // Must follow SetReal, whose amount leaves out the contract size. Setting 1 takes it over as it
  // is: 10830 for 60 contracts gives the average 3610.
  market_->realData[0].amount = 60 * 36.10 * 5;  // money: volume x price x contract size
  Quote(kQuoteNewTrade);
  EXPECT_DOUBLE_EQ(GetDataAgent(agent)->avgAmount, 60 * 36.10 * 5);
  EXPECT_EQ(Records<TRENDDATA>(agent, count)[33].average, 3610);
}

// A class byte the market has no class for (a damaged file or a server's
// table) must never index the class list: it reads as an unknown class.
TEST_F(DataAgentTest, AClassTheMarketLacksReadsAsUnknown) {
  WriteDay();
  // 200 and 2 both lie outside the market's class list; 255 is already the mark for an unknown
  // class. The three must read alike.
  WriteNameTable("SQ", {MakeStock(200, "cu1005", "cu"), MakeStock(2, "al1005", "al"), MakeStock(255, "zn1005", "zn")});
  market_->LoadNameTable();
  ASSERT_EQ(market_->loadedCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(+market_->stockInfo[i].cls, 255) << i;
    EXPECT_EQ(+market_->GetClassIndex(i), 255) << i;
    EXPECT_EQ(+STKPTR(&market_->stockInfo[i]).cls, 255) << i;
    EXPECT_EQ(market_->GetClassInfo(&market_->stockInfo[i]), nullptr) << i;
  }
  EXPECT_EQ(market_->ClassCurrentMinute(255), 0);
  EXPECT_EQ(market_->ClassCurrentMinute(200), 0);

  // Every reader of the class goes through the checked accessors.
  STKPTR key(0, 0, 0);
  const int agent = SubscribeDataAgent(key, 3, 0, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  int count = 0;
  const TRENDDATA *trend = Records<TRENDDATA>(agent, count);
  ASSERT_NE(trend, nullptr);
  EXPECT_LE(count, 2);  // an unknown class has no minutes of its own
  SetReal(3600, 50, 10);
  Quote(kQuoteNewTrade);
  trend = Records<TRENDDATA>(agent, count);
  std::vector<KLINEDATA> bars(kMinuteBarCapacity);
  // With no class to give the minutes, what matters is that the conversion comes back with a valid
  // count, not which bars it builds.
  EXPECT_GE(TrendToMinuteBars(key, trend, count, bars.data()), 0);
  UnsubscribeDataAgent(agent, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
}

// Codes 3 and 12 take their period from n (45 minutes, 4 days). A code that is not known, such as
// 99, becomes one-day bars.
TEST_F(DataAgentTest, PeriodCodesMapToKinds) {
  struct Case {
    int code, n, kind;
    uint32_t period;
  } cases[] = {{1, 0, 6, 1},  {2, 0, 6, 3},  {3, 45, 6, 45}, {5, 0, 6, 15}, {7, 0, 6, 60}, {8, 0, 7, 1},
               {9, 0, 8, 1},  {11, 0, 10, 1}, {12, 4, 7, 4},  {13, 0, 6, 120}, {14, 0, 6, 240}, {99, 0, 7, 1}};
  for (const Case &c : cases) {
    // Starting at 0, which no case expects, shows an output that was never written.
    int kind = 0;
    uint32_t period = 0;
    PeriodToAgentKind(c.code, c.n, kind, period);
    EXPECT_EQ(kind, c.kind) << c.code;
    EXPECT_EQ(period, c.period) << c.code;
  }
}

TEST_F(DataAgentTest, AveragesAndNewestTicks) {
  // "al1005" has no contract size in its name-table entry: one unit a contract.
  WriteTickFile("SQ", "al1005.tk1", FileTime(2010, 3, 10, 9, 0), 0,
                {Tick(MakePackedTickTime(3, 10, 9, 1, 0), 1, 2000, 10), Tick(MakePackedTickTime(3, 10, 9, 2, 0), 1, 2100, 20)});
  market_->realData[1].volume = 20;
  market_->realData[1].last = 2100;
  int agent = SubscribeDataAgent(STKPTR(0, 1, 1), 1, 0, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  // Totals of 10 and 20 load as two ticks of 10, so the average is (2000 x 10 + 2100 x 10) / 20 =
  // 2050.
  EXPECT_DOUBLE_EQ(CDataAgent::GetAveragePrice(agent, 100), 2050.0);

  std::vector<TICKREC> many;
  // The seconds repeat after 60 ticks, so the order in the file, not the time, decides which ticks
  // are newest.
  for (int i = 0; i < 300; ++i) many.push_back(Tick(MakePackedTickTime(3, 10, 9, 1, i % 60), 1, 2000 + i, 1.0 + i));
  WriteTickFile("SQ", "al1005.nt2", FileTime(2010, 3, 10, 9, 0), 0, many);
  int latest = SubscribeDataAgent(STKPTR(0, 1, 1), 2, 0, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  int count = 0;
  const TICKREC *newest = Records<TICKREC>(latest, count);
  EXPECT_EQ(count, 50);
  // The last 50 of 300 start at i = 250, with price 2000 + 250.
  EXPECT_EQ(+newest[0].price, 2250);
  EXPECT_EQ(GetDataAgent(latest)->outerVolume, 0);  // the newest ticks keep no totals
}

TEST_F(DataAgentTest, BarBuilderSwitchesAndTheFinalPass) {
  WriteDay();
  STKPTR key(0, 0, 0);
  // A stored day bar of today keeps its place; the built one is dropped.
  std::vector<KLINEDATA> days;
  for (int d : {8, 9, 10}) days.push_back(Bar(At(2010, 3, d), 3300, 3400, 3200, 3350 + d, 100 + d));
  WriteBarFile("SQ", "day", "cu1005.da2", days);
  int day = SubscribeDataAgent(key, 7, 1, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  int count = 0;
  const KLINEDATA *bars = Records<KLINEDATA>(day, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(+bars[2].close, 3360);
  EXPECT_EQ(GetDataAgent(day)->lastBarClosed, 1);
  // The volume of the stored bar of today, 100 + 10; the day's running total in the quote is 25
  // and plays no part in it.
  EXPECT_EQ(GetDataAgent(day)->baseVolume, 110);
  EXPECT_EQ(GetDataAgent(day)->historyCount, 3);

  // A one-minute bar keyed 25:30 is shown at 01:30 of the next day.
  WriteBarFile("SQ", "min1", "cu1005.m12",
               {Bar(At(2010, 3, 8, 14, 59), 1, 1, 1, 1, 1), Bar(At(2010, 3, 8, 25, 30), 2, 2, 2, 2, 1)});
  // The switches are read when a series loads, so they are set before subscribing. With this one
  // on, no bar of today is added and the count is that of the file.
  BarsFromHistoryOnly = true;
  int minute = SubscribeDataAgent(key, 6, 1, reinterpret_cast<intptr_t>(FakeWindow(1)), 0);
  bars = Records<KLINEDATA>(minute, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(+bars[1].time, At(2010, 3, 9, 1, 30));

  // Halved: the older half of 1,001 bars.
  days.clear();
  CDateTime date(2006, 1, 1);
  // The close is the bar's index, which shows which half was kept: 1001 / 2 gives 500 bars, the
  // last with close 499.
  for (int i = 0; i < 1001; ++i, date.NextDay()) days.push_back(Bar(date.ToPacked(), 1, 1, 1, i, 1));
  WriteBarFile("SQ", "day", "cu1005.da2", days);
  BarsHalfCount = true;
  // An agent that is already loaded takes up the new file and the switch only through a reload.
  ReloadDataAgent(day);
  bars = Records<KLINEDATA>(day, count);
  EXPECT_EQ(count, 500);
  EXPECT_EQ(+bars[499].close, 499);
  BarsHalfCount = BarsFromHistoryOnly = false;

  // Only today's minutes for minute charts up to 30 minutes of an open market.
  TempDir::Write("../cfg/defui.ini", IniText({"[UI]", "TodayMinOnly=1"}));
  int five = SubscribeDataAgent(key, 6, 5, reinterpret_cast<intptr_t>(FakeWindow(2)), 0);
  // The hourly series is outside the limit of 30 minutes. Its single bar is today's, as no hourly
  // file was written.
  int hour = SubscribeDataAgent(key, 6, 60, reinterpret_cast<intptr_t>(FakeWindow(2)), 0);
  EXPECT_EQ(GetDataAgent(five)->historyCount, 0);
  EXPECT_EQ(GetDataAgent(five)->lastBarClosed, 1);
  bars = Records<KLINEDATA>(five, count);
  // 33 minutes make six full groups and a last one of three minutes.
  ASSERT_EQ(count, 7);  // 09:01 to 09:33 in groups of five minutes
  EXPECT_EQ(+bars[0].time, At(2010, 3, 10, 9, 5));
  EXPECT_EQ(GetDataAgent(hour)->count, 1);
  TempDir::Write("../cfg/defui.ini", IniText({"[UI]", "TodayMinOnly=0"}));
  // The setting is read again on reload, which brings back the six stored bars of 9 March.
  ReloadDataAgent(five);
  EXPECT_EQ(GetDataAgent(five)->historyCount, 6);
}

}  // namespace
