// Menu data behind the HMENU handles, shared by the menu functions and the
// menu windows. Menus belong to the GUI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/win/WinMenu.h"

namespace platform::menus {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_ bits
  UINT state = 0;          // MFS_ bits
  UINT id = 0;
  HMENU submenu = nullptr;
  ULONG_PTR data = 0;
  std::string text;
  bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool Disabled() const { return (state & MFS_GRAYED) != 0; }
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
  HWND window = nullptr;  // the menu window while the menu is shown
};

Menu *Find(HMENU menu);

// The face of the pop-up menus and of the menu bars.
HFONT MenuFont(bool bold);

// The item of `menu` named by position or command (searching submenus for a
// command, as Windows does); `owner` receives the menu that holds it.
MenuItem *FindItem(HMENU menu, UINT item, bool byPosition, Menu **owner = nullptr, int *index = nullptr);

}  // namespace platform::menus
