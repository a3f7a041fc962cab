/*
 * Loads the hot keys of the commands into a global table, saves them back, and turns a key press
 * into a command id. Loading parses each command's text from the ini file, or its built-in
 * default, into flags and key text; saving turns them back into text. A lookup translates the
 * virtual key into a flag bit or a character, then searches the entries for that key with exactly
 * the same modifiers. UserPath must be set before loading or saving, and the table must be loaded
 * before a lookup can find anything.
 */
#include "foundation/HotKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/UserPath.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinWindow.h"
#include "foundation/HotKeyText.h"

// Command id n sits at index n - 1. Entries after the last command stay zero, and SaveHotKeys
// stops at the first of them.
HotKeyEntry HotKeyTable[kHotKeyTableSize];

namespace {

// The default of one command. The id is not stored but is the position in kBuiltIn plus one, so
// inserting or moving an element changes the ids and what the "h" keys of saved files refer to.
struct BuiltInKey {
  const char *name;
  const char *key;  // null: no default key
  int16_t row;
};

// Commands 1 to 83 in id order.
constexpr BuiltInKey kBuiltIn[kHotKeyCommandCount] = {
    {"闪电图", "0+ENTER", 0},         {"1分钟线", "1+ENTER", 2},        {"3分钟线", nullptr, 3},
    {"5分钟线", "2+ENTER", 4},        {"15分钟线", "3+ENTER", 5},       {"30分钟线", "4+ENTER", 6},
    {"60分钟线", "5+ENTER", 7},       {"120分钟线", nullptr, 8},        {"240分钟线", nullptr, 9},
    {"日线", "6+ENTER", 10},          {"周线", "7+ENTER", 11},          {"月线", "8+ENTER", 12},
    {"季线", "9+ENTER", 13},          {"任意分钟", "M+ENTER", 14},      {"任意天", "D+ENTER", 15},
    {"上证Ａ股", "1+ENTER", 16},      {"上证Ｂ股", "2+ENTER", 17},      {"上证国债", "5+ENTER", 18},
    {"深证Ａ股", "3+ENTER", 19},      {"深证Ｂ股", "4+ENTER", 20},      {"深证国债", "6+ENTER", 21},
    {"上证Ａ股涨幅", "61+ENTER", 22}, {"上证Ｂ股涨幅", "62+ENTER", 23}, {"上证国债涨幅", "65+ENTER", 24},
    {"深证Ａ股涨幅", "63+ENTER", 25}, {"深证Ｂ股涨幅", "64+ENTER", 26}, {"深证国债涨幅", "66+ENTER", 27},
    {"成交明细", "F1", 28},           {"成交明细", "01+ENTER", 29},     {"价量分布", "F2", 30},
    {"价量分布", "02+ENTER", 31},     {"上证领先指标", "F3", 32},       {"上证领先指标", "03+ENTER", 33},
    {"深证领先指标", "F4", 34},       {"深证领先指标", "04+ENTER", 35}, {"图形切换", "F5", 36},
    {"图形切换", "05+ENTER", 37},     {"自选品种", "F6", 38},           {"自选品种", "06+ENTER", 39},
    {"窗口缩放", "F7", 40},           {"窗口缩放", "07+ENTER", 41},     {"周期循环", "F8", 42},
    {"周期循环", "08+ENTER", 43},     {"新闻资讯", "F9", 45},           {"新闻资讯", "09+ENTER", 46},
    {"基本面资料", "F10", 47},        {"基本面资料", "10+ENTER", 48},   {"网上交易", "F12", 50},
    {"", nullptr, 51},                {"", nullptr, 52},                {"", nullptr, 53},
    {"沪Ａ综合排名", "81+ENTER", 54}, {"沪Ｂ综合排名", "82+ENTER", 55}, {"沪国债综合排名", "85+ENTER", 56},
    {"深Ａ综合排名", "83+ENTER", 57}, {"深Ｂ综合排名", "84+ENTER", 58}, {"深国债综合排名", "86+ENTER", 59},
    {"循环报价", "-", 60},            {"全屏", "CTRL+P", 61},           {"关闭窗口", "CTRL+F4", 62},
    {"页面循环", "CTRL+S", 63},       {"数据刷新", nullptr, 65},        {"添加板块", "CTRL+M", 66},
    {"关闭板块", "CTRL+C", 67},       {"加入自选", "CTRL+Z", 68},       {"信息窗口", "CTRL+L", 69},
    {"商品叠加", "CTRL+O", 70},       {"套利分析", "CTRL+A", 71},       {"画线工具", "ALT+F12", 72},
    {"前复权", "CTRL+V", 73},         {"后复权", "CTRL+B", 74},         {"指标管理", "CTRL+F", 75},
    {"坐标反转", "CTRL+R", 76},       {"反向周期循环", "SHIFT+F8", 44}, {"反向页面循环", "SHIFT+CTRL+S", 64},
    {"退出", "ALT+F4", 82},           {"指标上翻", "/", 77},            {"指标上翻", "HOME", 78},
    {"指标下翻", "*", 79},            {"指标下翻", "END", 80},          {"预警设置", nullptr, 81},
    {"分时图", nullptr, 1},           {"第三方交易", "F11", 49},
};

// UserPath is joined without a separator, so it has to end in one.
void HotKeyFile(char *path, size_t size) { std::snprintf(path, size, "%sHotKey.ini", UserPath); }

// What a key press counts as: a flag bit, or the character the entry's key
// text must hold; neither for keys no hot key can name.
struct KeyMeaning {
  uint32_t flag = 0;
  char character = 0;
};

// Sets at most one of flag and character; *none tells the caller that the key has no meaning here
// and the search can be skipped.
KeyMeaning MeaningOf(int vk, bool numLock, bool *none) {
  KeyMeaning m;
  *none = false;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    int digit = vk - VK_NUMPAD0;
    if (numLock) {
      m.character = static_cast<char>('0' + digit);
      return m;
    }
    // Indexed by keypad digit: without Num Lock, 7 means Home, which by default finds command 78.
    static constexpr uint32_t kKeypad[10] = {kHotKeyInsert, kHotKeyEnd,  kHotKeyDown, kHotKeyPageDown, kHotKeyLeft,
                                             0,             kHotKeyRight, kHotKeyHome, kHotKeyUp,       kHotKeyPageUp};
    m.flag = kKeypad[digit];
    *none = m.flag == 0;  // keypad 5 without Num Lock
    return m;
  }
  // These virtual-key codes equal the ASCII characters, and key texts are upper case, so no
  // conversion is needed.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    m.character = static_cast<char>(vk);
    return m;
  }
  if (vk >= VK_F1 && vk <= VK_F12) {
    // F10 lies nine codes after F1, giving bit 17 + 9 = 26, the flag that the parser's table holds
    // for "F10".
    m.flag = 1u << (kHotKeyF1Bit + vk - VK_F1);
    return m;
  }
  switch (vk) {
    case VK_BACK: m.flag = kHotKeyBackspace; break;
    case VK_TAB: m.flag = kHotKeyTab; break;
    case VK_RETURN: m.flag = kHotKeyEnter; break;
    case VK_SPACE: m.flag = kHotKeySpace; break;
    case VK_PRIOR: m.flag = kHotKeyPageUp; break;
    case VK_NEXT: m.flag = kHotKeyPageDown; break;
    case VK_END: m.flag = kHotKeyEnd; break;
    case VK_HOME: m.flag = kHotKeyHome; break;
    case VK_LEFT: m.flag = kHotKeyLeft; break;
    case VK_UP: m.flag = kHotKeyUp; break;
    case VK_RIGHT: m.flag = kHotKeyRight; break;
    case VK_DOWN: m.flag = kHotKeyDown; break;
    case VK_INSERT: m.flag = kHotKeyInsert; break;
    case VK_DELETE: m.flag = kHotKeyDelete; break;
    case VK_MULTIPLY: m.character = '*'; break;
    case VK_ADD: m.character = '+'; break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: m.character = '-'; break;
    case VK_DECIMAL:
    case VK_OEM_PERIOD: m.character = '.'; break;
    case VK_DIVIDE:
    case VK_OEM_2: m.character = '/'; break;
    case VK_OEM_1: m.character = ';'; break;
    // The punctuation codes give the unshifted character of a US keyboard. Shift is matched
    // separately as a modifier, so Shift with this key means "SHIFT+=" and not "+".
    case VK_OEM_PLUS: m.character = '='; break;
    case VK_OEM_COMMA: m.character = ','; break;
    case VK_OEM_4: m.character = '['; break;
    case VK_OEM_5: m.character = '\\'; break;
    case VK_OEM_6: m.character = ']'; break;
    case VK_OEM_7: m.character = '\''; break;
    case VK_OEM_3: m.character = '`'; break;
    default: *none = true; break;
  }
  return m;
}

}  // namespace

