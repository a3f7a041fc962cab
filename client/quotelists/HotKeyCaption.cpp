// The table lookups of the menus' hot-key captions, apart from the pure
// text forms so that those link without the table.
#include "foundation/HotKeyText.h"

#include <cstdio>

const HotKeyEntry *FindHotKeyEntry(int command) {
  for (const HotKeyEntry &e : HotKeyTable)
    if (e.commandId == command) return &e;
  return nullptr;
}

std::string CaptionWithHotKey(const char *format, int command) {
  char key[kHotKeyTextSize] = "";
  if (const HotKeyEntry *e = FindHotKeyEntry(command)) HotKeyToMenuText(*e, key, sizeof key);
  char caption[96];
  std::snprintf(caption, sizeof caption, format, key);
  return caption;
}
