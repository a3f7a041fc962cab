// The demo run's data mode: the start-up transfers bring the universe and
// its system blocks, and the feed moves a subscribed quote several times a
// second with the markets open.
#include "client/marketdata/tests/DataFixtures.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "netclient/LoginInfo.h"
#include "tools/mdserver/DemoData.h"
#include "tools/mdserver/tests/StartupFixture.h"

namespace {

using platform::testing::TempDir;

// Runs the real client code against in-process servers filled from one small universe, and checks
// what the client ends up holding. The start-up test serves the transfers, lets a logged-in client
// download them, then reads the written files back byte by byte. The feed test works in memory
// instead: the client logs in and subscribes, and only then does the feed start, its prices being
// read from the shared market table.
class DemoData : public startuptest::StartupTest {};

TEST_F(DemoData, StartupTransfersBringTheMarketsAndTheSystemBlocks) {
  const mdserver::Universe universe = mdserver::Universe::Small();
  Serve(mdserver::DemoStartup(universe, 1021));
  TempDir::Write("version.txt", "1021");
  TNormalClnt &client = LoggedIn();
  ASSERT_EQ(RunStartupDownloads(client, login_), 0) << client.Message();
  EXPECT_TRUE(TempDir::Exists("../cfg/mkinfo.cfg"));
  const std::string types = TempDir::Read("../cfg/Block/BlockType.idx");
  EXPECT_NE(types.find("系统"), std::string::npos);
  bool anyIndex = false;
  // Directory order is unspecified, so a hit in any one file is enough and the flag is only ever
  // raised.
  for (const auto &e : std::filesystem::directory_iterator("../cfg/Block")) {
    const std::string bytes = TempDir::Read(e.path());
    for (const std::string &name : mdserver::DemoBlockNames()) anyIndex |= bytes.find(name) != std::string::npos;
  }
  EXPECT_TRUE(anyIndex);
  // A system block's items as the client reads them: the market id, then
  // the code in 21 bytes.
  const std::string block = TempDir::Read("../cfg/Block/201.dat");
  const mdserver::UniverseMarket &first = universe.markets[0];
  // 7 bytes precede the items, each 2 + 21 = 23 bytes; two codes would make 53 bytes, the second
  // item starting at 30.
  ASSERT_EQ(block.size(), 7 + 23 * first.codes.size());
  for (size_t i = 0; i < first.codes.size(); ++i) {
    const std::string item = block.substr(7 + 23 * i, 23);
    // Low byte first: E8 03 is 1000. Without the unsigned casts E8 would sign-extend and spoil the
    // result.
    EXPECT_EQ(static_cast<uint8_t>(item[0]) | static_cast<uint8_t>(item[1]) << 8, first.id);
    EXPECT_STREQ(item.c_str() + 2, first.codes[i].c_str());
  }
}

class DemoFeedTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(real_.Start());
    UseRealServer(real_.Port());
    // Must equal the id that real_ was constructed with.
    LoginSessionId = mdserver::LoginGrant{}.sessionId;
  }
  void TearDown() override {
    // The feed was built on real_, so it stops first.
    feed_.Stop();
    real_.Stop();
    fixtures::MarketTableScope::DeleteMarkets();
    LoginTest::TearDown();
  }
  mdserver::Universe universe_ = mdserver::Universe::Small();
  mdserver::RealServer real_{mdserver::LoginGrant{}.sessionId, universe_};
  mdserver::DemoFeed feed_{real_, universe_};
};

TEST_F(DemoFeedTest, SubscribedQuoteMovesSeveralTimesASecond) {
  LoadUniverseMarkets(universe_);
  TRealDataClnt client;
  ASSERT_EQ(client.ConnectAndLogin("alice"), 1);
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  auto *keys = new EArray<STKMS>(0);
  keys->Add(STKMS(0, 1));
  ASSERT_EQ(client.Subscribe(keys, 1), 0);
  ASSERT_TRUE(real_.WaitFor(2, 3000));
  feed_.Start(50);
  std::vector<int32_t> prices;
  ASSERT_TRUE(PumpUntil(
      [&] {
        const int32_t last = MarketDataList[0]->realData[1].last;
        // Zero counts as no price yet, and repeats are dropped: 0, 100, 100, 101, 100 gives three
        // entries.
        if (last != 0 && (prices.empty() || prices.back() != last)) prices.push_back(last);
        return prices.size() >= 3;
      },
      5000));
  EXPECT_EQ(+MarketDataList[0]->realData[0].last, 0);  // not subscribed
}

}  // namespace
