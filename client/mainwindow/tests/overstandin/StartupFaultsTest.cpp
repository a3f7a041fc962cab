// The start-up transfers on the edges: unchanged answers, bad server data
// (short bodies, counts that disagree with the length, unknown types, a
// connection lost halfway), names that try to leave their folder, and the
// update check's decisions. Whatever goes wrong, no local file is left
// half-written.
#include <filesystem>

#include "marketdata/TMarketData.h"
#include "mainwindow/tests/overstandin/StartupFixture.h"

using mdserver::FrameBytes;
using namespace startuptest;
using platform::testing::TempDir;

namespace {

// Frames of one answer, numbered.
std::string Answer(uint8_t type, const std::vector<std::string> &bodies) {
  // Every frame carries the number of frames and its own index from 0, so a single body goes out
  // as frame 0 of 1. Both are single bytes, which limits an answer to 255 bodies.
  std::string bytes;
  for (size_t i = 0; i < bodies.size(); ++i)
    bytes += FrameBytes(type, bodies[i], 0, static_cast<uint8_t>(bodies.size()), static_cast<uint8_t>(i));
  return bytes;
}

// The 14 bytes before the entries of a name table part: (6, 1000, 2, 2, 4) announces two entries
// from index 2 on, out of four. The local ntblhead.vx has the same layout.
std::string NameHead(uint32_t stamp, uint16_t id, uint16_t start, uint16_t count, uint16_t total) {
  return U32(stamp) + U16(0) + U16(id) + U16(start) + U16(count) + U16(total);
}

std::string Concat(const std::vector<std::string> &parts) {
  std::string all;
  for (const std::string &p : parts) all += p;
  return all;
}

// The capacity is the one thing that varies, because the name table test needs a market smaller
// than the table it is sent.
MKTINFO Stocks(uint16_t capacity) {
  return fixtures::MakeMarket(1000, 0, "sh", 8, capacity, 930, 1500, {{10, "A", {{930, 1130}, {1300, 1500}}}});
}

}  // namespace

TEST_F(StartupTest, MarketTableStampAndUnchangedAnswer) {
  mdserver::StartupData data;
  mdserver::TableMarket m;
  m.id = 1000;
  m.folder = "sh";
  m.classes = {Class(10, "A")};
  data.markets = {m};
  data.compress = true;  // the blocking reader decodes too
  Serve(data);
  TNormalClnt &client = LoggedIn();

  // "DownEach" (1 unless set): a zero stamp, and the whole table comes.
  ASSERT_EQ(client.DownloadMarketTable(), 1);
  // The request is just the 8-byte stamp; zeros say that no table is held.
  EXPECT_EQ(Sent(60).back(), std::string(8, '\0'));
  const std::string table = TempDir::Read("../cfg/mkinfo.cfg");
  // The file has this size although only one small market was served, so its length does not
  // follow from the number of markets.
  ASSERT_EQ(table.size(), 446218u);

  // Without it the stamp held is sent; the server finds it current.
  TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[Parameter]", "DownEach=0"}));
  // The five z's are no valid table. They survive only if the client reads nothing but the stamp
  // and leaves the file alone when the server calls it current.
  TempDir::Write("../cfg/mkinfo.cfg", table.substr(0, 8) + std::string(5, 'z'));  // stamp only: untouched below
  ASSERT_EQ(client.DownloadMarketTable(), 1);
  // The stamp is the first 8 bytes of the file the first download wrote.
  EXPECT_EQ(Sent(60).back(), "TABLE001");
  EXPECT_EQ(TempDir::Read("../cfg/mkinfo.cfg"), table.substr(0, 8) + std::string(5, 'z'));
}

