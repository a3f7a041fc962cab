// The hot-key table: for each of the 83 commands the key the user gave it (or
// the built-in one), kept per user in "HotKey.ini". A hot key is either a
// typed sequence followed by Enter ("61+ENTER", found by the keyboard search)
// or one key press with its modifiers (found by FindHotKeyCommand).
#pragma once

#include <cstdint>

constexpr int kHotKeyTableSize = 128;
constexpr int kHotKeyCommandCount = 83;

// Flag bits of a hot key.
constexpr uint32_t kHotKeyCtrl = 1u << 0;
constexpr uint32_t kHotKeyShift = 1u << 1;
constexpr uint32_t kHotKeyAlt = 1u << 2;
constexpr uint32_t kHotKeyEnter = 1u << 3;  // after the key text
constexpr uint32_t kHotKeyTab = 1u << 4;
constexpr uint32_t kHotKeyBackspace = 1u << 5;
constexpr uint32_t kHotKeyInsert = 1u << 6;
constexpr uint32_t kHotKeyDelete = 1u << 7;
constexpr uint32_t kHotKeyHome = 1u << 8;
constexpr uint32_t kHotKeyEnd = 1u << 9;
constexpr uint32_t kHotKeyPageUp = 1u << 10;
constexpr uint32_t kHotKeyPageDown = 1u << 11;
constexpr uint32_t kHotKeyUp = 1u << 12;
constexpr uint32_t kHotKeyLeft = 1u << 13;
constexpr uint32_t kHotKeyDown = 1u << 14;
constexpr uint32_t kHotKeyRight = 1u << 15;
constexpr uint32_t kHotKeySpace = 1u << 16;
constexpr int kHotKeyF1Bit = 17;  // F1 to F12 are bits 17 to 28
constexpr uint32_t kHotKeyModifiers = kHotKeyCtrl | kHotKeyShift | kHotKeyAlt;
constexpr uint32_t kHotKeyNamedKeys = 0x1FFFFFF0u;  // bits 4 to 28

struct HotKeyEntry {
  int16_t displayRow;   // row of the command in the hot-key editor
  uint16_t commandId;   // 1 to 83; 0 marks an empty entry
  uint32_t flags;
  char keyText[16];     // the typed characters, upper case
  char commandName[16];
};
static_assert(sizeof(HotKeyEntry) == 40);

extern HotKeyEntry HotKeyTable[kHotKeyTableSize];

// The built-in table and "%sHotKey.ini" of the user folder.
void LoadHotKeys();
void SaveHotKeys();

// The command id (its low byte) that this key press stands for with the
// current state of Ctrl, Shift, Alt and Num Lock; 0 for none.
int FindHotKeyCommand(int virtualKey);
// The same with the state given.
int FindHotKeyCommandWithState(int virtualKey, bool ctrl, bool shift, bool alt, bool numLock);
