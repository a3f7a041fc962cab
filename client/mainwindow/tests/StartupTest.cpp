/*
 * Constructs StaticStartup over a temporary installation tree and checks what it leaves in files
 * and globals. A test first writes the settings it wants, then builds an environment whose program
 * path points into inst/bin. Construction moves the process into that folder, so the relative
 * paths in the settings resolve from there. The current folder, UserPath and the event list belong
 * to the whole process, so they are reset before each test. A manual clock fixes the time, and
 * message boxes are collected for inspection.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "foundation/HotKeys.h"
#include "foundation/MarketClock.h"
#include "foundation/PeriodOrder.h"
#include "mainwindow/StaticStartup.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UserPath.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinTime.h"

using fixtures::IniText;
using platform::testing::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_events;
std::string g_clockCheckFolder;
std::string g_clockCheckUserPath;

void Note(const char *event) { g_events.emplace_back(event); }

// An installation tree: <root>/inst/bin holds the program, <root>/inst/cfg
// the shipped settings; the test starts from <root>, outside the program's
// folder.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : dir_("inst/bin"), clock_(1000, platform::SystemTimeToMicros(Utc(2024, 3, 5, 6, 7))) {}

  void SetUp() override {
    // UserPath outlives a test, and a path left by an earlier one would show up in the clock
    // check, which expects it still empty.
    std::memset(UserPath, 0, sizeof UserPath);
    g_events.clear();
    platform::HeadlessMessageBoxes().Clear();
    fs::current_path(dir_.Root());
  }
  void TearDown() override { platform::HeadlessMessageBoxes().Clear(); }

  static SYSTEMTIME Utc(WORD y, WORD mo, WORD d, WORD h, WORD mi) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    return t;
  }
  // Turns the host path into the form the program gets on Windows: /tmp/x/inst/bin/vexon.exe
  // becomes C:\tmp\x\inst\bin\vexon.exe.
  std::string ProgramFile() const {
    std::string path = "C:" + (dir_.Root() / "inst/bin/vexon.exe").string();
    for (char &c : path)
      if (c == '/') c = '\\';
    return path;
  }
  // Paths below the root, for the test's own reads and writes.
  std::string At(const std::string &path) const { return (dir_.Root() / path).string(); }
  void Write(const std::string &path, const std::string &text) const { TempDir::Write(At(path), text); }
  std::string Read(const std::string &path) const { return TempDir::Read(At(path)); }

  StartupEnvironment Environment() const {
    StartupEnvironment environment;
    // The environment holds a bare pointer into this member, so it stays valid while the fixture
    // lives and until the next call assigns the string again.
    programFile_ = ProgramFile();
    environment.programFile = programFile_.c_str();
    environment.startClockCheck = [] {
      Note("clock check");
      g_clockCheckFolder = fs::current_path().string();
      g_clockCheckUserPath = UserPath;
    };
    return environment;
  }

  TempDir dir_;
  platform::ManualClock clock_;
  // Declared after clock_, so it is built on a finished clock and destroyed before it.
  platform::ScopedClock scopedClock_{clock_};
  mutable std::string programFile_;
};

StaticObjectHooks RecordingHooks() {
  StaticObjectHooks hooks;
  hooks.dataAgentTable = {[] { Note("+agents"); }, [] { Note("-agents"); }};
  hooks.windowMap = {[] { Note("+windows"); }, [] { Note("-windows"); }};
  hooks.skinnedMenus = {[] { Note("+menus"); }, [] { Note("-menus"); }};
  hooks.indicatorManager = {[] { Note("+indicators"); }, [] { Note("-indicators"); }};
  hooks.bufferPools = {[] { Note("+pools"); }, [] { Note("-pools"); }};
  return hooks;
}

}  // namespace

TEST_F(StartupTest, AFreshInstallationGetsItsUserFolderSettingsAndTables) {
  // LastTheme exists three times: 2 as shipped, 0 in the backup, 1 with the user. Shipped and
  // backup differ, so the shipped 2 is expected to replace the user's 1.
  Write("inst/cfg/Setting.ini", IniText({"[Parameter]", "LastTheme=2", "MaxDataRecords=15000"}));
  Write("inst/cfg/backup/Setting.ini", IniText({"[Parameter]", "LastTheme=0", "MaxDataRecords=15000"}));
  Write("VexoUser/Setting.ini", IniText({"[Parameter]", "LastTheme=1"}));  // its shipped value changed since
  // Keys count from one and the arrays from zero: COLOR19 lands in ThemeColors[18], FONT01 in
  // ThemeFonts[0]. The sections end in 2 to match the theme expected to win.
  Write("inst/cfg/clrfont.ini", IniText({"[Color2]", "COLOR19=255", "[Font2]", "FONT01=1,14,黑体"}));
  Write("inst/cfg/Trading.ini", IniText({"[Option]", "GrapPriceMode=2"}));
  Write("inst/cfg/NightTrade.ini", IniText({"[Option]", "ResortTrade=7"}));
  {
    StaticStartup startup(Environment(), RecordingHooks());

    EXPECT_EQ(fs::current_path(), dir_.Root() / "inst/bin");
    EXPECT_EQ(g_clockCheckFolder, (dir_.Root() / "inst/bin").string());  // after the folder, before the user folder
    EXPECT_EQ(g_clockCheckUserPath, "");
    EXPECT_STREQ(UserPath, "..\\..\\VexoUser\\");
    EXPECT_NE(Read("inst/cfg/UserPath.ini").find("UserPath=..\\..\\VexoUser\\\r\n"), std::string::npos);
    EXPECT_EQ(Read("VexoUser/blocks.ini"), "[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n");
    // 12 + 11 + 2 bytes up to the blank line, then 12 for the last section line: its four
    // characters take two bytes each, as in GBK, not three as in UTF-8.
    EXPECT_EQ(Read("VexoUser/blocks.ini").size(), 37u);
    std::string pageList = Read("VexoUser/LP3.DAT");
    ASSERT_EQ(pageList.size(), 260u);
    EXPECT_STREQ(pageList.c_str(), "..\\cfg\\vxpage0.ppg");
    // The name takes 18 characters, and the rest of the 260-byte record must be zero.
    EXPECT_EQ(pageList.find_first_not_of('\0', 18), std::string::npos);

    auto boxes = platform::HeadlessMessageBoxes().Boxes();
    // No vxpage0.ppg was written above, so the default page list names a page that does not exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "文件 Vxpage0.ppg 不存在，页面无法正常显示。  ");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR | MB_TOPMOST);

    EXPECT_EQ(Read("VexoUser/Setting.ini").find("LastTheme=1"), std::string::npos);  // reconciled before the theme
    EXPECT_EQ(CurrentTheme, 2);
    EXPECT_EQ(ThemeColors[18], 255u);
    EXPECT_STREQ(ThemeFonts[0].face, "黑体");
    EXPECT_EQ(PeriodOrder[9], 3);  // any-minutes after 240 minutes, as the default order has it
    EXPECT_EQ(PeriodVisible[9], 0);
    EXPECT_EQ(FindHotKeyCommandWithState(VK_F8, false, false, false, false), 42);
    EXPECT_EQ(FindHotKeyCommandWithState(VK_F8, false, true, false, false), 74);
    EXPECT_EQ(FindHotKeyCommandWithState('P', true, false, false, false), 59);
    EXPECT_EQ(MarketClock, MakePackedDateTime(2024, 3, 5, 6, 7));
    EXPECT_EQ(MaxRecords, 15000);
    // 15000 records of 48 bytes, plus 100.
    EXPECT_EQ(MemSize(GetBarBuffer()), 720100u);
    EXPECT_EQ(GetBarBuffer(), GetBarBuffer());
    EXPECT_EQ(OnlineSrvMode, 3);
    EXPECT_EQ(GrapPriceMode, 2);
    // The file stores 7, which comes back as 1.
    EXPECT_EQ(ResortTrade, 1);
    EXPECT_EQ(BeginMinute, 1200);

    SaveCycleOrder();
    // An entry is a shown flag followed by the period's code: 1240 is 240 shown, and entry 9, 0Y,
    // is hidden, in line with PeriodVisible[9] above.
    EXPECT_NE(Read("VexoUser/Setting.ini").find("CycleOrder=0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X\r\n"),
              std::string::npos);
  }
  // Compared after the block, once the destructor has run: release goes in the reverse order of
  // creation.
  EXPECT_EQ(g_events, (std::vector<std::string>{"+agents", "clock check", "+windows", "+menus", "+indicators", "+pools",
                                                "-pools", "-indicators", "-menus", "-windows", "-agents"}));
}

TEST_F(StartupTest, AnUnwritableUserFolderFallsBackBesideTheInstallation) {
  Write("inst/blocker", "a file where a folder should be");
  // From inst/bin, ..\blocker is the plain file written above, so no folder can be made below it.
  // The last name, Zhang, is kept and moved to ..\..\.
  Write("inst/cfg/UserPath.ini", IniText({"[Path]", "UserPath=..\\blocker\\Zhang\\"}));
  StaticStartup startup(Environment());
  EXPECT_STREQ(UserPath, "..\\..\\Zhang\\");
  EXPECT_TRUE(fs::is_directory(At("Zhang")));
  EXPECT_NE(Read("inst/cfg/UserPath.ini").find("UserPath=..\\..\\Zhang\\\r\n"), std::string::npos);
  EXPECT_EQ(Read("Zhang/blocks.ini").size(), 37u);
  EXPECT_FALSE(TempDir::Exists(At("Zhang/___wt___.dat")));
}

TEST_F(StartupTest, AConfiguredFolderGetsItsBackslashAndKeepsAValidPageList) {
  Write("inst/cfg/UserPath.ini", IniText({"[Path]", "UserPath=..\\..\\Users\\Li"}));
  Write("inst/cfg/vxpage0.ppg", "page");
  Write("inst/cfg/mine.ppg", "page");
  std::string record(260, '\0');
  // Copies the 15 characters without a terminator; the zero fill of the record ends the string.
  std::memcpy(record.data(), "..\\cfg\\mine.ppg", 15);
  Write("Users/Li/LP3.DAT", record);
  Write("Users/Li/blocks.ini", "[FileInfo]\r\nVersion=1\r\n\r\n[A]\r\n");
  {
    StaticStartup startup(Environment());
    EXPECT_STREQ(UserPath, "..\\..\\Users\\Li\\");
    EXPECT_EQ(Read("inst/cfg/UserPath.ini"), "[Path]\r\nUserPath=..\\..\\Users\\Li\r\n");  // not written back
    EXPECT_EQ(Read("Users/Li/LP3.DAT"), record);
    EXPECT_EQ(Read("Users/Li/blocks.ini"), "[FileInfo]\r\nVersion=1\r\n\r\n[A]\r\n");
    EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
    EXPECT_FALSE(TempDir::Exists(At("Users/Li/___wt___.dat")));
  }
  fs::remove(At("inst/cfg/mine.ppg"));
  // The first startup left the process in inst/bin; the second begins outside it again, like the
  // first.
  fs::current_path(dir_.Root());
  StaticStartup again(Environment());
  EXPECT_STREQ(Read("Users/Li/LP3.DAT").c_str(), "..\\cfg\\vxpage0.ppg");
}

TEST_F(StartupTest, TheBarBufferFollowsTheRecordCapOfItsFirstCall) {
  Write("inst/cfg/Setting.ini", IniText({"[Parameter]", "MaxDataRecords=100"}));
  Write("inst/cfg/NightTrade.ini", IniText({"[Option]", "ResortTrade=0", "BeginMinute=1260"}));
  StaticStartup startup(Environment());
  // 4900 bytes. A cap of 200 would need 9700, so the second check tells a kept buffer from a
  // resized one.
  EXPECT_EQ(MemSize(GetBarBuffer()), 100u * 48 + 100);
  MaxRecords = 200;
  EXPECT_EQ(MemSize(GetBarBuffer()), 100u * 48 + 100);  // never resized
  EXPECT_EQ(ResortTrade, 0);
  EXPECT_EQ(BeginMinute, 1260);
}
