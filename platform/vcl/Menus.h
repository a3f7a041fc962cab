// Menu items and the two menus made of them: the main menu of a form and
// the pop-up menu of a control. A pop-up menu is shown as a native pop-up
// menu built from its visible items and runs the chosen item's OnClick.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"
#include "platform/win/WinMenu.h"

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent *AOwner);
  ~TMenuItem() override;

  // Shown as written: '&' marks the accelerator, "-" is a separator line.
  std::string Caption;
  bool Checked = false;
  bool RadioItem = false;
  // Radio items of one group index uncheck each other when checked by
  // SetChecked.
  uint8_t GroupIndex = 0;
  bool Visible = true;
  bool Enabled = true;
  bool Default = false;
  TMenuBreak Break = mbNone;
  bool AutoCheck = false;
  TNotifyEvent OnClick;

  bool IsLine() const { return Caption == "-"; }
  void SetChecked(bool checked);
  // Runs OnClick (checking first when AutoCheck).
  virtual void Click();

  TMenuItem *Parent() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem *Items(int index) const { return items_[static_cast<size_t>(index)]; }
  int IndexOf(const TMenuItem *item) const;
  void Add(TMenuItem *item);
  void Insert(int index, TMenuItem *item);
  // Takes item `index` out of the list without freeing it.
  void Delete(int index);
  void Remove(TMenuItem *item);
  // Frees every sub-item.
  void Clear();

 private:
  TMenuItem *parent_ = nullptr;
  std::vector<TMenuItem *> items_;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent *AOwner);
  ~TMenu() override;
  // The root item: its sub-items are the menu's items.
  TMenuItem *Items() { return items_; }
  // Fills `menu` from the visible sub-items of `item`, numbering the
  // commands from `first`; returns the next free number.
  static UINT FillNative(HMENU menu, TMenuItem *item, UINT first);
  // The item that FillNative numbered `command`, or null.
  static TMenuItem *FindByCommand(TMenuItem *item, UINT command, UINT first);
  // Captions stay as written: no accelerators are assigned either way.
  bool AutoHotkeys = true;

 private:
  TMenuItem *items_;
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent *AOwner);
  // Shows the menu at a screen point and runs the chosen item.
  virtual void Popup(int x, int y);
  bool AutoPopup = true;
  // The control whose context menu this is, set just before it shows.
  TComponent *PopupComponent = nullptr;
  TNotifyEvent OnPopup;
};