TEST_F(StartupTest, BadMarketTablesAreRefusedAndTheLocalTableStays) {
  // Two classes, so that dropping the last byte below leaves a second one that is incomplete.
  const std::string market = mdserver::TableMarketBytes([] {
    mdserver::TableMarket m;
    m.id = 1000;
    m.classes = {Class(10, "A"), Class(11, "B")};
    return m;
  }());
  // The answer starts with this 8-byte stamp and a 2-byte count. The case with one byte after it
  // is therefore 9 bytes long, one short of its head.
  const std::string head = "STAMP002";
  struct Case {
    const char *name;
    std::string answer;
  } cases[] = {
      {"count 0", Answer(60, {head + U16(0) + market})},
      {"count 2, data for 1", Answer(60, {head + U16(2) + market})},
      {"classes cut short", Answer(60, {head + U16(1) + market.substr(0, market.size() - 1)})},
      {"first body shorter than its head", Answer(60, {head + "\x01"})},
      {"another type", Answer(9, {head + U16(1) + market})},
  };
  // One connection serves all the cases: a complete frame with bad contents leaves the stream in
  // step, so the next request can still be answered. IsOpen is checked for that further down.
  TNormalClnt &client = LoggedIn();
  // Not a valid table either, but any write by a refused download would change it.
  TempDir::Write("../cfg/mkinfo.cfg", "held");
  for (const Case &c : cases) {
    server_.Queue(c.answer);
    EXPECT_EQ(client.DownloadMarketTable(), -1) << c.name;
    EXPECT_EQ(TempDir::Read("../cfg/mkinfo.cfg"), "held") << c.name;
  }
  // A failed table fails the start-up with its text.
  server_.Queue(cases[0].answer);
  // The whole start-up reports the failed table with 2, where the single download returns -1.
  EXPECT_EQ(client.DownloadMarketInfo(nullptr), 2);
  EXPECT_STREQ(client.Message(), "市场信息下载失败");
  EXPECT_TRUE(client.IsOpen());

  // A broken frame: the stream is lost, so the connection is closed and
  // the transfers after it fail at once instead of reading its remains.
  server_.Queue(mdserver::HeaderBytes('#', 60, 1, 0, 12, 0) + head + U16(1) + "xx");
  EXPECT_EQ(client.DownloadMarketTable(), -1);
  EXPECT_FALSE(client.IsOpen());
  // Nothing is queued for this call; it has to fail because the connection is gone, without
  // waiting for an answer.
  EXPECT_FALSE(client.SyncBlocks());
  EXPECT_EQ(TempDir::Read("../cfg/mkinfo.cfg"), "held");
}

