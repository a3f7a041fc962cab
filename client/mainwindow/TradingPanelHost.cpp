// The main window's side of the trading panel: its host panel, splitter,
// seat, lock and rights, and what the trading lists and the automated
// orders will give (the logged-out area, the lists' layout, the trade log).
#include <string>
#include <utility>

#include "foundation/UserPath.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/TMFrame.h"
#include "netclient/LoginInfo.h"
#include "netclient/StartupFiles.h"
#include "platform/win/windows.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefsDialogCommand.h"

namespace {

// The byte of the login's rights block that holds the trading modes' bits.
constexpr int kTradingRightsByte = 2;

class FrameTradingHost : public TradingPanelHost {
 public:
  explicit FrameTradingHost(TMFrame &frame) : frame_(frame) {}
  HWND MainWindow() override { return frame_.Handle(); }
  TWinControl *HostPanel() override { return frame_.TradePanel; }
  TSplitter *AreaSplitter() override { return frame_.LowerSplitter; }
  bool Docked() override { return frame_.TradeLayout.docked; }
  int &SeatIndex() override { return frame_.TradeSeatIndex; }
  uint8_t &PanelLocked() override { return frame_.TradePanelLocked; }
  uint8_t TradingRights() override { return UserRightsBlock[kTradingRightsByte]; }
  std::string Title() override { return frame_.TitleText; }
  // Logged out: the login page.
  void OnTradeCloseClick() override {
    frame_.Trading->SetLoginStep(0);
    frame_.Trading->Panel7Resize();
  }
  void Panel4Resize() override {}
  void XPTabControl3Change() override {}
  void ReleaseAllPositionStops() override {}
  void ClearOrderTasks() override {}
  // The day's log "<user folder><investor>\tradelog\<date>.phl".
  int OpenTradeLog(const char *investor, int date) override {
    if (!TradeLoggerApi.Open || !IsPlainFileName(investor)) return 0;
    if (logHandle_ && TradeLoggerApi.Close) TradeLoggerApi.Close(logHandle_);
    logHandle_ = nullptr;
    const std::string folder = std::string(UserPath) + investor;
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\tradelog").c_str(), nullptr);
    const std::string path = folder + "\\tradelog\\" + std::to_string(date) + ".phl";
    const int32_t result = TradeLoggerApi.Open(path.c_str(), 0, &logHandle_);
    if (result == 0) return 1;
    char reason[256] = {};
    if (TradeLoggerApi.GetErrorMsg) TradeLoggerApi.GetErrorMsg(result, reason);
    reason[sizeof reason - 1] = 0;
    const std::string text = "无法创建日志，" + path + "。\n\n" + reason;
    MessageBoxA(frame_.Handle(), text.c_str(), "错误", MB_ICONERROR | MB_TOPMOST);
    return 0;
  }
  // One record of the open day's log; nothing while none is open.
  void WriteTradeLog(int code, const std::string &text) {
    if (logHandle_ && TradeLoggerApi.Log) TradeLoggerApi.Log(logHandle_, code, text.c_str(), 0, 0);
  }

 private:
  TMFrame &frame_;
  void *logHandle_ = nullptr;
};

// What the trading preferences' command asks of the main window.
void InstallTradingPrefsLink(TMFrame &frame, FrameTradingHost &host) {
  TradingPrefsLink link;
  link.owner = &frame;
  link.helpAddress = [] { return ReadContactTexts().helpUrl; };
  link.openWebLink = [](const std::string &address) { return OpenWebLink(address); };
  link.writeTradeLog = [&host](int code, const std::string &text) { host.WriteTradeLog(code, text); };
  link.relayout = [&frame] { frame.Trading->Panel7Resize(); };
  link.setFloating = [&frame](bool floating) {
    frame.TradeLayout.docked = !floating;
    frame.Trading->Panel7Resize();
  };
  SetTradingPrefsLink(std::move(link));
}

}  // namespace

void TMFrame::SetupTradePanel(int mode) {
  if (!Trading) {
    tradingHost_ = std::make_unique<FrameTradingHost>(*this);
    Trading = new TradingPanel(*tradingHost_);
    AttachTradingLists();
    // "清空" of the login page and what it asks of the panel.
    Trading->Label1->OnClick = [this](TObject *sender) { Label1Click(sender); };
    Commands.tradeSystemShortName = [this] { return Trading->ShortName(); };
    Commands.clearAccountBox = [this] {
      Trading->AccountCombo->Items()->Clear();
      Trading->AccountCombo->SetText("");
    };
    InstallTradingPrefsLink(*this, static_cast<FrameTradingHost &>(*tradingHost_));
  }
  Trading->SetupTradePanel(mode);
  RefreshTradingListColumns();
}

void TMFrame::FreeTradingPanel() {
  Lists.reset();
  SetTradingPrefsLink({});
  delete Trading;
  Trading = nullptr;
  tradingHost_.reset();
}
