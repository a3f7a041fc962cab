// Menu handles and their items.
#include <cstring>
#include <map>
#include <memory>

#include "platform/win/MenuInternal.h"

namespace platform::menus {
namespace {

struct Table {
  // Each Menu is held by pointer, so its address stays the same while other menus come and go; a
  // pointer from Find is good until DestroyMenu removes that handle.
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // Handles are counted up in steps of 4 (0x10000, 0x10004, ...) and not given out again after
  // DestroyMenu, so a stale handle finds nothing instead of a newer menu.
  uintptr_t next = 0x10000;
};

Table &Menus() {
  static Table table;
  return table;
}

HMENU NewMenu(bool popup) {
  Table &t = Menus();
  HMENU h = reinterpret_cast<HMENU>(t.next);
  t.next += 4;
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  t.menus.emplace(h, std::move(m));
  return h;
}

// Turns the flags of the older AppendMenu style of call into an item. The idOrSubmenu argument is
// a menu handle when MF_POPUP is set and a command id otherwise.
MenuItem ItemFromFlags(UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  MenuItem it;
  it.type = flags & (MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_BITMAP);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
  // Either bit alone is widened to MFS_GRAYED, so an item given only MF_DISABLED ends in the same
  // state as a greyed one.
  if (it.state & (MF_GRAYED | MF_DISABLED)) it.state |= MFS_GRAYED;
  if (flags & MF_POPUP)
    it.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
  else
    it.id = static_cast<UINT>(idOrSubmenu);
  if (text && !(flags & (MF_SEPARATOR | MF_BITMAP))) it.text = text;
  return it;
}

// Shared end of the append and insert functions. A submenu must already exist, and a position that
// is negative or past the end appends: 7 in a menu of three items becomes 3.
bool Insert(HMENU menu, int position, const MenuItem &item) {
  Menu *m = Find(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
  }
  if (item.submenu && !Find(item.submenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
  }
  if (position < 0 || position > static_cast<int>(m->items.size())) position = static_cast<int>(m->items.size());
  m->items.insert(m->items.begin() + position, item);
  return true;
}

// The position of an item for the insertion functions (end when not found).
int InsertPosition(HMENU menu, UINT item, bool byPosition) {
  if (byPosition) return item == 0xFFFFFFFF ? -1 : static_cast<int>(item);
  int index = -1;
  Menu *owner = nullptr;
  // FindItem also searches submenus, but an index found there belongs to another menu's list. Such
  // a match is therefore not used, and the item goes to the end of `menu`.
  if (FindItem(menu, item, false, &owner, &index) && owner == Find(menu)) return index;
  return -1;
}

// Changes only the fields named in fMask. InsertMenuItemA applies it to a fresh item, so unnamed
// fields keep their defaults; SetMenuItemInfoA applies it to an existing one, so they keep their
// old values.
void ApplyInfo(MenuItem &it, const MENUITEMINFOA &info) {
  if (info.fMask & (MIIM_FTYPE | MIIM_TYPE)) it.type = info.fType & ~static_cast<UINT>(MFT_STRING);
  if (info.fMask & MIIM_STATE) it.state = info.fState;
  if (info.fMask & MIIM_ID) it.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) it.submenu = info.hSubMenu;
  if (info.fMask & MIIM_DATA) it.data = info.dwItemData;
  // MIIM_TYPE covers type and text together, except for a separator, whose text stays as it was.
  const bool textGiven = (info.fMask & MIIM_STRING) || ((info.fMask & MIIM_TYPE) && !(info.fType & MFT_SEPARATOR));
  if (textGiven) it.text = info.dwTypeData ? info.dwTypeData : "";
}

}  // namespace

Menu *Find(HMENU menu) {
  auto &m = Menus().menus;
  auto it = m.find(menu);
  return it == m.end() ? nullptr : it->second.get();
}

// The returned pointer points into the owner's item vector, so inserting or erasing items in that
// menu invalidates it. `owner` and `index` are written only on a match.
MenuItem *FindItem(HMENU menu, UINT item, bool byPosition, Menu **owner, int *index) {
  Menu *m = Find(menu);
  if (!m) return nullptr;
  if (byPosition) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = static_cast<int>(item);
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem &it = m->items[i];
    // In a search by command an item with a submenu is never the match itself; its submenu is
    // searched in its place, depth first, so the first match in display order wins.
    if (it.submenu) {
      if (MenuItem *inner = FindItem(it.submenu, item, false, owner, index)) return inner;
    } else if (it.id == item) {
      if (owner) *owner = m;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  return nullptr;
}

}  // namespace platform::menus

using namespace platform::menus;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  auto &table = Menus().menus;
  auto found = table.find(menu);
  if (found == table.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // The menu leaves the table before its submenus are destroyed. If one of them leads back to this
  // handle, the nested call finds nothing and stops instead of recursing without end.
  std::unique_ptr<Menu> m = std::move(found->second);
  table.erase(found);
  for (MenuItem &it : m->items)
    if (it.submenu) DestroyMenu(it.submenu);
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  return Insert(menu, -1, ItemFromFlags(flags, idOrSubmenu, text));
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  return Insert(menu, InsertPosition(menu, position, flags & MF_BYPOSITION), ItemFromFlags(flags, idOrSubmenu, text));
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  // A structure without the trailing bitmap handle, the older and shorter layout, is accepted too;
  // ApplyInfo does not read that field.
  if (!info || info->cbSize < sizeof(MENUITEMINFOA) - sizeof(HBITMAP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem it;
  ApplyInfo(it, *info);
  return Insert(menu, InsertPosition(menu, item, byPosition), it);
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  MenuItem *it = info ? FindItem(menu, item, byPosition) : nullptr;
  if (!it) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->submenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      const size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = 0;
    }
    // cch receives the full length even when the copy was cut. With the text "Open" and cch 3 the
    // buffer gets "Op" and a terminator, and cch becomes 4. A null buffer thus serves to ask for
    // the length.
    info->cch = static_cast<UINT>(it->text.size());
  }
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  MenuItem *it = info ? FindItem(menu, item, byPosition) : nullptr;
  if (!it) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ApplyInfo(*it, *info);
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  MenuItem *it = FindItem(menu, position, flags & MF_BYPOSITION);
  if (!it) return FALSE;
  *it = ItemFromFlags(flags, idOrSubmenu, text);
  return TRUE;
}

static BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
  Menu *owner = nullptr;
  int index = -1;
  MenuItem *it = FindItem(menu, position, flags & MF_BYPOSITION, &owner, &index);
  if (!it) return FALSE;
  // Read before the erase, which destroys the item that `it` points to. The index counts in
  // `owner`, which can be a submenu of `menu` when the search is by command.
  HMENU sub = it->submenu;
  owner->items.erase(owner->items.begin() + index);
  if (destroySubmenu && sub) DestroyMenu(sub);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  Menu *m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu *m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()) || m->items[position].submenu)
    return 0xFFFFFFFF;
  return m->items[position].id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu *m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[position].submenu;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuItem *it = FindItem(menu, id, flags & MF_BYPOSITION);
  if (!it) return 0xFFFFFFFF;
  UINT r = it->state | (it->type & (MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK));
  // For a submenu the item count sits above the low byte: three items and no other bits give
  // 0x310, where 0x10 is MF_POPUP.
  if (it->submenu) r |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it->submenu)) << 8);
  return r;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  MenuItem *it = FindItem(menu, item, flags & MF_BYPOSITION);
  if (!it) return 0;
  // Without a buffer the full length is returned; with one, the number of characters copied.
  // "Paste" with size 4 gives "Pas" and 3.
  if (!buffer || size <= 0) return static_cast<int>(it->text.size());
  const size_t n = std::min<size_t>(it->text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuItem *it = FindItem(menu, item, check & MF_BYPOSITION);
  if (!it) return 0xFFFFFFFF;
  const DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

// Works on the direct items of `menu` only. With first 10, last 12 and check 11, item 11 is
// checked and 10 and 12 are cleared. If `check` lies outside the range, the whole range is cleared
// and the result is FALSE.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  const bool byPosition = flags & MF_BYPOSITION;
  Menu *m = Find(menu);
  if (!m) return FALSE;
  bool found = false;
  for (UINT i = 0; i < m->items.size(); ++i) {
    MenuItem &it = m->items[i];
    const UINT key = byPosition ? i : it.id;
    if (key < first || key > last || it.submenu) continue;
    it.type |= MFT_RADIOCHECK;
    if (key == check) {
      it.state |= MFS_CHECKED;
      found = true;
    } else {
      it.state &= ~MFS_CHECKED;
    }
  }
  return found;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuItem *it = FindItem(menu, item, enable & MF_BYPOSITION);
  if (!it) return -1;
  const UINT old = it->state & MFS_GRAYED;
  // MF_GRAYED and MF_DISABLED have the same effect, and neither of them enables the item. The
  // return value is the previous grey state, or -1 when there is no such item.
  it->state = (it->state & ~MFS_GRAYED) | (enable & (MF_GRAYED | MF_DISABLED) ? MFS_GRAYED : 0);
  return static_cast<BOOL>(old);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  Menu *m = Find(menu);
  if (!m) return FALSE;
  // 0xFFFFFFFF asks for no default item, so the loop clears the mark everywhere and the call still
  // counts as a success.
  bool found = item == 0xFFFFFFFF;
  for (UINT i = 0; i < m->items.size(); ++i) {
    MenuItem &it = m->items[i];
    const bool match = byPosition ? i == item : (!it.submenu && it.id == item);
    it.state = match ? (it.state | MFS_DEFAULT) : (it.state & ~MFS_DEFAULT);
    found |= match;
  }
  return found;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
  Menu *m = Find(menu);
  if (!m) return 0xFFFFFFFF;
  for (UINT i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MFS_DEFAULT) return byPosition ? i : m->items[i].id;
  return 0xFFFFFFFF;
}
