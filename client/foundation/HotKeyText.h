// The text form of a hot key, as the hot-key editor shows it and "HotKey.ini"
// stores it: "CTRL+P", "SHIFT+F8", "61+ENTER", "F1".
#pragma once

#include <cstddef>
#include <string>

#include "foundation/HotKeys.h"

// Room for the longest text HotKeyToText writes, terminator included.
constexpr size_t kHotKeyTextSize = 64;

// Fills the flags and the key text of the entry from the text, which is
// changed in place: upper-cased, and cut down to letters, digits and the
// characters ` ' * + , - . / ; = [ \ ]. An empty text gives an empty entry.
void ParseHotKeyText(HotKeyEntry &entry, char *text);

// The inverse of ParseHotKeyText, cut to fit `size` bytes and terminated.
void HotKeyToText(const HotKeyEntry &entry, char *buffer, size_t size);

// The form shown after a menu item's caption: the same without "+ENTER",
// so the typed code "61+ENTER" shows as "61".
void HotKeyToMenuText(const HotKeyEntry &entry, char *buffer, size_t size);
// The table's entry of a command, or null.
const HotKeyEntry *FindHotKeyEntry(int command);
// The caption made from a format whose %s takes the command's key in menu
// form; the format's blanks stay when the command has no key.
std::string CaptionWithHotKey(const char *format, int command);
