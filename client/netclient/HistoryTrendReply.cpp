/*
 * Gathers one day's minutes in a day file and merges them into the store when the last frame
 * arrives. The first frame starts the file with a head built from the reply, and later frames
 * append converted 52-byte records. The InfoReplyState passed in with each frame remembers whether
 * a record came and whether a write failed; after a failure the remaining frames write nothing. A
 * last frame whose head resolves notifies the main window even when nothing was merged.
 */
#include "netclient/HistoryTrendReply.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/TMarketData.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr int kDayBlock = 20;  // the day's own figures, first frame only
constexpr int kFileRecord = 52;

// Reads little-endian bytes; the cast keeps a top byte of 0x80 or more from being shifted into the
// sign of an int.
uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// A minute without a time or without volume says nothing of its own.
bool IsEmptyMinute(const uint8_t *w, uint8_t variant) {
  double volume;
  std::memcpy(&volume, w + (variant == 2 ? 8 : 12), 8);
  return U32(w) == 0 || volume < 1.0;
}

// Brings both wire layouts to one file record, with the volume at offset 12 in each case. Variant
// 2 is rearranged from 28 bytes. The other layout keeps its first 28 bytes and splits the volume:
// with a volume of 1000 and a split value of 600, offset 36 gets 400 and offset 44 gets 600.
void Convert(const uint8_t *w, uint8_t variant, uint8_t *f) {
  std::memset(f, 0, kFileRecord);
  if (variant == 2) {
    std::memcpy(f + 0, w + 0, 4);
    std::memcpy(f + 12, w + 8, 16);
    std::memcpy(f + 28, w + 4, 4);
    std::memcpy(f + 32, w + 24, 2);
    std::memcpy(f + 34, w + 26, 2);
    return;
  }
  std::memcpy(f, w, 28);
  double volume, split;
  std::memcpy(&volume, w + 12, 8);
  std::memcpy(&split, w + 28, 8);
  const double rest = volume - split;
  std::memcpy(f + 36, &rest, 8);
  std::memcpy(f + 44, w + 28, 8);
}

void DayPath(const ReplyTarget &t, PackedDateTime date, char *out, size_t size) {
  char code[22] = {};
  std::memcpy(code, t.stock->code, sizeof t.stock->code);
  std::snprintf(out, size, "..\\Data\\%s\\htrend\\%s%u.ot4", t.market->info.folder, code,
                static_cast<unsigned>(date));
}

// The frame's records written at the end of the day file; false when the
// write failed (the file is then deleted).
bool WriteFrame(const ReplyTarget &t, const char *path, const uint8_t *body, int length, bool first,
                InfoReplyState &state) {
  // The 28-byte head holds the market id at 0, the code at 2, the date at 23 and the variant at
  // 27.
  const uint8_t variant = body[27];
  const uint8_t *data = body + kHistoryTrendHead;
  int bytes = length - kHistoryTrendHead;
  if (first && bytes < kDayBlock) return true;
  char dir[300];
  std::snprintf(dir, sizeof dir, "%s", path);
  if (char *slash = std::strrchr(dir, '\\')) *slash = '\0';
  if (!MakeDirPath(dir)) return false;
  const int32_t file = FileOpen(path, "wb");
  if (file == -1) return false;
  bool ok = true;
  if (first) {
    HTRENDHEAD head{};
    const PackedDateTime date = U32(body + 23);
    head.day = FILEDATETIME{0, 0, 0, static_cast<int32_t>(PackedDay(date)), static_cast<int32_t>(PackedMonth(date)),
                            static_cast<int32_t>(PackedYear(date))};
    head.variant = variant;
    // The block is copied from preClose onwards, so the fields of HTRENDHEAD from there must keep
    // the wire order.
    std::memcpy(&head.preClose, data, kDayBlock);
    data += kDayBlock;
    bytes -= kDayBlock;
    // What an earlier, unfinished transfer of the day left is not kept.
    ok = FileSeek(file, 0, FILE_BEGIN) >= 0 && FileWrite(file, &head, 1, sizeof head) == sizeof head &&
         FileTruncate(file, sizeof head) >= 0;
  } else {
    ok = FileSeek(file, 0, FILE_END) >= 0;
  }
  const int wireBytes = variant == 2 ? 28 : 36;
  // An incomplete record at the end is dropped: 100 bytes of variant 2 give 3 records and leave 16
  // bytes.
  const int records = bytes / wireBytes;
  std::vector<uint8_t> out(static_cast<size_t>(records) * kFileRecord);
  const uint8_t *previous = nullptr;
  for (int i = 0; i < records; ++i) {
    const uint8_t *w = data + i * wireBytes;
    // An empty minute repeats the whole record before it, time included, so A, empty, empty is
    // stored as A, A, A. The first record of a frame has no predecessor here and is stored as it
    // came.
    if (previous && IsEmptyMinute(w, variant)) w = previous;
    Convert(w, variant, out.data() + static_cast<size_t>(i) * kFileRecord);
    previous = w;
  }
  const uint32_t n = static_cast<uint32_t>(out.size());
  ok = ok && (n == 0 || FileWrite(file, out.data(), 1, n) == n);
  FileClose(file);
  if (!ok) {
    DeleteFileA(path);
    return false;
  }
  if (records > 0) state.historyTrendRecords = true;
  return true;
}

}  // namespace

void StoreHistoryTrend(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state) {
  // Cleared before the head is checked, so that the outcome of an earlier reply cannot carry over.
  if (first) state.historyTrendRecords = state.historyTrendFailed = false;
  ReplyTarget t;
  if (!ResolveReplyHead(body, length, kHistoryTrendHead, 0, 2, &t)) return;
  const PackedDateTime date = U32(body + 23);
  char path[300];
  DayPath(t, date, path, sizeof path);
  if (!state.historyTrendFailed && !WriteFrame(t, path, body, length, first, state)) state.historyTrendFailed = true;
  if (!last) return;
  // The day file is merged only when it is complete as far as written and holds records; it is
  // then no longer needed.
  if (state.historyTrendRecords && !state.historyTrendFailed) {
    GetHistoryTrendDays(STKPTR(t.stock), date);
    DeleteFileA(path);
  }
  // Sent, so that the record on the stack outlives the call.
  const uint32_t record[2] = {t.key, date};
  if (HWND main = GetMainWindowHandle()) SendMessageA(main, WM_INFO_REPLY, 31u << 16, reinterpret_cast<LPARAM>(record));
}
