/*
 * Checks the lookup of Chinese instrument names by the first letters of their pinyin, working on
 * raw GBK bytes. The cases go from the table that turns a two-byte code into a letter, through
 * whole-name matching, to the extra characters that a settings file assigns to letters. Names and
 * fields are passed with explicit lengths, because fixed-size record fields may lack a terminating
 * NUL. The plain prefix and equality helpers that ignore case are checked last.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "platform/testing/TempDir.h"
#include "views/PinyinInitials.h"

namespace {

// Takes the lengths from strlen, so it suits literals; a name without a NUL has to go to
// MatchPinyinInitials directly, as NameCutByItsField does.
bool Match(const char *name, const char *text, const PinyinLevel2 *level2 = nullptr) {
  return MatchPinyinInitials(name, std::strlen(name), text, std::strlen(text), level2);
}

// Puts the lead byte high, so 豆 (B6 B9) becomes 0xB6B9. The casts to uint8_t matter where char is
// signed: a negative byte would otherwise spread ones over the upper bits.
uint16_t Code(const char *gbk) {
  return static_cast<uint16_t>(static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1]));
}

TEST(PinyinInitials, RangesOfTheBoundaryTable) {
  // Each boundary character opens its letter; the code before it closes the previous one.
  struct Case {
    const char *character;
    // Counts from A = 0. Letters 8, 20 and 21 (I, U, V) have no entry because no pinyin syllable
    // begins with them.
    int letter;
  } cases[] = {{"啊", 0}, {"芭", 1}, {"擦", 2}, {"搭", 3}, {"蛾", 4}, {"发", 5}, {"噶", 6}, {"哈", 7},
               {"击", 9}, {"喀", 10}, {"垃", 11}, {"妈", 12}, {"拿", 13}, {"哦", 14}, {"啪", 15}, {"期", 16},
               {"然", 17}, {"撒", 18}, {"塌", 19}, {"挖", 22}, {"昔", 23}, {"压", 24}, {"匝", 25}};
  for (const Case &c : cases) {
    uint16_t code = Code(c.character);
    EXPECT_EQ(PinyinInitialOf(code), c.letter) << c.character;
    if (c.letter > 0) {
      // Less-than rather than letter - 1, because of the gaps: the code before 击 (9) belongs to H,
      // which is 7.
      EXPECT_LT(PinyinInitialOf(static_cast<uint16_t>(code - 1)), c.letter) << c.character;
    }
  }
  EXPECT_EQ(PinyinInitialOf(Code("座")), -1);  // the end entry is past Z
  EXPECT_EQ(PinyinInitialOf(Code("座") - 1), 25);
  EXPECT_EQ(PinyinInitialOf(0xB0A0), -1);
}

TEST(PinyinInitials, MatchTable) {
  // A match may start inside the name, as "p0" does in 豆粕0805, and a dot can take the place of a
  // character. Texts without a letter, such as ".." and "0805", are expected to fail even where
  // the name has room for them. A full-width Ａ counts as a, and the hyphen in "ab-c" is passed
  // over.
  struct Case {
    const char *name, *text;
    bool match;
  } cases[] = {
      {"豆粕0805", "dp", true},     {"豆粕0805", "DP08", true},  {"豆粕0805", "p0", true},
      {"豆粕0805", "dq", false},    {"豆粕0805", "d.", true},    {"豆粕0805", ".p", true},
      {"豆粕0805", "..", false},    {"豆粕0805", "0805", false}, {"豆粕0805", "dp08051", false},
      {"击", "i", false},          {"击", "j", true},           {"挖", "u", false},
      {"挖", "v", false},          {"挖", "w", true},           {"座", "z", false},
      {"Ａ股", "ag", true},         {"Ａ股", "bg", false},       {"ab-c", "abc", true},
      {"ab c", "b.", true},        {"ab", "AB", true},          {"", "a", false},
      {"豆粕", "", false},          {"豆粕", "d\xB6", false},     {"x1", "1", false},
  };
  for (const Case &c : cases) EXPECT_EQ(Match(c.name, c.text), c.match) << c.name << " / " << c.text;
}

TEST(PinyinInitials, NameCutByItsField) {
  // A name that fills its field without NUL, its last lead byte cut off.
  char name[5] = {'a', 'b', static_cast<char>(0xB6), static_cast<char>(0xB9), static_cast<char>(0xC6)};
  EXPECT_TRUE(MatchPinyinInitials(name, sizeof name, "abd", 3, nullptr));
  // The last byte, C6, could start 粕, but its second byte would lie outside the array, so the p
  // must find nothing.
  EXPECT_FALSE(MatchPinyinInitials(name, sizeof name, "abdp", 4, nullptr));
}

TEST(PinyinInitials, LevelTwoTableFromTheSettings) {
  platform::testing::TempDir dir;
  // C: 亍 kept; "a" pairs with 丌's lead byte, so 丌 is not a character of C.
  // Y: 20 characters, only the first 16 held.
  std::string y;
  for (int i = 0; i < 20; ++i) y += "亓";
  // Each character takes two bytes, so this overwrites the last one and leaves 兀 beyond the 16
  // that are held.
  y.replace(y.size() - 2, 2, "兀");  // the 20th
  // The file has to be in place before Init and LoadPinyinLevel2 take the table from the settings.
  platform::testing::TempDir::Write("../cfg/Setting.ini", std::string("[PYLEVEL2]\r\nC=亍a丌\r\nY=") + y + "\r\n");
  ConfigureMgr::Instance()->Init();
  PinyinLevel2 table;
  LoadPinyinLevel2(table);
  EXPECT_TRUE(table.used);
  EXPECT_EQ(table.counts['C' - 'A'], 1);
  EXPECT_EQ(table.counts['Y' - 'A'], 16);
  EXPECT_TRUE(Match("亍", "c", &table));
  // Without the table 亍 has no letter: level-two characters are ordered by radical, not by sound,
  // so code ranges cannot place them.
  EXPECT_FALSE(Match("亍", "c"));
  EXPECT_FALSE(Match("丌", "c", &table));
  EXPECT_TRUE(Match("亓", "y", &table));
  EXPECT_FALSE(Match("兀", "y", &table));

  PinyinLevel2 unused;
  // Text without a GBK character and letters outside 0 to 25 must leave the table marked as not
  // used.
  SetPinyinLevel2Letter(unused, 2, "ab");
  SetPinyinLevel2Letter(unused, 26, "亍");
  SetPinyinLevel2Letter(unused, -1, "亍");
  EXPECT_FALSE(unused.used);
}

TEST(PinyinInitials, PrefixWithoutCase) {
  EXPECT_TRUE(StartsWithNoCase("cu", "CU0805"));
  EXPECT_TRUE(StartsWithNoCase("", "x"));
  EXPECT_FALSE(StartsWithNoCase("cu08", "cu0"));
  char field[4] = {'a', 'b', 'c', 'd'};
  EXPECT_TRUE(FieldStartsWithNoCase("ABCD", 4, field, sizeof field));
  // A fifth character would have to be compared with a byte behind the four-byte field, so the
  // length has to settle it first.
  EXPECT_FALSE(FieldStartsWithNoCase("abcde", 5, field, sizeof field));
  EXPECT_TRUE(FieldEqualsNoCase("abcd", 4, field, sizeof field));
  EXPECT_FALSE(FieldEqualsNoCase("abc", 3, field, sizeof field));
}

}  // namespace
