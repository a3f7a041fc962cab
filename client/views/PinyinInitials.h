// Matching a typed text against the pinyin initials of a GBK name: each
// letter stands for a Chinese character of that initial (by the GBK level-1
// code ranges, the full-width capital, or the extra characters of the
// level-2 table), "." for any character, other characters for themselves.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kPinyinLevel2PerLetter = 16;

// Extra characters per initial letter A to Z, as two-byte GBK codes
// (lead byte high).
struct PinyinLevel2 {
  uint16_t chars[26][kPinyinLevel2PerLetter] = {};
  uint8_t counts[26] = {};
  bool used = false;
};

// Fills the table from the keys "A" to "Z" of [PYLEVEL2] in "Setting.ini".
void LoadPinyinLevel2(PinyinLevel2 &table);
// One letter's value: pairs of bytes both 160 or more, taken from the start
// two bytes at a time, at most 16; any other pair is skipped.
void SetPinyinLevel2Letter(PinyinLevel2 &table, int letter, const char *value);

bool IsAsciiLetter(char c);
// True when the text is at least as long as the prefix and begins with it,
// without regard to case.
bool StartsWithNoCase(const char *prefix, const char *text);
// The same over a fixed field that need not end in NUL.
bool FieldStartsWithNoCase(const char *prefix, size_t prefixLength, const char *field, size_t fieldSize);
bool FieldEqualsNoCase(const char *text, size_t textLength, const char *field, size_t fieldSize);

// The initial letter index (0 for A) of a level-1 character by its GBK
// code, or -1.
int PinyinInitialOf(uint16_t gbk);

// The name is read up to its NUL or nameSize bytes. A null table means no
// level-2 characters.
bool MatchPinyinInitials(const char *name, size_t nameSize, const char *text, size_t textLength,
                         const PinyinLevel2 *level2);
