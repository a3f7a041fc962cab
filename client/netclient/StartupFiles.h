// Whole files for the start-up transfers, and the rule every name a server
// hands us for a local file must keep.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/FileUtil.h"
#include "netclient/InfoFrameHeader.h"

class ESock;

// Reads a whole file into a MemAlloc buffer: when there is none, or `size`
// is smaller than the file, the old buffer is freed and one of the file's
// size allocated. `size` becomes the file's size. False for a missing or
// empty file, a failed allocation or a short read.
bool ReadWholeFile(const char *path, uint8_t *&buffer, uint32_t &size);

// Replaces the file with the data: written beside it and renamed over it,
// so that a reader sees the old file or the whole new one. False when the
// data could not be written.
bool WriteWholeFile(const char *path, const void *data, uint32_t length);


// The time one blocking start-up transfer may take, whole, in milliseconds.
extern uint32_t StartupTransferLimitMs;
// What an answer may hold when its format gives no tighter bound: 255
// frames (the count is 8 bits) of the largest decoded body.
constexpr size_t kAnyAnswerBytes = 255 * static_cast<size_t>(kUnpackAreaSize);
// The largest configuration file a download takes: far above any the
// start-up fetches, far below what fills a disk.
constexpr uint32_t kMaxConfigFileBytes = 32u << 20;

// The bounds of the answers of one blocking transfer, so that a server
// cannot make it run without end: within an answer the frames rise in
// number (so it ends after at most 255) and the bytes stay within what the
// answer's format allows; the whole transfer ends within the time limit,
// and each blocking read on the socket waits only for the time left.
class CAnswerBounds {
 public:
  CAnswerBounds(ESock &socket, size_t maxBytes);
  // The socket's reads wait without limit again.
  ~CAnswerBounds();
  CAnswerBounds(const CAnswerBounds &) = delete;
  CAnswerBounds &operator=(const CAnswerBounds &) = delete;

  // Before a read: false when the time is up, else the read waits no longer
  // than the time left.
  bool BeforeRead();
  // Counts a frame just read; false when it breaks a bound. After an
  // answer's last frame the next frame begins a new answer.
  bool Take(const InfoFrameHeader &header, int bodyLength);
  // The byte bound of the answers from now on, once a head has told more.
  void SetMaxBytes(size_t maxBytes) { maxBytes_ = maxBytes; }

 private:
  ESock &socket_;
  size_t maxBytes_;
  uint32_t start_;
  size_t bytes_ = 0;
  int lastIndex_ = -1;  // -1 before an answer's first frame
  bool timed_ = false;  // a receive time-out was set
};
