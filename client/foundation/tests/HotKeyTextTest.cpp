/*
 * Tests the conversion between hot key text and HotKeyEntry in both directions, plus the shorter
 * form for menus. ParseHotKeyText fills the entry's flags and key text and rewrites its input
 * buffer in normalised form, and HotKeyToText writes a form that parses back to the same entry.
 * The helpers wrap these buffer functions so that the tables can hold plain strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/HotKeyText.h"

namespace {

// Function keys occupy consecutive flag bits, so F(1) is the bit kHotKeyF1Bit itself and F(12)
// lies eleven bits higher.
constexpr uint32_t F(int n) { return 1u << (kHotKeyF1Bit + n - 1); }

HotKeyEntry Parse(const std::string &text, std::string *normalised = nullptr) {
  HotKeyEntry entry{};
  // A copy is needed because the parser writes the normalised text back into the buffer it reads.
  std::string buffer = text;
  ParseHotKeyText(entry, buffer.data());
  // Taken up to the terminator, since the normalised text can be shorter than the buffer: "ctrl +
  // p" shrinks from 8 characters to "CTRL+P".
  if (normalised) *normalised = buffer.c_str();
  return entry;
}

// A smaller size makes the function cut its output, while the real buffer stays large enough for a
// full text.
std::string Text(const HotKeyEntry &entry, size_t size = kHotKeyTextSize) {
  char buffer[kHotKeyTextSize];
  HotKeyToText(entry, buffer, size);
  return buffer;
}

}  // namespace

TEST(ParseHotKeyText, ReadsModifiersNamedKeysAndTypedSequences) {
  struct Case {
    const char *text;
    uint32_t flags;
    const char *key;
    // What the buffer holds afterwards. It can keep more than the entry does: "CTRL+61+ENTER"
    // stays whole although only Ctrl and "6" are stored.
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
      {"ctrl + p", kHotKeyCtrl, "P", "CTRL+P"},
      {"61", 0, "6", "61"},  // without Enter a single key
      {"CTRL+", 0, "", "CTRL+"},
      {"+ENTER", 0, "", "+ENTER"},  // Enter after nothing
      {"ENTER", 0, "E", "ENTER"},   // not a token without its "+"
      {"ESC", 0, "E", "ESC"},
      {"X+F5", F(5), "", "X+F5"},
      {"PAGEUP", kHotKeyPageUp, "", "PAGEUP"},  // not "PAGE" and UP
      {"F1", F(1), "", "F1"},
      // A named key, "+ENTER" and a combined Enter form each end the text.
      {"F5+CTRL+P", F(5), "", "F5+CTRL+P"},
      {"+ENTER5", 0, "", "+ENTER5"},
      {"7+ENTER8", kHotKeyEnter, "7", "7+ENTER8"},
      {"CTRL+ENTERX", 0, "", "CTRL+ENTERX"},
      {"ALT+F4+ENTER", kHotKeyAlt | F(4), "", "ALT+F4+ENTER"},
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
    // Modifiers are written in a fixed order whatever order they were typed in, so "SHIFT+CTRL+S"
    // comes back as "CTRL+SHIFT+S".
    EXPECT_EQ(Text(entry), c.written);
    // The round trip compares entries and not texts, because the order of modifiers in the text
    // may change while the meaning must not.
    HotKeyEntry again = Parse(Text(entry));
    EXPECT_EQ(again.flags, entry.flags);
    EXPECT_STREQ(again.keyText, entry.keyText);
  }

  HotKeyEntry enterOnly{};
  // All modifiers together show the fixed order: Ctrl, Alt, Shift and then Enter.
  enterOnly.flags = kHotKeyCtrl | kHotKeyAlt | kHotKeyShift | kHotKeyEnter;
  EXPECT_EQ(Text(enterOnly), "CTRL+ALT+SHIFT+ENTER");

  HotKeyEntry unterminated{};
  std::memset(unterminated.keyText, 'X', sizeof unterminated.keyText);  // no terminator in the field
  unterminated.flags = kHotKeyEnter;
  // The writer must stop at the end of the 16-byte field by itself, or it would run on into
  // whatever follows.
  EXPECT_EQ(Text(unterminated), std::string(16, 'X') + "+ENTER");
  // Six bytes hold five characters and the terminator.
  EXPECT_EQ(Text(Parse("CTRL+SHIFT+F8"), 6), "CTRL+");  // cut to the buffer
}

TEST(HotKeyToMenuText, DropsTheEnterOfATypedCode) {
  struct Case {
    const char *text;
    const char *menu;
  } cases[] = {
      {"61+ENTER", "61"},  {"CTRL+P", "CTRL+P"},       {"SHIFT+CTRL+S", "CTRL+SHIFT+S"},
      {"F10", "F10"},      {"ALT+F12", "ALT+F12"},     {"/", "/"},
      {"", ""},            {"12345678901234567890+ENTER", "123456789012345"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    HotKeyEntry entry = Parse(c.text);
    char buffer[256];
    // Only the Enter is dropped. The key text is what the entry stores, so the code of 20 digits
    // appears with its first 15.
    HotKeyToMenuText(entry, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.menu);
  }
  HotKeyEntry both{};
  both.flags = F(5) | kHotKeyEnter;  // never made by the parser: the named key alone
  char buffer[8];
  // A named key takes precedence over the Enter flag in both text forms.
  HotKeyToMenuText(both, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "F5");
  EXPECT_EQ(Text(both), "F5");
  HotKeyToMenuText(Parse("CTRL+SHIFT+F8"), buffer, 6);
  EXPECT_STREQ(buffer, "CTRL+");
}
