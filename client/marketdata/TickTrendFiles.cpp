// The day's tick files and the minute-trend file of an instrument.
#include <cstdio>
#include <cstring>

#include "foundation/FileUtil.h"
#include "marketdata/DataRoot.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinFile.h"

namespace {

// What differs between the kinds of cache file. DropStale, CountRecords and ReadRecords take one
// of these, so the three kinds share one code path. Both sizes must match the file layout: the
// head size places the first record, and the record size divides the rest.
struct CacheFile {
  const char *folder;
  const char *suffix;
  int headSize;
  int recordSize;
};

constexpr CacheFile kTicks{"tick", ".tk1", sizeof(TICKHEAD), sizeof(TICKREC)};
constexpr CacheFile kLatestTicks{"tick", ".nt2", sizeof(TICKHEAD), sizeof(TICKREC)};
constexpr CacheFile kTrend{"trend", ".tr4", sizeof(TRENDHEAD), sizeof(TRENDDATA)};

}  // namespace

// Reads up to `size` bytes or the first zero byte, so a field filled to its end needs no
// terminator. Refusing every dot rules out ".." as well as a code that brings its own suffix.
bool IsFileSafeCode(const char *code, size_t size) {
  if (size == 0 || !*code) return false;
  for (size_t i = 0; i < size && code[i]; ++i) {
    const char c = code[i];
    // The cast keeps bytes of 128 and above, as in GBK text, from counting as negative and so as
    // control characters.
    if (c == '\\' || c == '/' || c == ':' || c == '.' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool TMarketData::MakeStockFilePath(char *out, size_t size, const char *folder, const char *code,
                                    const char *suffix) const {
  if (size == 0) return false;
  out[0] = '\0';
  // The code comes from the name table: it names a file in the folder or none.
  if (!code || !IsFileSafeCode(code, std::strlen(code))) return false;
  const int n = std::snprintf(out, size, "%sdata\\%s\\%s\\%s%s", kDataRoot, info.folder, folder, code, suffix);
  // snprintf returns the length the whole path needs, so n >= size means it was cut. The cut path
  // is emptied, as it could name a different file.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

int TMarketData::DayRecordCount(int index) const { return ClassMinutesPerDay(GetClassIndex(index)) + 1; }

namespace {

// PathOf reads stockInfo[index] unchecked, so this test has to come before any call that builds a
// path.
bool HasStock(const TMarketData &m, int index) { return m.stockInfo && index >= 0 && index < m.loadedCount; }

// The copy has one byte more than the code field and starts zeroed, which terminates a code that
// fills the whole field.
bool PathOf(const TMarketData &m, int index, const CacheFile &kind, char (&path)[MAX_PATH]) {
  char code[sizeof m.stockInfo[index].code + 1] = {};
  std::memcpy(code, m.stockInfo[index].code, sizeof m.stockInfo[index].code);
  return m.MakeStockFilePath(path, sizeof(path), kind.folder, code, kind.suffix);
}

// Every cache file begins with the market's date-time when it was begun.
void DropStale(const TMarketData &m, int index, const CacheFile &kind) {
  if (!HasStock(m, index)) return;
  char path[MAX_PATH];
  if (!PathOf(m, index, kind, path)) return;
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return;
  FILEDATETIME begun;
  bool read = FileRead(file, &begun, sizeof(begun), 1) == sizeof(begun);
  FileClose(file);
  // A file too short to hold the time is left in place.
  if (!read) return;
  CDateTime t = FromFileDateTime(begun);
  // A head whose time of day is none is damaged: the file goes too. A
  // market whose session runs past midnight writes its night hours 24-47.
  const bool damaged = t.hour < 0 || t.hour > (m.CrossesMidnight() ? 47 : 23) || t.minute < 0 || t.minute > 59;
  // With an opening time of 540 (09:00), a file begun at 08:50 gives 530 and is stale while the
  // market is open or its state unset. Once the market is closed the same file is kept, provided
  // its day is the market's.
  bool stale = damaged || !t.IsSameDay(m.marketTime) || (m.IsNotClosed() && t.hour * 60 + t.minute < m.info.openTime);
  if (stale) DeleteFileA(path);
}

// The division drops an incomplete last record: a 16-byte head and 32-byte records would make 100
// bytes count as (100 - 16) / 32 = 2. A file shorter than its head comes out as 0.
int CountRecords(const TMarketData &m, int index, const CacheFile &kind) {
  char path[MAX_PATH];
  if (!PathOf(m, index, kind, path)) return 0;
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return 0;
  int64_t size = FileSize(file);
  FileClose(file);
  int64_t n = (size - kind.headSize) / kind.recordSize;
  return n > 0 ? static_cast<int>(n) : 0;
}

// Reads min(count, held) records after the head; count becomes what was read.
bool ReadRecords(const TMarketData &m, int index, const CacheFile &kind, void *buffer, int &count, void *head) {
  int wanted = count;
  // Cleared before anything can fail, so each early return reports no records.
  count = 0;
  char path[MAX_PATH];
  if (!PathOf(m, index, kind, path)) return false;
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  int64_t size = FileSize(file);
  // True is returned for any file that opens. One shorter than its head leaves count at 0 and
  // `head` unwritten, so callers must look at count too.
  if (size > kind.headSize - 1) {
    int64_t held = (size - kind.headSize) / kind.recordSize;
    int n = wanted < held ? wanted : static_cast<int>(held);
    if (n < 0) n = 0;
    if (head) {
      FileSeek(file, 0, FILE_BEGIN);
      // A head read only in part is zeroed, so the caller gets no mixture of file bytes and old
      // contents.
      if (FileRead(file, head, static_cast<uint32_t>(kind.headSize), 1) != static_cast<uint32_t>(kind.headSize))
        std::memset(head, 0, static_cast<size_t>(kind.headSize));
    }
    // Without a buffer nothing is read, and count becomes the smaller of the number wanted and the
    // number held.
    if (buffer && n > 0) {
      FileSeek(file, kind.headSize, FILE_BEGIN);
      uint32_t bytes = FileRead(file, buffer, static_cast<uint32_t>(kind.recordSize), static_cast<uint32_t>(n));
      // After a short read only whole records count.
      n = static_cast<int>(bytes / static_cast<uint32_t>(kind.recordSize));
    }
    count = n;
  }
  FileClose(file);
  return true;
}

}  // namespace

void TMarketData::DropStaleTicks(int index) { DropStale(*this, index, kTicks); }
void TMarketData::DropStaleLatestTicks(int index) { DropStale(*this, index, kLatestTicks); }
void TMarketData::DropStaleTrend(int index) { DropStale(*this, index, kTrend); }

// The stale file has to go first, or its old records would be counted.
int TMarketData::CountTicks(int index) {
  if (!HasStock(*this, index)) return 0;
  DropStaleTicks(index);
  return CountRecords(*this, index, kTicks);
}

int TMarketData::CountLatestTicks(int index) {
  if (!HasStock(*this, index)) return 0;
  DropStaleLatestTicks(index);
  return CountRecords(*this, index, kLatestTicks);
}

int TMarketData::CountTrend(int index) {
  if (!HasStock(*this, index)) return 0;
  DropStaleTrend(index);
  return CountRecords(*this, index, kTrend);
}

bool TMarketData::ReadTicks(TICKREC *buffer, int index, int &count) {
  if (!buffer || !HasStock(*this, index)) {
    count = 0;
    return false;
  }
  DropStaleTicks(index);
  return ReadRecords(*this, index, kTicks, buffer, count, nullptr);
}

bool TMarketData::ReadLatestTicks(TICKREC *buffer, int index, int &count) {
  if (!buffer || !HasStock(*this, index)) {
    count = 0;
    return false;
  }
  DropStaleLatestTicks(index);
  return ReadRecords(*this, index, kLatestTicks, buffer, count, nullptr);
}

// Unlike the tick readers this lets a null buffer through to ReadRecords, for callers that want
// only the count or the head.
bool TMarketData::ReadTrend(TRENDDATA *buffer, int index, int &count, TRENDHEAD *head) {
  if (!HasStock(*this, index)) {
    count = 0;
    return false;
  }
  DropStaleTrend(index);
  return ReadRecords(*this, index, kTrend, buffer, count, head);
}
