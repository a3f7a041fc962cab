// The trading panel in a form of its own over the trading stand-ins: the
// test plug-in bound as the default plug-in, a host that records what the
// panel asks of the main window, a 900 x 300 area.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/tests/TradingFixture.h"

namespace trading_test {

class RecordingHost : public TradingPanelHost {
 public:
  HWND MainWindow() override { return form->Handle(); }
  TWinControl *HostPanel() override { return panel; }
  TSplitter *AreaSplitter() override { return splitter; }
  bool Docked() override { return docked; }
  int &SeatIndex() override { return seat; }
  uint8_t &PanelLocked() override { return locked; }
  uint8_t TradingRights() override { return rights; }
  std::string Title() override { return "vexo"; }
  void OnTradeCloseClick() override { calls.push_back("OnTradeCloseClick"); }
  void Panel4Resize() override { calls.push_back("Panel4Resize"); }
  void XPTabControl3Change() override { calls.push_back("XPTabControl3Change"); }
  void ReleaseAllPositionStops() override { calls.push_back("ReleaseAllPositionStops"); }
  void ClearOrderTasks() override { calls.push_back("ClearOrderTasks"); }
  int OpenTradeLog(const char *investor, int) override {
    calls.push_back(std::string("OpenTradeLog ") + investor + (loginEnabledAtLog() ? " enabled" : " disabled"));
    return logOpens;
  }

  TForm *form = nullptr;
  TPanel *panel = nullptr;
  TSplitter *splitter = nullptr;
  bool docked = true;
  int seat = 0;
  uint8_t locked = 0, rights = 0xFF;
  int logOpens = 1;
  std::function<bool()> loginEnabledAtLog = [] { return true; };
  std::vector<std::string> calls;
};

class PanelFixture : public TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    Install("Orbkernel.so", "Orbkernel.so");
    Install("TestTrader.so", "Traxil.so");
    Install("vxlogger.so", "vxlogger.so");
    TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=one\r\nServer2=two\r\n");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    FirstTradeSetup = 1;
    host_.form = new TForm(nullptr);
    host_.form->SetBounds(0, 0, 900, 300);
    host_.panel = new TPanel(host_.form);
    host_.panel->SetParent(host_.form);
    host_.panel->SetBounds(0, 0, 900, 300);
    host_.splitter = new TSplitter(host_.form);
    host_.splitter->SetParent(host_.form);
    host_.splitter->MinSize = 218;
    host_.form->HandleNeeded();
    panel_ = std::make_unique<TradingPanel>(host_);
  }
  void TearDown() override {
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    panel_.reset();
    delete host_.form;
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    TradingFixture::TearDown();
  }
  // Messages of that number waiting for the host window; taken out.
  int Posted(UINT message) {
    MSG m;
    int n = 0;
    while (PeekMessageA(&m, host_.form->Handle(), message, message, PM_REMOVE)) ++n;
    return n;
  }

 public:
  static std::vector<std::string> Items(TControlItems *items) {
    std::vector<std::string> out;
    for (int i = 0; i < items->Count(); ++i) out.push_back(items->Strings(i));
    return out;
  }

  RecordingHost host_;
  std::unique_ptr<TradingPanel> panel_;
};

}  // namespace trading_test
