// A run tree for the trading tests: the program's folder bin\ (the current
// folder) with the trading stand-ins linked in under the names asked for,
// the shipped settings in ..\cfg\, the user folder ..\user\ and the stand-ins'
// journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTypes.h"
#include "trading/TraderSeat.h"

namespace trading_test {

using platform::testing::TempDir;

// The plug-in's answers for investor 8001 and a trade-system kind of the
// test's choice.
inline int32_t WINAPI Investor8001(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}
inline int32_t g_tradeSystemKind = 0;
inline int32_t WINAPI TradeSystemKindOf(char *) { return g_tradeSystemKind; }

class TradingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    journal_ = (dir_.Root() / "journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    unsetenv("VEXON_VXLOGGER_VERSION");
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderSeatMgr::Instance()->Clear();
  }

  // The stand-in built as `built` ("TestTrader.so") into the program folder
  // as `as`.
  static void Install(const std::string &built, const std::string &as) {
    std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / built, as);
  }
  static void Shipped(const std::string &name, const std::string &text) { TempDir::Write("../cfg/" + name, text); }
  static void User(const std::string &name, const std::string &text) { TempDir::Write("../user/" + name, text); }

  std::vector<std::string> Journal() const {
    std::vector<std::string> lines;
    std::string text = TempDir::Read(journal_), line;
    for (char c : text) {
      if (c == '\n') lines.push_back(line), line.clear();
      else line += c;
    }
    return lines;
  }
  int JournalCount(const std::string &line) const {
    int n = 0;
    for (const std::string &l : Journal()) n += l == line ? 1 : 0;
    return n;
  }
  static std::vector<platform::HeadlessMessageBox::Shown> Boxes() { return platform::HeadlessMessageBoxes().Boxes(); }

  TempDir dir_;
  std::string journal_;
};

}  // namespace trading_test
