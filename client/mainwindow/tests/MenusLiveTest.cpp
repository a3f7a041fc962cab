// The system menu's connection item and the trading layout at the close,
// against a logged-in main window.
#include <cstring>
#include <filesystem>

#include "foundation/ConfigureMgr.h"
#include "mainwindow/tests/FrameFixture.h"
#include "netclient/RealDataClnt.h"
#include "platform/win/Path.h"
#include "trading/TraderApi.h"

using namespace frametest;

namespace {

class MenusLive : public LiveFrame {
 public:
  void TearDown() override {
    TraderApi.GetInvestor = nullptr;
    LiveFrame::TearDown();
  }
};

int32_t WINAPI Investor(char *, char *id, char *) {
  std::strcpy(id, "8001");
  return 0;
}

// The default "-" stands for a key that is absent, so a test can tell a missing entry from one
// written with a value.
std::string Key(const std::string &file, const char *key) {
  char value[64] = {};
  GetPrivateProfileStringA("UI", key, "-", value, sizeof value, file.c_str());
  return value;
}

}  // namespace

TEST_F(MenusLive, TheConnectionItemSaysWhetherBothClientsAreThere) {
  frame_->SysMenu->Click();
  EXPECT_EQ(frame_->C1->Caption, "断开连接(&D)");
  // One missing client is enough to change the caption, and it is worked out on the click, hence
  // the second Click.
  ReplaceRealDataClnt(nullptr);
  frame_->SysMenu->Click();
  EXPECT_EQ(frame_->C1->Caption, "连接主站(&C)");
}

// The investor's layout under the key the trading session reads.
TEST_F(MenusLive, TheCloseWritesTheTradingLayoutOfTheInvestor) {
  TraderApi.GetInvestor = Investor;
  // The trading login makes the investor's folder.
  std::filesystem::create_directories(platform::HostPath(ConfigureMgr::Instance()->InUserFolder("8001")));
  frame_->TradePanel->SetVisible(true);
  // 20 is deliberately too small; the file must hold 218 instead.
  frame_->TradePanel->SetHeight(20);
  frame_->TradeLayout = {650000, 465000, 1, 3, true};
  CloseFrame();
  const std::string file = ConfigureMgr::Instance()->InUserFolder("8001\\Consign.ini");
  EXPECT_EQ(Key(file, "PPercent"), "650000");
  EXPECT_EQ(Key(file, "PPercentWidth"), "465000");
  EXPECT_EQ(Key(file, "PPercentWdith"), "-");
  EXPECT_EQ(Key(file, "HideTradePanel"), "1");
  EXPECT_EQ(Key(file, "OrderTag"), "3");
  EXPECT_EQ(Key(file, "WndHeight"), "218") << "never below the splitter's minimum";
  EXPECT_EQ(Key(file, "FloatPos"), "-");
  // The close also leaves the height in the user's own Consign.ini, beside the investor's copy.
  EXPECT_EQ(Key(ConfigureMgr::Instance()->InUserFolder("Consign.ini"), "WndHeight"), "218");
  // The frame has closed, so the fixture's pointers to its page and view are dropped before
  // TearDown runs.
  page_ = nullptr;
  view_ = nullptr;
}
