// The window bridge's frame reader over any bytes, fed in pieces whose
// sizes the input's first byte picks: every message it gives is an allowed
// one, and once it refuses it refuses for good.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win/BridgeFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const size_t step = data[0] % 40 + 1;
  ++data;
  --size;
  platform::BridgeReader reader{2128, 1538};
  std::vector<platform::BridgeMessage> out;
  bool ok = true;
  for (size_t at = 0; at < size; at += step) {
    const size_t n = size - at < step ? size - at : step;
    const bool now = reader.Feed(data + at, n, out);
    if (!ok && now) abort();
    ok = now;
  }
  if (out.size() > size / platform::kBridgeFrameBytes) abort();
  for (const platform::BridgeMessage &m : out)
    if (m.message != 2128 && m.message != 1538) abort();
  return 0;
}
