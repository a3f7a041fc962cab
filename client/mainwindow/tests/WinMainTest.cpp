// The process entry on sandbox trees: each failed check shows its box and
// ends with 0 before any window; the update hand-off; the free-space
// warnings at the 50 MB line; the version number; the restart after the loop.
#include <sys/stat.h>

#include <filesystem>

#include "charts/ProgramCursors.h"
#include "mainwindow/WinMain.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinMessageBox.h"

using namespace frametest;

namespace {

// Holds what the replaced system calls should answer and what they saw. Seams() routes the module
// path, socket start, free space, file version and message loop of WinMain to this record through
// rec, and Starter() notes the programs it would launch. A test sets the answers, calls Run(),
// then checks the boxes, counters and launches. The defaults let the checks pass, so a test
// changes just the one it is about.
struct Record {
  int sockets = 0, loops = 0;
  // 2^40 bytes, far above the warning line, so no low-space box mixes into the other tests.
  uint64_t free = 1ull << 40;
  bool pathFails = false, socketsFail = false, versionFails = false;
  DWORD ms = 0x00050001, ls = 0x00730001;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  bool startedInLoop = false;
  // Runs inside the replaced message loop, the one point where a test can act on the live main
  // window.
  std::function<void()> loop;
};
// The replaced calls reach the current test's record through this; it is set in SetUp and null
// between tests.
Record *rec = nullptr;

// Turns the working directory into a Windows path: /tmp/x gives C:\tmp\x\vexon. There is no
// extension, which the restart and hand-off checks rely on.
std::string ProgramPath() {
  std::string path = "C:";
  for (char c : std::filesystem::current_path().string()) path += c == '/' ? '\\' : c;
  return path + "\\vexon";
}

WinMainSystem Seams() {
  WinMainSystem s;
  s.moduleFileName = [](LPSTR path, DWORD size) -> DWORD {
    if (rec->pathFails) return 0;
    const std::string p = ProgramPath();
    std::snprintf(path, size, "%s", p.c_str());
    return static_cast<DWORD>(p.size());
  };
  s.startSockets = [] {
    ++rec->sockets;
    // Any non-zero value counts as failure; 10091 is Winsock's WSASYSNOTREADY.
    return rec->socketsFail ? 10091 : 0;
  };
  s.freeBytes = [](const char *, uint64_t *bytes) {
    *bytes = rec->free;
    return true;
  };
  s.fileVersion = [](const char *, DWORD *ms, DWORD *ls) {
    *ms = rec->ms;
    *ls = rec->ls;
    return !rec->versionFails;
  };
  s.runLoop = [] {
    ++rec->loops;
    if (rec->loop) rec->loop();
    // Taken as the loop ends, so a program launched too early can be told from one launched after
    // it.
    rec->startedInLoop = !rec->started.empty();
  };
  return s;
}

bool Starter(const std::string &path, const std::vector<std::string> &args) {
  rec->started.push_back({path, args});
  return true;
}

class WinMainTest : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    rec = &record_;
    SetWinMainSystem(Seams());
    SetProgramStarter(Starter);
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // WinMain makes the window itself, so the base fixture is handed it here for its teardown. The
    // replaced calls go before rec is cleared, as they use it.
    frame_ = MFrame;
    SetWinMainSystem({});
    SetProgramStarter(nullptr);
    rec = nullptr;
    FrameTest::TearDown();
  }
  int Run() {
    // WinMain takes a writable command line, so this is an array and not a literal.
    char line[] = "";
    return WinMain(nullptr, nullptr, line, 1);
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) t.push_back(b.caption + "|" + b.text);
    return t;
  }
  Record record_;
};

}  // namespace

TEST_F(WinMainTest, EachFailedCheckShowsItsBoxAndEndsWithoutAWindow) {
  struct Case {
    const char *name;
    std::function<void(Record &)> arrange;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"path", [](Record &r) { r.pathFails = true; }, "错误|安装路径太深，无法正常运行。  "},
      {"write",
       [](Record &) { std::filesystem::create_directories("___wt___.dat"); },
       "错误|由于以下原因，无法正常运行:\n\n    * 您没有写入安装目录的权限。\n\n解决问题的方法:\n\n    * "
       "重新安装，并将安装路径设置为“C:\\”、“D:\\”等根目录。\n"},
      {"sockets", [](Record &r) { r.socketsFail = true; }, "错误|网络初始化失败，无法运行。  "},
      {"version", [](Record &r) { r.versionFails = true; }, "错误|文件版本信息获取失败，无法运行 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, so rec still points at the record while its answers return to the
    // defaults.
    record_ = Record{};
    // A directory of this name stands in the way of the file that the write check creates; left
    // over, it would fail the cases after it too.
    std::filesystem::remove_all("___wt___.dat");
    platform::HeadlessMessageBoxes().Clear();
    c.arrange(record_);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.box});
    EXPECT_EQ(record_.loops, 0);
    EXPECT_EQ(MFrame, nullptr);
  }
  std::filesystem::remove_all("___wt___.dat");
}

