// A menu item made in code: its caption and Tag, added at the end of its
// parent. The main window's builders share it.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/vcl/Menus.h"

inline TMenuItem *AddMenuItem(TComponent *owner, TMenuItem *parent, const char *caption, int tag = 0) {
  TMenuItem *item = new TMenuItem(owner);
  item->Caption = caption;
  item->Tag = tag;
  parent->Add(item);
  return item;
}

// A named item with its click handler and Tag.
inline TMenuItem *AddNamedMenuItem(TComponent *owner, TMenuItem *parent, const char *name, const char *caption,
                                   TNotifyEvent click = nullptr, intptr_t tag = 0) {
  TMenuItem *item = new TMenuItem(owner);
  item->Name = name;
  item->Caption = caption;
  item->OnClick = std::move(click);
  item->Tag = tag;
  parent->Add(item);
  return item;
}
