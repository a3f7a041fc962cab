// The start-up transfers against a server that lies: market folders that
// would lead out of the data folder, answers that never end (the same
// frame again and again, or frames that trickle past the time limit), and
// a file larger than its head or its kind allows.
// Nothing outside the data folder is touched, and the files held stay.
#include <chrono>
#include <functional>
#include <memory>

#include "marketdata/TDataIO.h"
#include "marketdata/TMarketData.h"
#include "netclient/StartupFiles.h"
#include "mainwindow/tests/overstandin/StartupFixture.h"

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

// A served code that would lead out of the market's folder is no
// instrument: no cache file is read, cut or deleted by it.
TEST_F(HostileStartupTest, ServedCodesThatLeaveTheirFolderAreLeftOutOfTheNameTable) {
  mdserver::StartupData data;
  data.markets = {Market(1000, "sh")};
  data.names[1000].entries = Entries("c", 2);
  for (const char *bad : {"..\\..\\..\\cfg\\x", "../../../cfg/x"})
    data.names[1000].entries.push_back(mdserver::NameEntryBytes(0, bad, "bad"));
  data.names[1000].entries.push_back(mdserver::NameEntryBytes(0, "c0009", "last"));
  Serve(data);
  TempDir::Write("../cfg/x.tk1", "ticks beside");
  TempDir::Write("../cfg/x.ot4", "store beside");
  TNormalClnt &client = LoggedIn();
  ASSERT_EQ(client.DownloadMarketTable(), 1);

  TDataIO loader(login_);
  ASSERT_EQ(MarketLoadError, 0) << client.Message();
  ASSERT_EQ(MarketCount, 1);
  TMarketData *market = MarketDataList[0];
  ASSERT_EQ(market->loadedCount, 3);
  EXPECT_STREQ(market->stockInfo[2].code, "c0009");
  EXPECT_EQ(TempDir::Read("../data/sh/nametbl.vx").size(), 3 * sizeof(STKINFO));
  HTRENDREC day[400];
  for (int i = 0; i < market->loadedCount; ++i) {
    market->DropStaleTicks(i);
    market->CountTicks(i);
    int count = 0;
    int32_t reference = 0;
    market->ReadHistoryTrend(i, 0, day, count, reference, nullptr);
  }
  EXPECT_EQ(TempDir::Read("../cfg/x.tk1"), "ticks beside");
  EXPECT_EQ(TempDir::Read("../cfg/x.ot4"), "store beside");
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

namespace {

std::string NameHead(uint32_t stamp, uint16_t id, uint16_t start, uint16_t count, uint16_t total) {
  return U32(stamp) + U16(0) + U16(id) + U16(start) + U16(count) + U16(total);
}

std::string FileHead(const char *name, uint32_t total) {
  return Field(name, 32) + U32(total) + U32(2024010100) + U32(0) + U32(32768);
}

// One transfer of the market load or of the single files, what an answer
// of it holds, and how its failure shows; `kept` must come through as held.
struct Transfer {
  const char *name;
  uint8_t type;
  std::string body;
  std::function<bool(TNormalClnt &)> failed;
  std::vector<std::string> kept;
  std::string before = "";  // a whole answer to an earlier request of the transfer
};

std::vector<Transfer> Transfers() {
  const std::string bond = U16(7000) + Field("cu0001", 21);
  return {
      {"name table", 51, NameHead(1, 7000, 0, 1, 5), [](TNormalClnt &c) { return c.DownloadNameTable(0) < 0; },
       {"../data/shfe/nametbl.vx", "../data/shfe/ntblhead.vx"}},
      {"trading codes", 34, std::string(6, '\0') + Field("cu0000", 21) + Field("CU-0", 21),
       [](TNormalClnt &c) { return c.DownloadNameTable(0) < 0; }, {"../data/shfe/nametble.vx"},
       FrameBytes(51, NameHead(1, 7000, 0, 2, 2) + Entries("cu", 2)[0] + Entries("cu", 2)[1])},
      {"company figures", 14, std::string(9, '\0') + U16(0) + std::string(32, '\x01'),
       [](TNormalClnt &c) { return c.DownloadStockExtras(0) < 0; }, {}},
      {"bond information", 121, std::string(28, '\0') + bond + std::string(94, '\x01'),
       [](TNormalClnt &c) { return !c.DownloadBondsInfo(); }, {"../cfg/BondsInfo.dat"}},
      {"bond values", 123, std::string(24, '\0') + bond + std::string(36, '\x01'),
       [](TNormalClnt &c) { return !c.DownloadBondValues(7000); }, {"../cfg/BondValue.dat"}},
      {"file", 206, FileHead("f.ini", 1u << 20) + "x", [](TNormalClnt &c) { return !c.DownloadFile("f.ini", "..\\cfg"); },
       {"../cfg/f.ini"}},
      {"listed files", 206, FileHead("f.ini", 1u << 20) + "x",
       [](TNormalClnt &c) { return c.DownloadSystemFiles(nullptr, "..\\cfg\\list.ini", 14) == 1; }, {"../cfg/f.ini"}},
      {"update check", 70, U32(1021), [](TNormalClnt &c) { return c.CheckForUpdate(nullptr) < 0; }, {}},
  };
}

class BoundedTransferTest : public HostileStartupTest {
 public:
  void SetUp() override {
    HostileStartupTest::SetUp();
    LoadLocalMarkets({fixtures::MakeMarket(7000, 1, "shfe", 8, 10, 900, 1500, {{100, "F", {{900, 1130}}}})});
    TempDir::Write("../cfg/list.ini", fixtures::IniText({"[SYSCFG]", "a=f.ini"}));
    TempDir::Write("version.txt", "1020");
  }

  // Runs the transfer against the reply; the files it keeps are "held" before.
  void Run(const Transfer &t, mdserver::Reply reply) {
    SCOPED_TRACE(t.name);
    for (const std::string &path : t.kept) TempDir::Write(path, "held");
    TNormalClnt &client = LoggedIn();
    if (!t.before.empty()) server_.Queue(t.before);
    server_.Queue(std::move(reply));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(t.failed(client));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_FALSE(client.IsOpen());
    for (const std::string &path : t.kept) EXPECT_TRUE(TempDir::Read(path) == "held") << path;
    EXPECT_FALSE(TempDir::Exists("updt.tmp"));
  }
};

}  // namespace

TEST_F(BoundedTransferTest, EveryOtherTransferEndsOnAnEndlessAnswer) {
  for (const Transfer &t : Transfers()) {
    std::string round;
    while (round.size() < 256 * 1024) round += FrameBytes(t.type, t.body, 0, 2, 0);
    auto endless = std::make_shared<mdserver::EndlessAnswer>(round);
    Run(t, mdserver::Reply{"", {}, true, endless});
    EXPECT_LT(endless->Sent(), endless->Cap()) << t.name << ": the client read on";
  }
}

TEST_F(BoundedTransferTest, EveryOtherTransferEndsAtTheTimeLimit) {
  StartupTransferLimitMs = 300;
  for (const Transfer &t : Transfers()) {
    // 100 frames in order, 30 ms apart, then the link closes.
    mdserver::Reply trickle{"", {}, true};
    for (int i = 0; i < 100; ++i) {
      trickle.bytes += FrameBytes(t.type, t.body, 0, 100, static_cast<uint8_t>(i));
      trickle.cuts.push_back(trickle.bytes.size());
    }
    Run(t, trickle);
  }
}

TEST_F(BoundedTransferTest, AFileLargerThanItsHeadOrItsKindAllowsIsRefused) {
  const Transfer file = Transfers()[5];
  // More data than the head announces, in the answer's only frame.
  Run(file, mdserver::Reply{FrameBytes(206, FileHead("f.ini", 20) + std::string(30, 'a')), {}, true});
  // A size no configuration file has, and the data to fill it.
  std::string round;
  for (int i = 0; i < 255; ++i)
    round += FrameBytes(206, FileHead("f.ini", 0x40000000) + std::string(8000, 'b'), 0, 255, static_cast<uint8_t>(i));
  auto endless = std::make_shared<mdserver::EndlessAnswer>(round);
  Run(file, mdserver::Reply{"", {}, true, endless});
  EXPECT_LT(endless->Sent(), endless->Cap()) << "the client wrote on";
}

TEST_F(BoundedTransferTest, TheFilesOfAListShareOneTimeLimit) {
  StartupTransferLimitMs = 450;
  TempDir::Write("../cfg/list.ini", fixtures::IniText({"[SYSCFG]", "a=f.ini", "b=g.ini"}));
  TempDir::Write("../cfg/g.ini", "held");
  // Each file in time on its own, a byte a frame; the second ends past the list's limit.
  auto slowly = [](const char *name, int bytes) {
    mdserver::Reply reply;
    for (int i = 0; i < bytes; ++i) {
      reply.bytes += FrameBytes(206, FileHead(name, bytes) + "z", 0, static_cast<uint8_t>(bytes), static_cast<uint8_t>(i));
      reply.cuts.push_back(reply.bytes.size());
    }
    return reply;
  };
  TNormalClnt &client = LoggedIn();
  server_.Queue(slowly("f.ini", 9));
  server_.Queue(slowly("g.ini", 12));
  EXPECT_EQ(client.DownloadSystemFiles(nullptr, "..\\cfg\\list.ini", 14), 1);
  EXPECT_EQ(TempDir::Read("../cfg/f.ini"), std::string(9, 'z'));
  EXPECT_EQ(TempDir::Read("../cfg/g.ini"), "held");
  EXPECT_FALSE(TempDir::Exists("updt.tmp"));
}
