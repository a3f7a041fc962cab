/*
 * Trims, compares and case-folds GBK text byte by byte without a locale. Comparing and folding
 * step by GbkCharLength, so a trail byte that looks like a letter is left alone.
 */
#include "platform/win/GbkText.h"

namespace platform {
namespace {

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::string_view TrimIniBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsIniBlank(text[begin])) ++begin;
  while (end > begin && IsIniBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The pair 0x81 0x41 differs from 0x81 0x61, although the second bytes read as 'A' and 'a'.
bool EqualNoCaseGbk(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  while (i < a.size()) {
    size_t n = GbkCharLength(a, i);
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string FoldCaseGbk(std::string_view text) {
  std::string out(text);
  size_t i = 0;
  while (i < out.size()) {
    size_t n = GbkCharLength(out, i);
    if (n == 1) out[i] = LowerAscii(out[i]);
    i += n;
  }
  return out;
}

}  // namespace platform
