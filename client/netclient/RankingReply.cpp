/*
 * Gathers the frames of a ranking reply in one temporary file and, after the last frame, passes
 * the whole to whoever asked. The sort request still in flight tells the way: routing 1 writes
 * percentages into the market tables and redraws, 0 and 2 copy the data to a numbered file and
 * post that number to a pane or window. A failure flag in the reply state carries over from frame
 * to frame, so one failed write drops the rest of the reply.
 */
#include "netclient/RankingReply.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/NetMessages.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

char TempFolderPath[241] = {};

namespace {

constexpr int kRecord = 12;
constexpr int kTries = 64;

RankingViews Views;

const char *TempFolder() {
  if (!TempFolderPath[0]) FillTempFolderPath();
  return TempFolderPath;
}

void DataPath(char *out, size_t size) { std::snprintf(out, size, "%ssortdata.tmp", TempFolder()); }

bool ReadAll(const char *path, std::vector<uint8_t> *bytes) {
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  bytes->resize(static_cast<size_t>(size > 0 ? size : 0));
  const bool ok = size >= 0 && (size == 0 || FileRead(file, bytes->data(), 1, static_cast<uint32_t>(size)) == size);
  FileClose(file);
  return ok;
}

// The data into a file "<n>.tmp" of the temporary folder that did not
// exist, n from 0 to 32767 at random; -1 when none could be made.
int HandOver(const std::vector<uint8_t> &bytes) {
  static std::minstd_rand random(GetTickCount());
  // A name already taken leads to another draw, up to 64 times; a failed write gives up at once
  // and removes the partial file.
  for (int i = 0; i < kTries; ++i) {
    const int n = static_cast<int>(random() % 32768);
    char path[300];
    std::snprintf(path, sizeof path, "%s%d.tmp", TempFolder(), n);
    const int32_t file = CreateNewFile(path);
    if (file == -1) continue;
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    const bool ok = size == 0 || FileWrite(file, bytes.data(), 1, size) == size;
    FileClose(file);
    if (ok) return n;
    DeleteFileA(path);
    return -1;
  }
  return -1;
}

// Each record {market id, instrument index, value, base} sets the change of
// the value against its base, in percent.
void SetFastChange(const std::vector<uint8_t> &bytes) {
  // A trailing piece shorter than 12 bytes is ignored. A value of 1050 against a base of 1000 sets
  // 5.0, and a base of 0 sets 0 instead of dividing.
  for (size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    const uint8_t *r = bytes.data() + at;
    const uint8_t index = GetMarketIndex(static_cast<uint16_t>(r[0] | r[1] << 8));
    const uint16_t stock = static_cast<uint16_t>(r[2] | r[3] << 8);
    int32_t value, base;
    std::memcpy(&value, r + 4, 4);
    std::memcpy(&base, r + 8, 4);
    // Market and instrument come from the wire, so both are checked against the loaded tables
    // before they index anything; a record that does not fit is skipped.
    if (index == 255 || index >= MarketCount || !MarketDataList[index]) continue;
    TMarketData *market = MarketDataList[index];
    if (!market->realData || stock >= market->loadedCount) continue;
    market->realData[stock].fastChange =
        base == 0 ? 0.0f : static_cast<float>((static_cast<double>(value) - base) * 100.0 / base);
  }
}

}  // namespace

void FillTempFolderPath() {
  char path[MAX_PATH] = {};
  const DWORD n = GetTempPathA(sizeof path, path);
  // A path that does not fit leaves TempFolderPath empty, and TempFolder tries again on its next
  // call. The copy below takes n + 1 bytes to include the terminator.
  if (n == 0 || n >= sizeof TempFolderPath) return;
  std::memcpy(TempFolderPath, path, n + 1);
}

void SetRankingViews(const RankingViews &views) { Views = views; }
RankingViews GetRankingViews() { return Views; }

void StoreRankingData(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state) {
  char path[300];
  DataPath(path, sizeof path);
  if (first) {
    state.rankingFailed = false;
    DeleteFileA(path);
  }
  if (!state.rankingFailed) {
    // Made anew by the first frame (never through a link), added to after.
    const int32_t file = first ? CreateNewFile(path) : FileOpen(path, "rb+");
    // The first byte of the body is not part of the data. DispatchInfoReply turns empty bodies
    // away, so the length here is at least 1 and the subtraction cannot wrap.
    const uint32_t n = static_cast<uint32_t>(length - 1);
    bool ok = file != -1 && FileSeek(file, 0, FILE_END) >= 0 && (n == 0 || FileWrite(file, body + 1, 1, n) == n);
    if (file != -1) FileClose(file);
    if (!ok) {
      DeleteFileA(path);
      state.rankingFailed = true;
    }
  }
  if (!last) return;
  void *requester = nullptr;
  uint32_t cookie = 0;
  const int routing = FindSortRequestInFlight(&requester, &cookie);
  std::vector<uint8_t> bytes;
  const bool read = !state.rankingFailed && ReadAll(path, &bytes);
  // The gathering file goes in every case, before the checks, so that no early return leaves it
  // behind.
  DeleteFileA(path);
  if (!read || routing < 0 || routing > 2) return;
  if (routing == 1) {
    SetFastChange(bytes);
    if (Views.redrawFastChange) Views.redrawFastChange(requester);
    return;
  }
  const int n = HandOver(bytes);
  if (n < 0) return;
  HWND to = nullptr;
  if (routing == 2) {
    to = static_cast<HWND>(requester);
    // The window may have closed while the request was under way, so its handle is tested before
    // the post.
    if (!IsWindow(to)) to = nullptr;
  } else if (routing == 0 && Views.findPane) {
    to = Views.findPane(requester);
  }
  if (to) PostMessageA(to, WM_SORT_REPLY, static_cast<WPARAM>(n), cookie);
}
