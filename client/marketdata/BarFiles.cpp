// The bar files of an instrument and the trend head of a day.
#include <cstring>

#include "marketdata/FindBarByTime.h"
#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

namespace {

// Room for the bars the data agents add for the current day.
constexpr int kSpareBars = 16;

const char *BarFolder(int barKind, const char *&suffix) {
  switch (barKind) {
    case kBarKindMin1:
      suffix = ".m12";
      return "min1";
    case kBarKindMin5:
      suffix = ".mi2";
      return "min5";
    case kBarKindMin60:
      suffix = ".hr2";
      return "min60";
    case kBarKindDay:
      suffix = ".da2";
      return "day";
    default:
      return nullptr;
  }
}

HANDLE ToHandle(int32_t file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

}  // namespace

// With wanted 0 every bar of the file is read, else wanted less a day and the
// spare room. A buffer given by the caller is never filled beyond its size:
// a wanted count worked out as 0 must not mean more bars than it holds.
bool TMarketData::ReadBars(KLINEDATA *&buffer, const char *code, int &count, int barKind, int wanted) {
  count = 0;
  const char *suffix = nullptr;
  const char *folder = BarFolder(barKind, suffix);
  if (!folder || !code) return false;
  char path[MAX_PATH];
  if (!MakeStockFilePath(path, sizeof(path), folder, code, suffix)) return false;

  int32_t file = FileOpen(path, "rb");
  int64_t c = 0;
  int64_t n = 0;
  if (file != -1) {
    n = FileSize(file) / static_cast<int64_t>(sizeof(KLINEDATA));
    c = n;
    if (wanted != 0) {
      c = static_cast<int64_t>(wanted) - longestDay - kSpareBars;
      if (c > n) c = n;
      if (c < 0) c = 0;
    }
  }
  if (!buffer) {
    buffer = static_cast<KLINEDATA *>(MemAlloc(sizeof(KLINEDATA) * static_cast<size_t>(longestDay + c + kSpareBars)));
    if (!buffer) {
      if (file != -1) FileClose(file);
      return false;
    }
  } else {
    int64_t room = static_cast<int64_t>(MemSize(buffer) / sizeof(KLINEDATA));
    if (c > room) c = room;
  }
  if (file == -1) return true;
  FileSeek(file, (n - c) * static_cast<int64_t>(sizeof(KLINEDATA)), FILE_BEGIN);
  uint32_t bytes = c > 0 ? FileRead(file, buffer, sizeof(KLINEDATA), static_cast<uint32_t>(c)) : 0;
  FileClose(file);
  count = static_cast<int>(bytes / sizeof(KLINEDATA));
  return true;
}

bool TMarketData::FindDayBar(const char *code, PackedDateTime date, KLINEDATA out[2]) {
  if (!code || !out) return false;
  char path[MAX_PATH];
  if (!MakeStockFilePath(path, sizeof(path), "day", code, ".da2")) return false;
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  int64_t n = FileSize(file) / static_cast<int64_t>(sizeof(KLINEDATA));
  bool found = false;
  if (n > 0) {
    HANDLE mapping = CreateFileMappingA(ToHandle(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
    const void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view) {
      const KLINEDATA *bars = static_cast<const KLINEDATA *>(view);
      int at = FindBarByTime(bars, static_cast<int>(n), date);
      if (at >= 0) {
        out[1] = bars[at];
        if (at > 0) {
          out[0] = bars[at - 1];
        } else {
          // No bar before the first: the caller's bar stays, closing at the
          // day's open so that the day's change starts from there.
          out[0].close = bars[at].open;
          out[0].settle = bars[at].open;
        }
        found = true;
      }
      UnmapViewOfFile(view);
    }
    if (mapping) CloseHandle(mapping);
  }
  FileClose(file);
  return found;
}

bool TMarketData::ReadTrendByCode(const char *code, PackedDateTime date, TRENDHEAD *head) {
  if (!code || !head) return false;
  CDateTime day;
  day.FromPacked(date);
  if (day.IsSameDay(marketTime)) {
    char path[MAX_PATH];
    const int32_t file = MakeStockFilePath(path, sizeof(path), "trend", code, ".tr4") ? FileOpen(path, "rb") : -1;
    if (file != -1) {
      bool read = FileRead(file, head, sizeof(TRENDHEAD), 1) == sizeof(TRENDHEAD);
      FileClose(file);
      if (read) return true;
    }
  }
  STKINFO *entry = FindStockInMarket(code, this);
  if (!entry) return false;
  HTRENDHEAD dayHead;
  int count = 0;
  int32_t reference = 0;
  if (!ReadHistoryTrend(entry->index, date, nullptr, count, reference, &dayHead)) return false;
  // Both heads are 49 bytes with the same fields up to the previous settlement.
  static_assert(sizeof(HTRENDHEAD) == sizeof(TRENDHEAD));
  std::memcpy(head, &dayHead, sizeof(TRENDHEAD));
  return true;
}
