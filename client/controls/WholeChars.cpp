/*
 * Steps through the text by whole characters and stops before one that would not fit.
 */
#include "controls/WholeChars.h"

#include <cstring>

namespace vexon::controls {

size_t FittingBytes(const char *text, size_t room) {
  size_t i = 0;
  while (i < room && text[i]) {
    // With room for 4 bytes, "a" and two double-byte characters keep 3.
    const size_t step = static_cast<unsigned char>(text[i]) >= 0x81 && text[i + 1] ? 2 : 1;
    if (i + step > room) break;
    i += step;
  }
  return i;
}

size_t CopyWholeChars(char *dest, size_t size, const char *text) {
  if (!dest || size == 0) return 0;
  const size_t kept = text ? FittingBytes(text, size - 1) : 0;
  if (kept) std::memcpy(dest, text, kept);
  dest[kept] = 0;
  return kept;
}

}  // namespace vexon::controls
