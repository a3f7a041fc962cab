// The built plug-in in a private program folder beside the component
// stand-in and the logger stand-in, the broker server stand-in on
// 127.0.0.1 at a free port written into "..\CFG\Consign.ini", and a window
// of the test's thread for the events.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"
#include "shared/TradeFields.h"
#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"
#include "tools/broker/BrokerServer.h"

namespace logintest {

// The account is typed as 8001 with the password "secret", and the broker answers with its own id
// F8001. The two differ so that a test can tell which one the plug-in uses.
inline broker::Options DefaultBroker() {
  broker::Options o;
  o.accounts = {{"8001", "secret", "F8001"}};
  o.sysDate = "20240603";
  return o;
}

class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment belongs to the whole process, so settings left by an earlier test are
    // cleared here and again in TearDown.
    unsetenv("VEXON_TRADECOM");
    setenv("VEXON_TRADECOM_JOURNAL", (dir_.Root() / "component.txt").c_str(), 1);
    // These names are relative, as is "../CFG" below, so they depend on the current folder being
    // the program folder.
    std::filesystem::copy_file(VEXON_TRAXIL, "Traxil.so");
    Install(VEXON_TRADECOM, "TradeCOM.so");
    Install(VEXON_VXLOGGER, "vxlogger.so");
    // Boxes and shell calls are recorded for the whole process; emptying them lets a test count
    // from zero.
    platform::HeadlessMessageBoxes().Clear();
    platform::ClearShellCalls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "LoginHost";
    // The result is not checked: a class registered by an earlier test in the same process serves
    // as well.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "LoginHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The plug-in is finalised and unloaded first, while the broker and the window it posts to
    // still exist. This also runs after a test that has already finalised.
    if (module_) {
      Get<decltype(::TradeFinalize)>("TradeFinalize")();
      FreeLibrary(module_);
    }
    if (broker_) broker_->Stop();
    DestroyWindow(window_);
    unsetenv("VEXON_TRADECOM");
    unsetenv("VEXON_TRADECOM_JOURNAL");
  }

  static void Install(const char *from, const char *as) { std::filesystem::create_symlink(from, as); }

  // The broker on a free port, written as server 1 of the server list.
  void StartBroker(broker::Options options = DefaultBroker()) {
    broker_ = std::make_unique<broker::Server>(options);
    // Port 0 lets the system choose, so the real number is known only after Start and the list is
    // written last. A failed assertion leaves just this helper; the test itself goes on.
    ASSERT_TRUE(broker_->Start(0));
    WriteServerList(broker_->Port());
  }
  static void WriteServerList(unsigned port) {
    // The blank before the address and the tab after it are deliberate: the login must still reach
    // plain 127.0.0.1.
    platform::testing::TempDir::Write(
        "../CFG/Consign.ini", "[TALVORA]\r\nGroup1=主站\r\nGroup1s1= 127.0.0.1\t\r\nGroup1s1Port=" +
                                  std::to_string(port) + "\r\n");
  }
  void Load() {
    module_ = LoadLibraryA("Traxil.dll");
    ASSERT_NE(module_, nullptr);
  }
  template <typename F>
  F *Get(const char *name) {
    // Needs Load first. A name the library does not export gives null, and calling that crashes
    // the test.
    return reinterpret_cast<F *>(GetProcAddress(module_, name));
  }
  int32_t Initialize(const char *investor = "8001", const char *password = "secret",
                     const char *iniPath = "..\\user\\Consign.ini", HWND window = nullptr, UINT message = WM_TRADE_EVENT) {
    // A null window is replaced by the fixture's own, so a test of a missing window must call
    // TradeInitialize directly. The server index is fixed at 0.
    return Get<decltype(::TradeInitialize)>("TradeInitialize")(window ? window : window_, message, 0, investor,
                                                                password, "", iniPath);
  }
  void Finalize() { Get<decltype(::TradeFinalize)>("TradeFinalize")(); }

  std::vector<MSG> Events() {
    // Reading removes the events, so a second call returns only those posted since.
    std::vector<MSG> events;
    MSG m;
    while (PeekMessageA(&m, window_, WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE)) events.push_back(m);
    return events;
  }
  static std::string Read(const std::filesystem::path &path) {
    // A file that does not exist reads as an empty text, so a search in it simply finds nothing.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Today's trade log of the investor folder "..\user\<investor>\".
  static std::string TradeLog(const std::string &investor = "8001") {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char name[32];
    // On 3 June 2024 the name is 20240603.phl.
    std::snprintf(name, sizeof name, "%04u%02u%02u.phl", now.wYear, now.wMonth, now.wDay);
    return Read(std::filesystem::path("../user") / investor / "tradelog" / name);
  }
  std::string ComponentJournal() const { return Read(dir_.Root() / "component.txt"); }
  template <class Done>
  static bool WaitFor(Done done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the clock, so one already met returns true without a sleep.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Declared first and so destroyed last: the folder outlasts the broker object.
  platform::testing::TempDir dir_;
  HMODULE module_ = nullptr;
  HWND window_ = nullptr;
  std::unique_ptr<broker::Server> broker_;
};

}  // namespace logintest
