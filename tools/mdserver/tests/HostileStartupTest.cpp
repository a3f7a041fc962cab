// The start-up transfers against a server that lies: market folders that
// would lead out of the data folder, and answers that never end (the same
// frame again and again, or frames that trickle past the time limit).
// Nothing outside the data folder is touched, and the files held stay.
#include <chrono>
#include <functional>
#include <memory>

#include "marketdata/TDataIO.h"
#include "marketdata/TMarketData.h"
#include "netclient/StartupFiles.h"
#include "tools/mdserver/tests/StartupFixture.h"

using mdserver::FrameBytes;
using namespace startuptest;
using platform::testing::TempDir;

namespace {

mdserver::TableMarket Market(uint16_t id, const std::string &folder) {
  mdserver::TableMarket m;
  m.id = id;
  m.folder = folder;
  m.capacity = 10;
  m.classes = {Class(10, "A")};
  return m;
}

class HostileStartupTest : public StartupTest {
 public:
  void TearDown() override {
    StartupTransferLimitMs = saved_;
    StartupTest::TearDown();
  }

 private:
  uint32_t saved_ = StartupTransferLimitMs;
};

}  // namespace

TEST_F(HostileStartupTest, ServedMarketFoldersThatLeaveTheDataFolderAreRefused) {
  mdserver::StartupData data;
  data.markets = {Market(1000, "sh"),   Market(1001, ".."),    Market(1002, "..\\cfg"), Market(1003, "a/b"),
                  Market(1004, "c:d"),  Market(1005, "\x01x"), Market(1006, "."),        Market(1007, ""),
                  Market(7000, "shfe")};
  for (const mdserver::TableMarket &m : data.markets) data.names[m.id].entries = Entries("c", 2);
  // A class byte past the market's classes comes through the download too.
  data.names[7000].entries.push_back(mdserver::NameEntryBytes(200, "c0002", "bad class"));
  Serve(data);
  TempDir::Write("../tick/keep", "beside the data folder");
  TNormalClnt &client = LoggedIn();

  ASSERT_EQ(client.DownloadMarketTable(), 2);
  const std::string table = TempDir::Read("../cfg/mkinfo.cfg");
  ASSERT_EQ(table.size(), 446218u);
  EXPECT_EQ(fixtures::U16At(table, 8), 2);
  EXPECT_EQ(table.substr(10 + 24, 3), std::string("sh\0", 3));
  EXPECT_EQ(table.substr(10 + 1743 + 24, 5), std::string("shfe\0", 5));
  EXPECT_EQ(table.substr(10 + 2 * 1743, 1743), std::string(1743, '\0'));

  // The rest of the table is usable: both markets load their tables.
  TDataIO loader(login_);
  ASSERT_EQ(MarketLoadError, 0) << client.Message();
  ASSERT_EQ(MarketCount, 2);
  EXPECT_EQ(MarketDataList[0]->loadedCount, 2);
  ASSERT_EQ(MarketDataList[1]->loadedCount, 3);
  EXPECT_EQ(+MarketDataList[1]->stockInfo[2].cls, 255);
  EXPECT_TRUE(TempDir::Exists("../data/sh/nametbl.vx"));
  EXPECT_TRUE(TempDir::Exists("../data/shfe/nametbl.vx"));
  EXPECT_EQ(TempDir::Read("../tick/keep"), "beside the data folder");
  for (const char *outside : {"../nametbl.vx", "../cfg/nametbl.vx", "../data/nametbl.vx", "../data/a"})
    EXPECT_FALSE(TempDir::Exists(outside)) << outside;

  // Only refused markets: no table is kept, the one held stays.
  TempDir::Write("../cfg/mkinfo.cfg", "held");
  data.markets = {Market(1001, ".."), Market(1006, ".")};
  Serve(data);
  EXPECT_EQ(client.DownloadMarketTable(), -1);
  EXPECT_TRUE(TempDir::Read("../cfg/mkinfo.cfg") == "held");
}

