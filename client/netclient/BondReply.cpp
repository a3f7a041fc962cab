/*
 * Keeps two files of fixed-size bond records current from reply frames and tells the main window
 * when a reply is complete. Each frame is checked for length, split into records and merged into
 * its file by Update. The flag state.bondsFailed runs from the first frame to the last: after one
 * failure the remaining frames are skipped and no message is posted, while frames already stored
 * stay in the file.
 */
#include "netclient/BondReply.h"

#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr const char *kInfoFile = "..\\cfg\\BondsInfo.dat";
constexpr const char *kValueFile = "..\\cfg\\BondValue.dat";
constexpr int kInfoHead = 28, kInfoRecord = 117;
constexpr int kValueHead = 24, kValueRecord = 59;

// The same bond: market id (u16 at 0) and code (text at 2).
bool SameBond(const uint8_t *a, const uint8_t *b) {
  // The code comparison stops at the terminator, so bytes after it do not matter.
  return a[0] == b[0] && a[1] == b[1] &&
         std::strncmp(reinterpret_cast<const char *>(a + 2), reinterpret_cast<const char *>(b + 2), 21) == 0;
}

// The whole records of the file (a broken tail is not kept), each record of
// the frame put over its bond's or added, and the file replaced.
bool Update(const char *path, const uint8_t *records, int count, int size) {
  std::vector<uint8_t> held;
  const int32_t file = FileOpen(path, "rb");
  if (file != -1) {
    // Dividing and multiplying back drops a partial record: 300 bytes at size 117 become 234.
    const int64_t whole = FileSize(file) / size * size;
    held.resize(static_cast<size_t>(whole));
    const bool read = whole == 0 || FileRead(file, held.data(), 1, static_cast<uint32_t>(whole)) == whole;
    FileClose(file);
    // Going on after a failed read would replace the file without the records it held.
    if (!read) return false;
  }
  for (int r = 0; r < count; ++r) {
    const uint8_t *rec = records + r * size;
    size_t at = 0;
    while (at < held.size() && !SameBond(held.data() + at, rec)) at += static_cast<size_t>(size);
    // Growing first lets one copy serve both replacing and adding. A bond repeated within a frame
    // is found the second time, so its last record wins.
    if (at == held.size()) held.resize(held.size() + static_cast<size_t>(size));
    std::memcpy(held.data() + at, rec, static_cast<size_t>(size));
  }
  MakeDirPath("..\\cfg");
  return ReplaceFileWith(path, held.data(), static_cast<uint32_t>(held.size()));
}

void Post(UINT message, WPARAM w, LPARAM l) {
  if (HWND main = GetMainWindowHandle()) PostMessageA(main, message, w, l);
}

}  // namespace

bool StoreBondInfo(const uint8_t *body, int length) {
  if (length < kInfoHead) return false;
  const int count = (length - kInfoHead) / kInfoRecord;
  // A frame with a head but no full record counts as stored and leaves the file alone.
  return count == 0 || Update(kInfoFile, body + kInfoHead, count, kInfoRecord);
}

bool StoreBondValues(const uint8_t *body, int length) {
  if (length <= kValueHead - 1) return false;
  const uint8_t index = GetMarketIndex(static_cast<uint16_t>(body[1] | body[2] << 8));
  if (index == 255 || index >= MarketCount) return false;
  const int count = (length - kValueHead) / kValueRecord;
  return count == 0 || Update(kValueFile, body + kValueHead, count, kValueRecord);
}

void HandleBondInfoReply(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state) {
  if (first) state.bondsFailed = false;
  if (!state.bondsFailed && !StoreBondInfo(body, length)) state.bondsFailed = true;
  if (last && !state.bondsFailed) Post(WM_INFO_REPLY, 121u << 16, 0);
}

void HandleBondValuesReply(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state) {
  if (first) state.bondsFailed = false;
  if (!state.bondsFailed && !StoreBondValues(body, length)) state.bondsFailed = true;
  if (!last || state.bondsFailed) return;
  // No range check is needed: reaching this line means StoreBondValues has just accepted the same
  // market id from this body.
  const uint8_t index = GetMarketIndex(static_cast<uint16_t>(body[1] | body[2] << 8));
  const TMarketData *market = MarketDataList[index];
  // Markets of kind 1 go on to a further request, with the index in the high word; the others
  // report the reply as finished, with the index in the last parameter.
  if (market && market->info.kind == 1)
    Post(WM_INFO_NEXT_REQUEST, static_cast<WPARAM>(index) << 16 | 2, 0);
  else
    Post(WM_INFO_REPLY, 51u << 16, index);
}
