/*
 * Matches typed text against the pinyin initials of GBK names. MatchPinyinInitials turns a name
 * into cells, one per character, and slides the text over them, asking PinyinInitialOf and the
 * level-2 table about Chinese cells. LoadPinyinLevel2 has to fill that table beforehand for its
 * extra characters to count. The other comparisons are plain ASCII prefix and equality tests that
 * ignore case.
 */
#include "views/PinyinInitials.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"

namespace {

// The first level-1 character of each initial A to Z, then the end of
// level 1. I, U and V have no characters: their ranges are empty.
constexpr uint16_t kBoundaries[27] = {
    0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE, 0xBBF7, 0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3,
    0xC5B6, 0xC5BE, 0xC6DA, 0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCDDA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1, 0xD7F9,
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr int kMaxCells = 64;

}  // namespace

void SetPinyinLevel2Letter(PinyinLevel2 &table, int letter, const char *value) {
  if (letter < 0 || letter >= 26 || !value) return;
  size_t length = strnlen(value, 512);
  // The i + 1 test leaves out an odd last byte, and the count test keeps the write inside the
  // letter's row.
  for (size_t i = 0; i + 1 < length && table.counts[letter] < kPinyinLevel2PerLetter; i += 2) {
    auto lead = static_cast<uint8_t>(value[i]);
    auto trail = static_cast<uint8_t>(value[i + 1]);
    if (lead < 160 || trail < 160) continue;
    table.chars[letter][table.counts[letter]++] = static_cast<uint16_t>(lead << 8 | trail);
    table.used = true;
  }
}

void LoadPinyinLevel2(PinyinLevel2 &table) {
  // Starts from an empty table because SetPinyinLevel2Letter appends; a second load would
  // otherwise add the same characters again.
  table = PinyinLevel2{};
  for (int letter = 0; letter < 26; ++letter) {
    char key[4];
    std::snprintf(key, sizeof key, "%c", 'A' + letter);
    std::string value = ConfigureMgr::Instance()->ReadString(0, "PYLEVEL2", key, "");
    if (value.size() > 512) value.resize(512);
    SetPinyinLevel2Letter(table, letter, value.c_str());
  }
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithNoCase(const char *prefix, const char *text) {
  if (!prefix || !text) return false;
  for (; *prefix; ++prefix, ++text) {
    if (!*text || Upper(*prefix) != Upper(*text)) return false;
  }
  return true;
}

bool FieldStartsWithNoCase(const char *prefix, size_t prefixLength, const char *field, size_t fieldSize) {
  // Comes first so that field[i] stays within the field, which may have no NUL to stop at.
  if (prefixLength > fieldSize) return false;
  for (size_t i = 0; i < prefixLength; ++i) {
    if (!field[i] || Upper(prefix[i]) != Upper(field[i])) return false;
  }
  return true;
}

// The size test must stand before the NUL test: with equal lengths field[textLength] already lies
// past the field.
bool FieldEqualsNoCase(const char *text, size_t textLength, const char *field, size_t fieldSize) {
  return FieldStartsWithNoCase(text, textLength, field, fieldSize) &&
         (textLength == fieldSize || field[textLength] == '\0');
}

int PinyinInitialOf(uint16_t gbk) {
  if (gbk < kBoundaries[0] || gbk >= kBoundaries[26]) return -1;
  for (int letter = 25; letter >= 0; --letter) {
    if (gbk >= kBoundaries[letter]) return gbk < kBoundaries[letter + 1] ? letter : -1;
  }
  return -1;
}

bool MatchPinyinInitials(const char *name, size_t nameSize, const char *text, size_t textLength,
                         const PinyinLevel2 *level2) {
  if (!name || !text || textLength == 0 || nameSize == 0 || !name[0]) return false;
  bool hasLetter = false;
  for (size_t i = 0; i < textLength; ++i) {
    if (static_cast<uint8_t>(text[i]) >= 128) return false;
    if (IsAsciiLetter(text[i])) hasLetter = true;
  }
  // Digits or dots alone are not taken as initials and never match.
  if (!hasLetter) return false;

  // A cell: a GBK character as lead << 8 | trail, else one ASCII byte.
  uint16_t cells[kMaxCells];
  size_t cellCount = 0;
  // Bytes that are neither part of a pair nor a letter or digit get no cell, so a name with a
  // space inside matches as if it were closed up.
  for (size_t i = 0; i < nameSize && name[i] && cellCount < kMaxCells; ++i) {
    auto byte = static_cast<uint8_t>(name[i]);
    if (byte >= 160) {
      if (i + 1 >= nameSize || !name[i + 1]) break;  // a lead byte cut off by the field
      cells[cellCount++] = static_cast<uint16_t>(byte << 8 | static_cast<uint8_t>(name[i + 1]));
      ++i;
    } else if (IsAsciiLetter(static_cast<char>(byte))) {
      cells[cellCount++] = static_cast<uint8_t>(Upper(static_cast<char>(byte)));
    } else if (byte >= '0' && byte <= '9') {
      cells[cellCount++] = byte;
    }
  }
  if (cellCount < textLength) return false;
  bool useLevel2 = level2 && level2->used;

  // Every start is tried, so the text may match inside the name: with cells 0xB0A1, 0xB2C1, 0xB0C5
  // (A, C, B) the text "cb" matches at k = 1.
  for (size_t k = 0; k + textLength <= cellCount; ++k) {
    size_t j = 0;
    for (; j < textLength; ++j) {
      char c = text[j];
      uint16_t cell = cells[k + j];
      if (c == '.') continue;
      bool chinese = cell >= 0x100;
      if (IsAsciiLetter(c) && chinese) {
        int letter = Upper(c) - 'A';
        if (PinyinInitialOf(cell) == letter) continue;
        // The full-width capitals run on from 0xA3C1 for A, so C is 0xA3C3.
        if (cell == (0xA3C1 + letter)) continue;
        bool found = false;
        if (useLevel2) {
          for (int n = 0; n < level2->counts[letter] && n < kPinyinLevel2PerLetter; ++n) {
            if (level2->chars[letter][n] == cell) {
              found = true;
              break;
            }
          }
        }
        if (found) continue;
        break;
      }
      // A digit never meets a Chinese cell: the lead byte is 160 or more, the text byte below 128.
      uint8_t first = chinese ? static_cast<uint8_t>(cell >> 8) : static_cast<uint8_t>(cell);
      if (static_cast<uint8_t>(Upper(c)) != first) break;
    }
    if (j == textLength) return true;
  }
  return false;
}
