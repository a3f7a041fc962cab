// Cutting GBK text to a fixed buffer without splitting a double-byte
// character, as the tool tip and the menu bar keep their texts.
#pragma once

#include <cstddef>

namespace vexon::controls {

// The number of bytes of `text` that fit in `room` without splitting a
// double-byte character.
size_t FittingBytes(const char *text, size_t room);

// Copies as much of `text` (null: empty) as fits in `size` bytes with its
// terminator, cut at a whole character; returns the bytes kept.
size_t CopyWholeChars(char *dest, size_t size, const char *text);

}  // namespace vexon::controls
