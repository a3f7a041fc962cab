// The trading area's key tables: which key, with the focus where, moves
// the focus, steps a volume or price, or runs a handler of the trading
// panel. Each table is a list of rows; the first row that matches decides,
// and a key no row takes passes on.
#pragma once

#include "mainwindow/AppHook.h"

namespace apphook {

// The focus lies in the control or one of its child windows.
bool Inside(const TWinControl *control, HWND focus);

struct KeyContext {
  TradingArea &area;
  HWND focus;
  int mode;
  bool locked;
};

// Each returns true when it swallowed the key.
bool OrderPanelKeys(const KeyContext &c, WORD key);
bool FastPanelKeys(const KeyContext &c, WORD key);
bool LoginKeys(const KeyContext &c, WORD key);
bool QuickDealKeys(const KeyContext &c, WORD key);

// The volume edit stepped by its up-down's increment (sign +1 or -1), kept
// within the up-down's minimum and maximum; the value written into both.
// The value, or false when either control is missing.
bool StepVolume(TWinControl *edit, TUpDown *upDown, int sign, int *value = nullptr);

}  // namespace apphook
