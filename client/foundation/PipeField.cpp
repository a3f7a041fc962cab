/*
 * Cuts one field at a time out of a line; a caller walks the line by passing each returned
 * position back in.
 */
#include "foundation/PipeField.h"

#include <cstring>
#include <string_view>

#include "platform/win/GbkText.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

const char *ReadPipeField(const char *text, char *dest, size_t size) {
  if (size > 0) dest[0] = 0;
  if (!text) return text;
  const char *end = std::strchr(text, '|');
  // Without a '|' the result rests on the terminator, where a further call would not advance.
  const char *next = end ? end + 1 : text + std::strlen(text);
  if (!end) end = next;
  const char *first = text;
  while (first < end && IsBlank(*first)) ++first;
  while (end > first && IsBlank(end[-1])) --end;
  if (size > 0) {
    size_t n = static_cast<size_t>(end - first);
    if (n > size - 1) {
      // Cut at a whole character, never between the two bytes of one.
      const std::string_view field(first, n);
      size_t whole = 0;
      while (whole < field.size()) {
        const size_t step = platform::GbkCharLength(field, whole);
        // With size 4 and two double-byte characters, whole reaches 2 and stops, since 2 + 2 > 3.
        if (whole + step > size - 1) break;
        whole += step;
      }
      n = whole;
    }
    std::memcpy(dest, first, n);
    dest[n] = 0;
  }
  return next;
}
