// The frames of the window bridge: one integer-parameter window message
// each, a 16-bit length (always 28) and then the message number, the
// target window, wParam and lParam, little-endian. The reader holds at most
// one frame; anything else than a whole frame of an allowed message ends
// the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

struct BridgeMessage {
  uint32_t message = 0;
  uint64_t window = 0;  // the handle the outside program was given; 0 from the terminal
  uint64_t wParam = 0;
  int64_t lParam = 0;
  bool operator==(const BridgeMessage &) const = default;
};

constexpr size_t kBridgeBodyBytes = 28;
constexpr size_t kBridgeFrameBytes = 2 + kBridgeBodyBytes;

std::string BridgeFrameBytes(const BridgeMessage &m);

class BridgeReader {
 public:
  explicit BridgeReader(std::initializer_list<uint32_t> allowed) : allowed_(allowed) {}
  // Appends the whole messages in `data` to `out`; false once a frame is
  // bad (a wrong length or a message that is not allowed), for good.
  bool Feed(const uint8_t *data, size_t size, std::vector<BridgeMessage> &out);
  // Part of a frame is held, waiting for the rest.
  bool HoldsPart() const { return have_ > 0; }

 private:
  std::vector<uint32_t> allowed_;
  uint8_t buffer_[kBridgeFrameBytes] = {};
  size_t have_ = 0;
  bool bad_ = false;
};

}  // namespace platform
