// The window procedures the main window puts in front of some controls of
// the trading area. Each subclassed window keeps the procedure it had
// before in a variable of its own, and every message the new procedure does
// not handle goes on to that one.
//
// - The headers of the trading lists are painted and erased in the styled
//   list view's look.
// - The edit inside a contract box shows the grey hint " 请选择商品" while
//   it is empty, again at once after the last character is deleted or the
//   text is set empty.
// - The notice text's links open on a left press; an address of 512 or
//   more characters is refused with a message.
// GUI thread only.
#pragma once

#include "platform/win/WinTypes.h"

// The lists whose headers are styled, one procedure each.
enum TradeListHeader {
  kOrderListHeader,           // XPListView1
  kTradeListHeader,           // XPListView2
  kPositionListHeader,        // XPListView3
  kConditionOrderListHeader,  // XPListViewConditionOrder
  kLoginCheckListHeader,      // XPListView5, the automatic orders shown at trading login
  kTradeListHeaderCount
};
// The header found with the list view's get-header message; false when it
// has none or it is styled already.
bool InstallTradeListHeaderProc(int list, HWND listView);

// The contract boxes with the hint, one procedure each.
enum ContractEditBox {
  kOrderPanelContractBox,  // ComboBox1001 of the order panel
  kKeyboardContractBox,    // ComboBox1 of keyboard order entry
  kContractEditBoxCount
};
// The edit inside the combo box; false when it has none or it has the hint
// already.
bool InstallContractEditProc(int box, HWND comboBox);

// On the parent of the notice text (Panel13), which gets its link
// notifications.
bool InstallNoticeLinkProc(HWND panel);

// What opens a notice link; by default the shell's default action, which
// opens only web addresses. Tests see the links instead; null puts the
// default back.
using NoticeLinkOpener = void (*)(HWND window, const char *address);
void SetNoticeLinkOpener(NoticeLinkOpener opener);
// Hands the address to that opener.
void OpenNoticeLink(HWND window, const char *address);
