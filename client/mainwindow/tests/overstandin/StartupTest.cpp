// A whole online start in blocking mode against the stand-in: the update
// check, the market information, then the market load with each market's
// name table, trading codes, company figures and bond values.
#include <sys/stat.h>

#include <cstring>

#include "marketdata/TDataIO.h"
#include "marketdata/TMarketData.h"
#include "mainwindow/tests/overstandin/StartupFixture.h"

using namespace startuptest;
using platform::testing::TempDir;

namespace {

// A stock exchange with 33 class records (one more than a market keeps)
// and a futures exchange with a bond class.
mdserver::StartupData OnlineData() {
  mdserver::StartupData d;
  d.version = 1021;
  mdserver::TableMarket sh;
  sh.id = 1000;
  sh.name = "上海";
  sh.folder = "sh";
  sh.capacity = 3000;
  for (int c = 0; c < 33; ++c) sh.classes.push_back(Class(static_cast<uint8_t>(10 + c), "K" + std::to_string(c)));
  mdserver::TableMarket fu;
  fu.id = 7000;
  fu.kind = 1;
  fu.name = "期货";
  fu.folder = "shfe";
  fu.capacity = 50;
  fu.open = 900;
  fu.classes = {Class(100, "F"), Class(102, "T")};
  d.markets = {sh, fu};

  const std::string list = fixtures::IniText({"[SYSCFG]", "a=holiday.ini", "b=big.dat", "c=sh_option.xml",
                                              "d=..\\evil.ini", "e=sysdnlst.ini",
                                              "f=a_name_of_thirty_two_characters.ini", "g=.._x_option.xml"});
  d.files["sysdnlst.ini"] = {list, 2024031508};
  d.files["holiday.ini"] = {fixtures::IniText({"[Holiday]"}), 2024031509};
  std::string big(100000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  d.files["big.dat"] = {big, 2024031510};
  d.files["sh_option.xml"] = {"<option/>", 2024031511};
  d.files["evil.ini"] = {"x", 2024031512};
  d.fileChunk = 40000;  // a long file comes over several answers

  // One block type with eleven blocks.
  d.blockTypes = U32(1) + Field(std::string(1, '\x01') + "行业", 37);
  std::string index = std::string(1, '\x01') + std::string(8, '\x05');
  for (uint32_t id = 101; id <= 111; ++id) {
    index += U32(id) + Field("block", 17) + U32(id * 10);
    std::string block = std::string(1, '\x01') + U32(id) + U16(1) + Field("sh600000", 23);
    d.blocks[id] = block;
  }
  d.blockIndexes[1] = index;
  d.blockFrameBytes = 100;  // block records cut across frames

  mdserver::ServedNames &shNames = d.names[1000];
  shNames.stamp = 77;
  shNames.entries = Entries("6", 2500);
  std::string figure = U16(2);
  for (int v = 1; v <= 8; ++v) figure += U32(0x3F800000u + v);  // floats
  shNames.figures = {figure};
  mdserver::ServedNames &fuNames = d.names[7000];
  fuNames.entries = Entries("cu", 3);
  fuNames.tradingCodes = {{"cu0001", "CU-1"}, {"nothere", "X"}};
  fuNames.bondValues = {U16(7000) + Field("cu0002", 21) + std::string(36, '\x09')};

  const std::string bond1 = U16(1000) + Field("010107", 21) + std::string(94, '\x01');
  const std::string bond2 = U16(1000) + Field("010107", 21) + std::string(94, '\x02');
  const std::string bond3 = U16(1001) + Field("010107", 21) + std::string(94, '\x03');
  d.bondsInfo = {bond1, bond2, bond3};
  return d;
}

// The image of "mkinfo.cfg" the table must give, laid out by offset.
std::string ExpectedTable(const mdserver::StartupData &d) {
  std::string image(446218, '\0');
  image.replace(0, 8, std::string(reinterpret_cast<const char *>(d.tableStamp), 8));
  image.replace(8, 2, U16(static_cast<uint16_t>(d.markets.size())));
  for (size_t m = 0; m < d.markets.size(); ++m) {
    const std::string wire = mdserver::TableMarketBytes(d.markets[m]);
    const size_t record = 10 + m * 1743;
    image.replace(record, 54, wire.substr(0, 54));
    for (size_t c = 0; c < d.markets[m].classes.size() && c < 32; ++c)
      image.replace(record + 43 + c * 53, 49, wire.substr(54 + c * 54, 49));  // bytes 49-52 stay 0
    image.replace(record + 1739, 2, "vx");
  }
  return image;
}

int64_t MTimeHour(const char *path) {
  struct stat st {};
  if (stat(path, &st) != 0) return -1;
  return st.st_mtime / 3600;
}

}  // namespace

TEST_F(StartupTest, AFullOnlineStartBringsEverythingUpToDate) {
  const mdserver::StartupData data = OnlineData();
  Serve(data);
  TempDir::Write("version.txt", "1020");
  InstallUpdater();
  TNormalClnt &client = LoggedIn();

  ASSERT_EQ(RunStartupDownloads(client, login_), 0) << client.Message();

  // The update check started the updater of the program folder with its two arguments.
  const std::string log = UpdaterLog();
  EXPECT_EQ(log, "-Silently\n-runbyvexo\n");

  // The market table, byte for byte: 32 of the 33 classes, the next market
  // found behind the 33rd, the in-memory counts cleared, "vx" at 1739.
  const std::string table = TempDir::Read("../cfg/mkinfo.cfg");
  ASSERT_EQ(table.size(), 446218u);
  const std::string expected = ExpectedTable(data);
  EXPECT_TRUE(table == expected);
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] != expected[i]) {
      ADD_FAILURE() << "first difference at " << i;
      break;
    }
  EXPECT_EQ(fixtures::U16At(table, 10 + 1743), 7000);
  EXPECT_EQ(table.substr(10 + 1739, 4), std::string("vx\0\0", 4));
  EXPECT_EQ(table.substr(10 + 43 + 31 * 53, 2), std::string(1, 41) + "c");
  EXPECT_EQ(table.substr(10 + 43 + 49, 4), std::string(4, '\0'));

  // The list and the files it names; the long file resumed at 40,000 and 80,000.
  EXPECT_EQ(TempDir::Read("../cfg/sysdnlst.ini"), data.files.at("sysdnlst.ini").bytes);
  EXPECT_EQ(TempDir::Read("../cfg/holiday.ini"), data.files.at("holiday.ini").bytes);
  EXPECT_TRUE(TempDir::Read("../cfg/big.dat") == data.files.at("big.dat").bytes);
  std::vector<uint32_t> resumed;
  for (const std::string &body : Sent(206))
    if (body.compare(0, 8, std::string("big.dat", 8)) == 0) resumed.push_back(fixtures::U32At(body, 40));
  EXPECT_EQ(resumed, (std::vector<uint32_t>{0, 40000, 80000}));
  // The last-write hour is the server's stamp (UTC), so the next start finds it current.
  struct tm t {};
  t.tm_year = 2024 - 1900, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 10;
  EXPECT_EQ(MTimeHour("../cfg/big.dat"), timegm(&t) / 3600);
  EXPECT_FALSE(TempDir::Exists("updt.tmp"));
  // "<market>_option.xml" went to the market's data folder.
  EXPECT_EQ(TempDir::Read("../data/sh/option.xml"), "<option/>");
  EXPECT_FALSE(TempDir::Exists("../cfg/sh_option.xml"));
  // Names with separators, the list itself and names of 32 characters are never asked for.
  std::vector<std::string> asked;
  for (const std::string &body : Sent(206)) asked.push_back(body.substr(0, body.find('\0')));
  EXPECT_EQ(asked, (std::vector<std::string>{"sysdnlst.ini", "holiday.ini", "big.dat", "big.dat", "big.dat", "sh_option.xml", ".._x_option.xml"}));
  EXPECT_FALSE(TempDir::Exists("../x")) << "a first part of \"..\" is no folder";

  // Eleven changed blocks: one request of ten and one of one.
  const std::vector<std::string> blockRequests = Sent(111);
  ASSERT_EQ(blockRequests.size(), 2u);
  EXPECT_EQ(blockRequests[0].size(), 70u);
  EXPECT_EQ(blockRequests[1], std::string(1, '\x01') + U32(111) + U16(0));
  for (uint32_t id = 101; id <= 111; ++id)
    EXPECT_EQ(TempDir::Read("../cfg/Block/" + std::to_string(id) + ".dat"), data.blocks.at(id)) << id;
  EXPECT_EQ(TempDir::Read("../cfg/Block/Block1.idx"), data.blockIndexes.at(1));
  EXPECT_FALSE(TempDir::Exists("../cfg/Block/Block1.idx.tmp"));

  // Bond information: the same market and code twice keeps the later one.
  EXPECT_EQ(TempDir::Read("../cfg/BondsInfo.dat"), data.bondsInfo[1] + data.bondsInfo[2]);

  // The steps the login window was shown.
  Pump();
  EXPECT_EQ(Got(login_, WM_LOGIN_VERSION, 0), 1);
  EXPECT_EQ(Got(login_, WM_LOGIN_VERSION, 1), 1);
  std::vector<LPARAM> steps;
  for (const wintest::Logged &l : wintest::Log())
    if (l.hwnd == login_ && l.message == WM_LOGIN_CONFIG_STEP) steps.push_back(l.lParam);
  EXPECT_EQ(steps, (std::vector<LPARAM>{0, 1, 2, 14, 15, 16, 20, 12, 13}));

  // The market load: heads, then each market's tables.
  {
    TDataIO loader(login_);
    ASSERT_EQ(MarketLoadError, 0) << client.Message();
    ASSERT_EQ(MarketCount, 2);
    TMarketData *shMarket = MarketDataList[0];
    TMarketData *fuMarket = MarketDataList[1];
    EXPECT_EQ(+shMarket->info.classCount, 32);
    EXPECT_EQ(shMarket->marketState, 2);
    EXPECT_EQ(shMarket->marketTime, CDateTime(2024, 3, 15, 9, 30, 0));

    // 2,500 instruments in parts of 1,000: three requests, starting at 0, 1,000 and 2,000.
    std::vector<uint16_t> starts;
    for (const std::string &body : Sent(51))
      if (fixtures::U16At(body, 6) == 1000) starts.push_back(fixtures::U16At(body, 8));
    EXPECT_EQ(starts, (std::vector<uint16_t>{0, 1000, 2000}));
    ASSERT_EQ(shMarket->loadedCount, 2500);
    EXPECT_STREQ(shMarket->stockInfo[2499].code, "62499");
    EXPECT_STREQ(shMarket->stockInfo[2499].name, "name 62499");
    EXPECT_EQ(+shMarket->stockInfo[2499].index, 2499);
    const std::string names = TempDir::Read("../data/sh/nametbl.vx");
    ASSERT_EQ(names.size(), 2500u * 55);
    EXPECT_EQ(names.substr(55 * 2499, 55), std::string(reinterpret_cast<const char *>(&shMarket->stockInfo[2499]), 55));
    EXPECT_EQ(TempDir::Read("../data/sh/ntblhead.vx"), U32(77) + U16(0) + U16(1000) + U16(2471) + U16(29) + U16(2500))
        << "the head of the last frame";

    // The company figures of instrument 2.
    float figures[8];
    std::memcpy(figures, &shMarket->finance[2], sizeof figures);
    uint32_t first;
    std::memcpy(&first, &figures[0], 4);
    EXPECT_EQ(first, 0x3F800001u);

    // The futures market: trading codes and bond values.
    ASSERT_EQ(fuMarket->loadedCount, 3);
    EXPECT_STREQ(fuMarket->stockExInfo[1].code, "CU-1");
    EXPECT_EQ(TempDir::Read("../data/shfe/nametble.vx"), Field("", 21) + Field("CU-1", 21) + Field("", 21));
    EXPECT_EQ(TempDir::Read("../cfg/BondValue.dat"), data.names.at(7000).bondValues[0]);
    EXPECT_EQ(Sent(123).size(), 1u) << "only the market with a bond class";
  }

  // A second start finds the files current: one empty answer each, nothing rewritten.
  const size_t before = Sent(206).size();
  ASSERT_TRUE(client.DownloadFile("holiday.ini", "..\\cfg"));
  EXPECT_EQ(Sent(206).size(), before + 1);
  EXPECT_EQ(fixtures::U32At(Sent(206).back(), 32), data.files.at("holiday.ini").bytes.size());
  EXPECT_EQ(fixtures::U32At(Sent(206).back(), 36), 2024031509u);
}