void LoadHotKeys() {
  std::memset(HotKeyTable, 0, sizeof(HotKeyTable));
  char path[300];
  HotKeyFile(path, sizeof path);
  for (int id = 1; id <= kHotKeyCommandCount; ++id) {
    const BuiltInKey &builtIn = kBuiltIn[id - 1];
    char key[16];
    std::snprintf(key, sizeof key, "h%u", static_cast<unsigned>(id));
    char text[256];
    // The default applies only when the file has no such key. A saved empty value stays empty, so
    // a removed hot key does not come back as the built-in one.
    GetPrivateProfileStringA("HotKey", key, builtIn.key ? builtIn.key : "", text, sizeof text, path);
    HotKeyEntry &entry = HotKeyTable[id - 1];
    entry.displayRow = builtIn.row;
    entry.commandId = static_cast<uint16_t>(id);
    ParseHotKeyText(entry, text);
    std::snprintf(entry.commandName, sizeof entry.commandName, "%s", builtIn.name);
  }
}

void SaveHotKeys() {
  char path[300];
  HotKeyFile(path, sizeof path);
  for (const HotKeyEntry &entry : HotKeyTable) {
    if (entry.commandId == 0) break;
    char key[16];
    std::snprintf(key, sizeof key, "h%u", static_cast<unsigned>(entry.commandId));
    char text[kHotKeyTextSize];
    HotKeyToText(entry, text, sizeof text);
    WritePrivateProfileStringA("HotKey", key, text, path);
  }
}

