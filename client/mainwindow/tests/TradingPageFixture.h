// The trade page's tests on the main window built as the program's start
// builds it: the plug-in's queries counted, the page's layout and commands
// at hand, the message boxes read.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "autoorders/OrderTasks.h"
#include "foundation/ConfigureMgr.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "tradelists/TradingPageCommands.h"
#include "tradelists/TradingPageLayout.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderSeat.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace tradingpage {

using namespace frametest;
using platform::gdi::DrawRecord;
using platform::testing::TempDir;

// Provides the trade page tests with an opened main window and a plug-in table whose queries only
// count their calls. Open builds and shows the window, then binds the counting functions; tests
// work through Layout and Commands and read the results from the counters, the menus and Boxes.
// The counters and trade lists are globals shared by all tests, so TearDown puts them back.
inline int orderQueries = 0, positionQueries = 0, detailQueries = 0, lastPositionWait = -1;
inline int32_t WINAPI QueryOrder(int32_t) { return ++orderQueries, 0; }
inline int32_t WINAPI QueryPosition(int32_t wait) {
  lastPositionWait = wait;
  return ++positionQueries, 0;
}
inline int32_t WINAPI QueryDetail() { return ++detailQueries, 0; }
inline int32_t WINAPI Investor8001(char *, char *investor, char *) {
  // Clears 16 bytes, so the caller's buffer must be at least that long.
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}

class TradingPageFrame : public FrameTest {
 public:
  void TearDown() override {
    // The window's own teardown runs first; only then are the globals it worked with reset.
    FrameTest::TearDown();
    TraderApi = TraderApiTable{};
    Prefs = TradingPrefs{};
    OrderTasks.Clear();
    OrderList.Clear();
    PositionList.Clear();
    orderQueries = positionQueries = detailQueries = 0;
    lastPositionWait = -1;
  }
  TradingPanel &Open() {
    TMFrame *frame = MakeFrame(1);
    EXPECT_NE(frame, nullptr);
    EXPECT_NE(frame->TradePageCommands, nullptr);
    TradingPanel &panel = *frame->Trading;
    panel.SetLoginStep(12);
    frame->Show();
    frame->TradePanel->SetVisible(true);
    panel.Panel7Resize();
    // Bound after the window is shown, so the counters start with the test's own actions.
    TraderApi.QueryOrder = QueryOrder;
    TraderApi.QueryInvestorPosition = QueryPosition;
    TraderApi.QueryInvestorPositionDetail = QueryDetail;
    // Drops boxes that came up while opening.
    platform::HeadlessMessageBoxes().Clear();
    return panel;
  }
  TradingPageLayout &Layout() { return *frame_->TradePageLayout; }
  TradingPageCommands &Commands() { return *frame_->TradePageCommands; }
  static std::vector<std::string> Shown(TPopupMenu &menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < menu.Items()->Count(); ++i)
      if (menu.Items()->Items(i)->Visible) captions.push_back(menu.Items()->Items(i)->Caption);
    return captions;
  }
  // Needs the full caption, shortcut mark included, and returns the first match, hidden or not, or
  // null. The item belongs to the menu.
  static TMenuItem *Item(TPopupMenu &menu, const std::string &caption) {
    for (int i = 0; i < menu.Items()->Count(); ++i)
      if (menu.Items()->Items(i)->Caption == caption) return menu.Items()->Items(i);
    return nullptr;
  }
  // Reading also empties the record, so each call returns only the boxes since the last one, as
  // "caption:text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + ":" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return texts;
  }
};

}  // namespace tradingpage
