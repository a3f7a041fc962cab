/*
 * Collects a market's name table from reply frames in a temporary file and swaps it in once
 * complete. Each frame appends its entries; the last frame of a part checks the file against the
 * counts in the head. It then either asks for the next part by message or replaces the table,
 * reloads it and posts the follow-up step.
 */
#include "netclient/NameTableReply.h"

#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "marketdata/DataRoot.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr int kWireEntry = 52;
constexpr uint8_t kSettingsFile = 4;

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A record passed in `l` goes to the receiver only if the message was posted; otherwise it is
// freed here. WM_INFO_REPLY carries a plain number in `l`, hence the test of the message.
void Post(UINT message, WPARAM w, LPARAM l) {
  HWND main = GetMainWindowHandle();
  if (!main || !PostMessageA(main, message, w, l)) {
    if (message == WM_INFO_NEXT_REQUEST && l) MemFree(reinterpret_cast<void *>(l));
  }
}

}  // namespace

void MarketFilePath(int marketIndex, const char *name, char *out, int size) {
  const TMarketData *m = MarketDataList[marketIndex];
  std::snprintf(out, static_cast<size_t>(size), "%sdata\\%s\\%s.%s", kDataRoot, m->info.folder, name, m->info.extension);
}

void StoreNameTable(const uint8_t *body, int length, bool lastFrame) {
  if (length < kNameTableHead) return;
  const uint8_t index = GetMarketIndex(U16(body + 6));
  if (index == 255 || index >= MarketCount || !MarketDataList[index]) return;
  TMarketData *market = MarketDataList[index];
  char temp[300], table[300];
  MarketFilePath(index, "codetemp", temp, sizeof temp);
  MarketFilePath(index, "nametbl", table, sizeof table);
  char dir[300];
  std::snprintf(dir, sizeof dir, "%sdata\\%s", kDataRoot, market->info.folder);
  MakeDirPath(dir);

  // Division drops an incomplete last entry: a 180-byte frame gives 166 / 52 = 3 entries.
  const int records = (length - kNameTableHead) / kWireEntry;
  if (records > 0) {
    const int32_t file = FileOpen(temp, "ab");
    if (file == -1) return;
    STKINFO entry;
    for (int i = 0; i < records; ++i) {
      std::memset(&entry, 0, sizeof entry);
      // The wire entry fills only the first 52 bytes of the record; the rest stays zero, and the
      // market is then set to the local index.
      std::memcpy(&entry, body + kNameTableHead + i * kWireEntry, kWireEntry);
      entry.market = index;
      if (FileWrite(file, &entry, sizeof entry, 1) != sizeof entry) {
        // A table with a gap is no table: start the transfer over.
        FileClose(file);
        DeleteFileA(temp);
        return;
      }
    }
    FileClose(file);
  }
  if (!lastFrame) return;

  const uint32_t start = U16(body + 8), count = U16(body + 10), total = U16(body + 12);
  // The table in transfer must hold every instrument the heads announced so
  // far; one that does not is no table, and the transfer starts over.
  int64_t held = 0;  // no file: nothing arrived yet
  if (const int32_t file = FileOpen(temp, "rb"); file != -1) {
    held = FileSize(file) / static_cast<int64_t>(sizeof(STKINFO));
    FileClose(file);
  }
  // With start 500 and count 500 the file must hold exactly 1000 records. Leftovers from a broken
  // transfer or a lost frame fail this test. If total is 1200, the next part is requested; at 1000
  // the table would be complete.
  if (held != static_cast<int64_t>(start + count)) {
    DeleteFileA(temp);
    return;
  }
  if (start + count < total) {
    auto *head = static_cast<uint8_t *>(MemAlloc(kNameTableHead));
    if (head) {
      // The message outlives the frame's buffer, so the head travels as a heap copy.
      std::memcpy(head, body, kNameTableHead);
      Post(WM_INFO_NEXT_REQUEST, static_cast<WPARAM>(index) << 16 | 1, reinterpret_cast<LPARAM>(head));
    }
    return;
  }
  // Complete: the table in transfer becomes the name table.
  if (!MoveFileExA(temp, table, MOVEFILE_REPLACE_EXISTING)) return;
  market->LoadNameTable();
  if (market->stockExInfo) std::memset(market->stockExInfo, 0, sizeof(STKEXINFO) * market->capacity);
  const int bonds = ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableBonds", 1);
  // Exactly one follow-up is chosen: request 3 for bonds, else request 2 for the extra
  // information, else reply type 51 at once.
  if (HasBondClass(market) && bonds > 0)
    Post(WM_INFO_NEXT_REQUEST, static_cast<WPARAM>(index) << 16 | 3, 0);
  else if (market->stockExInfo)
    Post(WM_INFO_NEXT_REQUEST, static_cast<WPARAM>(index) << 16 | 2, 0);
  else
    Post(WM_INFO_REPLY, 51u << 16, index);
}
