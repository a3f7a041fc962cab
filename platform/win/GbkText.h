// Byte rules for GBK text in the INI files and the settings lists: a lead
// byte (0x81-0xFE) and its trail byte form one character, which is never a
// blank, never case-folded and never split, even when the trail byte looks
// like an ASCII letter, '[' or '\'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Bytes of the character that starts at `pos` (1 or 2).
inline size_t GbkCharLength(std::string_view text, size_t pos) {
  if (pos + 1 < text.size() && IsGbkLead(static_cast<unsigned char>(text[pos])) &&
      IsGbkTrail(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

// Blanks of the INI format: space and tab only.
inline bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimIniBlanks(std::string_view text);

// ASCII letters compare without case; double-byte characters exactly.
bool EqualNoCaseGbk(std::string_view a, std::string_view b);
// The form under which EqualNoCaseGbk texts are equal (ASCII lower case).
std::string FoldCaseGbk(std::string_view text);

}  // namespace platform
