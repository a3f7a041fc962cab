/*
 * Packs statement texts into store images and back, and moves them between the work file and the
 * day files of an investor's folder. Storing runs from a bounded read through compression to an
 * atomic write. Restoring runs the other way and checks the length word against the inflated
 * stream before any text is released. No state is kept between calls, and the result tells the
 * caller a missing day from a damaged one.
 */
#include "tradelists/SettleStore.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "tradelists/StatementText.h"

namespace {

constexpr uint32_t kBlock = 16384;
constexpr int kAsideNames = 100;

// The file's bytes within the bound; false when it cannot be opened or is
// larger.
bool ReadBounded(const char *path, size_t limit, std::string &bytes) {
  bytes.clear();
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= limit;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    size_t at = 0;
    while (at < bytes.size()) {
      const uint32_t want = static_cast<uint32_t>(std::min<size_t>(kBlock, bytes.size() - at));
      const uint32_t got = FileRead(file, bytes.data() + at, 1, want);
      if (got == 0) break;
      at += got;
    }
    bytes.resize(at);
  }
  FileClose(file);
  return ok;
}

bool WriteWhole(const char *path, const std::string &bytes) {
  return platform::WriteFileAtomic(platform::HostPath(path), bytes);
}

}  // namespace

bool ReadStatementFile(const char *path, std::string &bytes) {
  return path && ReadBounded(path, kMaxStatementBytes, bytes);
}

std::string StatementStoreImage(const std::string &statement) {
  if (statement.empty()) return {};
  // compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets
  // packed to the real size, to which the image is cut.
  uLongf packed = compressBound(static_cast<uLong>(statement.size()));
  std::string image(4 + packed, '\0');
  const uint32_t length = static_cast<uint32_t>(statement.size());
  // Lowest byte first: a length of 300 (0x12C) is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) image[i] = static_cast<char>(length >> (8 * i) & 0xFF);
  if (compress2(reinterpret_cast<Bytef *>(image.data() + 4), &packed,
                reinterpret_cast<const Bytef *>(statement.data()), static_cast<uLong>(statement.size()), 1) != Z_OK)
    return {};
  image.resize(4 + packed);
  return image;
}

bool CompressToStatementCache(const char *textPath, const char *cachePath) {
  std::string statement;
  if (!ReadStatementFile(textPath, statement)) return false;
  const std::string image = StatementStoreImage(statement);
  // An empty image is right only for an empty statement. Otherwise packing failed, and leaving
  // here keeps a store file already there.
  if (!statement.empty() && image.empty()) return false;
  return WriteWhole(cachePath, image);
}

bool ExpandStatementImage(const std::string &image, std::string &statement) {
  statement.clear();
  if (image.empty()) return true;
  if (image.size() < 4) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<uint8_t>(image[i])) << (8 * i);
  // Zero is refused because an empty statement has no length word at all. The upper bound is
  // tested before the buffer is allocated, so a damaged word cannot ask for gigabytes.
  if (length == 0 || length > kMaxStatementBytes) return false;
  std::string out(length, '\0');
  uLongf outLength = length;
  uLong inLength = static_cast<uLong>(image.size() - 4);
  const int rc = uncompress2(reinterpret_cast<Bytef *>(out.data()), &outLength,
                             reinterpret_cast<const Bytef *>(image.data() + 4), &inLength);
  // The whole stream, and exactly the stored length: a file cut short or
  // with bytes after its stream is as damaged as one that does not inflate.
  if (rc != Z_OK || outLength != length || inLength != image.size() - 4) return false;
  statement = std::move(out);
  return true;
}

StoreRead ExpandStatementCache(const char *cachePath, const char *textPath) {
  std::string image;
  if (!ReadBounded(cachePath, kMaxStatementBytes + 4 + kMaxStatementBytes / 1000 + 64, image)) {
    // ReadBounded fails alike for a file that cannot be opened and one over the limit; opening it
    // again tells the two apart.
    if (!StoreFileExists(cachePath)) return StoreRead::kMissing;
    WriteWhole(textPath, {});
    return StoreRead::kDamaged;  // there, but too large to be one of ours
  }
  std::string statement;
  const bool whole = ExpandStatementImage(image, statement);
  WriteWhole(textPath, statement);
  return whole ? StoreRead::kRestored : StoreRead::kDamaged;
}

std::string SetAsideStoreFile(const char *cachePath) {
  for (int n = 1; n <= kAsideNames; ++n) {
    std::string aside = std::string(cachePath) + ".bad";
    if (n > 1) aside += std::to_string(n);
    if (MoveFileA(cachePath, aside.c_str())) return aside;
    // A name still free after a failed move means the name was not the obstacle, so trying further
    // names would not help.
    if (FileAccess(aside.c_str(), 0) != 0) return {};  // it failed for another reason
  }
  return {};
}

bool SettleFolder(const char *investor, std::string &folder) {
  if (!investor || !IsPlainFileName(investor)) return false;
  folder = std::string(UserPath) + investor + "\\settle\\";
  return true;
}

bool SettleStorePath(const char *investor, const char *date, std::string &path) {
  std::string folder;
  if (!SettleFolder(investor, folder) || !date || !IsPlainFileName(date)) return false;
  path = folder + date;
  return true;
}

bool StoreFileExists(const char *path) {
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  FileClose(file);
  return true;
}
