// Text comparisons of codes, keys and folder names. Letter case is folded
// for ASCII letters only, so that GBK bytes never compare as letters of
// another case.
#pragma once

#include <cstddef>

inline char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool SameTextNoCase(const char *a, const char *b) {
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    if (*a == '\0') return true;
  }
}

// Ends a fixed text field at its last byte when the bytes carry no terminator.
template <size_t N>
inline void TerminateField(char (&field)[N]) {
  field[N - 1] = '\0';
}
