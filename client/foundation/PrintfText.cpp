/*
 * Formats into a stack buffer and makes a second pass only for text that does not fit it.
 */
#include "foundation/PrintfText.h"

#include <cstdarg>
#include <cstdio>

std::string PrintfText(const char *format, ...) {
  char line[512];
  va_list args, again;
  va_start(args, format);
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string text;
  if (n >= 0 && static_cast<size_t>(n) < sizeof line) {
    text.assign(line, static_cast<size_t>(n));
  } else if (n >= 0) {
    text.resize(static_cast<size_t>(n));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}
