// The replies of the information server while the client runs
// asynchronously: each frame's data stored in its local file and told to
// the main window; after the last frame the oldest request in flight is
// completed.
#include <algorithm>
#include <cstring>

#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "foundation/MarketClock.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/BarReply.h"
#include "netclient/BondReply.h"
#include "netclient/ExtNameTableReply.h"
#include "marketdata/HistoryRequests.h"
#include "netclient/HistoryTrendReply.h"
#include "netclient/InfoReplyFiles.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/LoginInfo.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "netclient/NameTableReply.h"
#include "netclient/RankingReply.h"
#include "netclient/SystemMessageReply.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

namespace {

// Bytes in front of the records, by reply type; the handlers subtract them from the frame's length
// before dividing by the record size. The tick history head ends in a four-byte total at offset
// 29, which is where its 33 comes from.
constexpr int kTrendHead = 26;
constexpr int kTicksHead = 27;
constexpr int kTickHistoryHead = 33;
constexpr int kBarsHead = 28;
constexpr int kTrendBlock = 24;   // the trend head's own data, first frame only
// The first 24 bytes take the market's date and time, byte 24 the variant, and the 24-byte block
// follows from 25: 49 in all. Records start here, so StoreTrend's position arithmetic counts from
// it.
constexpr int kTrendHeadRecord = 49;
constexpr int kWireTrend = 44;
constexpr int kFileTrend = 56;
constexpr int kTick = 21;
constexpr int kTickFileHead = 28;
constexpr int kNoticeBytes = 148;

// A reply that fits one frame has first and last both true, so a handler must open and finish
// within a single call.
struct Frame {
  bool first, last;
  int progress;
};

// A count of 0 is taken as 1, which keeps the division valid and makes frame 0 the whole reply.
// Index 1 of 4 is neither first nor last and gives 2 * 100 / 4 = 50.
Frame FrameOf(const InfoFrameHeader &h) {
  const int count = h.count ? h.count : 1;
  return Frame{h.index == 0, h.index + 1 >= count, (h.index + 1) * 100 / count};
}

// Only the low 16 bits of detail travel, beside the type in the upper half: type 12 with detail
// 0x3208 arrives as 0x000C3208. Without a main window the notification is dropped.
void Notify(uint32_t type, uint32_t detail, uint32_t second) {
  if (HWND main = GetMainWindowHandle()) PostMessageA(main, WM_INFO_REPLY, type << 16 | (detail & 0xFFFF), second);
}

// The top byte is cast before its shift, because 128 or more moved up by 24 as an int would run
// into the sign bit.
uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Writes all or deletes the file: a half-written data file is worse than none.
bool WriteOrDelete(int32_t file, const char *path, const void *bytes, uint32_t n) {
  // After a failure the file is already closed, so a caller must return without touching the
  // handle again. Zero bytes count as written, which lets a weights frame without data pass.
  if (n == 0 || FileWrite(file, bytes, 1, n) == n) return true;
  FileClose(file);
  DeleteFileA(path);
  return false;
}

// The real-time record takes over the last tick when its volume is behind.
void TakeLastTick(const ReplyTarget &t, const uint8_t *tick) {
  STKREAL *real = GetStockRealData(STKPTR(t.stock));
  if (!real) return;
  auto *r = reinterpret_cast<uint8_t *>(real);
  // The fields are copied bytewise because offsets such as 9 and 50 are not aligned for a double.
  // Volume and the four bytes at offset 5 move together or not at all, so a tick with a smaller
  // volume leaves the record alone.
  double volume, held;
  std::memcpy(&volume, tick + 9, 8);
  std::memcpy(&held, r + 50, 8);
  if (held < volume) {
    std::memcpy(r + 50, &volume, 8);
    std::memcpy(r + 46, tick + 5, 4);
  }
}

// Rearranges a 44-byte wire record into a 56-byte file record. Clearing comes first because both
// layouts leave gaps: variant 2 does not write bytes 12 to 15, 36 to 43 and 52 to 55, the other
// layout not 44 to 51.
void ConvertTrend(const uint8_t *w, uint8_t variant, uint8_t *f) {
  std::memset(f, 0, kFileTrend);
  if (variant == 2) {
    std::memcpy(f + 0, w + 0, 4);
    std::memcpy(f + 4, w + 8, 8);
    std::memcpy(f + 16, w + 16, 8);
    std::memcpy(f + 24, w + 28, 12);
    std::memcpy(f + 44, w + 24, 2);
    std::memcpy(f + 46, w + 26, 2);
    std::memcpy(f + 48, w + 4, 4);
    return;
  }
  std::memcpy(f + 0, w + 0, 4);
  std::memcpy(f + 4, w + 8, 8);
  std::memcpy(f + 12, w + 4, 4);
  std::memcpy(f + 16, w + 16, 20);
  double total;
  float inner;
  std::memcpy(&total, w + 8, 8);
  std::memcpy(&inner, w + 36, 4);
  // The wire brings the total and one part of it; the other part is the difference, so a total of
  // 1000 with inner 400 stores 600 at offset 36.
  const float outer = static_cast<float>(total - inner);
  std::memcpy(f + 36, &outer, 4);
  std::memcpy(f + 40, w + 36, 4);
  std::memcpy(f + 52, w + 40, 4);
}

void StoreTrend(const uint8_t *body, int length, const Frame &frame) {
  ReplyTarget t;
  if (!ResolveReplyHead(body, length, kTrendHead, 0, 2, &t)) return;
  const uint8_t *data = body + kTrendHead;
  int bytes = length - kTrendHead;
  // Without records the file stays untouched, yet the last frame is still reported so that the
  // window learns the reply has ended.
  if (bytes <= 0 || (frame.first && bytes <= kTrendBlock)) {
    if (frame.last) Notify(10, frame.progress, t.key);
    return;
  }
  char path[300];
  if (!MakeReplyFilePath(t, "trend", ".tr4", path, sizeof path)) return;
  const int32_t file = FileOpen(path, "wb");
  if (file == -1) return;
  const uint8_t variant = body[25];
  // Later frames go to the end of the file, so they must arrive in order. The first frame
  // recomputes the position: 13489 bytes hold 240 records, and it writes from 49 + 239 * 56 =
  // 13433, over the last one.
  int64_t at = FileSize(file);
  if (frame.first) {
    uint8_t head[kTrendHeadRecord];
    WriteMarketDateTime(*t.market, head);
    head[24] = variant;
    std::memcpy(head + 25, data, kTrendBlock);
    data += kTrendBlock;
    bytes -= kTrendBlock;
    // A file that already holds records gets its last, unfinished minute replaced.
    at = at >= kTrendHeadRecord + kFileTrend
             ? kTrendHeadRecord + ((at - kTrendHeadRecord) / kFileTrend - 1) * kFileTrend
             : kTrendHeadRecord;
    FileSeek(file, 0, FILE_BEGIN);
    if (!WriteOrDelete(file, path, head, sizeof head)) return;
  }
  const int records = bytes / kWireTrend;
  FileSeek(file, at, FILE_BEGIN);
  uint8_t out[kFileTrend];
  for (int i = 0; i < records; ++i) {
    ConvertTrend(data + i * kWireTrend, variant, out);
    if (!WriteOrDelete(file, path, out, sizeof out)) return;
  }
  FileClose(file);
  if (records > 0 || frame.last) Notify(10, frame.progress, t.key);
}

// Ticks (type 11, whole file anew) and tick history (type 20, appended to
// what the earlier parts brought).
void StoreTicks(const uint8_t *body, int length, const Frame &frame, bool history) {
  const int headBytes = history ? kTickHistoryHead : kTicksHead;
  ReplyTarget t;
  if (!ResolveReplyHead(body, length, headBytes, 0, 2, &t)) return;
  char path[300];
  if (!MakeReplyFilePath(t, "tick", history ? ".tk1" : ".nt2", path, sizeof path)) return;
  const uint32_t total = history ? U32(body + 29) : 0;
  if (frame.first && !history) DeleteFileA(path);
  const int records = (length - headBytes) / kTick;
  const uint8_t *data = body + headBytes;
  int64_t held = 0;
  if (records > 0) {
    const int32_t file = FileOpen(path, "wb");
    if (file == -1) return;
    int64_t size = FileSize(file);
    FileSeek(file, size, FILE_BEGIN);
    // A file shorter than its head counts as new. Writing the head leaves the position at 28,
    // where the records belong; otherwise it is still at the end from the seek above.
    if (size < kTickFileHead) {
      uint8_t head[kTickFileHead] = {};
      WriteMarketDateTime(*t.market, head);
      std::memcpy(head + 24, &total, 4);
      FileSeek(file, 0, FILE_BEGIN);
      if (!WriteOrDelete(file, path, head, sizeof head)) return;
      size = kTickFileHead;
    }
    if (!WriteOrDelete(file, path, data, static_cast<uint32_t>(records * kTick))) return;
    // Records in the file including this frame: 21028 bytes before and 500 new ones give (21028 -
    // 28) / 21 + 500 = 1500.
    held = (size - kTickFileHead) / kTick + records;
    FileClose(file);
  }
  if (records == 0 && !frame.last) return;
  if (frame.last && records > 0) TakeLastTick(t, data + (records - 1) * kTick);
  if (!history) {
    Notify(11, frame.progress, t.key);
    return;
  }
  int progress = frame.progress;
  if (records > 0 && total > 0) progress = static_cast<int>(std::min<int64_t>(held * 100 / total, 100));
  // History comes in parts, and each finished part that is still short of the total asks for the
  // next. With 1500 of 6000 held the detail is 1 << 8 | 25 = 281. A part without records ends the
  // chain, so an empty reply cannot repeat the request endlessly.
  const bool more = frame.last && records > 0 && held < static_cast<int64_t>(total);
  Notify(20, (more ? 1u : 0u) << 8 | static_cast<uint32_t>(progress), t.key);
  if (more) RequestTickHistory(t.marketIndex, STKPTR(t.stock).index, 0);
}

void StoreBars(const uint8_t *body, int length, const Frame &frame) {
  ReplyTarget t;
  if (!ResolveReplyHead(body, length, kBarsHead, 1, 3, &t)) return;
  const int kind = body[0];
  // Kinds 4 to 6 and those above 8 fall to min5, kinds below 4 to min1. Folder and suffix repeat
  // the same tests and must be changed together.
  const char *folder = kind == 8 ? "day" : kind == 7 ? "min60" : kind >= 4 ? "min5" : "min1";
  const char *suffix = kind == 8 ? ".da2" : kind == 7 ? ".hr2" : kind >= 4 ? ".mi2" : ".m12";
  const int records = (length - kBarsHead) / kWireBarBytes;
  char path[300];
  if (records > 0 && MakeReplyFilePath(t, folder, suffix, path, sizeof path))
    WriteBarReply(path, body + kBarsHead, kind, records, t.marketIndex);
  // Sent even when the frame stored nothing. Progress sits in the high byte: 50 percent of kind 8
  // is 50 << 8 | 8 = 12808. The 255 used below lies above 100 and so cannot be mistaken for a
  // finished reply.
  Notify(12, static_cast<uint32_t>(frame.progress) << 8 | kind, t.key);
  // A full page of 500 says that older bars may follow.
  if (frame.last && U32(body + 24) == 500) Notify(12, 255u << 8 | kind, t.key);
}

// Weights (type 18): the raw bytes appended; a reply with a failed write
// leaves no file, and later frames of it store nothing.
void StoreWeights(const uint8_t *body, int length, const Frame &frame, bool *failed) {
  constexpr int kHead = 27;
  // The flag outlives the call because a reply spans several. Without it, the frame after a failed
  // write would create the file again with only the reply's tail.
  if (frame.first) *failed = false;
  ReplyTarget t;
  if (*failed || !ResolveReplyHead(body, length, kHead, 0, 6, &t)) return;
  char path[300];
  if (!MakeReplyFilePath(t, "weight", ".wgt", path, sizeof path)) return;
  const int32_t file = FileOpen(path, "ab");
  if (file == -1) return;
  if (!WriteOrDelete(file, path, body + kHead, static_cast<uint32_t>(length - kHead))) {
    *failed = true;
    return;
  }
  if (frame.last) {
    // Stamps the finished file with the market clock, seconds at zero, in place of the local write
    // time. It needs the open handle, so it comes before the close; a clock that is no valid date
    // leaves the stamp alone.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(PackedYear(MarketClock));
    st.wMonth = static_cast<WORD>(PackedMonth(MarketClock));
    st.wDay = static_cast<WORD>(PackedDay(MarketClock));
    st.wHour = static_cast<WORD>(PackedHour(MarketClock));
    st.wMinute = static_cast<WORD>(PackedMinute(MarketClock));
    FILETIME ft;
    if (SystemTimeToFileTime(&st, &ft))
      SetFileTime(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)), nullptr, nullptr, &ft);
  }
  FileClose(file);
  if (frame.last) Notify(18, 0, t.key);
}

}  // namespace

