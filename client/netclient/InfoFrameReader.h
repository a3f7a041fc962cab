// Cutting the information link's byte stream into frames, apart from the
// socket: the receive buffer, the current header and the pending flag
// belong to the client; each body (decoded when compressed) goes to the
// sink. Frames are not joined: a message of several frames reaches the sink
// frame by frame, with the current header telling which.
#pragma once

#include <cstdint>

#include "netclient/InfoFrameHeader.h"

class LCompressLite;

class InfoFrameSink {
 public:
  virtual ~InfoFrameSink() = default;
  // 0, or -1 to close the connection.
  virtual int DispatchInfoReply(const uint8_t *body, int length) = 0;
  virtual void Trace(const char *cause) = 0;
  // Whether the link is open. When a handler closed it, its buffer and
  // counts were reset under the reader, which must then stop at once.
  virtual bool LinkOpen() const { return true; }
};

struct InfoFrameCursor {
  InfoFrameHeader &header;
  int32_t &headerPending;
  uint8_t *buffer;  // kReceiveBufferSize bytes
  int32_t &count;   // bytes in the buffer
  LCompressLite *decoder;
  uint8_t *unpack;  // kUnpackAreaSize bytes
};

// Consumes every complete frame in the buffer and moves the rest to its
// front; false when the stream is broken or a handler closed the link.
bool AnalyzeInfoHead(InfoFrameCursor &cursor, InfoFrameSink &sink);
// Handles the current frame's body at `bytes` and every complete frame
// behind it; the bytes consumed, or -1 (broken, or closed by a handler).
int AnalyzeInfoBody(InfoFrameCursor &cursor, InfoFrameSink &sink, uint8_t *bytes, int count);
