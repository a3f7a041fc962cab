// The real-time record walker over a decoded frame body: every record it
// hands on lies inside the body, and the records tile it from the start.
#include <cstdint>
#include <cstdlib>

#include "client/netclient/RealDataWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16384) return 0;  // the unpack area
  const int length = static_cast<int>(size);
  const uint8_t *expected = data;
  WalkRecords(data, length, [&](int type, const uint8_t *body, int bytes) {
    if (type < 0 || type > 63 || bytes < 0 || body != expected + 2) std::abort();
    if (body + bytes > data + size) std::abort();
    volatile uint8_t sink = 0;
    for (int i = 0; i < bytes; ++i) sink = sink ^ body[i];  // reads every byte, for the sanitizer
    expected = body + bytes;
  });
  return 0;
}
