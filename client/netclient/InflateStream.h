// zlib bodies of the real-time link. One inflate stream lives as long as
// its client and is reset for every body, so that the stream's state and
// its window are allocated once instead of once per frame (as zlib's
// uncompress does); the results are uncompress's, byte for byte.
#pragma once

#include <cstdint>

struct z_stream_s;

class InflateStream {
 public:
  InflateStream();
  ~InflateStream();
  InflateStream(const InflateStream &) = delete;
  InflateStream &operator=(const InflateStream &) = delete;

  // As uncompress: Z_OK with the decoded length in `*outLength`, or the
  // error uncompress gives for the same body and room.
  int Uncompress(uint8_t *out, unsigned long *outLength, const uint8_t *body, unsigned long length);

 private:
  // Ready for a body; inits the stream at first use (or after a failed init).
  bool Ready();

  z_stream_s *stream_ = nullptr;
  bool initialised_ = false;
};
