/*
 * Checks that hot key text turns into flags plus a short key text, and that the entry turns back
 * into text. Parse runs the parser on a private copy and can hand back the text as the parser left
 * it; Text runs the writer into a local buffer. The first test goes one way from a table, the
 * second goes round: text to entry, entry to text, and that text to an entry again, which has to
 * equal the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quotelists/HotKeyText.h"

namespace {

// The function keys hold consecutive bits, so F(1) is the bit kHotKeyF1Bit itself and F(10) lies
// nine places above it.
constexpr uint32_t F(int n) { return 1u << (kHotKeyF1Bit + n - 1); }

HotKeyEntry Parse(const std::string &text, std::string *normalised = nullptr) {
  HotKeyEntry entry{};
  // The parser rewrites its argument in place, so it gets a writable copy and the literals of the
  // tables stay untouched.
  std::string buffer = text;
  ParseHotKeyText(entry, buffer.data());
  // Going through c_str ends the copy at the first terminator. A text shortened in place, such as
  // "Ctrl + 中 P" to "CTRL+P", would otherwise keep its old tail and length.
  if (normalised) *normalised = buffer.c_str();
  return entry;
}

std::string Text(const HotKeyEntry &entry, size_t size = kHotKeyTextSize) {
  char buffer[kHotKeyTextSize];
  // The size passed may be smaller than the buffer but must not exceed kHotKeyTextSize, the room
  // that really exists.
  HotKeyToText(entry, buffer, size);
  return buffer;
}

}  // namespace

TEST(ParseHotKeyText, ReadsModifiersNamedKeysAndTypedSequences) {
  struct Case {
    const char *text;
    uint32_t flags;
    const char *key;
    const char *normalised;
  } cases[] = {
      {"CTRL+P", kHotKeyCtrl, "P", "CTRL+P"},
      {"shift+f8", kHotKeyShift | F(8), "", "SHIFT+F8"},
      {"61+ENTER", kHotKeyEnter, "61", "61+ENTER"},
      {"F1", F(1), "", "F1"},
      {"F10", F(10), "", "F10"},  // not F1 and a typed "0"
      {"ALT+F12", kHotKeyAlt | F(12), "", "ALT+F12"},
      {"SHIFT+CTRL+S", kHotKeyCtrl | kHotKeyShift, "S", "SHIFT+CTRL+S"},
      {"PAGEDOWN", kHotKeyPageDown, "", "PAGEDOWN"},
      {"HOME+ENTER", kHotKeyHome, "", "HOME+ENTER"},  // a named key drops Enter
      {"CTRL+61+ENTER", kHotKeyCtrl, "6", "CTRL+61+ENTER"},  // a modifier drops Enter, the text keeps one character
      {"AB", 0, "A", "AB"},
      {"CTRL+ENTER", 0, "", "CTRL+ENTER"},  // neither a named key nor a key text
      {"", 0, "", ""},
      {"-", 0, "-", "-"},
      {"Ctrl + 中 P\t", kHotKeyCtrl, "P", "CTRL+P"},  // blanks and double-byte characters go
      {"a`'*,./;=[\\]?!", 0, "A", "A`'*,./;=[\\]"},
      {"12345678901234567890+ENTER", kHotKeyEnter, "123456789012345", "12345678901234567890+ENTER"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string normalised;
    HotKeyEntry entry = Parse(c.text, &normalised);
    EXPECT_EQ(entry.flags, c.flags);
    EXPECT_STREQ(entry.keyText, c.key);
    EXPECT_EQ(normalised, c.normalised);
  }
}

TEST(HotKeyToText, WritesTheFormParseReadsBack) {
  struct Case {
    const char *text;
    const char *written;
  } cases[] = {
      {"CTRL+P", "CTRL+P"},   {"SHIFT+F8", "SHIFT+F8"}, {"61+ENTER", "61+ENTER"}, {"SHIFT+CTRL+S", "CTRL+SHIFT+S"},
      {"ALT+F4", "ALT+F4"},   {"F11", "F11"},           {"HOME", "HOME"},         {"/", "/"},
      {"CTRL+M", "CTRL+M"},   {"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    HotKeyEntry entry = Parse(c.text);
    // The written order is fixed as CTRL, ALT, SHIFT, so "SHIFT+CTRL+S" comes back as
    // "CTRL+SHIFT+S" while flags and key stay equal.
    EXPECT_EQ(Text(entry), c.written);
    HotKeyEntry again = Parse(Text(entry));
    EXPECT_EQ(again.flags, entry.flags);
    EXPECT_STREQ(again.keyText, entry.keyText);
  }

  HotKeyEntry enterOnly{};
  enterOnly.flags = kHotKeyCtrl | kHotKeyAlt | kHotKeyShift | kHotKeyEnter;
  EXPECT_EQ(Text(enterOnly), "CTRL+ALT+SHIFT+ENTER");

  HotKeyEntry unterminated{};
  // All 16 bytes are filled, one more than the 15 characters the parser keeps, so the writer has
  // to stop at the field's size.
  std::memset(unterminated.keyText, 'X', sizeof unterminated.keyText);  // no terminator in the field
  unterminated.flags = kHotKeyEnter;
  EXPECT_EQ(Text(unterminated), std::string(16, 'X') + "+ENTER");
  // Six bytes hold the five characters of "CTRL+" and the terminator.
  EXPECT_EQ(Text(Parse("CTRL+SHIFT+F8"), 6), "CTRL+");  // cut to the buffer
}
