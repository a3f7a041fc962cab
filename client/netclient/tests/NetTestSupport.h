// What the market-data client's tests share: a private run folder with a
// user folder, protection keys of the test's own, names answered without a
// name server, started sockets, the socket window, and a window that stands
// in for the main and login windows and records what they are sent.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "foundation/UserPath.h"
#include "netclient/ESockWnd.h"
#include "netclient/MainWindowLink.h"
#include "netclient/ProgramArgs.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinProtect.h"
#include "platform/win/WinSock.h"
#include "platform/win/tests/WindowTestSupport.h"

namespace nettest {

class NetTest : public wintest::WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    WSADATA data;
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    std::filesystem::create_directories("../cfg");
    std::filesystem::create_directories("../user");
    std::strcpy(UserPath, "..\\user\\");
    platform::SetProtectionKeyFolder((dir_.Root() / "keys").string());
    platform::SetNameResolver([this](const std::string &name, ULONG *address) {
      auto it = names_.find(name);
      if (it == names_.end()) return false;
      *address = inet_addr(it->second.c_str());
      return true;
    });
    SetProgramArgs({});
    CreateSocketWindow();
    ASSERT_NE(GetSocketWindow(), nullptr);
    main_ = Create(WS_POPUP);
    SetMainWindowHandle(main_);
  }

  void TearDown() override {
    SetMainWindowHandle(nullptr);
    platform::SetNameResolver(nullptr);
    platform::SetProtectionKeyFolder("");
    UserPath[0] = '\0';
    WSACleanup();
    WindowTest::TearDown();
  }

  // Names the test's resolver knows.
  void Name(const std::string &name, const std::string &dotted) { names_[name] = dotted; }

  static void Write(const char *file, const char *section, const char *key, const std::string &value) {
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value.c_str(), file));
  }
  static std::string Read(const char *file, const char *section, const char *key) {
    char buffer[512];
    DWORD n = GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file);
    return std::string(buffer, n);
  }
  static std::string Protected(const std::string &clear) {
    std::string stored;
    EXPECT_TRUE(platform::ProtectText(clear, stored));
    return stored;
  }
  static constexpr const char *kServerIni = ".\\server.ini";
  static constexpr const char *kUserIni = "..\\user\\Server.ini";

  // Pumps until the condition holds or the time is up.
  static bool PumpUntil(const std::function<bool()> &done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Pump();
    return done();
  }
  // How many times the window got the message.
  static int Got(HWND h, UINT message, WPARAM wParam = ~WPARAM(0)) {
    int n = 0;
    for (const wintest::Logged &l : wintest::Log())
      n += l.hwnd == h && l.message == message && (wParam == ~WPARAM(0) || l.wParam == wParam);
    return n;
  }

 protected:
  platform::testing::TempDir dir_;
  HWND main_ = nullptr;
  std::map<std::string, std::string> names_;
};

}  // namespace nettest
