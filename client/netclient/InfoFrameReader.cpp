/*
 * Cuts complete frames out of the receive buffer and gives each body to the sink, decoding
 * compressed ones first. AnalyzeInfoHead deals with the front of the buffer, and AnalyzeInfoBody
 * goes on through the frames behind it. Between calls, headerPending tells whether the buffer
 * starts with a header or with the body of the header already saved in the cursor.
 */
#include "netclient/InfoFrameReader.h"

#include <cstring>

#include "netclient/LCompressLite.h"

bool AnalyzeInfoHead(InfoFrameCursor &c, InfoFrameSink &sink) {
  if (c.headerPending) {
    if (c.count < c.header.length) return true;
    const int used = AnalyzeInfoBody(c, sink, c.buffer, c.count);
    // On -1 the buffer is left alone, since a handler may have reset it.
    if (used < 0 || used > c.count) return false;
    std::memmove(c.buffer, c.buffer + used, c.count - used);
    c.count -= used;
    return true;
  }
  if (c.count < kFrameHeaderSize) return true;
  std::memcpy(&c.header, c.buffer, kFrameHeaderSize);
  if (!IsValidInfoHeader(c.header)) {
    sink.Trace("收到错误的包头 (AnalyzeInfoHead)");
    return false;
  }
  const int after = c.count - kFrameHeaderSize;
  if (after < c.header.length) {
    // The header leaves the buffer; its body waits at the front.
    std::memmove(c.buffer, c.buffer + kFrameHeaderSize, after);
    // With 70 bytes received and a body length of 100, the count becomes 60 and the body is
    // handled once it reaches 100.
    c.count = after;
    c.headerPending = 1;
    return true;
  }
  const int used = AnalyzeInfoBody(c, sink, c.buffer + kFrameHeaderSize, after);
  if (used < 0 || used > after) return false;
  std::memmove(c.buffer, c.buffer + kFrameHeaderSize + used, after - used);
  c.count = after - used;
  return true;
}

int AnalyzeInfoBody(InfoFrameCursor &c, InfoFrameSink &sink, uint8_t *bytes, int count) {
  // A handler that closes the link resets the buffer and its count: the
  // loop must stop there, before it reads or moves anything more.
  const bool open = sink.LinkOpen();
  int used = 0;
  for (;;) {
    const uint8_t *body = bytes + used;
    const int length = c.header.length;
    int result;
    if (c.header.flags & kFrameCompressed) {
      int32_t decoded = 0;
      if (!c.decoder || c.decoder->Decode(body, length, c.unpack, kUnpackAreaSize, &decoded) != 0) {
        sink.Trace("解压失败1 (AnalyzeInfoBody)");
        return -1;
      }
      result = sink.DispatchInfoReply(c.unpack, decoded);
    } else {
      result = sink.DispatchInfoReply(body, length);
    }
    // A link that was not open on entry does not count as closed by a handler.
    if (result < 0 || (open && !sink.LinkOpen())) return -1;
    used += length;
    if (count - used < kFrameHeaderSize) {
      c.headerPending = 0;
      return used;
    }
    std::memcpy(&c.header, bytes + used, kFrameHeaderSize);
    if (!IsValidInfoHeader(c.header)) {
      sink.Trace("收到错误的包头 (AnalyzeInfoBody)");
      return -1;
    }
    used += kFrameHeaderSize;
    if (count - used < c.header.length) {
      c.headerPending = 1;
      // The header is included in the bytes used, so the caller's move puts the partial body at
      // the front. With 130 bytes, a first body of 100 and a next one of 50, 110 are used and 20
      // stay.
      return used;
    }
  }
}
