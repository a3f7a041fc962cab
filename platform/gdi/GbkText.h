// GBK text split into characters with their code points, for glyphs.
// A byte of 0x81-0xFE followed by another byte is one double-byte
// character; any other byte is one character by itself.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gdi {

struct TextChar {
  uint32_t code;  // Unicode; U+FFFD when the bytes are not GBK
  int offset;     // byte offset in the text
  int length;     // 1 or 2
};

void DecodeGbk(const char *text, int length, std::vector<TextChar> &out);

}  // namespace platform::gdi
