// The outside programs and addresses of the menus, started through the
// recording stand-in and a recording desktop opener; "选项(&O)", "清空" and
// the test tools.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "controls/Skin.h"
#include "foundation/ConfigureMgr.h"
#include "mainwindow/tests/MenuCommandsFixture.h"
#include "marketdata/BarMenuState.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/QuoteNotify.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"

using namespace menutest;
using platform::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using MenuProgramsTest = OutsideProgramsTest;

// Checks the menu commands that leave the window or change settings: starting programs, opening
// addresses, choosing options, clearing accounts and the test tools. Trading entries are written
// to the settings file with this helper, then the menu handlers run and the tests compare the
// recorded starts, the message boxes and the stored values. Dialogs are replaced through the
// frame's Commands callbacks or by queued answers, which must be in place before the click. Tests
// that change globals set them back at the end.
void Consign(int index, const std::string &exe, const char *name) {
  const std::string key = std::to_string(index);
  WritePrivateProfileStringA("CONSIGN", ("Exe" + key).c_str(), exe.c_str(), "..\\CFG\\TRADING.INI");
  WritePrivateProfileStringA("CONSIGN", ("Name" + key).c_str(), name, "..\\CFG\\TRADING.INI");
}

}  // namespace

// Every outside program starts from an argument vector in its own folder.
TEST_F(MenuProgramsTest, OutsideProgramsStartWithAnArgumentVectorInTheirFolder) {
  Install("Calcpad.exe");
  Install("Netprobe.exe");
  Install("VXUpd.exe");
  // The space in the folder name would split the path if it went through a command line instead of
  // an argument vector.
  Install("../trade 1/Trader.exe");
  Consign(0, "..\\trade 1\\Trader.exe", "甲");
  // The frame owns the item and frees it. The tag is one more than the entry's number, so tag 1
  // starts "Exe0".
  auto entry = [this](int tag) {
    auto *item = new TMenuItem(frame_);
    item->Tag = tag;
    return item;
  };
  frame_->N21->Click();
  frame_->MenuItemNetDetect->Click();
  frame_->N24->Click();
  frame_->MenuItem142Click(entry(1));
  const std::string bin = root_ + "/bin";
  // Four programs run at the same time and may finish in any order, so the records are searched
  // one by one and not compared as a whole.
  const std::string log = WaitFor(root_ + "/outside.log", "end\n", 4);
  for (const std::string &record :
       {"start\nfolder " + bin + "\n" + bin + "/Calcpad.exe\nend\n", "start\nfolder " + bin + "\n" + bin + "/Netprobe.exe\nend\n",
        "start\nfolder " + bin + "\n" + bin + "/VXUpd.exe\n-runbyvexo\nend\n",
        "start\nfolder " + root_ + "/trade 1\n" + root_ + "/trade 1/Trader.exe\nend\n"})
    EXPECT_NE(log.find(record), std::string::npos) << record << "\nin\n" << log;
  EXPECT_TRUE(Boxes().empty());
}

// Each program that cannot start says why; a trading entry without a
// program does nothing.
TEST_F(MenuProgramsTest, EachStartFailureShowsItsText) {
  // The program really exists here, so a refusal can only come from where its path leads.
  Install(root_ + "/../outside-of-tree/Trader.exe");
  // With 300 letters in the folder name the path is longer than the 260 characters of MAX_PATH.
  Consign(0, std::string(300, 'd') + "\\Trader.exe", "甲");
  Consign(2, fs::canonical(root_ + "/../outside-of-tree/Trader.exe").string(), "丙");
  Consign(3, "..\\trade\\missing.exe", "丁");
  // This path climbs above the root, comes back in by the root's own name and leaves again, so it
  // has to be resolved before it is judged.
  Consign(4, "..\\..\\" + fs::path(root_).filename().string() + "\\..\\outside-of-tree\\Trader.exe", "戊");
  auto entry = [this](int tag) {
    auto *item = new TMenuItem(frame_);
    item->Tag = tag;
    return item;
  };
  // Tag 2 stands for entry 1, which was never written.
  frame_->MenuItem142Click(entry(2));
  EXPECT_TRUE(Boxes().empty());
  frame_->MenuItem142Click(entry(1));
  frame_->MenuItem142Click(entry(3));
  frame_->MenuItem142Click(entry(4));
  frame_->MenuItem142Click(entry(5));
  // The three tools were not installed in this test, so their starts fail.
  frame_->N21->Click();
  frame_->MenuItemNetDetect->Click();
  frame_->N24->Click();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "错误|无法运行下单程序 甲 ，安装路径太深。  ", "错误|无法运行下单程序 丙 ，安装路径太深。  ",
                         "错误|无法运行下单程序 丁 。  ", "错误|无法运行下单程序 戊 ，安装路径太深。  ",
                         "错误|无法启动计算器。   ", "错误|无法启动网络诊断工具。   ",
                         "提示|无法启动更新程序，升级失败。  "}));
  // The folder lies beside the root and not inside it, so the test removes it itself.
  fs::remove_all(root_ + "/../outside-of-tree");
  // No log means that none of the refused programs ran.
  EXPECT_FALSE(TempDir::Exists("../outside.log"));
}

