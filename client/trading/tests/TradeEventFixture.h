// The trading panel logged in over the test plug-in: a futures market DL of
// three contracts, the plug-in's events taken from the form's queue (2566
// to OnTradeEvent, 2824 to the login step), and a transcript in the
// stand-ins' journal: what the plug-in was asked and posted, each event the
// panel handled with the login step and status after it, the host's calls
// and the trade-log records, in the order they happened.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"
#include "trading/tests/PanelFixture.h"

namespace trading_test {

class TradeEventFixture : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    fixtures::WriteNameTable("DL", {fixtures::MakeStock(0, "a1405", "豆一1405"), fixtures::MakeStock(0, "IF2406", "沪深 300"),
                                    fixtures::MakeStock(0, "c2409", "玉米2409")});
    fixtures::WriteTradingCodes("DL", {"a1405", "IF2406", "c2409"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2500, 1, "DL", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    // The investor's folder, which the trade log makes in the program.
    std::filesystem::create_directories("../user/8001");
    // Docked at the bottom, as the main window's.
    host_.splitter->SetAlign(alBottom);
    Scenario("");
    host_.note = [this](const std::string &line) { Note("host " + line); };
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    host_.note = nullptr;
    PanelFixture::TearDown();
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    ContractNames.Clear();
    InstrumentFields.Clear();
    PositionList.Clear();
    OrderList.Clear();
    TradeList.Clear();
    IsForlinkSystem = IsWxbxgSystem = 0;
  }

  // The plug-in's settings: two servers, the futures contracts, and more.
  static void Scenario(const std::string &more) {
    TempDir::Write("TestTrader.ini",
                   "[TestTrader]\r\nServer1=one\r\nServer2=two\r\n" + more +
                       "[Contracts]\r\n1=c2409,DCE,10,1\r\n2=a1405,DCE,10,1\r\n3=zz999,DCE,5,0.5\r\n");
  }

  // A line of the transcript, in the journal beside the plug-in's.
  void Note(const std::string &line) const {
    const int fd = open(journal_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string record = "terminal " + line + "\n";
    (void)!write(fd, record.data(), record.size());
    close(fd);
  }

 public:
  // One message of the form's queue, as the main window takes it.
  bool PumpOne() {
    MSG m;
    if (!PeekMessageA(&m, host_.form->Handle(), 0, 0, PM_REMOVE)) return false;
    if (m.message == 2566) {
      panel_->OnTradeEvent(static_cast<uint32_t>(m.wParam), m.lParam);
      Note("event " + std::to_string(m.wParam & 0xFFFF) + ((m.wParam >> 16) ? " failed" : "") + " step " +
           std::to_string(panel_->LoginStep()) + " \"" + panel_->Status() + "\"");
    } else if (m.message == 2824) {
      panel_->OnTradeLoginStep(m.wParam);
    } else if (m.message == 2565) {
      Note("2565");
    } else {
      DispatchMessageA(&m);
    }
    return true;
  }
  void Pump() {
    while (PumpOne()) {
    }
  }

 protected:
  // Logs in as 8001 and runs what the plug-in answers.
  void LogIn() {
    panel_->SetupTradePanel(0);
    Note("login");
    panel_->AccountCombo->SetText("8001");
    panel_->PasswordEdit->SetText("pw1234");
    panel_->ThirdEdit->SetText(panel_->VerifyCode());
    panel_->XPButton5Click();
    Pump();
  }

  // The test plug-in's own exports for posting events.
  template <class F>
  static F Export(const char *name) {
    return reinterpret_cast<F>(GetProcAddress(GetModuleHandleA("Traxil.dll"), name));
  }
  static void Inject(uint32_t wParam, const void *record, int32_t size) {
    Export<int32_t (*)(uint32_t, const void *, int32_t)>("TestTraderPost")(wParam, record, size);
  }
  static void InjectText(uint32_t wParam, const std::string &text) {
    Inject(wParam, text.c_str(), static_cast<int32_t>(text.size() + 1));
  }
  static void InjectNumber(uint32_t wParam, intptr_t number) {
    Export<int32_t (*)(uint32_t, intptr_t)>("TestTraderPostNumber")(wParam, number);
  }
  static int BlocksOut() { return Export<int32_t (*)()>("TestTraderBlocksOut")(); }

  // The transcript's lines that start with the prefix.
  std::vector<std::string> Lines(const std::string &prefix) const {
    std::vector<std::string> out;
    for (const std::string &l : Journal())
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
  }
  bool Has(const std::string &line) const { return JournalCount(line) > 0; }
  // Every journalled complaint of the pool.
  std::vector<std::string> PoolFaults() const { return Lines("TestTrader pool:"); }

  fixtures::MarketTableScope table_;
};

// A box that, while it is open, lets the events queued meanwhile in, as a
// modal box's loop does; then it answers with the default button.
class PumpingBoxes : public platform::MessageBoxHandler {
 public:
  explicit PumpingBoxes(TradeEventFixture *fixture, void (TradeEventFixture::*pump)()) : fixture_(fixture), pump_(pump) {}
  int Show(HWND, const std::string &text, const std::string &caption, UINT type) override {
    shown.push_back(caption + ": " + text);
    (fixture_->*pump_)();
    return platform::DefaultAnswer(type);
  }
  void Beep(UINT) override {}
  std::vector<std::string> shown;

 private:
  TradeEventFixture *fixture_;
  void (TradeEventFixture::*pump_)();
};

}  // namespace trading_test
