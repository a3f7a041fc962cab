// The trading panel's share of Timer1: the idle lock and the focus keeper
// of keyboard order entry. Idle time is taken from GetLastInputInfo, which
// counts real input only: the keeper's own click must not keep the trading
// panel from locking.
#include <cstdint>

#include "mainwindow/TMFrame.h"
#include "trading/TradingArea.h"
#include "platform/win/windows.h"

namespace {

// Milliseconds since the last real input.
uint32_t IdleMs() {
  LASTINPUTINFO last{};
  last.cbSize = sizeof last;
  if (!GetLastInputInfo(&last)) return 0;
  return GetTickCount() - last.dwTime;
}

}  // namespace

bool TMFrame::IdleLockStep() {
  TradingPanelLink *trading = GetTradingPanelLink();
  if (!trading || trading->LoginState() < 12 || trading->Locked()) return false;
  const int minutes = trading->AutoLockMinutes();
  if (minutes <= 0 || IdleMs() < static_cast<uint64_t>(minutes) * 60000u) return false;
  trading->Lock();
  return true;
}

void TMFrame::FocusKeeperStep() {
  TradingPanelLink *trading = GetTradingPanelLink();
  if (!trading || trading->OrderEntryMode() != 1 || !trading->ExpressOrder() || trading->Folded()) return;
  if (!TradePanel->Visible() || !trading->OrderAreaVisible()) return;
  HWND order = trading->OrderPanel();
  if (!order || GetActiveWindow() != Handle()) return;
  HWND focus = GetFocus();
  if (focus && (focus == order || IsChild(order, focus))) return;
  const int64_t wait = static_cast<int64_t>(trading->FocusInputSeconds()) * 1000;
  if (static_cast<int64_t>(IdleMs()) < wait) return;
  RECT r{};
  if (!GetWindowRect(order, &r)) return;
  POINT saved{};
  GetCursorPos(&saved);
  SetCursorPos(r.left + 1, r.top + 1);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  SetCursorPos(saved.x, saved.y);
}
