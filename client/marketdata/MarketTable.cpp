#include "marketdata/MarketTable.h"

#include <cstring>
#include <memory>

#include "foundation/FileUtil.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinFile.h"

uint8_t MarketCount = 0;
MKTINFO MarketInfo[kMaxMarkets];
TMarketData *MarketDataList[kMaxMarkets];
FuturesMarketList FuturesMarkets;
int32_t MarketLoading = 0;
int32_t MarketLoadError = 0;

namespace {

constexpr const char *kMarketFile = "..\\cfg\\mkinfo.cfg";

void ConvertTimes(MKTINFO &info) {
  info.openTime = HhmmToMinutes(info.openTime);
  info.closeTime = HhmmToMinutes(info.closeTime);
  for (int c = 0; c < info.classCount; ++c) {
    MKTCLASS &cls = info.classes[c];
    for (int s = 0; s < cls.sessionCount; ++s) {
      cls.sessionStart[s] = HhmmToMinutes(cls.sessionStart[s]);
      cls.sessionEnd[s] = HhmmToMinutes(cls.sessionEnd[s]);
    }
  }
}

}  // namespace

void MakeMarketRecordSound(MKTINFO &info) {
  TerminateField(info.name);
  TerminateField(info.folder);
  TerminateField(info.extension);
  if (info.classCount > kMaxClasses) info.classCount = kMaxClasses;
  for (MKTCLASS &cls : info.classes) {
    TerminateField(cls.text);
    TerminateField(cls.key);
    if (cls.sessionCount > kMaxSessions) cls.sessionCount = kMaxSessions;
  }
}

void ClearMarketTable() {
  MarketCount = 0;
  std::memset(MarketInfo, 0, sizeof(MarketInfo));
  for (TMarketData *&market : MarketDataList) market = nullptr;
  FuturesMarkets.count = 0;
  std::memset(FuturesMarkets.index, 0, sizeof(FuturesMarkets.index));
}

bool LoadMarketInfo() {
  int32_t file = FileOpen(kMarketFile, "rb");
  if (file == -1) return false;
  // The writer always stores the whole table; anything shorter is damaged
  // and would leave the records half read.
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[kMarketFileSize]);
  bool whole = image && FileSize(file) >= static_cast<int64_t>(kMarketFileSize) &&
               FileRead(file, image.get(), 1, kMarketFileSize) == kMarketFileSize;
  FileClose(file);
  if (!whole) return false;

  MKTFILEHEAD head;
  std::memcpy(&head, image.get(), sizeof(head));
  std::memcpy(MarketInfo, image.get() + sizeof(head), sizeof(MarketInfo));
  // The writer caps the count at 256, one more than the 8-bit count can
  // hold: keep the first 255 markets rather than none.
  uint8_t count = head.count > 255 ? 255 : static_cast<uint8_t>(head.count);
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i) {
    MKTINFO &info = MarketInfo[i];
    MakeMarketRecordSound(info);
    // The folder becomes a path under "data": a market that names no plain
    // folder is left out, the others stay usable.
    if (!IsMarketFolderName(info.folder)) continue;
    ConvertTimes(info);
    if (kept != i) MarketInfo[kept] = info;
    ++kept;
  }
  for (int i = kept; i < count; ++i) std::memset(&MarketInfo[i], 0, sizeof(MKTINFO));
  MarketCount = kept;
  return true;
}

bool IsMarketFolderName(const char *folder) { return IsPlainFileName(folder); }
