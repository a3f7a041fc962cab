/*
 * Checks the shape of one reply frame and passes its records on to a file: mode 1 sends them whole
 * to the start-up messages, modes 2 and 3 send those newer than the last one held to the pushed
 * messages. LastHeldId supplies that mark from the final record of the pushed file.
 */
#include "netclient/SystemMessageReply.h"

#include <cstring>

#include "foundation/FileUtil.h"
#include "netclient/InfoReplyFiles.h"
#include "platform/win/WinFile.h"

namespace {

constexpr int kHead = 12;

uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The id of the last whole record held, or false when the file holds none
// or a broken tail.
bool LastHeldId(const char *path, uint32_t *id) {
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  // A size that is no multiple of 234 means a cut record, so no id is taken; 468 bytes seek to
  // 234.
  bool ok = size > 0 && size % kSystemMessageBytes == 0;
  uint8_t raw[4];
  ok = ok && FileSeek(file, size - kSystemMessageBytes, FILE_BEGIN) >= 0 && FileRead(file, raw, 1, 4) == 4;
  FileClose(file);
  if (ok) *id = U32(raw);
  return ok;
}

}  // namespace

bool StoreSystemMessages(const uint8_t *body, int length) {
  if (length < kHead) return false;
  const uint16_t mode = static_cast<uint16_t>(body[0] | body[1] << 8);
  const uint32_t count = U32(body + 8);
  const int64_t rest = length - kHead;
  if (count == 0 || rest != static_cast<int64_t>(count) * kSystemMessageBytes) return false;
  const uint8_t *records = body + kHead;
  if (mode == 1) return ReplaceFileWith(".\\SYSMSG.TMP", records, static_cast<uint32_t>(rest));
  if (mode != 2 && mode != 3) return false;
  // The skip stops at the first newer id, so records must come in ascending order.
  uint32_t skip = 0, lastId = 0;
  if (LastHeldId(".\\RTMSG.TMP", &lastId))
    while (skip < count && U32(records + skip * kSystemMessageBytes) <= lastId) ++skip;
  if (skip == count) return false;
  return ReplaceFileWith(".\\RTMSG.TMP", records + skip * kSystemMessageBytes, (count - skip) * kSystemMessageBytes);
}
