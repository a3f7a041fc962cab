/*
 * Copies trading codes from a reply into the market's in-memory table, frame by frame, and saves
 * that table once the last frame is in. Each record is matched by code against the loaded
 * instruments, and the row found in stockInfo is the row filled in stockExInfo, so the two arrays
 * must stay parallel.
 */
#include "netclient/ExtNameTableReply.h"

#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoReplyFiles.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NameTableReply.h"
#include "netclient/NetMessages.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr int kHead = 6;
constexpr int kRecord = 42;
constexpr int kCode = 21;

// The first loaded instrument whose code is exactly this one.
int FindExact(const TMarketData &market, const char *code) {
  for (int i = 0; i < market.loadedCount; ++i)
    if (std::strncmp(market.stockInfo[i].code, code, kCode) == 0) return i;
  return -1;
}

}  // namespace

void StoreExtNameTable(const uint8_t *body, int length, bool lastFrame) {
  if (length < kHead) return;
  const uint8_t index = GetMarketIndex(static_cast<uint16_t>(body[0] | body[1] << 8));
  if (index == 255 || index >= MarketCount || !MarketDataList[index]) return;
  TMarketData *market = MarketDataList[index];
  if (!market->stockExInfo || !market->stockInfo) return;
  // Bytes after the last whole record are ignored: a length of 100 gives (100 - 6) / 42 = 2
  // records, with 10 bytes left over.
  const int records = (length - kHead) / kRecord;
  for (int r = 0; r < records; ++r) {
    const uint8_t *rec = body + kHead + r * kRecord;
    char code[kCode + 1] = {};
    std::memcpy(code, rec, kCode);
    const int i = FindExact(*market, code);
    // A code that is not loaded is skipped without failing the frame.
    if (i >= 0) std::memcpy(market->stockExInfo[i].code, rec + kCode, kCode);
  }
  if (!lastFrame) return;
  char path[300];
  MarketFilePath(index, "nametble", path, sizeof path);
  const uint32_t bytes = static_cast<uint32_t>(sizeof(STKEXINFO)) * market->loadedCount;
  // The main window hears of the table only when the file was really replaced.
  if (!ReplaceFileWith(path, market->stockExInfo, bytes)) return;
  if (HWND main = GetMainWindowHandle()) PostMessageA(main, WM_INFO_REPLY, 51u << 16, index);
}
