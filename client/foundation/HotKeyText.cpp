/*
 * Turns a hot key's text into flag bits plus a short key text, and back. Parsing normalises the
 * text in place, scans it left to right for modifiers, a named key or plain characters, and then
 * reduces the result to a single key press, to characters followed by Enter, or to nothing. Both
 * writers share one formatter and differ only in whether Enter is written.
 */
#include "foundation/HotKeyText.h"

#include <cstring>
#include <string>

namespace {

struct NamedKey {
  const char *text;
  uint32_t flag;
};

// In bit order, which is also the order HotKeyToText writes them in.
constexpr NamedKey kNamedKeys[] = {
    {"TAB", kHotKeyTab},       {"BACKSPACE", kHotKeyBackspace}, {"INSERT", kHotKeyInsert},
    {"DELETE", kHotKeyDelete}, {"HOME", kHotKeyHome},           {"END", kHotKeyEnd},
    {"PAGEUP", kHotKeyPageUp}, {"PAGEDOWN", kHotKeyPageDown},   {"UP", kHotKeyUp},
    {"LEFT", kHotKeyLeft},     {"DOWN", kHotKeyDown},           {"RIGHT", kHotKeyRight},
    {"SPACE", kHotKeySpace},   {"F1", 1u << 17},                {"F2", 1u << 18},
    {"F3", 1u << 19},          {"F4", 1u << 20},                {"F5", 1u << 21},
    {"F6", 1u << 22},          {"F7", 1u << 23},                {"F8", 1u << 24},
    {"F9", 1u << 25},          {"F10", 1u << 26},               {"F11", 1u << 27},
    {"F12", 1u << 28},
};

struct Prefix {
  const char *text;
  uint32_t flags;
};

// The combined Enter forms go before the bare modifiers, whose "+" they would
// otherwise take.
constexpr Prefix kPrefixes[] = {
    {"CTRL+ENTER", kHotKeyCtrl | kHotKeyEnter},
    {"SHIFT+ENTER", kHotKeyShift | kHotKeyEnter},
    {"ALT+ENTER", kHotKeyAlt | kHotKeyEnter},
    {"CTRL+", kHotKeyCtrl},
    {"SHIFT+", kHotKeyShift},
    {"ALT+", kHotKeyAlt},
    {"+ENTER", kHotKeyEnter},
};

bool Kept(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminator of its list, so a zero byte is ruled out first.
  return c != '\0' && std::strchr("`'*+,-./;=[\\]", c) != nullptr;
}

// Gives the prefix length on a match, so one value serves as the test and as the distance to
// advance.
size_t StartsWith(const char *text, const char *prefix) {
  size_t n = std::strlen(prefix);
  return std::strncmp(text, prefix, n) == 0 ? n : 0;
}

// The longest named key at the text, so that "F10" is not read as "F1".
const NamedKey *NamedKeyAt(const char *text, size_t *length) {
  const NamedKey *found = nullptr;
  *length = 0;
  for (const NamedKey &key : kNamedKeys) {
    size_t n = StartsWith(text, key.text);
    if (n > *length) {
      *length = n;
      found = &key;
    }
  }
  return found;
}

void Append(std::string &out, const char *text) { out += text; }

}  // namespace

void ParseHotKeyText(HotKeyEntry &entry, char *text) {
  size_t kept = 0;
  for (size_t i = 0; text[i]; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // kept never passes i, so no character is overwritten before it is read. Blanks are dropped
    // too: "ctrl + p" becomes "CTRL+P".
    if (Kept(c)) text[kept++] = c;
  }
  text[kept] = '\0';

  uint32_t flags = 0;
  char key[sizeof(entry.keyText)] = {};
  size_t keyLength = 0;
  // A combined Enter form, "+ENTER" and a named key each end the scan.
  for (size_t i = 0; text[i];) {
    const char *at = text + i;
    size_t n = 0;
    const Prefix *prefix = nullptr;
    for (const Prefix &p : kPrefixes) {
      if ((n = StartsWith(at, p.text)) != 0) {
        prefix = &p;
        break;
      }
    }
    if (prefix) {
      if (prefix->flags == kHotKeyEnter) {
        // Enter counts only after something else; "+ENTER" alone leaves the entry empty.
        if (flags != 0 || keyLength > 0) flags |= kHotKeyEnter;
        break;
      }
      flags |= prefix->flags;
      if (prefix->flags & kHotKeyEnter) break;
      i += n;
      continue;
    }
    if (const NamedKey *named = NamedKeyAt(at, &n)) {
      flags |= named->flag;
      break;
    }
    // Characters past the fifteenth are dropped, which keeps the last byte of key zero.
    if (keyLength < sizeof(key) - 1) key[keyLength++] = *at;
    ++i;
  }

  // A named key replaces the characters scanned before it, while modifiers stay: "AF1" gives F1
  // alone.
  if (flags & kHotKeyNamedKeys) {
    keyLength = 0;
    flags &= ~kHotKeyEnter;
  } else if (keyLength > 0 && (flags & kHotKeyModifiers)) {
    // Enter marks a typed sequence, which takes no modifiers, so "CTRL+P+ENTER" becomes Ctrl with
    // "P".
    flags &= ~kHotKeyEnter;
  }
  // Without Enter the entry is one key press and holds one character: "61" is cut to "6", while
  // "61+ENTER" keeps both digits.
  if (keyLength > 1 && !(flags & kHotKeyEnter)) keyLength = 1;
  if (!(flags & kHotKeyNamedKeys) && keyLength == 0) flags = 0;

  entry.flags = flags;
  std::memset(entry.keyText, 0, sizeof(entry.keyText));
  std::memcpy(entry.keyText, key, keyLength);
}

namespace {

void FormatHotKey(const HotKeyEntry &entry, char *buffer, size_t size, bool withEnter) {
  if (!buffer || size == 0) return;
  std::string out;
  // Modifiers come out in a fixed order whatever order was parsed, so "SHIFT+CTRL+S" is written
  // back as "CTRL+SHIFT+S".
  if (entry.flags & kHotKeyCtrl) Append(out, "CTRL+");
  if (entry.flags & kHotKeyAlt) Append(out, "ALT+");
  if (entry.flags & kHotKeyShift) Append(out, "SHIFT+");
  size_t keyLength = strnlen(entry.keyText, sizeof(entry.keyText));
  bool named = false;
  for (const NamedKey &key : kNamedKeys) {
    if (entry.flags & key.flag) {
      Append(out, key.text);
      named = true;
      break;
    }
  }
  if (!named) {
    out.append(entry.keyText, keyLength);
    if (withEnter && (entry.flags & kHotKeyEnter)) Append(out, keyLength > 0 ? "+ENTER" : "ENTER");
  }
  // One byte is kept for the terminator: with size 4, "CTRL+P" comes out as "CTR".
  size_t n = out.size() < size ? out.size() : size - 1;
  std::memcpy(buffer, out.data(), n);
  buffer[n] = '\0';
}

}  // namespace

void HotKeyToText(const HotKeyEntry &entry, char *buffer, size_t size) { FormatHotKey(entry, buffer, size, true); }

void HotKeyToMenuText(const HotKeyEntry &entry, char *buffer, size_t size) {
  FormatHotKey(entry, buffer, size, false);
}
