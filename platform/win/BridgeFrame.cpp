/*
 * Packs window messages into 30-byte frames and rebuilds them from a stream that may be cut
 * anywhere. Feed collects bytes in buffer_, with have_ carrying the count from call to call, and
 * reads the fields at the offsets that BridgeFrameBytes produces, so the two must change together.
 */
#include "platform/win/BridgeFrame.h"

#include <algorithm>

namespace platform {
namespace {

// Low byte first: 28 in two bytes becomes 1C 00.
void Put(std::string &out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t Get(const uint8_t *p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::string BridgeFrameBytes(const BridgeMessage &m) {
  std::string out;
  Put(out, kBridgeBodyBytes, 2);
  Put(out, m.message, 4);
  Put(out, m.window, 8);
  Put(out, m.wParam, 8);
  Put(out, static_cast<uint64_t>(m.lParam), 8);
  return out;
}

bool BridgeReader::Feed(const uint8_t *data, size_t size, std::vector<BridgeMessage> &out) {
  while (!bad_ && size > 0) {
    // Never reaches past the current frame: of 40 bytes, 30 complete one and 10 start the next.
    const size_t take = std::min(size, kBridgeFrameBytes - have_);
    std::copy(data, data + take, buffer_ + have_);
    have_ += take;
    data += take;
    size -= take;
    // The length is checked as soon as it is there, before a body is kept.
    if (have_ >= 2 && Get(buffer_, 2) != kBridgeBodyBytes) bad_ = true;
    if (bad_ || have_ < kBridgeFrameBytes) break;
    BridgeMessage m;
    m.message = static_cast<uint32_t>(Get(buffer_ + 2, 4));
    m.window = Get(buffer_ + 6, 8);
    m.wParam = Get(buffer_ + 14, 8);
    m.lParam = static_cast<int64_t>(Get(buffer_ + 22, 8));
    have_ = 0;
    if (std::find(allowed_.begin(), allowed_.end(), m.message) == allowed_.end()) {
      bad_ = true;
      break;
    }
    out.push_back(m);
  }
  return !bad_;
}

}  // namespace platform
