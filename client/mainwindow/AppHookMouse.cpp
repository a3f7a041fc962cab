// The mouse and window-command branches of the application's message hook,
// and the hint hook.
#include <algorithm>
#include <cstdint>

#include "controls/ToolTip.h"
#include "controls/WholeChars.h"
#include "mainwindow/AppHook.h"
#include "mainwindow/AppHookFocus.h"
#include "platform/win/windows.h"

namespace {

constexpr int kIntraday = 0x1001;
constexpr int kKLine = 0x1002;
constexpr int kQuoteList = 0x2001;
// Chart flags: the information panel's tick list expanded, a data page shown.
constexpr int32_t kTickListShown = 1 << 1;
constexpr int32_t kDataPageShown = 1 << 2;
// UI flags of a quote list that make the wheel page instead of step.
constexpr uint32_t kWheelPages = 0x80 | 0x100;

constexpr int kHintBelowMouse = 21;
constexpr int kHintAboveMouse = 32;

// Posted keys go through the application's message loop, so the key-down comes back to Message and
// its KeyDown step before the window gets it.
void PostKey(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 0);
  PostMessageA(window, WM_KEYUP, key, 0);
}

// Works on raw handles, where Inside needs a control. The parent itself counts as inside; a null
// handle on either side does not.
bool InsideWindow(HWND parent, HWND window) { return parent && window && (window == parent || IsChild(parent, window)); }

}  // namespace

AppHook::~AppHook() { delete tip_; }

void AppHook::Message(MSG &msg, bool &handled) {
  switch (msg.message) {
    case WM_SYSKEYDOWN: SystemKey(msg, handled); break;
    case WM_KEYDOWN: KeyDown(msg, handled); break;
    case WM_CHAR: Character(msg, handled); break;
    case WM_SYSCOMMAND: SystemCommand(msg, handled); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: ButtonDown(msg); break;
    case WM_MOUSEMOVE: MouseMove(msg); break;
    case WM_MOUSEWHEEL: Wheel(msg, handled); break;
    default: break;
  }
}

void AppHook::SystemCommand(MSG &msg, bool &handled) {
  // Windows uses the low four bits itself, so they are masked off. A double-click on the title bar
  // can send 0xF032, which becomes SC_MAXIMIZE, 0xF030.
  switch (msg.wParam & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_RESTORE:
    case SC_MAXIMIZE:
      // handled stays false, so the window still carries out the command after leaving full
      // screen.
      if (host_.FullScreenChecked()) host_.LeaveFullScreen();
      break;
    case SC_SCREENSAVE: handled = true; break;
    default: break;
  }
}

// Hides the floating trading panel on a click elsewhere in the main window. The click is not
// swallowed and still reaches its target.
void AppHook::ButtonDown(MSG &msg) {
  TradingArea *area = GetTradingArea();
  if (!area || !area->Panel7 || !area->FloatUIAutoHide()) return;
  TWinControl *panel = area->Panel7;
  if (!panel->Visible() || area->DockedAtBottom() || !panel->HandleAllocated()) return;
  if (InsideWindow(panel->Handle(), msg.hwnd)) return;
  // Clicks in other top-level windows, such as dialogs, leave the panel open.
  if (!InsideWindow(host_.MainWindow(), msg.hwnd)) return;
  area->OnTradeHideClick();
}

void AppHook::MouseMove(MSG &msg) {
  // A chart in another pane erases its cross-hair.
  const int count = host_.PaneCount();
  for (int i = 0; i < count; ++i) {
    HWND pane = host_.PaneWindow(i);
    if (pane && pane != msg.hwnd) PostMessageA(pane, WM_NCMOUSEMOVE, 0, 0);
  }
}

void AppHook::Wheel(MSG &msg, bool &handled) {
  const bool away = GET_WHEEL_DELTA_WPARAM(msg.wParam) > 0;
  const int sign = away ? 1 : -1;
  const TUpDownDirection direction = away ? updUp : updDown;
  HWND focus = GetFocus();
  TradingArea *area = GetTradingArea();
  // A focused price edit takes the wheel before the view is considered, and handled stays false.
  if (area && apphook::Inside(area->XPEdit1002, focus)) {
    area->XPUpDown1003ChangingEx(direction, sign);
    return;
  }
  if (area && apphook::Inside(area->XPEdit2, focus)) {
    area->XPUpDown3ChangingEx(direction, sign);
    return;
  }
  HookView view;
  if (!host_.ActiveView(view) || !view.window) return;
  HWND active = GetActiveWindow();
  // The wheel scrolls the view only while the main window or the view's own window is active, so
  // not from behind a dialog.
  if (active != host_.MainWindow() && active != view.window) return;
  if (area && apphook::Inside(area->Panel7, focus)) return;
  switch (view.kind) {
    case kKLine:
      if (view.chartFlags & (kTickListShown | kDataPageShown)) return;
      PostKey(view.window, away ? VK_PRIOR : VK_NEXT);
      handled = true;
      return;
    case kIntraday:
      if (view.chartFlags & kDataPageShown) return;
      PostKey(view.window, away ? VK_PRIOR : VK_NEXT);
      handled = true;
      return;
    case kQuoteList: {
      // 0 means no rebuild pending.
      uint32_t stamp = GetTickCount();
      // GetTickCount wraps to 0 about every 49.7 days, and that one value is moved to 1.
      if (stamp == 0) stamp = 1;
      host_.WheelScrolled(view, stamp);
      const bool pages = view.uiFlags & kWheelPages;
      PostKey(view.grid ? view.grid : view.window, pages ? (away ? VK_PRIOR : VK_NEXT) : (away ? VK_UP : VK_DOWN));
      handled = true;
      return;
    }
    default: return;
  }
}

void AppHook::Hint(const std::string &hint) {
  if (hint.empty()) {
    if (tip_) tip_->Hide();
    return;
  }
  // Key reminders of the order buttons.
  if (hint[0] == '^') return;
  HWND main = host_.MainWindow();
  if (!main) return;
  // The tip is tied to the main window it was made for. If that handle changed or the tip's own
  // window was destroyed, a new one is made.
  if (tip_ && (tipParent_ != main || !IsWindow(tip_->GetHandle()))) {
    delete tip_;
    tip_ = nullptr;
  }
  if (!tip_) {
    tip_ = new vexon::controls::EToolTip(main);
    tipParent_ = main;
  }
  char text[kHintMaxChars + 1];
  vexon::controls::CopyWholeChars(text, sizeof text, hint.c_str());
  POINT at{};
  GetCursorPos(&at);
  at.y += kHintBelowMouse;
  const SIZE size = vexon::controls::EToolTip::MeasureText(tip_, text);
  RECT frame{};
  GetWindowRect(main, &frame);
  // With the mouse at y 980, at.y is 1001; a tip 40 high would pass a bottom edge of 1020, so it
  // goes to 1001 - 40 - 32 = 929 and ends 11 pixels above the mouse.
  if (at.y + size.cy > frame.bottom) at.y = std::max<LONG>(0, at.y - size.cy - kHintAboveMouse);
  // Too far right, the tip slides left until it ends at the window's edge, but not below 0.
  if (at.x + size.cx > frame.right) at.x = std::max<LONG>(0, frame.right - size.cx);
  // Converted last, because the mouse position and the window frame compared above are both in
  // screen coordinates.
  ScreenToClient(main, &at);
  tip_->Show(at, text);
}