// Addresses of the settings go to the desktop opener as one argument: the
// manual and web entries only as http or https, feedback only as mailto.
TEST_F(MenuProgramsTest, AddressesOpenOnlyInTheirSchemeAsOneArgument) {
  // The values hold a semicolon, "$(id)" and a space, which a shell would act on; the opener must
  // still report one argument with the text unchanged. "-x mailto:a@b" shows that the scheme has
  // to stand at the very start.
  ConfigureMgr &c = *ConfigureMgr::Instance();
  struct Case {
    const char *key, *value;
    bool opens;
  } cases[] = {
      {"ManualURL", "http://help.example/manual?a=1;b=$(id)", true},
      {"ManualURL", "IEXPLORE.EXE", false},
      {"ManualURL", "file:///etc/passwd", false},
      {"MailURL", "mailto:help@example.com?subject=x y", true},
      {"MailURL", "http://help.example/mail", false},
      {"MailURL", "-x mailto:a@b", false},
  };
  std::vector<std::string> boxes, opened;
  for (const Case &k : cases) {
    c.WriteString(7, "Help", k.key, k.value);
    const bool manual = std::string(k.key) == "ManualURL";
    if (manual) frame_->MenuItem167->Click();
    else frame_->F1->Click();
    if (k.opens) opened.push_back(std::string("1|") + k.value);
    else boxes.push_back(manual ? "错误|无法启动浏览器。  " : "错误|无法启动邮件编辑程序。  ");
  }
  // The text before the first colon is the label and the rest is the address, which keeps its own
  // colons. Menu index 1 and tag 0 lead to "Web21".
  c.WriteString(7, "WEB", "Web21", "行情:http://quotes.example:8080/a");
  // An entry without a colon has no address: it opens nothing and shows no box either.
  c.WriteString(7, "WEB", "Web22", "没有冒号");
  for (int tag : {0, 1}) {
    auto *item = new TMenuItem(frame_);
    item->Tag = tag;
    frame_->WebMenus[1]->Add(item);
    frame_->WebClick(item);
  }
  opened.push_back("1|http://quotes.example:8080/a");
  std::string expected;
  for (const std::string &line : opened) expected += line + "\n";
  // The opener is a separate process, so the test waits for as many lines as addresses were
  // accepted.
  EXPECT_EQ(WaitFor(root_ + "/opened.txt", "\n", opened.size()), expected);
  EXPECT_EQ(Boxes(), boxes);
}

// "选项(&O)" reloads the bar layout and skin only when their numbers changed.
TEST_F(MenuProgramsTest, OptionsReloadLayoutAndSkinOnlyWhenChanged) {
  int applied = 0;
  bool accept = false;
  frame_->Commands.displayOptions = [&accept] { return accept; };
  frame_->Commands.applyBarLayoutAndSkin = [&applied] { ++applied; };
  ConfigureMgr &c = *ConfigureMgr::Instance();
  // Kept so that the globals can be put back for later tests.
  const int layout = vexon::controls::g_nSkinLayout, skin = vexon::controls::g_nSkinNumber;
  vexon::controls::g_nSkinLayout = 1;
  vexon::controls::g_nSkinNumber = 1;
  struct Case {
    bool ok;
    int layout, skin, applied;
  } cases[] = {{true, 1, 1, 0}, {false, 2, 1, 0}, {true, 2, 1, 1}, {true, 2, 1, 1}, {true, 2, 3, 2}};
  // The writes play the part of the dialog saving its choice, and applied counts up over the
  // cases. Changing the layout to 2 counts only once the dialog is accepted, accepting the same
  // numbers again adds nothing, and a new skin number alone brings the count to 2.
  for (const Case &k : cases) {
    accept = k.ok;
    c.WriteInt(6, "UI", "Layout", k.layout);
    c.WriteInt(6, "UI", "Skin", k.skin);
    frame_->O2->Click();
    EXPECT_EQ(applied, k.applied);
  }
  EXPECT_EQ(vexon::controls::g_nSkinLayout, 2);
  EXPECT_EQ(vexon::controls::g_nSkinNumber, 3);
  vexon::controls::g_nSkinLayout = layout;
  vexon::controls::g_nSkinNumber = skin;
}