TEST_F(HostileStartupTest, AnAnswerThatNeverEndsFailsItsTransferAndKeepsTheFiles) {
  // Each round repeats frame 0 of 2: the last frame never comes.
  auto round = [](uint8_t type, const std::string &body) {
    std::string bytes;
    while (bytes.size() < 256 * 1024) bytes += FrameBytes(type, body, 0, 2, 0);
    return bytes;
  };
  const std::string market = mdserver::TableMarketBytes(Market(1000, "sh"));
  const std::string types = U32(1) + Field("\x01", 37);
  const std::string index = std::string(9, '\x05') + U32(101) + Field("b", 17) + U32(1);
  const std::string block = std::string(1, '\x01') + U32(101) + U16(1) + Field("sh600000", 23);
  const std::string heads = U16(1000) + std::string(1, '\x02') + U32(20240315) + U32(93000) + U32(1) + U16(0) + U16(1);
  uint8_t batch[70];
  struct Case {
    const char *name;
    std::string frames;
    std::function<bool(TNormalClnt &)> failed;
  } cases[] = {
      {"market table", round(60, "STAMP003" + U16(1) + market),
       [](TNormalClnt &c) { return c.DownloadMarketInfo(nullptr) == 2 && std::string(c.Message()) == "市场信息下载失败"; }},
      {"block types", round(113, types),
       [](TNormalClnt &c) {
         int changed = 0;
         return !c.DownloadBlockTypes(&changed);
       }},
      {"block index", round(114, index),
       [](TNormalClnt &c) {
         int changed = 0;
         return !c.DownloadBlockIndex(1, &changed);
       }},
      {"block files", round(111, block),
       [&batch](TNormalClnt &c) {
         int entries = 0;
         return c.RequestBlockFiles(1, 101, batch, entries, true, false) < 0;
       }},
      {"name-table heads", round(61, heads), [](TNormalClnt &c) { return c.SyncNameTableHeads(false) < 0; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir::Write("../cfg/mkinfo.cfg", "held");
    TempDir::Write("../cfg/Block/BlockType.idx", "held");
    TempDir::Write("../cfg/Block/101.dat", "held");
    TNormalClnt &client = LoggedIn();
    auto endless = std::make_shared<mdserver::EndlessAnswer>(c.frames);
    // After the cap the stand-in closes, so a client that never stops still returns.
    server_.Queue(mdserver::Reply{"", {}, true, endless});
    EXPECT_TRUE(c.failed(client));
    EXPECT_LT(endless->Sent(), endless->Cap()) << "the client read on";
    EXPECT_FALSE(client.IsOpen());
    EXPECT_TRUE(TempDir::Read("../cfg/mkinfo.cfg") == "held");
    EXPECT_EQ(TempDir::Read("../cfg/Block/BlockType.idx"), "held");
    EXPECT_EQ(TempDir::Read("../cfg/Block/101.dat"), "held");
    EXPECT_FALSE(TempDir::Exists("../cfg/Block/Block1.idx.tmp"));
  }
}

TEST_F(HostileStartupTest, AnAnswerThatTricklesOrStallsEndsAtTheTimeLimit) {
  StartupTransferLimitMs = 300;
  const std::string head = "STAMP004" + U16(1) + mdserver::TableMarketBytes(Market(1000, "sh"));
  // 100 frames in order, 30 ms apart: a whole table, but too late.
  mdserver::Reply trickle;
  for (int i = 0; i < 100; ++i) {
    trickle.bytes += FrameBytes(60, i == 0 ? head : std::string(16, '\0'), 0, 100, static_cast<uint8_t>(i));
    trickle.cuts.push_back(trickle.bytes.size());
  }
  // The first of three frames, then nothing.
  const mdserver::Reply stall{FrameBytes(60, head, 0, 3, 0), {}, false};
  for (const mdserver::Reply &reply : {trickle, stall}) {
    TempDir::Write("../cfg/mkinfo.cfg", "held");
    TNormalClnt &client = LoggedIn();
    server_.Queue(reply);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.DownloadMarketTable(), -1);
    // Well before the stand-in would drop a silent client.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(client.IsOpen());
    EXPECT_TRUE(TempDir::Read("../cfg/mkinfo.cfg") == "held");
  }
}
