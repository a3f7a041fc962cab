// Window commands, clicks, mouse moves, wheel turns and hints through the
// application hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ToolTip.h"
#include "mainwindow/tests/AppHookFixture.h"

namespace {

using hooktest::HookTest;

// Drives the application hook with one posted message at a time and reads back the result from the
// fixture's records: seen_ holds messages with their handled flag, keys_ the key-downs, and host_
// and area_ log the calls. A test sets the state first, then posts, then checks.
class Mouse : public HookTest {
 protected:
  // Clearing both records first limits the checks to this post and what it sets off, leaving out
  // earlier posts and focus changes. The message is posted, not sent, because the application's
  // message event runs only for messages taken from the queue.
  void Post(HWND hwnd, UINT message, WPARAM w = 0, LPARAM l = 0) {
    seen_.clear();
    keys_.clear();
    PostMessageA(hwnd, message, w, l);
    Pump();
  }
  // The first record of the message decides. A message that never arrived is a failure of its own,
  // since a bare false would satisfy the cases that expect it to be left unhandled.
  bool Handled(UINT message) const {
    for (const auto &s : seen_)
      if (s.message == message) return s.handled;
    ADD_FAILURE() << "not seen: " << message;
    return false;
  }
  // The distance is a signed 16-bit value in the high word of wParam. Going through uint16_t keeps
  // a negative turn from spilling into higher bits: -120 becomes 0xFF88 and then 0xFF880000, with
  // no button flags in the low word.
  static WPARAM Turn(int delta) { return static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16; }
  // The key-downs the wheel made, with their windows.
  std::vector<std::pair<HWND, WORD>> WheelKeys() const {
    std::vector<std::pair<HWND, WORD>> out;
    for (const auto &k : keys_) out.push_back({k.hwnd, k.original});
    return out;
  }
};

// Only the screen saver command is swallowed. Minimize, restore and maximize leave full screen
// before the command is reported, while a move does not. The low four bits of the command belong
// to the system, so 0xF032 must be reported as SC_MAXIMIZE, 0xF030.
TEST_F(Mouse, WindowCommands) {
  struct Case {
    WPARAM command;
    bool fullScreen;
    std::vector<std::string> log;
    bool handled;
  } cases[] = {
      {SC_SCREENSAVE, false, {}, true},
      {SC_MINIMIZE, true, {"leave full screen", "syscommand " + std::to_string(SC_MINIMIZE)}, false},
      {SC_RESTORE, true, {"leave full screen", "syscommand " + std::to_string(SC_RESTORE)}, false},
      {SC_MAXIMIZE | 2, true, {"leave full screen", "syscommand " + std::to_string(SC_MAXIMIZE)}, false},
      {SC_MAXIMIZE, false, {"syscommand " + std::to_string(SC_MAXIMIZE)}, false},
      {SC_MOVE, true, {"syscommand " + std::to_string(SC_MOVE)}, false},
  };
  for (const Case &c : cases) {
    host_.fullScreen = c.fullScreen;
    host_.log.clear();
    Post(main_->Handle(), WM_SYSCOMMAND, c.command);
    EXPECT_EQ(host_.log, c.log) << c.command;
    EXPECT_EQ(Handled(WM_SYSCOMMAND), c.handled) << c.command;
  }
}

// The area hides only if it is set to auto-hide, is not docked and its Panel7 is visible; the
// later rows break one of these conditions each. The quick deal bar counts as elsewhere, while a
// click on another form does not hide the area.
TEST_F(Mouse, ClickElsewhereHidesTheFloatingTradingArea) {
  TForm other(Application);
  other.SetBounds(0, 0, 50, 50);
  other.Show();
  struct Case {
    const char *where;
    bool autoHide, docked, visible;
    UINT button;
    bool hides;
  } cases[] = {
      {"chart", true, false, true, WM_LBUTTONDOWN, true},
      {"chart", true, false, true, WM_RBUTTONDOWN, true},
      {"PanelQuickDeal", true, false, true, WM_MBUTTONDOWN, true},
      {"XPEdit1", true, false, true, WM_LBUTTONDOWN, false},
      {"Panel7", true, false, true, WM_LBUTTONDOWN, false},
      {"chart", false, false, true, WM_LBUTTONDOWN, false},
      {"chart", true, true, true, WM_LBUTTONDOWN, false},
      {"chart", true, false, false, WM_LBUTTONDOWN, false},
      {"other", true, false, true, WM_LBUTTONDOWN, false},
  };
  for (const Case &c : cases) {
    area_->autoHide = c.autoHide;
    area_->docked = c.docked;
    area_->Panel7->SetVisible(c.visible);
    // Cleared after the panel's visibility is set, so that the log holds only what the click
    // causes.
    area_->log.clear();
    HWND at = std::string(c.where) == "other" ? other.Handle() : area_->Named(c.where)->Handle();
    Post(at, c.button, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(area_->log, c.hides ? std::vector<std::string>{"hide trading area"} : std::vector<std::string>{})
        << c.where;
  }
}

// The notice carries zero for both parameters, not the 3, 4 of the original move, and the pane
// under the mouse is left out. The order follows host_.panes.
TEST_F(Mouse, MoveTellsEveryOtherPane) {
  TPanel a(main_), b(main_), c(main_);
  for (TPanel *p : {&a, &b, &c}) p->SetParent(main_);
  host_.panes = {a.Handle(), b.Handle(), c.Handle()};
  Post(b.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  std::vector<HWND> told;
  for (const auto &s : seen_)
    if (s.message == WM_NCMOUSEMOVE) {
      told.push_back(s.hwnd);
      EXPECT_EQ(s.key, 0);
      EXPECT_EQ(s.lParam, 0);
    }
  EXPECT_EQ(told, (std::vector<HWND>{a.Handle(), c.Handle()}));
}

// A turn makes one page key whatever its size: -240 still gives a single VK_NEXT. Flag 4 stops the
// key on both chart kinds, flag 2 only on 0x1002. The wheel message is swallowed only when a key
// was made, and the key-down is followed by its key-up.
TEST_F(Mouse, WheelOnChartsPages) {
  struct Case {
    int kind;
    int32_t flags;
    int delta;
    WORD key;  // 0: nothing made
  } cases[] = {
      {0x1002, 0, 120, VK_PRIOR},  {0x1002, 0, -120, VK_NEXT}, {0x1002, 2, 120, 0}, {0x1002, 4, -120, 0},
      {0x1001, 0, -240, VK_NEXT},  {0x1001, 2, 120, VK_PRIOR}, {0x1001, 4, 120, 0}, {0x2004, 0, 120, 0},
  };
  for (const Case &c : cases) {
    host_.view.kind = c.kind;
    host_.view.chartFlags = c.flags;
    Post(chart_->Handle(), WM_MOUSEWHEEL, Turn(c.delta));
    const auto made = WheelKeys();
    if (c.key) {
      EXPECT_EQ(made, (std::vector<std::pair<HWND, WORD>>{{chart_->Handle(), c.key}})) << c.kind << " " << c.flags;
      EXPECT_EQ(SeenKeys(WM_KEYUP, chart_->Handle()), std::vector<WORD>{c.key});
    } else {
      EXPECT_TRUE(made.empty()) << c.kind << " " << c.flags;
    }
    EXPECT_EQ(Handled(WM_MOUSEWHEEL), c.key != 0) << c.kind << " " << c.flags;
  }
}

// The wheel is posted to the chart panel, yet the key must reach the view's grid. Flags 0x80 and
// 0x100 turn the line step into a page step; 0x40 does not.
TEST_F(Mouse, WheelOnQuoteListsStepsOrPagesItsGrid) {
  TPanel grid(main_);
  grid.SetParent(main_);
  host_.view.kind = 0x2001;
  host_.view.grid = grid.Handle();
  struct Case {
    uint32_t ui;
    int delta;
    WORD key;
  } cases[] = {
      {0, 120, VK_UP}, {0, -120, VK_DOWN}, {0x80, 120, VK_PRIOR}, {0x100, -120, VK_NEXT}, {0x40, 120, VK_UP},
  };
  for (const Case &c : cases) {
    host_.view.uiFlags = c.ui;
    host_.stamp = 0;
    // Moving the clock gives each case its own tick count, and with the stamp reset to 0 a value
    // left from the case before cannot pass.
    clock_.Advance(10);
    Post(chart_->Handle(), WM_MOUSEWHEEL, Turn(c.delta));
    EXPECT_EQ(WheelKeys(), (std::vector<std::pair<HWND, WORD>>{{grid.Handle(), c.key}})) << c.ui;
    EXPECT_EQ(host_.stamp, GetTickCount());
    EXPECT_TRUE(Handled(WM_MOUSEWHEEL));
  }
  // A tick count of 0 would read as nothing pending.
  clock_.SetMonotonic(0);
  Post(chart_->Handle(), WM_MOUSEWHEEL, Turn(120));
  EXPECT_EQ(host_.stamp, 1u);
}

// The focus, not the window under the message, decides what a turn does. On a price edit it steps
// the price by one and the message itself is passed on unhandled.
TEST_F(Mouse, WheelStepsTheFocusedPriceOrNothing) {
  area_->log.clear();
  Focus("XPEdit1002");
  Post(area_->XPEdit1002->Handle(), WM_MOUSEWHEEL, Turn(120));
  EXPECT_FALSE(Handled(WM_MOUSEWHEEL));
  Focus("XPEdit2");
  Post(area_->XPEdit2->Handle(), WM_MOUSEWHEEL, Turn(-120));
  // The log is not cleared between the two turns, so it shows both in order. The key check after
  // it covers only the second, because Post empties keys_.
  EXPECT_EQ(area_->log, (std::vector<std::string>{"price 1003 up 1", "price 3 down -1"}));
  EXPECT_TRUE(WheelKeys().empty());
  // Elsewhere in the trading area, and without an active view: nothing.
  Focus("XPButton33");
  Post(chart_->Handle(), WM_MOUSEWHEEL, Turn(120));
  EXPECT_TRUE(WheelKeys().empty());
  Focus("chart");
  // The focus is back on the chart, so the missing view is the only reason left for nothing to
  // happen.
  host_.hasView = false;
  Post(chart_->Handle(), WM_MOUSEWHEEL, Turn(120));
  EXPECT_TRUE(WheelKeys().empty());
  // Another window active.
  host_.hasView = true;
  TForm other(Application);
  other.Show();
  Pump();
  Post(chart_->Handle(), WM_MOUSEWHEEL, Turn(120));
  EXPECT_TRUE(WheelKeys().empty());
}

class Hints : public HookTest {
 protected:
  // The tip's place in the main window's client area and its text.
  RECT TipRect() {
    // Only the corner is converted to client coordinates; the size is added afterwards. The tip
    // must already exist here.
    RECT r{};
    HWND tip = hook_->ToolTip()->GetHandle();
    GetWindowRect(tip, &r);
    POINT tl{r.left, r.top};
    ScreenToClient(main_->Handle(), &tl);
    return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
  }
  // The tip object is null until a first hint has been shown, hence the check before its handle is
  // used.
  bool TipShown() { return hook_->ToolTip() && IsWindowVisible(hook_->ToolTip()->GetHandle()); }
};

// With the window's corner at (100, 50), a mouse at (300, 200) puts the tip at 200 across and 200
// + 21 - 50 = 171 down in client coordinates.
TEST_F(Hints, PlacedBelowTheMouseOrAboveNearTheBottom) {
  // Main window at (100, 50), 800 x 600.
  SetCursorPos(300, 200);
  hook_->Hint("新建页面");
  ASSERT_TRUE(TipShown());
  RECT r = TipRect();
  const int height = r.bottom - r.top;
  EXPECT_EQ(r.left, 300 - 100);
  EXPECT_EQ(r.top, 200 + 21 - 50);
  EXPECT_EQ(hook_->ToolTip()->GetText(), std::string("新建页面"));
  // Near the bottom edge: above the mouse.
  SetCursorPos(300, 640);
  hook_->Hint("保存页面");
  r = TipRect();
  // Below the mouse the tip would start at 661, past the window's bottom edge at 650. The height
  // comes from the first tip, so both texts must give the same height.
  EXPECT_EQ(r.top, 640 + 21 - height - 32 - 50);
  // Near the right edge: moved left to end there.
  SetCursorPos(890, 200);
  hook_->Hint("一个很长的提示文字");
  r = TipRect();
  EXPECT_EQ(r.right, 800);
  // An empty hint hides it.
  hook_->Hint("");
  EXPECT_FALSE(TipShown());
}

// A hint starting with a caret neither creates the tip nor changes the text of an existing one.
// Other hints keep at most 63 bytes; after 62 single bytes the 63rd would be half a character, so
// it is dropped too.
TEST_F(Hints, KeyRemindersAreNotShownAndLongHintsAreCut) {
  SetCursorPos(300, 200);
  hook_->Hint("^0");
  EXPECT_EQ(hook_->ToolTip(), nullptr);
  const std::string longHint(70, 'x');
  hook_->Hint(longHint);
  EXPECT_EQ(hook_->ToolTip()->GetText(), std::string(63, 'x'));
  // A double-byte character is never split at the cut.
  hook_->Hint(std::string(62, 'x') + "提示");
  EXPECT_EQ(hook_->ToolTip()->GetText(), std::string(62, 'x'));
  hook_->Hint("^.");
  EXPECT_EQ(hook_->ToolTip()->GetText(), std::string(62, 'x'));
}

TEST_F(Hints, TheApplicationHintReachesTheHook) {
  SetCursorPos(300, 200);
  Application->OnHint = [this](TObject *) { hook_->Hint(Application->Hint()); };
  Application->SetHint("前复权");
  EXPECT_TRUE(TipShown());
  Application->SetHint("");
  EXPECT_FALSE(TipShown());
  // The handler captures this test object and the application outlives it, so it must be removed
  // before the test ends.
  Application->OnHint = nullptr;
}

}  // namespace
