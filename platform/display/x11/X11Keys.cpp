/*
 * Translates X key symbols into Windows virtual key codes. KeyFromSymbols first settles which of
 * its two symbols counts, then computes letters, digits and function keys from their position in a
 * run, and looks up everything else in a table. It keeps no state, and a symbol found nowhere
 * gives code 0.
 */
#include "platform/display/x11/X11Keys.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/win/WinMessages.h"

namespace platform::display::x11 {
namespace {

// One table row. `extended` separates keys that share a virtual key: the main Return has it false,
// the keypad's Enter true, and for Home it is the other way round. The two Shift keys differ by
// code instead.
struct Entry {
  KeySym sym;
  int vk;
  bool extended;
};

// Keys outside the letters and digits; the keypad's with and without Num Lock.
constexpr Entry kKeys[] = {
    {XK_BackSpace, VK_BACK, false},    {XK_Tab, VK_TAB, false},          {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},     {XK_Escape, VK_ESCAPE, false},    {XK_space, VK_SPACE, false},
    {XK_Pause, VK_PAUSE, false},       {XK_Break, VK_CANCEL, true},      {XK_Print, VK_SNAPSHOT, true},
    {XK_Scroll_Lock, VK_SCROLL, false}, {XK_Num_Lock, VK_NUMLOCK, true}, {XK_Caps_Lock, VK_CAPITAL, false},
    {XK_Insert, VK_INSERT, true},      {XK_Delete, VK_DELETE, true},     {XK_Home, VK_HOME, true},
    {XK_End, VK_END, true},            {XK_Prior, VK_PRIOR, true},       {XK_Next, VK_NEXT, true},
    {XK_Left, VK_LEFT, true},          {XK_Up, VK_UP, true},             {XK_Right, VK_RIGHT, true},
    {XK_Down, VK_DOWN, true},          {XK_Shift_L, VK_LSHIFT, false},   {XK_Shift_R, VK_RSHIFT, false},
    {XK_Control_L, VK_LCONTROL, false}, {XK_Control_R, VK_RCONTROL, true}, {XK_Alt_L, VK_LMENU, false},
    {XK_Meta_L, VK_LMENU, false},      {XK_Alt_R, VK_RMENU, true},       {XK_ISO_Level3_Shift, VK_RMENU, true},
    {XK_Super_L, VK_LWIN, true},       {XK_Super_R, VK_RWIN, true},      {XK_Menu, VK_APPS, true},
    {XK_KP_0, VK_NUMPAD0, false},      {XK_KP_1, VK_NUMPAD1, false},     {XK_KP_2, VK_NUMPAD2, false},
    {XK_KP_3, VK_NUMPAD3, false},      {XK_KP_4, VK_NUMPAD4, false},     {XK_KP_5, VK_NUMPAD5, false},
    {XK_KP_6, VK_NUMPAD6, false},      {XK_KP_7, VK_NUMPAD7, false},     {XK_KP_8, VK_NUMPAD8, false},
    {XK_KP_9, VK_NUMPAD9, false},      {XK_KP_Decimal, VK_DECIMAL, false}, {XK_KP_Separator, VK_DECIMAL, false},
    {XK_KP_Add, VK_ADD, false},        {XK_KP_Subtract, VK_SUBTRACT, false}, {XK_KP_Multiply, VK_MULTIPLY, false},
    {XK_KP_Divide, VK_DIVIDE, true},   {XK_KP_Enter, VK_RETURN, true},   {XK_KP_Insert, VK_INSERT, false},
    {XK_KP_Delete, VK_DELETE, false},  {XK_KP_Home, VK_HOME, false},     {XK_KP_End, VK_END, false},
    {XK_KP_Prior, VK_PRIOR, false},    {XK_KP_Next, VK_NEXT, false},     {XK_KP_Left, VK_LEFT, false},
    {XK_KP_Up, VK_UP, false},          {XK_KP_Right, VK_RIGHT, false},   {XK_KP_Down, VK_DOWN, false},
    {XK_KP_Begin, VK_CLEAR, false},    {XK_semicolon, VK_OEM_1, false},  {XK_equal, VK_OEM_PLUS, false},
    {XK_comma, VK_OEM_COMMA, false},   {XK_minus, VK_OEM_MINUS, false},  {XK_period, VK_OEM_PERIOD, false},
    {XK_slash, VK_OEM_2, false},       {XK_grave, VK_OEM_3, false},      {XK_bracketleft, VK_OEM_4, false},
    {XK_backslash, VK_OEM_5, false},   {XK_bracketright, VK_OEM_6, false}, {XK_apostrophe, VK_OEM_7, false},
    {XK_less, VK_OEM_102, false},
};

}  // namespace

// Keypad 7 has the plain symbol XK_KP_Home; with Num Lock on, `shown` is XK_KP_7 and gives
// VK_NUMPAD7, otherwise VK_HOME. Elsewhere the plain symbol decides, so Shift+1 is still the key
// '1' and not an exclamation mark.
VirtualKey KeyFromSymbols(KeySym plain, KeySym shown) {
  // On the keypad Num Lock chooses between digits and movement keys.
  const KeySym sym = IsKeypadKey(plain) || IsKeypadKey(shown) ? shown : plain;
  // Virtual keys for letters are the capital ASCII codes, whatever the case of the symbol: XK_d
  // lies 3 after XK_a and gives 'D'.
  if (sym >= XK_a && sym <= XK_z) return {static_cast<int>('A' + (sym - XK_a)), false};
  if (sym >= XK_A && sym <= XK_Z) return {static_cast<int>('A' + (sym - XK_A)), false};
  if (sym >= XK_0 && sym <= XK_9) return {static_cast<int>('0' + (sym - XK_0)), false};
  // Both sets number F1 to F24 without gaps, so F5 is VK_F1 + 4.
  if (sym >= XK_F1 && sym <= XK_F24) return {static_cast<int>(VK_F1 + (sym - XK_F1)), false};
  for (const Entry &e : kKeys)
    if (e.sym == sym) return {e.vk, e.extended};
  // The caller then sends no key event and passes on only the text, if there is any.
  return {};
}

}  // namespace platform::display::x11