// Returns -1 for an unknown type or this session's closing notice, else 0. The handler runs before
// CompleteInfoRequest because StoreRankingData looks up its sort request while that is still in
// flight. An empty body returns before any completion.
int TNormalClnt::DispatchInfoReply(const uint8_t *body, int length) {
  if (length <= 0) return 0;
  const Frame frame = FrameOf(m_Header);
  switch (m_Header.type) {
    case 2:
      if (length > 3 && body[2] >= 20) {
        char text[256] = {};
        // At most 255 bytes are copied into the zeroed buffer, so the text stays terminated
        // however long the frame is.
        std::memcpy(text, body + 3, std::min<size_t>(static_cast<size_t>(length - 3), sizeof text - 1));
        SetMessage(text);
        if (HWND main = GetMainWindowHandle()) PostMessageA(main, WM_SERVER_NOTICE, 0, 0);
      }
      break;
    case 10: StoreTrend(body, length, frame); break;
    case 11: StoreTicks(body, length, frame, false); break;
    case 20: StoreTicks(body, length, frame, true); break;
    case 12: StoreBars(body, length, frame); break;
    case 52: {
      // Only the notice for this session ends the link; the copy is the
      // main window's to free.
      if (length < 4 || U32(body) != LoginSessionId) return 0;
      auto *copy = static_cast<uint8_t *>(MemAlloc(kNoticeBytes));
      if (copy) {
        std::memcpy(copy, body, std::min(length, kNoticeBytes));
        HWND main = GetMainWindowHandle();
        // Ownership passes only with a successful post; with no window or a failed post the copy
        // is freed here.
        if (!main || !PostMessageA(main, WM_CONNECTION_STATE, 2, reinterpret_cast<LPARAM>(copy))) MemFree(copy);
      }
      return -1;
    }
    case 30:
      SetMessage("用户密码修改成功，下次登录时请使用新密码。  ");
      if (HWND main = GetMainWindowHandle()) PostMessageA(main, WM_SERVER_NOTICE, 0, 0);
      break;
    case 18: StoreWeights(body, length, frame, &m_bWeightsFailed); break;
    case 51: StoreNameTable(body, length, frame.last); break;
    case 120:
      // Gathered over the frames, since the window is told once, after the last one, and only if
      // some frame stored a message. It is cleared then for the next reply.
      m_bMessagesStored |= StoreSystemMessages(body, length);
      if (frame.last && m_bMessagesStored) Notify(120, length >= 2 ? static_cast<uint32_t>(body[0] | body[1] << 8) : 0, 0);
      if (frame.last) m_bMessagesStored = false;
      break;
    case 31: StoreHistoryTrend(body, length, frame.first, frame.last, m_ReplyState); break;
    case 34: StoreExtNameTable(body, length, frame.last); break;
    case 101: StoreRankingData(body, length, frame.first, frame.last, m_ReplyState); break;
    case 121: HandleBondInfoReply(body, length, frame.first, frame.last, m_ReplyState); break;
    case 123: HandleBondValuesReply(body, length, frame.first, frame.last, m_ReplyState); break;
    default: return -1;
  }
  if (frame.last) CompleteInfoRequest(m_Header);
  return 0;
}
