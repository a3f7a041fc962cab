/*
 * Reads and writes store files of equal-sized records without knowing what a record holds. The
 * in-memory and the on-disk reader both ask RecordsHeld how many records to take; the disk reader
 * also separates files a caller may replace from those it must leave alone. Writing builds the
 * whole image in memory and hands it over in one call. The text helpers at the end read, fill and
 * compare record fields.
 */
#include "charts/kline/LineStoreFile.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/FileAside.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"

namespace {

constexpr size_t kHeaderSize = 8;

// How many records the header announces and the size holds; -1 for a header
// that is not this store's.
int64_t RecordsHeld(const char *header, uint64_t fileSize, const char *magic, size_t recordSize) {
  // The size is tested first, so fewer than eight bytes are not compared with the magic.
  if (fileSize < kHeaderSize || std::memcmp(header, magic, 4) != 0) return -1;
  int32_t count = 0;
  std::memcpy(&count, header + 4, sizeof count);
  if (count < 0) return -1;
  // With 368-byte records a 1000-byte file holds (1000 - 8) / 368 = 2 whole ones, so an announced
  // count of 5 is cut to 2.
  const uint64_t present = (fileSize - kHeaderSize) / recordSize;
  return static_cast<int64_t>(static_cast<uint64_t>(count) < present ? static_cast<uint64_t>(count) : present);
}

}  // namespace

StoreFileState ParseStoreFile(std::string_view file, const char *magic, size_t recordSize,
                              std::string_view &records) {
  records = {};
  const int64_t n = RecordsHeld(file.data(), file.size(), magic, recordSize);
  if (n < 0) return StoreFileState::kBad;
  records = file.substr(kHeaderSize, static_cast<size_t>(n) * recordSize);
  return StoreFileState::kRead;
}

StoreFileState ReadStoreFile(const std::string &path, const char *magic, size_t recordSize, std::string &records) {
  records.clear();
  const std::string host = platform::HostPath(path);
  std::error_code ec;
  const auto status = std::filesystem::status(host, ec);
  // Tested before ec, which may be set for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found) return StoreFileState::kMissing;
  if (ec || status.type() != std::filesystem::file_type::regular) return StoreFileState::kUnreadable;

  std::FILE *f = std::fopen(host.c_str(), "rb");
  if (!f) return StoreFileState::kUnreadable;
  struct stat st {};
  char header[kHeaderSize] = {};
  const bool sized = fstat(fileno(f), &st) == 0;
  const size_t got = sized ? std::fread(header, 1, sizeof header, f) : 0;
  const uint64_t size = sized ? static_cast<uint64_t>(st.st_size) : 0;
  const int64_t n = got == sizeof header ? RecordsHeld(header, size, magic, recordSize) : -1;
  // A read error says nothing about the content, so the file stays in place; a short file without
  // an error goes on to be moved aside.
  if (!sized || (n < 0 && std::ferror(f))) {
    std::fclose(f);
    return StoreFileState::kUnreadable;
  }
  if (n < 0) {
    std::fclose(f);
    // If the move fails, the bad file is still there, and kUnreadable keeps the replace functions
    // from writing over it.
    return !MoveFileAside(host, 2).empty() ? StoreFileState::kBad : StoreFileState::kUnreadable;
  }
  records.resize(static_cast<size_t>(n) * recordSize);
  const size_t read = records.empty() ? 0 : std::fread(records.data(), 1, records.size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    records.clear();
    return StoreFileState::kUnreadable;
  }
  // A file that shrank under us: keep the whole records read.
  records.resize(read / recordSize * recordSize);
  return StoreFileState::kRead;
}

std::string StoreFileBytes(const char *magic, size_t recordSize, std::string_view records) {
  std::string out(magic, 4);
  const int32_t count = static_cast<int32_t>(records.size() / recordSize);
  out.append(reinterpret_cast<const char *>(&count), sizeof count);
  out.append(records.substr(0, static_cast<size_t>(count) * recordSize));
  return out;
}

bool WriteStoreFile(const std::string &path, const char *magic, size_t recordSize, std::string_view records) {
  // The header's count is an int32 and could not announce more records than this.
  if (records.size() / recordSize > static_cast<size_t>(INT32_MAX)) return false;
  return platform::WriteFileAtomic(platform::HostPath(path), StoreFileBytes(magic, recordSize, records));
}

std::string_view FieldText(const char *field, size_t size) { return std::string_view(field, strnlen(field, size)); }

void SetFieldText(char *field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size() < size ? text.size() : size);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for most negative values, which bytes above 127 become
  // where char is signed.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
