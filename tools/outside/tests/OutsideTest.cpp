// The outside programs' stand-in as the terminal meets it: the crash report
// started from a fault handler by argument vector, and the online-support
// client closed with 1538 through the window bridge.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/TempDir.h"
#include "platform/win/WinCrashReport.h"
#include "platform/win/WindowBridge.h"
#include "platform/win/windows.h"

namespace {

using platform::testing::TempDir;

// Polls every 5 ms, for about two seconds at most. On a timeout it returns the last text read, so
// the caller's expectation fails and no test hangs.
std::string WaitForLog(const std::string &needle) {
  std::string log;
  for (int i = 0; i < 400; ++i) {
    log = TempDir::Read("outside.log");
    if (log.find(needle) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return log;
}

class Outside : public ::testing::Test {
 public:
  void SetUp() override {
    // The path is absolute because the child inherits this variable but may start in another
    // folder, where a relative name would open a different log.
    setenv("VEXON_OUTSIDE_LOG", (std::filesystem::current_path() / "outside.log").c_str(), 1);
  }
  void TearDown() override { unsetenv("VEXON_OUTSIDE_LOG"); }
  TempDir dir_;
};

// Ends the faulting process with the exception code. An access violation is 0xC0000005, and the
// exit status keeps only the low byte, hence the 5 the test expects.
LONG StartReport(EXCEPTION_POINTERS *p) {
  platform::StartCrashReport("dump\\vexon_20240315093000.dmp; rm -rf x");
  ExitProcess(p->ExceptionRecord->ExceptionCode);
}

TEST_F(Outside, CrashReportStartsFromTheFaultWithTheDumpPathAsOneArgument) {
  std::filesystem::copy_file(VEXON_OUTSIDE, "vexon-outside");
  // The statement runs in a child process, so neither the fault nor the filter reaches the test
  // process.
  EXPECT_EXIT(
      {
        platform::PrepareCrashReport({".\\vexon-outside", "--crash-report"});
        SetUnhandledExceptionFilter(StartReport);
        volatile uintptr_t address = 8;
        *reinterpret_cast<volatile int *>(address) = 1;
      },
      ::testing::ExitedWithCode(5), "");
  // The report program is a process of its own and may still be writing when the faulting one has
  // ended.
  const std::string log = WaitForLog("end\n");
  EXPECT_NE(log.find("start\n"), std::string::npos);
  EXPECT_NE(log.find("\n--crash-report\ndump\\vexon_20240315093000.dmp; rm -rf x\nend\n"), std::string::npos) << log;
  EXPECT_FALSE(platform::PrepareCrashReport({}));
  EXPECT_FALSE(platform::PrepareCrashReport({"a", std::string(5000, 'x')}));
}

TEST_F(Outside, OnlineSupportClientClosesOn1538ThroughTheBridge) {
  std::filesystem::create_directories("../Kindlink");
  std::filesystem::copy_file(VEXON_OUTSIDE, "../Kindlink/Kindlink.exe");
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "VxBridgeMain";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "VxBridgeMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
  // Must come before the client starts: a client that cannot connect logs "no bridge" and exits
  // with 1.
  ASSERT_TRUE(StartWindowBridge(main));
  char line[] = "..\\Kindlink\\Kindlink.exe -HIDE-alice 1";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, "..\\Kindlink\\", &si, &pi));
  // Posting reaches nobody until the client has connected, so it is retried; the first nonzero
  // count ends the loop.
  int reached = 0;
  for (int i = 0; i < 400 && reached == 0; ++i) {
    reached = PostToBridgeClients("..\\Kindlink\\Kindlink.exe", 1538, 0, 0);
    if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(reached, 1);
  DWORD code = STILL_ACTIVE;
  for (int i = 0; i < 1000 && code == STILL_ACTIVE; ++i) {
    GetExitCodeProcess(pi.hProcess, &code);
    if (code == STILL_ACTIVE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(code, 0u);
  // Exit code 0 is not enough, since the client also returns 0 after "bridge closed"; only the log
  // tells the two apart.
  const std::string log = WaitForLog("took 1538");
  EXPECT_NE(log.find("\n-HIDE-alice\n1\nend\ntook 1538\n"), std::string::npos) << log;
  // getcwd in the client reports a path without ".." or symbolic links, so the expected folder is
  // resolved the same way.
  const std::string folder = std::filesystem::canonical("../Kindlink").string();
  EXPECT_NE(log.find("start\nfolder " + folder + "\n"), std::string::npos) << log;
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  StopWindowBridge();
  DestroyWindow(main);
}

}  // namespace
