// The panes' tests: a fresh application and clock, a private run folder
// with the settings manager on it, a page stand-in that keeps the pane list
// and posts 2547 to each new pane, and a main window stand-in that records
// what the panes ask of it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinTime.h"
#include "views/TMultiViewChild.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"
#include "views/ViewPage.h"

namespace panetest {

// Plays the page and the page's window in one object: panes are built on it, and what they post to
// the page lands in this window's queue, where tests can pick it up. Log and FramePaints record
// what a pane makes it do.
class PageStandIn : public TForm, public CViewPage {
 public:
  explicit PageStandIn(TComponent *owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 400, 300);
  }
  TWinControl *PageControl() override { return this; }
  // The pane already active returns before the log line, so an entry in Log means a real change.
  // Null deactivates the old pane and leaves none active.
  void SetActiveChild(TMultiViewChild *pane) override {
    if (active_ == pane) return;
    if (active_) {
      active_->Active = false;
      active_->OnDeactivate();
    }
    // Moved between the two callbacks: OnDeactivate still finds the old pane here, while a
    // repeated call from within OnActivate returns at the top.
    active_ = pane;
    if (pane) {
      pane->Active = true;
      pane->OnActivate();
    }
    Log.push_back("SetActiveChild");
  }
  // The pane as the page builds it: listed, placed, then 2547 posted.
  template <class Pane = TMultiViewChild>
  Pane *NewPane(const RECT &at) {
    auto *pane = new Pane(this, nullptr, nullptr, nullptr);
    // The rectangle holds edges, not sizes: {100, 0, 200, 100} gives a pane 100 wide at x 100.
    pane->SetBounds(at.left, at.top, at.right - at.left, at.bottom - at.top);
    // Posted, not sent, so the pane is still unloaded when the caller gets it; the load runs at
    // the next Pump.
    PostMessageA(pane->Handle(), kPaneMsgFirstLoad, 0, 0);
    return pane;
  }
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_NCPAINT) ++FramePaints;
    TForm::WndProc(message);
  }

  int FramePaints = 0;
  std::vector<std::string> Log;

 private:
  TMultiViewChild *active_ = nullptr;
};

// Turns most calls into short texts in Log, so that a test can compare a whole sequence, order
// included: group 3 enabled becomes "Group3+".
class FrameStandIn : public CViewFrame {
 public:
  HWND FrameWindow() override { return window; }
  void UpdatePeriodButtons(bool enable, int group) override {
    Log.push_back("Group" + std::to_string(group) + (enable ? "+" : "-"));
  }
  void SetDrawingToolItemVisible(bool visible) override { Log.push_back(visible ? "DrawTool+" : "DrawTool-"); }
  void AdaptLineToolBox(bool kline) override { Log.push_back(kline ? "LineBox+" : "LineBox-"); }
  void SetOrderContract(const STKPTR &instrument, int how) override {
    Log.push_back("Contract" + std::to_string(how));
  }
  void ReleaseViewButtons() override { Log.push_back("ViewButtons"); }
  // Counted rather than logged, so Log keeps only the calls whose order the tests compare.
  void ReleasePeriodButton(int code) override { ++periodsReleased; }
  void NotifyViews(int code, const STKPTR &instrument, int parameter, intptr_t data) override {
    Log.push_back("Notify" + std::to_string(code) + "," + std::to_string(parameter));
  }
  void SetHotKeysSuspended(bool on) override {
    hotKeysSuspended = on;
    Log.push_back(on ? "Suspend+" : "Suspend-");
  }
  void SetDialogShowing(bool on) override { dialogShowing = on; }
  void PressViewButton(int button) override { Log.push_back("Press" + std::to_string(button)); }
  int AveragePriceMenu() override { return averageMenu; }

  HWND window = nullptr;
  int averageMenu = -1;
  std::vector<std::string> Log;
  int periodsReleased = 0;
  bool hotKeysSuspended = true;
  bool dialogShowing = false;
};

class PaneTest : public ::testing::Test {
 public:
  PaneTest() : clock_(100000), useClock_(clock_) {}

  void SetUp() override {
    // Relative to the current folder, as are the paths Shipped writes.
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    // A global that a test may overwrite, so each test starts again from white.
    ThemeColors[0] = RGB(255, 255, 255);
    saved_ = Application;
    Application = new TApplication(nullptr);
    // Application owns main_ and main_ owns page_, so deleting Application in TearDown frees the
    // whole tree.
    main_ = new TForm(Application);
    main_->SetBorderStyle(bsNone);
    main_->SetBounds(0, 0, 500, 400);
    main_->Show();
    frame_.window = main_->Handle();
    SetViewFrame(&frame_);
    page_ = new PageStandIn(main_);
    page_->SetParent(main_);
    page_->Show();
  }
  void TearDown() override {
    // Cleared first, so nothing that runs during the teardown reaches frame_ through the global
    // pointer.
    SetViewFrame(nullptr);
    delete Application;
    Application = saved_;
    MSG msg;
    // Leftover messages are dropped undispatched so the next test starts with an empty queue.
    // PM_REMOVE does not take a WM_PAINT off while its window has an update region, hence
    // ValidateRect; the count bounds the loop.
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
  }

  static void Pump() { Application->ProcessMessages(); }
  static void Shipped(const std::string &name, const std::string &text) {
    platform::testing::TempDir::Write("../cfg/" + name, text);
  }
  // Takes the posted messages in [first, last] for `hwnd` off the queue.
  static std::vector<MSG> Posted(HWND hwnd, UINT first, UINT last) {
    // Taken without being dispatched: the window never handles them, and a second call returns
    // only what was posted since.
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessageA(&msg, hwnd, first, last, PM_REMOVE)) out.push_back(msg);
    return out;
  }

  // Declared first, so the folder exists before the other members and goes after them.
  platform::testing::TempDir dir_;
  platform::ManualClock clock_;
  platform::ScopedClock useClock_;
  TApplication *saved_ = nullptr;
  TForm *main_ = nullptr;
  PageStandIn *page_ = nullptr;
  FrameStandIn frame_;
};

}  // namespace panetest
