/*
 * Turns window timer messages into the OnTimer event. A TTimer creates a hidden popup window whose
 * user data points back to the object; Update arms or stops that window's timer from the interval
 * and the enabled flag. WM_TIMER then reaches WindowProc through the message loop, and it calls
 * the handler.
 */
#include "platform/vcl/TTimer.h"

#include "platform/win/WinWindow.h"

namespace {

constexpr char kClass[] = "TPUtilWindow";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

LRESULT TTimer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    auto *timer = reinterpret_cast<TTimer *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (timer && timer->enabled_ && timer->OnTimer) timer->OnTimer(timer);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner) {
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = kClass;
    return RegisterClassA(&wc);
  }();
  (void)atom;
  window_ = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Update();
}

TTimer::~TTimer() {
  BeginDestroy();
  if (window_) {
    KillTimer(window_, kTimerId);
    // Cleared before DestroyWindow, so messages sent while the window goes down find no timer
    // object.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void TTimer::Update() {
  if (!window_) return;
  // Stopping first makes a changed timer start a full new period; an interval of 0 leaves it
  // stopped.
  KillTimer(window_, kTimerId);
  if (enabled_ && interval_ > 0) SetTimer(window_, kTimerId, interval_, nullptr);
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}
