// The demo run's data mode as the terminal takes it: the start-up
// transfers bring the demo market with its classes, sessions, units and
// trading codes, and the feed moves a subscribed quote several times a
// second against the day's previous close.
#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "analytics/DataCenter.h"
#include "analytics/OptionsCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "client/marketdata/tests/DataFixtures.h"
#include "marketdata/StockLookup.h"
#include "tools/mdserver/DemoOptions.h"
#include "platform/win/WinTime.h"
#include "views/ColumnFigures.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/TDataIO.h"
#include "marketdata/HistoryRequests.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/LoginInfo.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "tools/mdserver/DemoData.h"
#include "mainwindow/tests/overstandin/StartupFixture.h"

namespace {

using platform::testing::TempDir;

// Year, month and day as decimal digits: Monday, 16 March 2026. The manual clock further down is
// set to the same date by hand, so the two have to change together.
constexpr uint32_t kTradingDay = 20260316;

// Built on the first call and then shared by all tests of the process, so a change made to it in
// one test is still there in the next. The instant is in seconds of the day: 37800 is 10:30, on
// which the record count of the night trend depends.
mdserver::DemoToday &Today() {
  static mdserver::DemoToday today(mdserver::DemoMarkets(kTradingDay), mdserver::DemoInstant{kTradingDay, 37800});
  return today;
}

class DemoData : public startuptest::StartupTest {};

TEST_F(DemoData, StartupBringsTheMarketsWithTheirSessionsUnitsAndBlocks) {
  // The order matters: the server gets its data before the login, the transfers write the files,
  // and only then does constructing TDataIO load the markets from them. MarketLoadError and
  // MarketCount mean nothing before that. The version file and the startup data both carry 1021.
  Serve(mdserver::DemoStartup(Today(), 1021));
  TempDir::Write("version.txt", "1021");
  TNormalClnt &client = LoggedIn();
  ASSERT_EQ(RunStartupDownloads(client, login_), 0) << client.Message();
  TDataIO loader(login_);
  ASSERT_EQ(MarketLoadError, 0) << client.Message();
  ASSERT_EQ(MarketCount, 8);

  // The sessions as the market objects count them: clock minute -> session
  // minute, session minute -> clock minute.
  struct Session {
    // Clock minutes count from midnight and run on past 1440 for the night market: 1499 is 00:59
    // and 1980 is 09:00 of the next morning. Its day has 240 + 75 + 60 + 90 = 465 minutes. In the
    // first row the noon break shows how a time outside the sessions is placed: 11:40 (700) stays
    // on minute 119, the last before the break, while 12:20 (740) already counts as 120, the first
    // after it.
    int market, cls;
    bool night;
    int perDay;
    std::vector<std::pair<int, int>> clockToMinute, minuteToClock;
  } sessions[] = {
      {0, 0, false, 240, {{570, 0}, {689, 119}, {700, 119}, {740, 120}, {780, 120}, {899, 239}}, {{0, 570}, {120, 780}}},
      {1, 1, false, 240, {{570, 0}, {780, 120}}, {{239, 899}}},
      // 21:00-01:00, 09:00-10:15, 10:30-11:30, 13:30-15:00 against the evening.
      {2, 0, true, 465, {{1260, 0}, {1499, 239}, {1980, 240}, {2070, 315}, {2250, 375}}, {{240, 1980}, {315, 2070}, {464, 2339}}},
      {3, 0, false, 240, {{570, 0}, {780, 120}}, {{120, 780}}},
  };
  for (const Session &s : sessions) {
    SCOPED_TRACE(s.market);
    TMarketData &m = *MarketDataList[s.market];
    EXPECT_EQ(m.CrossesMidnight(), s.night);
    EXPECT_EQ(m.ClassMinutesPerDay(s.cls), s.perDay);
    for (auto [clock, minute] : s.clockToMinute) EXPECT_EQ(m.ClockToSessionMinute(clock, s.cls), minute) << clock;
    for (auto [minute, clock] : s.minuteToClock) EXPECT_EQ(m.SessionMinuteToClock(minute, s.cls), clock) << minute;
  }
  EXPECT_TRUE(MarketDataList[0]->IsIndexClass(1));
  EXPECT_FALSE(MarketDataList[0]->IsIndexClass(0));

  // Units and decimals of their kind; the futures months' trading codes.
  int instruments = 0;
  for (int m = 0; m < MarketCount; ++m) instruments += MarketDataList[m]->loadedCount;
  // A lower bound only, so instruments can be added to the demo markets without changing the test.
  EXPECT_GE(instruments, 40);
  const STKINFO &stock = MarketDataList[0]->stockInfo[0];
  EXPECT_EQ(+stock.decimals, 2);
  // Two decimals and a scale of 100 belong together: a price is stored as a whole number of
  // hundredths.
  EXPECT_EQ(uint32_t{stock.priceScale}, 100u);
  EXPECT_EQ(+stock.volumeMultiplier, 100);
  const TMarketData &index = *MarketDataList[3];
  EXPECT_EQ(uint32_t{index.stockInfo[1].priceScale}, 10u);
  EXPECT_EQ(+index.stockInfo[1].contractSize, 300);
  ASSERT_NE(index.stockExInfo, nullptr);
  EXPECT_STREQ(index.stockExInfo[1].code, index.stockInfo[1].code);
  EXPECT_STREQ(MarketDataList[2]->stockExInfo[0].code, "");  // the main contract is not traded

  // A system block's items as the client reads them: the market id, then
  // the code in 21 bytes.
  const std::string block = TempDir::Read("../cfg/Block/201.dat");
  const mdserver::DemoMarketDef &first = Today().Markets()[0];
  // A head of 7 bytes, then 2 + 21 = 23 bytes for each instrument, in the order of the definition.
  ASSERT_EQ(block.size(), 7 + 23 * first.instruments.size());
  for (size_t i = 0; i < first.instruments.size(); ++i) {
    const std::string item = block.substr(7 + 23 * i, 23);
    // The id is stored low byte first. The casts are needed because char may be signed: 1000 is E8
    // 03, and a sign-extended E8 would make the whole result negative.
    EXPECT_EQ(static_cast<uint8_t>(item[0]) | static_cast<uint8_t>(item[1]) << 8, first.id);
    EXPECT_STREQ(item.c_str() + 2, first.instruments[i].code.c_str());
  }
}

// The derivatives: the option files land in their markets' data folders,
// the centres learn the chains, the bonds and the futures' factors, and an
// option at the stand-in's price has the volatility the stand-in priced at.
TEST_F(DemoData, TheDerivativesBringTheirChainsBondsAndFactors) {
  Serve(mdserver::DemoStartup(Today(), 1021));
  TempDir::Write("version.txt", "1021");
  TNormalClnt &client = LoggedIn();
  ASSERT_EQ(RunStartupDownloads(client, login_), 0) << client.Message();
  TDataIO loader(login_);
  ASSERT_EQ(MarketLoadError, 0);
  EXPECT_TRUE(TempDir::Exists("../data/sho/option.xml"));
  EXPECT_TRUE(TempDir::Exists("../data/blco/option.xml"));
  // The centres are filled after the loader has run, since their lookups lead to instruments in
  // the loaded markets. They are released at the end of the test, while the loader still exists.
  DataCenter::Init(nullptr);
  int fundMarket = 0, bondMarket = 0, treasuryMarket = 0;
  STKINFO *fund = FindStockInMarkets("510300", fundMarket);
  STKINFO *bond = FindStockInMarkets("019741", bondMarket);
  ASSERT_NE(fund, nullptr);
  ASSERT_NE(bond, nullptr);
  OptionsDataCenter *options = OptionsDataCenter::Get();
  const std::vector<STKPTR> chain = options->GetOptionsOfUnderlying(STKPTR(fund));
  EXPECT_EQ(chain.size(), 36u) << "two expiries of nine strikes, calls and puts";
  // Looks through every loaded instrument, as the pointer is null for those without option data.
  // Each option that meets both conditions adds one.
  int american = 0;
  for (int m = 0; m < MarketCount; ++m)
    for (int i = 0; i < MarketDataList[m]->loadedCount; ++i)
      if (const OptionsData *d = options->FindOptionsData(STKPTR(&MarketDataList[m]->stockInfo[i])))
        american += d->exerciseStyle == 1 && d->kindCode == 110;
  EXPECT_EQ(american, 18) << "the copper future's American chain";

  BondsDataCenter *bonds = BondsDataCenter::Get();
  const BondData *record = bonds->GetBondData(STKPTR(bond));
  ASSERT_NE(record, nullptr);
  // Compared with the float constant on purpose: 2.4f widened to double is about 2.4000001, too
  // far from 2.4 for EXPECT_DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(record->couponRate, 2.4f);
  ASSERT_EQ(bonds->GetFinancialFutures().size(), 2u);
  const STKPTR future = bonds->GetFinancialFutures()[0];
  ASSERT_TRUE(FindStockInMarkets(GetStockInfo(future)->code, treasuryMarket));
  const double factor = bonds->GetConversionFactor(STKPTR(bond), future);
  EXPECT_GT(factor, 0.9);
  EXPECT_LT(factor, 1.0) << "a coupon below the notional 3 %";

  // The fund and one of its options at the stand-in's prices, on its day.
  platform::ManualClock clock;
  SYSTEMTIME day{};
  day.wYear = 2026;
  day.wMonth = 3;
  day.wDay = 16;
  // Two o'clock UTC is 10:00 in a market eight hours ahead, so the date is the trading day in
  // both. The clock is declared before the scope that installs it and therefore outlives it.
  day.wHour = 2;
  clock.SetUtc(day);
  platform::ScopedClock useClock(clock);
  const mdserver::DemoMarketDef *market = nullptr;
  for (const mdserver::DemoMarketDef &m : Today().Markets())
    if (m.id == 1003) market = &m;
  ASSERT_NE(market, nullptr);
  // The near call of the middle strike, the fund standing at that strike.
  const mdserver::DemoInstrument &etf = market->instruments[0], &option = market->instruments[5];
  // Converts the strike from the option's price scale to the fund's. With scales of 10000 and
  // 1000, say, a strike of 40000 becomes 4000. Multiplying in 64 bits before dividing keeps the
  // digits and avoids an overflow.
  const int32_t atStrike = static_cast<int32_t>(int64_t{option.option->strike} * etf.priceScale / option.priceScale);
  GetStockRealData(STKPTR(fund))->last = atStrike;
  int optionMarket = 0;
  STKINFO *entry = FindStockInMarkets(option.code.c_str(), optionMarket);
  ASSERT_NE(entry, nullptr);
  // Priced from the same underlying price and day that the calculator sees, so solving for the
  // volatility has to lead back to the one put in. That one is a fraction and the result a
  // percentage, hence the factor 100; the tolerance leaves room for the price being a whole
  // number.
  GetStockRealData(STKPTR(entry))->last = mdserver::DemoOptionPrice(option, atStrike, kTradingDay);
  double iv = 0;
  ASSERT_TRUE(OptionsCalculator::Get()->GetImpliedVolatility(STKPTR(entry), iv));
  EXPECT_NEAR(iv, option.option->volatility * 100, 0.5);
  GetStockRealData(STKPTR(bond))->last = 100900;
  // The price is given twice, as 100900 in the quote and 100.9 here. The yield is a fraction, so
  // the bounds are 1.5 and 3 percent.
  const double yield = BondsCalculator::Get()->CalcYieldToday(record, 100.9);
  EXPECT_GT(yield, 0.015);
  EXPECT_LT(yield, 0.03);
  DataCenter::ReleaseAll();
  SetColumnFigures(nullptr);
}

TEST_F(DemoData, TheNightFuturesTrendRunsFromTheEveningToTheClock) {
  mdserver::DemoToday &today = Today();
  const mdserver::StartupData startup = mdserver::DemoStartup(today, 1021);
  mdserver::DataDesk desk(mdserver::DemoUniverse(today.Markets()));
  // Three sources are tried in turn, and an empty answer passes the request on: startup data
  // first, then the day's series, then the general desk. The lambda holds references to locals of
  // this test, so they have to live as long as requests can arrive.
  server_.SetDataAnswerer([&](const mdserver::Frame &f) {
    std::vector<std::string> answer = mdserver::StartupAnswer(startup, f);
    if (answer.empty()) answer = today.Answer(f);
    return answer.empty() ? desk.Answer(f) : answer;
  });
  mdserver::LoginGrant grant;
  grant.rights = mdserver::DemoUniverse(today.Markets()).Rights();
  server_.SetGrant(grant);
  TempDir::Write("version.txt", "1021");
  TNormalClnt &client = LoggedIn();
  ASSERT_EQ(RunStartupDownloads(client, login_), 0) << client.Message();
  TDataIO loader(login_);
  ASSERT_EQ(MarketCount, 8);
  ClearRequestQueue();
  ASSERT_EQ(client.StartAsync(), 1);
  // The clock as the feed sets it: Friday evening's night hours.
  TMarketData &night = *MarketDataList[2];
  night.marketState = 2;
  // Hour 34 is 10 o'clock of the following trading morning, counted on from Friday evening. 34:30
  // is clock minute 2070, which is session minute 315 in this market. The trade day is updated
  // after the time it is worked out from.
  night.SetMarketTime(CDateTime(2026, 3, 13, 34, 30, 0));
  night.UpdateTradeDay();
  RequestTrend(2, 0, 1);
  TRENDDATA *records = nullptr;
  int count = 0;
  TRENDHEAD head{};
  // The file is loaded only when the queue is empty, as the left side of the condition is tested
  // first. The loader hands back a buffer in records, which the test releases with MemFree.
  ASSERT_TRUE(PumpUntil([&] {
    return InfoRequests.live == 0 && LoadTrendFile(&records, STKPTR(&night.stockInfo[0]), count, &head, 0) && count > 0;
  }, 5000));
  // 21:00 to 01:00 and 09:00 to 10:15 done, 10:30 begun, after the open.
  EXPECT_EQ(count, 1 + 240 + 75 + 1);
  const mdserver::DemoSeries &s = *today.Series(2100, night.stockInfo[0].code);
  EXPECT_EQ(records[1].open, s.open);
  EXPECT_EQ(records[count - 1].price, s.today.back().close);
  MemFree(records);
  pNormalClnt = nullptr;
}

// Sets a quote server and a feed next to the login server. The members are built in the order they
// are declared, and each takes the one before: real_ needs universe_, and feed_ needs real_. The
// session id given to the client has to equal the one real_ was built with.
class DemoFeedTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(real_.Start());
    // The port is asked for after Start has succeeded.
    UseRealServer(real_.Port());
    LoginSessionId = mdserver::LoginGrant{}.sessionId;
  }
  void TearDown() override {
    // The feed stops first, because it works through real_.
    feed_.Stop();
    real_.Stop();
    fixtures::MarketTableScope::DeleteMarkets();
    LoginTest::TearDown();
  }
  mdserver::Universe universe_ = mdserver::DemoUniverse(Today().Markets());
  mdserver::RealServer real_{mdserver::LoginGrant{}.sessionId, universe_};
  mdserver::DemoFeed feed_{real_, Today()};
};

