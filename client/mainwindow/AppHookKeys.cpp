// Key-down and system-key steps of the application's message hook. The
// order matters: the trading area takes its keys first, then the function
// keys run their hot keys even in an edit, then an edit or the trading area
// keeps what is left, and only then does any other hot key run.
#include <cstdint>

#include "foundation/HotKeys.h"
#include "mainwindow/AppHook.h"
#include "mainwindow/AppHookFocus.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/windows.h"
#include "views/TSmartKB.h"

using apphook::Inside;
using apphook::KeyContext;

namespace {

bool IsFunctionKey(WORD key, int last) { return key >= VK_F1 && key <= VK_F1 + last - 1; }

// Keys that pass the hot-key block of the fast panel.
bool IsNavigationKey(WORD key) {
  switch (key) {
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: return false;
  }
}

// The trading function tree: F1 to F6 its first six nodes, F8 and F9 the
// seventh and eighth, F7 the selected one; null when there is no such node.
TTreeNode *TreeNodeOfKey(TTreeView *tree, WORD key) {
  if (!tree) return nullptr;
  if (key == VK_F7) return tree->Selected();
  int index = key - VK_F1;
  if (key >= VK_F8) index = key - VK_F8 + 6;
  TTreeNodes *nodes = tree->Items();
  return index < nodes->Count() ? nodes->Item(index) : nullptr;
}

bool IsEdit(HWND window) { return window && SendMessageA(window, EM_GETLINECOUNT, 0, 0) >= 1; }

// Steps 1 to 3: the trading area's keys. The key, 0 when swallowed.
WORD TradingAreaKeys(TradingArea &area, WORD key, HWND focus, bool locked) {
  const int page = area.Panel11 ? static_cast<int>(area.Panel11->Tag) : 0;
  const int mode = area.OrderEntryMode();
  const bool inArea = Inside(area.Panel7, focus);
  const KeyContext c{area, focus, mode, locked};

  if (!locked && inArea && page >= 12 && IsFunctionKey(key, 9)) {
    if (TTreeNode *node = TreeNodeOfKey(area.XPTreeView1, key)) {
      key = 0;
      if (node != area.XPTreeView1->Selected()) {
        bool allow = true;
        area.XPTreeView1Changing(area.XPTreeView1, node, allow);
        if (allow) area.XPTreeView1Change(area.XPTreeView1, node);
      }
    }
  }
  if (key == 0) return 0;

  if (!locked && page >= 12) {
    TWinControl *orderPanel = mode == 1 ? area.Panel12 : mode == 0 ? area.Panel1012 : nullptr;
    if (Inside(orderPanel, focus)) {
      if (apphook::OrderPanelKeys(c, key)) key = 0;
    } else if (mode == 2) {
      const bool blocking = area.XPCheckBoxF4 && area.XPCheckBoxF4->Checked();
      if (blocking || Inside(area.PanelF22, focus)) {
        if (apphook::FastPanelKeys(c, key)) key = 0;
        // With the block on, a key outside the trading area neither runs a
        // hot key nor opens the search nor reaches the view.
        if (key != 0 && !IsNavigationKey(key) && blocking && !inArea) key = 0;
      }
    }
    return key;
  }
  if (Inside(area.Panel11, focus)) {
    if (apphook::LoginKeys(c, key)) key = 0;
  } else if (!locked && (mode == 0 || mode == 1) && Inside(area.PanelQuickDeal, focus)) {
    if (apphook::QuickDealKeys(c, key)) key = 0;
  }
  return key;
}

}  // namespace

void AppHook::SystemKey(MSG &msg, bool &handled) {
  if (HotKeysSuspended || OpenSelStockDlg) return;
  if (const int command = FindHotKeyCommand(static_cast<int>(msg.wParam))) {
    host_.ExecCommand(command);
    handled = true;
  }
}

void AppHook::KeyDown(MSG &msg, bool &handled) {
  if (HotKeysSuspended || OpenSelStockDlg) return;
  WORD key = static_cast<WORD>(msg.wParam);
  HWND focus = GetFocus();
  TradingArea *area = GetTradingArea();
  const bool inArea = area && Inside(area->Panel7, focus);

  if (area && key != 0) key = TradingAreaKeys(*area, key, focus, host_.TradePanelLocked());

  // Function keys run their hot keys before the edit test below.
  if (IsFunctionKey(key, 12)) {
    if (const int command = FindHotKeyCommand(key)) {
      host_.ExecCommand(command);
      key = 0;
    }
  }
  msg.wParam = key;
  if (key == 0) handled = true;
  if (!handled && (IsEdit(focus) || inArea)) return;
  if (handled) {
    TSmartKB *search = host_.SearchWindow();
    if (search && search->HandleAllocated() && IsWindowVisible(search->Handle()))
      SendMessageA(search->Handle(), WM_CLOSE, 0, 0);
    return;
  }
  if (const int command = FindHotKeyCommand(key)) {
    host_.ExecCommand(command);
    msg.wParam = 0;
    handled = true;
  }
}
