// The history-trend store of an instrument: its records-per-day count N, then
// one block per day (a 49-byte head and N minutes of 52 bytes), sorted by
// date. A block that cannot be read marks the end of what is sound: the
// store is cut there.
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/DataRoot.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinFile.h"

namespace {

// The one-day files are read in chunks of 256 minutes.
constexpr uint32_t kChunkBytes = 13312;

// With n = 240 a block takes 49 + 52 * 240 = 12529 bytes, so block 2 starts at 4 + 2 * 12529 =
// 25062. The arithmetic is 64-bit because it yields file offsets.
int64_t BlockSize(int n) { return static_cast<int64_t>(sizeof(HTRENDHEAD)) + static_cast<int64_t>(sizeof(HTRENDREC)) * n; }
int64_t BlockOffset(int64_t block, int n) { return 4 + block * BlockSize(n); }

// Clearing the low 11 bits removes the time of day, so any two times on one date compare equal.
// The overload for heads builds the same form with hour and minute 0.
PackedDateTime DayKey(PackedDateTime date) { return date & ~0x7FFu; }
PackedDateTime DayKey(const HTRENDHEAD &head) {
  CDateTime t = FromFileDateTime(head.day);
  return MakePackedDateTime(static_cast<uint32_t>(t.year), static_cast<uint32_t>(t.month),
                            static_cast<uint32_t>(t.day), 0, 0);
}

bool ReadHead(int32_t file, int64_t block, int n, HTRENDHEAD &head) {
  FileSeek(file, BlockOffset(block, n), FILE_BEGIN);
  return FileRead(file, &head, sizeof(head), 1) == sizeof(head);
}

// A minute without its own trade: what carries over stays, volumes go.
void CarryOver(HTRENDREC &to, const HTRENDREC &from) {
  HTRENDREC r;
  std::memset(&r, 0, sizeof(r));
  r.price = from.price;
  r.carry4 = from.carry4;
  r.carry8 = from.carry8;
  r.openInterest = from.openInterest;
  r.value32 = from.value32;
  r.value34 = from.value34;
  to = r;
}

bool Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Finds the day by testing the first block, then the last, then halving between them. A day that
// is not stored returns false and leaves the file as it is, while an unreadable block cuts the
// store. A null buffer still gives the count, the reference price and the head.
bool TMarketData::ReadHistoryTrend(int index, PackedDateTime date, HTRENDREC *buffer, int &count,
                                   int32_t &referencePrice, HTRENDHEAD *head) {
  count = 0;
  if (!stockInfo || index < 0 || index >= loadedCount) return false;
  char path[MAX_PATH];
  // The extra zeroed byte ends the text even when the code fills its whole field.
  char code[sizeof stockInfo[index].code + 1] = {};
  std::memcpy(code, stockInfo[index].code, sizeof stockInfo[index].code);
  if (!MakeStockFilePath(path, sizeof(path), "htrend", code, ".ot4") || !Exists(path)) return false;
  int32_t file = FileOpen(path, "rb+");
  if (file == -1) return false;

  int n = DayRecordCount(index);
  uint32_t stored = 0;
  // Block offsets all follow from n, so a store written with another count cannot be addressed and
  // is emptied.
  if (FileRead(file, &stored, sizeof(stored), 1) != sizeof(stored) || stored != static_cast<uint32_t>(n)) {
    FileTruncate(file, 0);
    FileClose(file);
    return false;
  }
  int64_t size = FileSize(file);
  // The division drops an incomplete block at the end.
  int64_t days = (size - 4) / BlockSize(n);
  if (days <= 0) {
    FileClose(file);
    return false;
  }

  PackedDateTime r = DayKey(date);
  HTRENDHEAD found;
  int64_t at = -1;
  // Cuts the store at the start of the unreadable block. Earlier days stay, and that block and all
  // later ones go.
  auto fail = [&](int64_t block) {
    FileTruncate(file, BlockOffset(block, n));
    FileClose(file);
    return false;
  };
  if (!ReadHead(file, 0, n, found)) return fail(0);
  PackedDateTime first = DayKey(found);
  if (first > r) {
    FileClose(file);
    return false;
  }
  if (first == r) at = 0;
  if (at < 0) {
    if (!ReadHead(file, days - 1, n, found)) return fail(days - 1);
    PackedDateTime last = DayKey(found);
    if (last < r) {
      FileClose(file);
      return false;
    }
    if (last == r) at = days - 1;
  }
  // Between the first and the last block, both known to lie either side of r.
  for (int64_t low = 0, high = days - 1; at < 0 && high - low > 1;) {
    // With 5 days, low 0 and high 4 give mid 2. Both ends were already compared, so once they are
    // neighbours the day is absent.
    int64_t mid = low + (high - low) / 2;
    if (!ReadHead(file, mid, n, found)) return fail(mid);
    PackedDateTime key = DayKey(found);
    if (key == r)
      at = mid;
    else if (key < r)
      low = mid;
    else
      high = mid;
  }
  if (at < 0) {
    FileClose(file);
    return false;
  }

  // The reference price and head are set before the minutes are read, so they may have changed
  // even when the result is false.
  referencePrice = IsFuturesClass(&stockInfo[index]) ? found.preSettle : found.preClose;
  if (head) *head = found;
  if (buffer) {
    FileSeek(file, BlockOffset(at, n) + static_cast<int64_t>(sizeof(HTRENDHEAD)), FILE_BEGIN);
    uint32_t bytes = FileRead(file, buffer, sizeof(HTRENDREC), static_cast<uint32_t>(n));
    if (bytes != sizeof(HTRENDREC) * static_cast<uint32_t>(n)) return fail(at);
    // For these market kinds, the minutes before the first one with volume take that minute's
    // carry8. A day without volume stays as read.
    if (info.kind == 1 || info.kind == 5) {
      int traded = 0;
      while (traded < n && !(buffer[traded].volume > 0.00001)) ++traded;
      if (traded < n)
        for (int k = traded - 1; k >= 0; --k) buffer[k].carry8 = buffer[traded].carry8;
    }
  }
  FileClose(file);
  count = n;
  return true;
}

// Merges a downloaded one-day file into the instrument's store. The day is read and its gaps
// filled in memory, then its place is found by date, and it either replaces the block of that day
// or is inserted before the later ones.
bool TMarketData::ReadHistoryTrendDays(int index, PackedDateTime date) {
  if (!stockInfo || index < 0 || index >= loadedCount) return false;
  const char *code = stockInfo[index].code;
  char dayPath[MAX_PATH], daySuffix[24];
  std::snprintf(daySuffix, sizeof daySuffix, "%u.ot4", static_cast<unsigned>(date));
  if (!MakeStockFilePath(dayPath, sizeof(dayPath), "htrend", code, daySuffix)) return false;
  int32_t dayFile = FileOpen(dayPath, "rb");
  if (dayFile == -1) return false;
  HTRENDHEAD head;
  // A head and one minute make 49 + 52 = 101 bytes, so a file of 100 or less holds no complete
  // minute.
  if (FileSize(dayFile) <= 100 || FileRead(dayFile, &head, sizeof(head), 1) != sizeof(head)) {
    FileClose(dayFile);
    return false;
  }

  // The day is read before the store is touched, so that a day file that
  // fails half way costs the store nothing.
  int n = DayRecordCount(index);
  std::vector<HTRENDREC> day(static_cast<size_t>(n));
  uint32_t wantedBytes = static_cast<uint32_t>(sizeof(HTRENDREC) * day.size());
  uint32_t readBytes = 0;
  uint8_t *into = reinterpret_cast<uint8_t *>(day.data());
  while (readBytes < wantedBytes) {
    uint32_t chunk = wantedBytes - readBytes < kChunkBytes ? wantedBytes - readBytes : kChunkBytes;
    uint32_t got = FileRead(dayFile, into + readBytes, 1, chunk);
    readBytes += got;
    if (got < chunk) break;
  }
  FileClose(dayFile);
  // Only whole minutes count: 130 bytes give 2 records, and the rest is overwritten by the fill
  // below.
  int read = static_cast<int>(readBytes / sizeof(HTRENDREC));
  if (read == 0) return false;
  for (int k = read; k < n; ++k) CarryOver(day[k], day[read - 1]);
  // Leading minutes without a price take the first priced minute. This must come before the
  // forward fill, which needs a priced minute 0 to start from: prices 0, 0, 15, 0 become 15, 15,
  // 15, 0 here and 15 throughout after it.
  if (day[0].price == 0) {
    int priced = 0;
    while (priced < n && day[priced].price == 0) ++priced;
    if (priced < n)
      for (int k = 0; k < priced; ++k) CarryOver(day[k], day[priced]);
  }
  for (int k = 1; k < n; ++k)
    if (day[k].price == 0) CarryOver(day[k], day[k - 1]);

  char path[MAX_PATH];
  if (!MakeStockFilePath(path, sizeof(path), "htrend", code, ".ot4")) return false;
  int32_t file = FileOpen(path, "rb+");
  if (file == -1) return false;
  int64_t size = FileSize(file);
  uint32_t stored = 0;
  // The old blocks are usable only if the stored count equals n. Otherwise the store is begun anew
  // with this single day.
  bool sameN = size >= 4 && FileRead(file, &stored, sizeof(stored), 1) == sizeof(stored) &&
               stored == static_cast<uint32_t>(n);
  int64_t days = size >= 4 ? (size - 4) / BlockSize(n) : 0;
  int64_t block = BlockSize(n);

  int64_t at = 0;
  bool replace = false;
  if (sameN && days > 0) {
    // The first block whose day is not before the new one.
    PackedDateTime r = DayKey(date);
    // The result lies between 0 and days. A value equal to days means the new day goes at the end.
    int64_t low = 0, high = days;
    HTRENDHEAD probe;
    while (low < high) {
      int64_t mid = low + (high - low) / 2;
      if (!ReadHead(file, mid, n, probe)) {
        days = mid;  // a damaged block: what follows it is cut off
        high = mid;
        continue;
      }
      if (DayKey(probe) < r)
        low = mid + 1;
      else
        high = mid;
    }
    at = low;
    replace = at < days && ReadHead(file, at, n, probe) && DayKey(probe) == r;
    if (!replace && at < days) {
      // Move the later days up by one block.
      std::vector<uint8_t> tail(static_cast<size_t>((days - at) * block));
      FileSeek(file, BlockOffset(at, n), FILE_BEGIN);
      uint32_t got = FileRead(file, tail.data(), 1, static_cast<uint32_t>(tail.size()));
      // Trimmed to whole blocks, so a short read moves only complete days, and days is recounted
      // to match.
      tail.resize(got / static_cast<uint32_t>(block) * static_cast<size_t>(block));
      days = at + static_cast<int64_t>(tail.size()) / block;
      FileSeek(file, BlockOffset(at + 1, n), FILE_BEGIN);
      FileWrite(file, tail.data(), 1, static_cast<uint32_t>(tail.size()));
    }
    // An insertion lengthens the store by one block, a replacement does not.
    if (!replace) ++days;
  } else {
    FileSeek(file, 0, FILE_BEGIN);
    uint32_t records = static_cast<uint32_t>(n);
    FileWrite(file, &records, sizeof(records), 1);
    days = 1;
  }

  FileSeek(file, BlockOffset(at, n), FILE_BEGIN);
  bool written = FileWrite(file, &head, sizeof(head), 1) == sizeof(head) &&
                 FileWrite(file, day.data(), 1, wantedBytes) == wantedBytes;
  // Cutting at the end of the last counted block removes damaged blocks and any partial one. After
  // a failed write the cut falls at the new block's start, so no half-written day remains.
  int64_t length = BlockOffset(days, n);
  if (!written) length = BlockOffset(at, n);
  FileTruncate(file, length);
  FileClose(file);
  return length > 0;
}
