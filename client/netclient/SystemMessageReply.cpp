#include "netclient/SystemMessageReply.h"

#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

namespace {

constexpr int kHead = 12;

uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The id of the last whole record held, or false when the file holds none
// or a broken tail.
bool LastHeldId(const char *path, uint32_t *id) {
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  bool ok = size > 0 && size % kSystemMessageBytes == 0;
  uint8_t raw[4];
  ok = ok && FileSeek(file, size - kSystemMessageBytes, FILE_BEGIN) >= 0 && FileRead(file, raw, 1, 4) == 4;
  FileClose(file);
  if (ok) *id = U32(raw);
  return ok;
}

// Replaces the file with the bytes: written to a file of our own made anew
// (never one that was there, nor where a link points), then moved over.
bool ReplaceFile(const char *path, const uint8_t *bytes, uint32_t n) {
  const std::string part = std::string(path) + ".new";
  DeleteFileA(part.c_str());
  HANDLE file = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes, n, &written, nullptr) && written == n;
  CloseHandle(file);
  if (!ok || !MoveFileExA(part.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(part.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool StoreSystemMessages(const uint8_t *body, int length) {
  if (length < kHead) return false;
  const uint16_t mode = static_cast<uint16_t>(body[0] | body[1] << 8);
  const uint32_t count = U32(body + 8);
  const int64_t rest = length - kHead;
  if (count == 0 || rest != static_cast<int64_t>(count) * kSystemMessageBytes) return false;
  const uint8_t *records = body + kHead;
  if (mode == 1) return ReplaceFile(".\\SYSMSG.TMP", records, static_cast<uint32_t>(rest));
  if (mode != 2 && mode != 3) return false;
  uint32_t skip = 0, lastId = 0;
  if (LastHeldId(".\\RTMSG.TMP", &lastId))
    while (skip < count && U32(records + skip * kSystemMessageBytes) <= lastId) ++skip;
  if (skip == count) return false;
  return ReplaceFile(".\\RTMSG.TMP", records + skip * kSystemMessageBytes, (count - skip) * kSystemMessageBytes);
}
