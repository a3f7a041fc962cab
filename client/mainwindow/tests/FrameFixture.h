// The main window against the stand-ins: the login window answered by a
// timer (log in, quit or offline), a page of recording views, and the close.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "views/FrameMessages.h"
#include "mainwindow/MainPage.h"
#include "foundation/ProgramFolder.h"
#include "mainwindow/TMFrame.h"
#include "netclient/QuoteNotify.h"
#include "news/TAlarm.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/TTimer.h"
#include "platform/win/WindowBridge.h"
#include "mainwindow/tests/overstandin/LoginThreadFixture.h"

namespace frametest {

// A view that records what it is told.
class RecordingView : public FrameView {
 public:
  RecordingView(int kind, HWND window) : kind_(kind), window_(window) {}
  int Kind() const override { return kind_; }
  bool Loaded() const override { return loaded; }
  HWND Handle() override { return window_; }
  void Notify(int code, const STKPTR &key, intptr_t a, intptr_t b) override {
    calls.push_back({code, static_cast<uint32_t>(key), a, b});
    if (log) log->push_back("view " + std::to_string(code));
  }
  void CollectInstruments(EArray<STKMS> *list) override {
    ++collects;
    for (const STKMS &k : instruments) list->Add(k);
  }
  void Reload() override { ++reloads; }
  void ApplySettings() override { ++settings; }
  void SetZoom(int level) override { zoom = level; }

  struct Call {
    int code;
    uint32_t key;
    intptr_t a, b;
  };
  bool loaded = true;
  std::vector<Call> calls;
  std::vector<STKMS> instruments;
  std::vector<std::string> *log = nullptr;
  int reloads = 0, settings = 0, zoom = 0, collects = 0;

 private:
  int kind_;
  HWND window_;
};

class RecordingPage : public FramePage {
 public:
  int PaneCount() override { return static_cast<int>(views.size()); }
  FrameView *Pane(int index) override { return views[static_cast<size_t>(index)]; }
  FrameView *ActivePane() override { return views.empty() ? nullptr : views[0]; }
  std::string PagePath() override { return path; }
  bool HasEmptyPane() override { return emptyPane; }
  void SavePage(int mode) override {
    saves.push_back(mode);
    if (saveLog) saveLog->push_back(mode);
  }
  ~RecordingPage() override {
    for (FrameView *v : views) delete v;
  }
  std::vector<FrameView *> views;
  std::string path = "..\\user\\vxpage1.ppg";
  bool emptyPane = false;
  std::vector<int> saves;
  // Outlives the page, which the close deletes.
  std::vector<int> *saveLog = nullptr;
};

class FrameTest : public loginthreadtest::LoginThreadTest {
 public:
  void SetUp() override {
    LoginThreadTest::SetUp();
    Row(0, "丙站", server_.Port(), 0);
    Write(kServerIni, "RIGHT", "lastindex", "0");
    Write(kServerIni, "Option", "LoginTimeout", "3000");
  }
  void TearDown() override {
    DestroyFrame();
    SetPageWindowFactory(nullptr);
    LoginThreadTest::TearDown();
  }

  // Answers the next login window: 1 log in, 2 quit, 3 offline.
  struct LoginDriver {
    TTimer drive{Application}, guard{Application};
    bool flagsWhileShown = false;
    explicit LoginDriver(int answer) {
      drive.SetInterval(20);
      drive.OnTimer = [this, answer](TObject *) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
          auto *login = dynamic_cast<TClientRight *>(Screen->Forms(i));
          if (!login || !login->Visible()) continue;
          drive.SetEnabled(false);
          flagsWhileShown = HotKeysSuspended == 1 && ModalDialogOpen == 1;
          if (answer == 1) login->Button1Click(login->XPButton1);
          if (answer == 2) login->ModalResult = 2;
          if (answer == 3) login->ModalResult = 3;
          return;
        }
      };
      guard.SetInterval(20000);
      guard.OnTimer = [](TObject *) {
        for (int i = 0; i < Screen->FormCount(); ++i)
          if (auto *login = dynamic_cast<TClientRight *>(Screen->Forms(i))) login->ModalResult = 2;
      };
    }
  };
  TMFrame *MakeFrame(int answer) {
    LoginDriver driver(answer);
    Application->CreateForm(frame_);
    loginFlagsWhileShown_ = driver.flagsWhileShown;
    return frame_;
  }
  bool loginFlagsWhileShown_ = false;
  // The close without the question, as a forced restart would.
  void CloseFrame() {
    if (!frame_ || closed_) return;
    TCloseAction action = caFree;
    frame_->FormClose(frame_, action);
    closed_ = true;
  }
  void DestroyFrame() {
    if (!frame_) return;
    CloseFrame();
    delete frame_;
    frame_ = nullptr;
  }
  // Messages the window posted to itself, from the log.
  int Posted(UINT message, WPARAM w = ~WPARAM(0)) { return Got(frame_->Handle(), message, w); }

  TMFrame *frame_ = nullptr;
  bool closed_ = false;
};

