// The trading panel logged in to the test plug-in with the trading area's
// commands over it, their clock in the test's hands.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginInfo.h"
#include "tradelists/SettleQuery.h"
#include "tradelists/TradingAreaCommands.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradeEventFixture.h"

namespace areatest {

using trading_test::TempDir;

// The hooks below append to this list as they run, so entries stand in call order and a test can
// check sequence as well as presence.
inline std::vector<std::string> calls;
// The commands' clock. The tick hook reads it afresh at every call, so a test lets time pass just
// by adding to it.
inline uint32_t now = 5000;

class TradingAreaCommandsTest : public trading_test::TradeEventFixture {
 protected:
  void SetUp() override {
    TradeEventFixture::SetUp();
    calls.clear();
    now = 5000;
    LogIn();
    panel_->SetLoginStep(12);
    commands_ = std::make_unique<TradingAreaCommands>(*panel_);
    TradingAreaLink &l = commands_->Link;
    l.tick = [] { return now; };
    l.releasePositionStops = [] { calls.push_back("release stops"); };
    l.setupAgain = [] { calls.push_back("set up again"); };
    l.mainWindow = [this] { return host_.form->Handle(); };
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The commands were built over *panel_, so they go before the base fixture takes its own
    // things down. OrderEntryMode and Prefs are globals and would otherwise carry one test's
    // choices into the next.
    commands_.reset();
    OrderEntryMode = 0;
    Prefs = TradingPrefs{};
    TradeEventFixture::TearDown();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto &b : Boxes()) out.push_back(b.caption + "|" + b.text);
    return out;
  }
  std::unique_ptr<TradingAreaCommands> commands_;
};

}  // namespace areatest
