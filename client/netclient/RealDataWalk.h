// The record stream of a real-time frame body: each record a 16-bit prefix
// (type in the low 6 bits, body length in the high 10) and its body.
#pragma once

#include <cstdint>

// Calls handler(type, body, length) for every record in order. A record
// whose body runs past the end of the stream ends the walk: its bytes are
// not the server's record.
template <typename Handler>
void WalkRecords(const uint8_t *stream, int length, Handler &&handler) {
  int at = 0;
  while (length - at >= 2) {
    const uint16_t prefix = static_cast<uint16_t>(stream[at] | stream[at + 1] << 8);
    const int size = prefix >> 6;
    if (size > length - at - 2) return;
    handler(prefix & 0x3F, stream + at + 2, size);
    at += 2 + size;
  }
}
