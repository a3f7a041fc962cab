/*
 * Decodes zlib bodies on one stream that is set up once and reset before each body. When the
 * stream cannot be allocated or made ready, Uncompress returns Z_MEM_ERROR, and the next call
 * tries again if only the initialisation failed.
 */
#include "netclient/InflateStream.h"

#include <zlib.h>

#include <new>

InflateStream::InflateStream() {
  stream_ = new (std::nothrow) z_stream{};
  Ready();
}

InflateStream::~InflateStream() {
  if (initialised_) inflateEnd(stream_);
  delete stream_;
}

bool InflateStream::Ready() {
  if (!stream_) return false;
  if (initialised_) return inflateReset(stream_) == Z_OK;
  *stream_ = z_stream{};
  initialised_ = inflateInit(stream_) == Z_OK;
  return initialised_;
}

// uncompress2's own loop, on the kept stream.
int InflateStream::Uncompress(uint8_t *out, unsigned long *outLength, const uint8_t *body, unsigned long length) {
  if (!Ready()) return Z_MEM_ERROR;
  z_stream &s = *stream_;
  // The stream counts room and input in uInt while the lengths are unsigned long, so larger sizes
  // are handed over in portions.
  const uInt most = static_cast<uInt>(-1);
  uLong in = length, left;
  Bytef none[1];  // detects an incomplete stream when there is no room at all
  Bytef *dest = out;
  if (*outLength) {
    left = *outLength;
    *outLength = 0;
  } else {
    left = 1;
    dest = none;
  }
  s.next_in = const_cast<Bytef *>(body);
  s.avail_in = 0;
  s.next_out = dest;
  s.avail_out = 0;
  int err;
  do {
    if (s.avail_out == 0) {
      s.avail_out = left > most ? most : static_cast<uInt>(left);
      left -= s.avail_out;
    }
    if (s.avail_in == 0) {
      s.avail_in = in > most ? most : static_cast<uInt>(in);
      in -= s.avail_in;
    }
    err = inflate(&s, Z_NO_FLUSH);
  } while (err == Z_OK);
  if (dest != none) *outLength = s.total_out;
  else if (s.total_out && err == Z_BUF_ERROR) left = 1;
  if (err == Z_STREAM_END) return Z_OK;
  if (err == Z_NEED_DICT) return Z_DATA_ERROR;
  // Z_BUF_ERROR with room left means that the body ended too early, which is a data error; with no
  // room left it is returned as it is, meaning that the output was too small.
  if (err == Z_BUF_ERROR && left + s.avail_out) return Z_DATA_ERROR;
  return err;
}