// Returns the first match in editor-row order, so when two commands share a key the one in the
// upper row wins.
int FindHotKeyCommandWithState(int virtualKey, bool ctrl, bool shift, bool alt, bool numLock) {
  bool none;
  KeyMeaning meaning = MeaningOf(virtualKey, numLock, &none);
  if (none) return 0;
  uint32_t state = (ctrl ? kHotKeyCtrl : 0) | (shift ? kHotKeyShift : 0) | (alt ? kHotKeyAlt : 0);

  // Sorting pointers leaves the table itself in id order, on which its indexing depends.
  const HotKeyEntry *order[kHotKeyCommandCount];
  for (int i = 0; i < kHotKeyCommandCount; ++i) order[i] = &HotKeyTable[i];
  // Equal rows keep their table order.
  std::sort(order, order + kHotKeyCommandCount, [](const HotKeyEntry *a, const HotKeyEntry *b) {
    // std::sort is not stable, so the address decides between equal rows and keeps the result
    // repeatable.
    return a->displayRow != b->displayRow ? a->displayRow < b->displayRow : a < b;
  });

  for (const HotKeyEntry *entry : order) {
    size_t length = strnlen(entry->keyText, sizeof(entry->keyText));
    // Both "61+ENTER" and "0+ENTER" are passed over here, so pressing 0 by itself does not fire
    // the second one.
    if (length > 1 || (length == 1 && (entry->flags & kHotKeyEnter))) continue;  // typed sequences
    bool matches = (meaning.flag && (entry->flags & meaning.flag)) ||
                   (meaning.character && length == 1 && entry->keyText[0] == meaning.character);
    // Modifiers must be equal, not merely included: by default F8 alone gives command 42 and
    // Shift+F8 gives 74.
    if (matches && (entry->flags & kHotKeyModifiers) == state) return entry->commandId & 0xFF;
  }
  return 0;
}

int FindHotKeyCommand(int virtualKey) {
  // The high bit of GetKeyState means that the key is down, the low bit that a toggle key is on.
  return FindHotKeyCommandWithState(virtualKey, GetKeyState(VK_CONTROL) & 0x8000, GetKeyState(VK_SHIFT) & 0x8000,
                                    GetKeyState(VK_MENU) & 0x8000, GetKeyState(VK_NUMLOCK) & 0x0001);
}