TEST_F(DemoFeedTest, ASubscribedQuoteMovesSeveralTimesASecondFromItsPreviousClose) {
  LoadUniverseMarkets(universe_);
  TRealDataClnt client;
  ASSERT_EQ(client.ConnectAndLogin("alice"), 1);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  auto *keys = new EArray<STKMS>(0);
  keys->Add(STKMS(0, 0));  // a fast stock
  ASSERT_EQ(client.Subscribe(keys, 1), 0);
  ASSERT_TRUE(real_.WaitFor(2, 3000));
  feed_.Start(50);
  std::vector<int32_t> prices;
  // Each pass notes the price only if it is set and differs from the last one noted, so three
  // entries prove at least two moves. A price that comes and goes between two passes is missed,
  // which only makes the test wait longer.
  ASSERT_TRUE(PumpUntil(
      [&] {
        const int32_t last = MarketDataList[0]->realData[0].last;
        if (last != 0 && (prices.empty() || prices.back() != last)) prices.push_back(last);
        return prices.size() >= 3;
      },
      5000));
  const STKREAL &real = MarketDataList[0]->realData[0];
  const mdserver::DemoSeries &s = *Today().Series(1000, Today().Markets()[0].instruments[0].code);
  EXPECT_EQ(+real.preClose, s.prevClose);
  EXPECT_EQ(+real.open, s.open);
  EXPECT_EQ(+real.limitUp, s.limitUp);
  EXPECT_GT(+real.volume, 0);
  EXPECT_EQ(+MarketDataList[0]->realData[1].last, 0);  // not subscribed
}

}  // namespace
