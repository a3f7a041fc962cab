/*
 * Merges bars received from the server into a local file of KLINEDATA records, rewriting that file
 * in place. The whole batch is decoded and checked before the file is opened, so a bad bar costs
 * nothing on disk. The newest held records are then read, merged with the new ones by time,
 * written from the start, and the file is cut to its new length.
 */
#include "netclient/BarReply.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "marketdata/ReferMgr.h"
#include "foundation/UtilData.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinTime.h"

namespace {

// A wire bar has two leading bytes that are skipped, so fields sit unaligned and are copied out
// with memcpy. The rest volume is the difference of two wire values: 1000 at byte 22 and 400 at
// byte 42 give 600.
KLINEDATA FromWire(const uint8_t *w) {
  KLINEDATA f;
  uint8_t *p = reinterpret_cast<uint8_t *>(&f);
  std::memcpy(p, w + 2, 4);  // the time of a REQTIME
  std::memcpy(p + 4, w + 6, 40);
  double volume;
  float split;
  std::memcpy(&volume, w + 22, 8);
  std::memcpy(&split, w + 42, 4);
  f.restVolume = static_cast<float>(volume - split);
  return f;
}

// Both inputs must be in ascending time order and fresh must not be empty. Either may be moved
// from, so neither is usable afterwards. Old times 1, 2, 4 and fresh times 2, 3 give 1, 2, 3, 4,
// with the fresh bar kept for 2.
std::vector<KLINEDATA> Merge(std::vector<KLINEDATA> &old, std::vector<KLINEDATA> &fresh) {
  std::vector<KLINEDATA> out;
  out.reserve(old.size() + fresh.size());
  if (old.empty()) return std::move(fresh);
  if (fresh.back().time < old.front().time) {
    out = std::move(fresh);
    out.insert(out.end(), old.begin(), old.end());
  } else if (old.back().time < fresh.front().time) {
    out = std::move(old);
    out.insert(out.end(), fresh.begin(), fresh.end());
  } else {
    size_t i = 0, j = 0;
    while (i < old.size() || j < fresh.size()) {
      if (j == fresh.size() || (i < old.size() && old[i].time < fresh[j].time)) {
        out.push_back(old[i++]);
      } else {
        if (i < old.size() && old[i].time == fresh[j].time) ++i;
        out.push_back(fresh[j++]);
      }
    }
  }
  return out;
}

void StampWithMarketClock(int32_t file, int marketIndex) {
  TMarketData *market = marketIndex < MarketCount ? MarketDataList[marketIndex] : nullptr;
  if (!market) return;
  const CDateTime local = CDateTime::FromNightHours(market->marketTime, 0);
  const PackedDateTime gmt = CReferMgr::Instance()->MarketToGmt(marketIndex, local.ToPacked());
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(PackedYear(gmt));
  st.wMonth = static_cast<WORD>(PackedMonth(gmt));
  st.wDay = static_cast<WORD>(PackedDay(gmt));
  st.wHour = static_cast<WORD>(PackedHour(gmt));
  st.wMinute = static_cast<WORD>(PackedMinute(gmt));
  // The GMT value is read only down to the minute, so the seconds come from the local time.
  st.wSecond = static_cast<WORD>(local.second);
  FILETIME ft;
  if (SystemTimeToFileTime(&st, &ft))
    SetFileTime(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)), nullptr, nullptr, &ft);
}

}  // namespace

bool WriteBarReply(const char *path, const uint8_t *wireBars, int barKind, int count, int marketIndex) {
  std::vector<KLINEDATA> fresh;
  fresh.reserve(static_cast<size_t>(std::max(count, 0)));
  const bool daily = barKind >= 8 && barKind <= 12;
  for (int i = 0; i < count; ++i) {
    KLINEDATA bar = FromWire(wireBars + i * kWireBarBytes);
    // With the time of day cleared, two bars of one day compare equal and the second is dropped
    // below.
    if (daily) bar.time &= ~0x7FFu;  // hour and minute
    if (PackedYear(bar.time) == 0) return false;
    // Merge needs strictly rising times, so a repeated or late bar is skipped without failing the
    // batch.
    if (!fresh.empty() && bar.time <= fresh.back().time) continue;
    fresh.push_back(bar);
  }
  if (fresh.empty()) return false;

  const int32_t file = FileOpen(path, "rb+");
  if (file == -1) return false;
  std::vector<KLINEDATA> old;
  const int64_t held = FileSize(file) / static_cast<int64_t>(sizeof(KLINEDATA));
  if (held > 0) {
    // The limit counts held bars only; new ones come on top. With a limit of 1000 and 1200 held,
    // reading starts at record 200.
    const int64_t keep = std::min<int64_t>(held, std::max(MaxRecords, 1));
    old.resize(static_cast<size_t>(keep));
    const uint32_t bytes = static_cast<uint32_t>(keep * sizeof(KLINEDATA));
    if (FileSeek(file, (held - keep) * static_cast<int64_t>(sizeof(KLINEDATA)), FILE_BEGIN) < 0 ||
        FileRead(file, old.data(), 1, bytes) != bytes) {
      FileClose(file);
      return false;
    }
  }
  const std::vector<KLINEDATA> bars = Merge(old, fresh);
  const uint32_t bytes = static_cast<uint32_t>(bars.size() * sizeof(KLINEDATA));
  // The merged set can be shorter than the old file, so without the cut stale records would remain
  // behind it.
  if (FileSeek(file, 0, FILE_BEGIN) < 0 || FileWrite(file, bars.data(), 1, bytes) != bytes ||
      FileTruncate(file, bytes) < 0) {
    FileClose(file);
    DeleteFileA(path);
    return false;
  }
  // Stamped after the last write, since a later write would move the time again.
  StampWithMarketClock(file, marketIndex);
  FileClose(file);
  return true;
}