// "清空" deletes the remembered accounts below the count and writes 0; No
// leaves them.
TEST_F(MenuProgramsTest, ClearingAccountsDeletesThemAndWritesACountOfZero) {
  // The short name is also the section of "Consign.ini" that the accounts are read from.
  frame_->Commands.tradeSystemShortName = [] { return std::string("ZD"); };
  int cleared = 0;
  frame_->Commands.clearAccountBox = [&cleared] { ++cleared; };
  const char *file = "..\\user\\Consign.ini";
  auto write = [file](const char *count) {
    for (const char *key : {"Account", "Account0", "Account1", "Account2", "Other"})
      WritePrivateProfileStringA("ZD", key, "x", file);
    WritePrivateProfileStringA("ZD", "AccountCount", count, file);
  };
  // The default is empty, so a missing key reads as not present.
  auto present = [file](const char *key) {
    char value[8] = {};
    GetPrivateProfileStringA("ZD", key, "", value, sizeof value, file);
    return value[0] != 0;
  };
  // With a count of 2 the numbered keys 0 and 1 go, while "Account2" is at the count and stays.
  write("2");
  auto &boxes = platform::HeadlessMessageBoxes();
  boxes.QueueAnswer(IDNO);
  frame_->Label1Click(nullptr);
  EXPECT_TRUE(present("Account0"));
  EXPECT_EQ(cleared, 0);
  boxes.QueueAnswer(IDYES);
  frame_->Label1Click(nullptr);
  for (const char *key : {"Account", "Account0", "Account1"}) EXPECT_FALSE(present(key)) << key;
  EXPECT_TRUE(present("Account2"));
  EXPECT_TRUE(present("Other"));
  // The default of -1 would show if the count had been deleted instead of written as 0.
  EXPECT_EQ(GetPrivateProfileIntA("ZD", "AccountCount", -1, file), 0u);
  EXPECT_EQ(cleared, 1);
  // A damaged count deletes no more than the keys there are.
  write("2000000000");
  boxes.QueueAnswer(IDYES);
  frame_->Label1Click(nullptr);
  // "Account2" is below the count this time, so it goes as well.
  for (const char *key : {"Account", "Account0", "Account1", "Account2"}) EXPECT_FALSE(present(key)) << key;
  EXPECT_TRUE(present("Other"));
  // The question came up three times: once answered with No and twice with Yes.
  EXPECT_EQ(Boxes(), std::vector<std::string>(3, "提示|确认清空记录的所有Zapdesk账号？"));
}

// The test tools: a market opened posts its status and forces the name
// tables; the K-line items keep the bar builder's flags.
TEST_F(MenuProgramsTest, TestToolsOpenAMarketAndKeepTheBarFlags) {
  fixtures::MarketTableScope markets;
  fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 20, 930, 1500, {}),
                         fixtures::MakeMarket(1001, 0, "sz", 8, 20, 930, 1500, {})});
  // A choice of -1 stands for a closed picker, after which nothing may be forced.
  int chosen = -1;
  frame_->Commands.pickMarket = [&chosen] { return chosen; };
  NameTableForce = 0;
  frame_->O3->Click();
  EXPECT_EQ(NameTableForce, 0);
  chosen = 1;
  frame_->O3->Click();
  EXPECT_EQ(NameTableForce, 1);
  EXPECT_EQ(GetMarketData(1)->marketState, 2);
  const std::vector<MSG> posted = Posted(frame_->Handle(), WM_QUOTE_NOTIFY, WM_QUOTE_NOTIFY);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 3u);
  EXPECT_EQ(posted[0].lParam, 0x10002 + 256);
  // The flag is global and would carry over into other tests.
  NameTableForce = 0;

  // The first pass turns both flags on and the second turns them off again, so they end as they
  // began.
  for (bool on : {true, false}) {
    frame_->KH1->Click();
    frame_->T2->Click();
    EXPECT_EQ(BarsHalfCount, on);
    EXPECT_EQ(BarsFromHistoryOnly, on);
    EXPECT_EQ(frame_->KH1->Checked, on);
  }
  frame_->N84->Click();
  frame_->OnAvgCalcModeClick(frame_->AvgModeItems[2]);
  EXPECT_TRUE(frame_->AvgModeItems[2]->Checked);
  EXPECT_FALSE(frame_->AvgModeItems[0]->Checked);
  frame_->N84->Click();
  // The handler is called directly, past the disabled state of item 1, and must still leave item 2
  // as the choice.
  frame_->OnAvgCalcModeClick(frame_->AvgModeItems[1]);
  EXPECT_TRUE(frame_->AvgModeItems[2]->Checked);
  EXPECT_FALSE(frame_->AvgModeItems[1]->Enabled);
}