TEST_F(StartupTest, WithoutAFileListTheFixedFilesAreFetched) {
  mdserver::StartupData data;
  mdserver::TableMarket m;
  m.id = 1000;
  m.folder = "sh";
  m.classes = {Class(10, "A")};
  data.markets = {m};
  data.files["holiday.ini"] = {"[Holiday]", 2024010100};
  Serve(data);
  TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[Parameter]", "EnableBonds=0"}));
  TNormalClnt &client = LoggedIn();
  ASSERT_EQ(client.DownloadMarketInfo(login_), 0);
  std::vector<std::string> asked;
  // The name in a request ends at its first NUL; what follows it is cut off for the comparison.
  for (const std::string &body : Sent(206)) asked.push_back(body.substr(0, body.find('\0')));
  EXPECT_EQ(asked, (std::vector<std::string>{"sysdnlst.ini", "daylight.ini", "holiday.ini", "exwkday.ini", "forfur.ini",
                                             "forex.ini", "hs300w.ini", "usrmkt.dat", "mktcfgEx.ini", "FridayEx.ini"}));
  EXPECT_EQ(TempDir::Read("../cfg/holiday.ini"), "[Holiday]");
  EXPECT_TRUE(Sent(121).empty()) << "bonds switched off";
  // The steps are posted messages, so they have to be pumped before the log can show them.
  Pump();
  std::vector<LPARAM> steps;
  for (const wintest::Logged &l : wintest::Log())
    if (l.hwnd == login_ && l.message == WM_LOGIN_CONFIG_STEP) steps.push_back(l.lParam);
  // The steps run on to 13 without a gap even though the bonds are switched off, so the progress
  // shown does not depend on the settings.
  EXPECT_EQ(steps, (std::vector<LPARAM>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(StartupTest, NameTableHeadsSetTheClocksAndTheChangedFlags) {
  LoadLocalMarkets({Stocks(5), fixtures::MakeMarket(7000, 1, "shfe", 8, 5, 900, 1500, {{100, "F", {{900, 1500}}}})});
  // The first market holds stamp 5 and the second has no head file, which gives one unchanged and
  // one changed market below.
  TempDir::Write("../data/sh/ntblhead.vx", NameHead(5, 1000, 0, 1, 2));
  TNormalClnt &client = LoggedIn();
  // A record is 19 bytes: id, state, date as yyyymmdd, time as hhmmss, stamp, two zero bytes and
  // the total. 20240318 with 101500 is 18 March 2024, 10:15:00.
  auto record = [](uint16_t id, uint8_t state, uint32_t stamp, uint16_t total) {
    return U16(id) + std::string(1, static_cast<char>(state)) + U32(20240318) + U32(101500) + U32(stamp) + U16(0) +
           U16(total);
  };
  // Two frames: both apply; the unknown market 9 is passed over.
  server_.Queue(Answer(61, {record(1000, 2, 5, 2) + record(9, 2, 1, 1), record(7000, 3, 1, 1) + record(9, 2, 1, 1)}));
  // The result counts the records read, including the two for the unknown market, not the markets
  // updated.
  EXPECT_EQ(client.SyncNameTableHeads(true), 4);
  EXPECT_EQ(MarketDataList[0]->nameTableChanged, 0) << "same stamp as the local head";
  EXPECT_EQ(MarketDataList[1]->nameTableChanged, 1) << "no local head";
  EXPECT_EQ(MarketDataList[0]->marketState, 2);
  EXPECT_EQ(MarketDataList[1]->marketState, 3);
  EXPECT_EQ(MarketDataList[1]->marketTime, CDateTime(2024, 3, 18, 10, 15, 0));

  // A body of exactly one record adds none; without records the result is -1.
  server_.Queue(Answer(61, {record(1000, 2, 9, 2)}));
  EXPECT_EQ(client.SyncNameTableHeads(true), -1);
  EXPECT_EQ(MarketDataList[0]->nameTableChanged, 0);
  // Records whose length is no whole number of records: only the whole ones are read.
  server_.Queue(Answer(61, {record(1000, 2, 9, 2) + record(7000, 2, 1, 1).substr(0, 10)}));
  EXPECT_EQ(client.SyncNameTableHeads(false), 1);
  EXPECT_EQ(MarketDataList[0]->nameTableChanged, 0) << "without compare the flag stays";
}

TEST_F(StartupTest, DownloadedNamesStayInTheirFolder) {
  mdserver::StartupData data;
  data.files["ok.ini"] = {"ok", 2024010100};
  Serve(data);
  TNormalClnt &client = LoggedIn();
  // Taken after the login, so any frame sent for a refused name would raise the count.
  const size_t before = server_.Received().size();
  // Covers both kinds of slash, a drive letter, the two dot names, the empty name and a control
  // character. Each must be refused before a request is made.
  for (const char *name : {"..\\cfg.ini", "../x.ini", "c:x.ini", "..", ".", "", "a\x01.ini"}) {
    EXPECT_FALSE(client.DownloadFile(name, "..\\cfg")) << name;
  }
  EXPECT_EQ(server_.Received().size(), before) << "nothing asked for";

  // A link left where the temporary file goes is removed, never written through.
  TempDir::Write("../outside.txt", "keep");
  // If the client opened the temporary file through this link, "ok" would end up in outside.txt.
  std::filesystem::create_symlink("../outside.txt", "updt.tmp");
  ASSERT_TRUE(client.DownloadFile("ok.ini", "..\\cfg"));
  EXPECT_EQ(TempDir::Read("../outside.txt"), "keep");
  EXPECT_EQ(TempDir::Read("../cfg/ok.ini"), "ok");
}

TEST_F(StartupTest, AnInterruptedOrBadFileAnswerNeverReplacesTheFile) {
  // The head of a file frame is 48 bytes: a 32-byte name and four numbers, the first being the
  // file's size of 20. Cutting it to 47 makes the second case just too short.
  const std::string head = Field("f.ini", 32) + U32(20) + U32(2024010100) + U32(0) + U32(32768);
  struct Case {
    const char *name;
    mdserver::Reply reply;
  } cases[] = {
      {"connection lost after the first frame",
       {Answer(206, {head + std::string(10, 'a'), head + std::string(10, 'b')}).substr(0, 10 + 58), {}, true}},
      {"body shorter than its head", {Answer(206, {head.substr(0, 47)}), {}, false}},
      {"another type", {Answer(9, {head + std::string(20, 'a')}), {}, false}},
  };
  TempDir::Write("../cfg/f.ini", "held");
  for (Case &c : cases) {
    // Logs in again for each case, since the first one loses its connection.
    TNormalClnt &client = LoggedIn();
    server_.Queue(c.reply);
    EXPECT_FALSE(client.DownloadFile("f.ini", "..\\cfg")) << c.name;
    EXPECT_EQ(TempDir::Read("../cfg/f.ini"), "held") << c.name;
    // A partial download must not leave its temporary file behind either.
    EXPECT_FALSE(TempDir::Exists("updt.tmp")) << c.name;
  }
}

TEST_F(StartupTest, NameTablesAreWrittenOnlyWhenComplete) {
  LoadLocalMarkets({Stocks(5)});
  TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[Parameter]", "DownEach=0"}));
  // A real table, unlike the "held" used elsewhere, because the unchanged case has to load it.
  const std::string heldTable = fixtures::NameTableImage({fixtures::MakeStock(0, "600000", "A")});
  TempDir::Write("../data/sh/nametbl.vx", heldTable);
  TempDir::Write("../data/sh/ntblhead.vx", NameHead(5, 1000, 0, 1, 1));
  TNormalClnt &client = LoggedIn();
  const std::vector<std::string> entries = Entries("6", 8);

  // "Unchanged": the table held is loaded, and the request carried its stamp.
  server_.Queue(Answer(51, {NameHead(5, 1000, 0, 0, 1)}));
  // A count of 0 in the answer means unchanged; the result is then the single instrument of the
  // table held.
  EXPECT_EQ(client.DownloadNameTable(0), 1);
  EXPECT_EQ(fixtures::U32At(Sent(51).back(), 0), 5u);
  EXPECT_STREQ(MarketDataList[0]->stockInfo[0].code, "600000");

  // The second part is broken: -1, and the files held stay as they were.
  server_.Queue(Answer(51, {NameHead(6, 1000, 0, 2, 4) + entries[0] + entries[1]}));
  // The first answer brought two of four entries, so the client asks again from 2. This reply has
  // type 77 in place of 51 and makes the whole download fail, though the first half was good.
  server_.Queue(Answer(77, {NameHead(6, 1000, 2, 2, 4) + entries[2] + entries[3]}));
  EXPECT_EQ(client.DownloadNameTable(0), -1);
  EXPECT_EQ(Sent(51).back().substr(8, 2), U16(2)) << "the second part was asked for from 2";
  // The two good entries with stamp 6 must not have reached the disk; a new head beside the old
  // table would pass that table off as current.
  EXPECT_EQ(TempDir::Read("../data/sh/nametbl.vx"), heldTable);
  EXPECT_EQ(TempDir::Read("../data/sh/ntblhead.vx"), NameHead(5, 1000, 0, 1, 1));

  // More instruments than the market holds: the table stops at its capacity.
  server_.Queue(Answer(51, {NameHead(7, 1000, 0, 4, 8) + Concat({entries[0], entries[1], entries[2], entries[3]}),
                            NameHead(7, 1000, 4, 4, 8) + Concat({entries[4], entries[5], entries[6], entries[7]})}));
  // The answer offers 8 entries in two frames to a market of 5: four fit from the first and one
  // from the second. The count of requests shows that the client does not go on asking for the
  // rest.
  const size_t asked = Sent(51).size();
  EXPECT_EQ(client.DownloadNameTable(0), 5);
  EXPECT_EQ(Sent(51).size(), asked + 1) << "no further part";
  // An entry takes 55 bytes on disk, so five make 275.
  EXPECT_EQ(TempDir::Read("../data/sh/nametbl.vx").size(), 5u * 55);
  EXPECT_STREQ(MarketDataList[0]->stockInfo[4].code, "60004");

  // A refusal: no instruments, the server's text kept.
  server_.Queue(Answer(2, {std::string(3, '\0') + "无此市场" + std::string(1, '\0')}));
  EXPECT_EQ(client.DownloadNameTable(0), 0);
  EXPECT_STREQ(client.Message(), "无此市场");

  // Without the table file its head's stamp is not offered.
  std::filesystem::remove("../data/sh/nametbl.vx");
  server_.Queue(Answer(51, {NameHead(8, 1000, 0, 1, 1) + entries[0]}));
  EXPECT_EQ(client.DownloadNameTable(0), 1);
  EXPECT_EQ(Sent(51).back().substr(0, 6), std::string(6, '\0'));
}

TEST_F(StartupTest, ALostBondAnswerKeepsTheBondFile) {
  TNormalClnt &client = LoggedIn();
  TempDir::Write("../cfg/BondsInfo.dat", "held");
  // 2 + 21 + 94 = 117 bytes. The answer is cut after the 10-byte header, the 28 bytes before the
  // record and the record itself, so the first of two frames is complete when the connection
  // drops.
  const std::string record = U16(1000) + Field("010107", 21) + std::string(94, '\x01');
  server_.Queue(mdserver::Reply{
      Answer(121, {std::string(28, '\0') + record, std::string(28, '\0') + record}).substr(0, 10 + 28 + 117),
      {},
      true});
  EXPECT_FALSE(client.DownloadBondsInfo());
  EXPECT_EQ(TempDir::Read("../cfg/BondsInfo.dat"), "held");
}

TEST_F(StartupTest, AShortBlockFileIsFetchedAgain) {
  mdserver::StartupData data;
  data.blockTypes = U32(1) + Field("\x02", 37);
  // The index is 9 bytes followed by 25 for each block (4 + 17 + 4).
  std::string index = "\x02" + std::string(8, '\0');
  for (uint32_t id : {5u, 6u}) {
    index += U32(id) + Field("", 17) + U32(1);
    // A block file here is 7 bytes (1 + 4 + 2); block 6 is stored below with 6 of them.
    data.blocks[id] = std::string(1, '\x02') + U32(id) + U16(0);
  }
  data.blockIndexes[2] = index;
  Serve(data);
  TempDir::Write("../cfg/Block/BlockType.idx", data.blockTypes);
  // The local types and index match the server's, so only the length of 6.dat can show that
  // something needs fetching.
  TempDir::Write("../cfg/Block/Block2.idx", index);
  TempDir::Write("../cfg/Block/5.dat", data.blocks[5]);
  TempDir::Write("../cfg/Block/6.dat", data.blocks[6].substr(0, 6));
  TNormalClnt &client = LoggedIn();
  ASSERT_TRUE(client.SyncBlocks());
  ASSERT_EQ(Sent(111).size(), 1u);
  EXPECT_EQ(Sent(111)[0], std::string(1, '\x02') + U32(6) + U16(0)) << "only the short one";
  EXPECT_EQ(TempDir::Read("../cfg/Block/6.dat"), data.blocks[6]);
}

TEST_F(StartupTest, TheUpdateCheckComparesVersions) {
  mdserver::StartupData data;
  data.version = 1020;
  Serve(data);
  // The local version is read from this file; with the same number on the server the result is 0
  // and the updater is not run.
  TempDir::Write("version.txt", "1020");
  InstallUpdater();
  TNormalClnt &client = LoggedIn();
  EXPECT_EQ(client.CheckForUpdate(nullptr), 0);
  EXPECT_EQ(UpdaterLog(200), "") << "not started";

  data.version = 1021;
  Serve(data);
  std::filesystem::remove(kUpdaterName);
  // A newer version with no updater to start is told apart from "nothing to do": 2 instead of 0.
  EXPECT_EQ(client.CheckForUpdate(nullptr), 2) << "no updater in the program folder";
  EXPECT_FALSE(TempDir::Exists("updater.log"));

  // 5000 would be far newer than 1020, but the answer has type 9, so its number must not be used.
  server_.Queue(Answer(9, {U32(5000)}));
  EXPECT_EQ(client.CheckForUpdate(nullptr), 0) << "another answer";
}
