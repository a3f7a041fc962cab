// Any byte stream to the information link's frame reader, arriving in
// pieces of any size as receives would give them: every frame it hands on
// lies inside the buffers, the buffer count stays within the receive
// buffer, and a full buffer without a frame ends the stream as it ends the
// connection.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "netclient/InfoFrameReader.h"
#include "netclient/LCompressLite.h"

namespace {

class Sink : public InfoFrameSink {
 public:
  int DispatchInfoReply(const uint8_t *body, int length) override {
    if (length < 0 || length > kUnpackAreaSize) abort();
    unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum += body[i];  // every byte must be readable
    checksum += sum;
    // Now and then the reply handler asks for the connection to close.
    return length == 13 && sum % 7 == 0 ? -1 : 0;
  }
  void Trace(const char *) override {}
  unsigned checksum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = 1 + data[0] % 64 * 97;  // 1 to 6112 bytes a receive
  static LCompressLite *decoder = new LCompressLite;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReceiveBufferSize]);
  std::unique_ptr<uint8_t[]> unpack(new uint8_t[kUnpackAreaSize]);
  InfoFrameHeader header{};
  int32_t pending = 0, count = 0;
  InfoFrameCursor cursor{header, pending, buffer.get(), count, decoder, unpack.get()};
  Sink sink;
  for (size_t at = 1; at < size;) {
    if (count >= kReceiveBufferSize) return 0;  // full and no frame: the connection closes
    const size_t room = static_cast<size_t>(kReceiveBufferSize - count);
    const size_t n = std::min({piece, room, size - at});
    std::memcpy(buffer.get() + count, data + at, n);
    count += static_cast<int32_t>(n);
    at += n;
    if (!AnalyzeInfoHead(cursor, sink)) return 0;
    if (count < 0 || count > kReceiveBufferSize) abort();
    // Nothing complete is left behind: a pending body is still short, and
    // without one fewer than a header's bytes remain.
    if (pending ? !IsValidInfoHeader(header) || count >= header.length : count >= kFrameHeaderSize) abort();
  }
  return 0;
}
