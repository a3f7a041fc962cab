/*
 * Keeps menus as a tree of TMenuItem objects and shows a pop-up menu by building a throwaway
 * native menu from the visible ones. FillNative gives each entry a number as it goes, and after
 * the user picks one, FindByCommand walks the tree again to find which item had it. Both walks
 * must therefore skip and count in the same way, and the visible items must not change between
 * them.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/vcl/Forms.h"

// --- TMenuItem -----------------------------------------------------------

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  BeginDestroy();
  Clear();
  // Unlinking from the parent is what ends the loop in the parent's Clear: each deleted child
  // takes itself off the list.
  if (parent_) parent_->Remove(this);
}

int TMenuItem::IndexOf(const TMenuItem *item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Insert(int index, TMenuItem *item) {
  if (!item || item == this || item->parent_ == this) return;
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Add(TMenuItem *item) { Insert(Count(), item); }

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_[static_cast<size_t>(index)]->parent_ = nullptr;
  items_.erase(items_.begin() + index);
}

void TMenuItem::Remove(TMenuItem *item) { Delete(IndexOf(item)); }

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TMenuItem::SetChecked(bool checked) {
  Checked = checked;
  // Only checking reaches the other items, so a radio group may end up with none checked.
  if (!checked || !RadioItem || !parent_) return;
  for (TMenuItem *other : parent_->items_)
    if (other != this && other->RadioItem && other->GroupIndex == GroupIndex) other->Checked = false;
}

void TMenuItem::Click() {
  if (AutoCheck) SetChecked(!Checked);
  if (OnClick) OnClick(this);
}

// --- TMenu ---------------------------------------------------------------

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {}

TMenu::~TMenu() {
  BeginDestroy();
  delete items_;
}

// A submenu's entries are numbered before the entry that opens it.
UINT TMenu::FillNative(HMENU menu, TMenuItem *item, UINT n) {
  if (!item) return n;
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem *sub = item->Items(i);
    if (!sub->Visible) continue;
    HMENU submenu = nullptr;
    if (sub->Count() > 0) {
      sub->Click();  // lets the program adjust the items before they show
      submenu = CreatePopupMenu();
      // The count runs on through the submenu. From 1, the entries A, B holding B1 and B2, and C
      // are numbered A 1, B1 2, B2 3, B 4, C 5.
      n = FillNative(submenu, sub, n);
    }
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_DATA | (submenu ? MIIM_SUBMENU : 0);
    info.fType = (sub->IsLine() ? MFT_SEPARATOR : 0) | (sub->Break == mbBarBreak ? MFT_MENUBARBREAK : 0) |
                 (sub->Break == mbBreak ? MFT_MENUBREAK : 0) | (sub->RadioItem ? MFT_RADIOCHECK : 0);
    info.fState = (sub->Checked ? MFS_CHECKED : 0) | (sub->Default ? MFS_DEFAULT : 0) |
                  (sub->Enabled ? 0 : MFS_DISABLED | MFS_GRAYED);
    info.wID = n;
    info.hSubMenu = submenu;
    info.dwItemData = static_cast<ULONG_PTR>(sub->Tag);
    std::string caption = sub->Caption.substr(0, 127);
    info.dwTypeData = caption.data();
    info.cch = static_cast<UINT>(caption.size());
    // As a position, n is never below the number of entries already in this menu, so each one
    // lands at the end.
    InsertMenuItemA(menu, n, TRUE, &info);
    ++n;
  }
  return n;
}

namespace {

// Replays the numbering of FillNative, with n shared by all levels of the recursion.
TMenuItem *Walk(TMenuItem *item, UINT command, UINT &n) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem *sub = item->Items(i);
    if (!sub->Visible) continue;
    if (sub->Count() > 0)
      if (TMenuItem *found = Walk(sub, command, n)) return found;
    if (n == command) return sub;
    ++n;
  }
  return nullptr;
}

}  // namespace

TMenuItem *TMenu::FindByCommand(TMenuItem *item, UINT command, UINT first) {
  if (!item) return nullptr;
  UINT n = first;
  return Walk(item, command, n);
}

// --- TPopupMenu ----------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  HWND owner = nullptr;
  if (auto *c = dynamic_cast<TControl *>(PopupComponent))
    if (TCustomForm *f = GetParentForm(c)) owner = f->Handle();
  if (!owner)
    if (auto *f = dynamic_cast<TCustomForm *>(Owner())) owner = f->Handle();
  if (!owner && Application && Application->MainForm) owner = Application->MainForm->Handle();
  if (!owner) return;
  HMENU menu = CreatePopupMenu();
  // Starts at 1 because TrackPopupMenuEx returns 0 when nothing is chosen.
  FillNative(menu, Items(), 1);
  const UINT command =
      static_cast<UINT>(TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, owner, nullptr));
  // Takes the attached submenus with it. The items are separate objects, so the lookup below still
  // works.
  DestroyMenu(menu);
  if (command == 0) return;
  if (TMenuItem *item = FindByCommand(Items(), command, 1)) item->Click();
}