TEST_F(WinMainTest, APendingUpdateHandsOffToTheInstallerByFullPathAndEnds) {
  platform::testing::TempDir::Write("update/update.ini", "[Update]\r\nResult=1\r\n");
  platform::testing::TempDir::Write("swapfix.exe", "");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(record_.started.size(), 1u);
  // The last five characters, "vexon", are cut and the installer's name is put in their place, so
  // the path is full and in the same folder.
  EXPECT_EQ(record_.started[0].first, ProgramPath().substr(0, ProgramPath().size() - 5) + "swapfix.exe");
  EXPECT_EQ(record_.started[0].second, std::vector<std::string>{"-start:vexon"});
  EXPECT_EQ(record_.sockets, 0) << "nothing after the hand-off";
  EXPECT_EQ(MFrame, nullptr);

  // Result 2, or no installer: the start goes on (here to the version check).
  for (const char *result : {"2", "1"}) {
    // The first round keeps the installer but has Result=2, the second has Result=1 without an
    // installer, so each lacks one of the two conditions.
    if (std::string(result) == "1") std::filesystem::remove("swapfix.exe");
    platform::testing::TempDir::Write("update/update.ini", std::string("[Update]\r\nResult=") + result + "\r\n");
    record_ = Record{};
    // Ends the run before a window is made; the socket count of 1 proves that the start went past
    // the hand-off.
    record_.versionFails = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(record_.started.empty());
    EXPECT_EQ(record_.sockets, 1);
  }
}

TEST_F(WinMainTest, OneByteUnderFiftyMegabytesWarnsForEachFolder) {
  // The limit itself is still enough; one byte less warns.
  for (uint64_t free : {kLowDiskSpace, kLowDiskSpace - 1}) {
    record_ = Record{};
    record_.free = free;
    record_.versionFails = true;
    platform::HeadlessMessageBoxes().Clear();
    Run();
    std::vector<std::string> warnings;
    // The failed version check adds a box of its own, so the warnings are picked out by caption.
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes())
      if (b.caption == "警告") warnings.push_back(b.text);
    if (free == kLowDiskSpace) {
      EXPECT_TRUE(warnings.empty());
    } else {
      const std::string cwd = ProgramPath();
      EXPECT_EQ(warnings, (std::vector<std::string>{cwd.substr(0, 2) + "盘剩余空间小于50M，可能无法正常运行。  ",
                                                     "..盘剩余空间小于50M，可能无法正常运行。  "}));
    }
  }
}

TEST_F(WinMainTest, TheFileVersionGivesTheProgramVersionNumber) {
  EXPECT_TRUE(GetFileVersionNumber());
  // From ms 5 and 1 and the high half of ls, 0x73 = 115: 5 x 10000000 + 1 x 10000 + 115 =
  // 50010115. The low half of ls is left out.
  EXPECT_EQ(ProgramVersion, 50010115u);
  // The program's own version resource, as the build stamps it.
  SetWinMainSystem({});
  // Cleared so that the value from the first call cannot satisfy the second check.
  ProgramVersion = 0;
  EXPECT_TRUE(GetFileVersionNumber());
  EXPECT_EQ(ProgramVersion, 50010115u);
}

TEST_F(WinMainTest, BrokerLogsGoThirtyDaysAfterTheirDate) {
  // The age comes from the date in the name, as the file itself has just been written. January 31
  // is 30 days later and keeps it; February 1 is 31 days and removes it.
  platform::testing::TempDir::Write("KSInterB2C20240101.klg", "x");
  PruneBrokerLogs(2024, 1, 31);
  EXPECT_TRUE(std::filesystem::exists("KSInterB2C20240101.klg"));
  PruneBrokerLogs(2024, 2, 1);
  EXPECT_FALSE(std::filesystem::exists("KSInterB2C20240101.klg"));
}

TEST_F(WinMainTest, ARestartStartsTheProgramOnceAfterTheLoopWithoutArguments) {
  LoginDriver quit(2);
  record_.loop = [] {
    ASSERT_NE(MFrame, nullptr);
    // Set while the loop runs; the launch may follow only once the loop is over, with the
    // program's own path and no arguments.
    MFrame->RestartFlag = 1;
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(record_.loops, 1);
  EXPECT_FALSE(record_.startedInLoop);
  ASSERT_EQ(record_.started.size(), 1u);
  EXPECT_EQ(record_.started[0].first, ProgramPath());
  EXPECT_TRUE(record_.started[0].second.empty());
}

// The program's own cursors are its resources before any window asks.
TEST_F(WinMainTest, TheProgramsFiveCursorsAreItsResources) {
  LoginDriver quit(2);
  record_.loop = [] {
    for (const char *name : kProgramCursorNames) {
      HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), name);
      ASSERT_NE(own, nullptr) << name;
      // Being different from the arrow rules out a fallback to the standard cursor; the pixel
      // comparison then ties the resource to the drawn picture.
      EXPECT_NE(own, LoadCursorA(nullptr, IDC_ARROW)) << name;
      EXPECT_EQ(platform::LookupCursor(own)->argb, DrawProgramCursor(name)->argb) << name;
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(record_.loops, 1);
}
