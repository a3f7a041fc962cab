// X key symbols to Windows virtual keys.
#pragma once

#include <X11/Xlib.h>

namespace platform::display::x11 {

struct VirtualKey {
  int vk = 0;  // 0: no key of its own (a character only)
  bool extended = false;
};

// `plain` is the key's symbol without modifiers, `shown` the one that the
// modifiers (Num Lock on the keypad) select.
VirtualKey KeyFromSymbols(KeySym plain, KeySym shown);

}  // namespace platform::display::x11