// Logged in against stand-ins whose names match the real-time stand-in's,
// with a page of one recording quote list and recording hooks.
class LiveFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    // The names the real-time stand-in pushes quotes by.
    mdserver::StartupData start = loginthreadtest::SmallStart();
    start.names[1000].entries.clear();
    for (const char *code : {"600000", "600036", "000001"})
      start.names[1000].entries.push_back(mdserver::NameEntryBytes(0, code, std::string("name ") + code));
    Serve(start);
    BeforeLogin();
    MakeFrame(1);
    ASSERT_EQ(frame_->GetNetClientState(), 3);
    page_ = new RecordingPage;
    view_ = new RecordingView(kViewQuoteList, Create(WS_POPUP));
    view_->log = &log_;
    page_->views.push_back(view_);
    frame_->PageWindow = page_;
    FanOutHooks &h = frame_->Hooks;
    h.stage = [this](int s) { log_.push_back("stage " + std::to_string(s)); };
    h.autoOrders = [this](const STKPTR &, const STKREAL *real, const STKINFO *info) {
      log_.push_back(real && info ? "auto orders" : "auto orders without records");
    };
    h.orderPanel = [this](const STKPTR &) { log_.push_back("order panel"); };
    h.quoteRow = [this](const STKPTR &) { log_.push_back("quote row"); };
    TAlarm::CheckQuoteHook = [this](const STKPTR &, const STKREAL &) { log_.push_back("alerts"); };
    frame_->AlarmSwitch->Checked = true;
    frame_->QuoteRowPanel->SetVisible(true);
  }
  void TearDown() override {
    TAlarm::CheckQuoteHook = nullptr;
    FrameTest::TearDown();
  }
  virtual void BeforeLogin() {}
  void Clock(int minute) { SendMessageA(frame_->Handle(), WM_QUOTE_NOTIFY, 2, minute); }

  RecordingPage *page_ = nullptr;
  RecordingView *view_ = nullptr;
  std::vector<std::string> log_;
};

// The main window as WinMain makes it: the program's page window and the
// window bridge, no test hooks; logged in against the stand-ins and shown.
class ProgramFrame : public FrameTest {
 public:
  void TearDown() override {
    DestroyFrame();
    StopWindowBridge();
    FrameTest::TearDown();
  }
  void Start() {
    SetPageWindowFactory(&MakeMainPage);
    MakeFrame(1);
    ASSERT_EQ(frame_->GetNetClientState(), 3);
    StartWindowBridge(frame_->Handle());
    frame_->Show();
    ASSERT_NE(Page(), nullptr);
    PumpUntil([] { return false; }, 200);
  }
  TMultiViewMain *Page() const { return frame_ && frame_->PageWindow ? frame_->PageWindow->Window() : nullptr; }
};


#ifdef VEXON_TRADE_STAND_INS_DIR
// The test plug-in as the chosen trading seat of the current folder, with
// the stand-ins of the broker's kernel and the logger beside it (for the
// test programs built with the stand-ins).
inline void UseTestTraderSeat() {
  for (const char *file : {"TestTrader.so", "Orbkernel.so", "vxlogger.so"})
    std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / file, file);
  platform::testing::TempDir::Write("../cfg/TraderSeat.ini",
                                    "[SeatList]\r\nS1=test,测试席位,TestTrader.dll\r\n[User]\r\nSelectSeat=test\r\n");
}
#endif

}  // namespace frametest
