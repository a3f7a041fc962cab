/*
 * Turns one InfoRequest into the little-endian bytes its kind calls for. BuildInfoRequestBody
 * settles the length first, checks it against the caller's room, zeroes that many bytes through
 * Body and then fills in the fields, so whatever a case leaves unwritten goes out as zero. Ranking
 * requests branch off to RankingBody, which sizes and fills its own body. Several kinds also read
 * local files, the profile, market data or the clock while the body is built, so the same request
 * can give different bytes later. InfoRequestType supplies the matching message type, which the
 * queue also compares with a reply's type before it completes a request.
 */
#include "netclient/InfoRequestBody.h"

#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginRequest.h"
#include "netclient/SavedPassword.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"

namespace {

// Little-endian writes into a zeroed body.
class Body {
 public:
  // Clearing comes first because Text writes no terminator and Time skips its zero word: both
  // count on the bytes being zero already.
  Body(uint8_t *data, int length) : data_(data) { std::memset(data, 0, length); }
  void U8(int at, uint32_t v) { data_[at] = static_cast<uint8_t>(v); }
  void U16(int at, uint32_t v) {
    data_[at] = static_cast<uint8_t>(v);
    data_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Low half first: 0x12345678 at 0 is stored as 78 56 34 12.
  void U32(int at, uint32_t v) {
    U16(at, v & 0xFFFF);
    U16(at + 2, v >> 16);
  }
  // A NUL-terminated code in a field of `size` bytes (at most size - 1 characters).
  void Text(int at, const char *text, int size) { std::memcpy(data_ + at, text, strnlen(text, size - 1)); }
  void Time(int at, uint32_t packed) { U32(at + 2, packed); }  // REQTIME: a zero word, then the time
  void Bytes(int at, const void *bytes, int n) { std::memcpy(data_ + at, bytes, n); }

 private:
  uint8_t *data_;
};

uint16_t MarketId(const InfoRequest &r) { return GetMarketId(r.market); }

// The first bytes of a file; false when it cannot be read that far.
bool ReadHead(const char *path, void *out, uint32_t n) {
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  // A short read counts as failure although `out` may be partly filled, so callers use the buffer
  // only on true.
  const bool ok = FileRead(file, out, n, 1) == n;
  FileClose(file);
  return ok;
}

// State and last message id of a system-message request of mode 2.
void PushedMessageState(const InfoRequest &r, uint16_t *state, uint32_t *lastId) {
  *state = 1;
  *lastId = 0;
  // Market 1 keeps state 1 and id 0 without looking at the file.
  if (r.market == 1) return;
  constexpr uint32_t kRecord = 234;
  int32_t file = FileOpen(".\\RTMSG.TMP", "rb");
  if (file == -1) return;
  const int64_t size = FileSize(file);
  uint32_t id = 0;
  // The file must be a whole number of records, and the id is the first four bytes of the last
  // one: with 702 bytes the read starts at 468. An empty file, a partial record, a failed read or
  // a zero id leaves state 1 and id 0.
  if (size > 0 && size % kRecord == 0 && FileSeek(file, size - kRecord, FILE_BEGIN) >= 0 &&
      FileRead(file, &id, sizeof id, 1) == sizeof id && id != 0) {
    *state = 2;
    *lastId = id;
  }
  FileClose(file);
}

// Size and last-write stamp (YYYYMMDDHH, UTC) of a file in "..\cfg\".
bool LocalFileStamp(const char *name, uint32_t *size, uint32_t *stamp) {
  const std::string path = std::string("..\\cfg\\") + name;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  FILETIME written{};
  SYSTEMTIME utc{};
  // On failure neither output is touched, so the caller's earlier values stand. Year 2001, month
  // 2, day 3, hour 4 gives the stamp 2001020304.
  const bool ok = GetFileSizeEx(file, &length) && GetFileTime(file, nullptr, nullptr, &written) &&
                  FileTimeToSystemTime(&written, &utc);
  CloseHandle(file);
  if (!ok) return false;
  *size = static_cast<uint32_t>(length.QuadPart);
  *stamp = utc.wYear * 1000000U + utc.wMonth * 10000U + utc.wDay * 100U + utc.wHour;
  return true;
}

// The meaning of w3 depends on value2: with a list it is the number of 4-byte entries, without one
// it is the block handed to the installed lookup. The word at 1 tells the two forms apart, 0 for a
// list and 1 for a block.
int RankingBody(InfoRequest &r, uint8_t *data, int capacity) {
  const int list = RankingListCode(static_cast<uint32_t>(r.parameter));
  if (list < 0) return -1;
  uint8_t *entries = reinterpret_cast<uint8_t *>(r.value2);
  if (!entries) {
    RankBlock block{};
    const RankBlockLookup lookup = InstalledRankBlockLookup();
    if (!lookup || !lookup(r.w3, &block)) return -1;
    if (block.kind != 0 && block.kind != 1) return -1;
    if (capacity < 9) return -2;
    Body b(data, 9);
    b.U8(0, list);
    b.U32(1, 1);
    b.U16(5, GetMarketId(block.marketIndex));
    // Only kind 1 has a class to send; kind 0 sends 0xFFFF in its place.
    b.U16(7, block.kind == 1 ? block.cls : 0xFFFF);
    return 9;
  }
  // Three entries make 9 + 12 = 21 bytes. The room is checked before the list is mapped, so a -2
  // leaves the entries as they were.
  const int length = 9 + 4 * r.w3;
  if (length > capacity) return -2;
  Body b(data, length);
  b.U8(0, list);
  b.U32(1, 0);
  b.U16(5, r.w3);
  b.U16(7, 0);
  // This changes the request's own buffer, so a list must go through here once only: a second pass
  // would take the low byte of an id for a market index.
  MapInstrumentListToIds(entries, r.w3);
  b.Bytes(9, entries, 4 * r.w3);
  return length;
}

}  // namespace

void MapInstrumentListToIds(uint8_t *entries, int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t *e = entries + 4 * i;
    // The index is read before the id overwrites it. The id also takes byte 1, whatever that held;
    // bytes 2 and 3 stay.
    const uint16_t id = GetMarketId(e[0]);
    e[0] = static_cast<uint8_t>(id);
    e[1] = static_cast<uint8_t>(id >> 8);
  }
}

// Several columns can share one list, and 0 is a valid code (column 45), so callers must test for
// a negative result, not for zero.
int RankingListCode(uint32_t column) {
  switch (column) {
    case 2: return 23;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6:
    case 88: return 4;
    case 7: return 5;
    case 8: return 6;
    case 10:
    case 62:
    case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 71: case 72: case 73:
    case 75:
    case 82:
    case 83: return 14;
    case 11: return 15;
    case 12: return 13;
    case 13: return 16;
    case 14: return 17;
    case 20: return 18;
    case 21: return 25;
    case 24: return 7;
    case 25: return 8;
    case 26: return 9;
    case 27:
    case 89: return 21;
    case 28: return 10;
    case 29: return 11;
    case 30: return 26;
    case 45: return 0;
    case 59: return 22;
    case 60: return 12;
    case 61: return 24;
    case 84: return 30;
    case 85: return 31;
    case 86: return 32;
    case 87: return 37;
    default: return -1;
  }
}

// Covers the same kinds as the size switch in BuildInfoRequestBody; a new kind needs an entry in
// both, and a case there for its fields.
uint8_t InfoRequestType(uint8_t kind) {
  switch (kind) {
    case 3: return 60;
    case 4: return 61;
    case 5: return 51;
    case 8: return 12;
    case 9: return 10;
    case 10: return 11;
    case 12: return 18;
    case 13: return 20;
    case 15: return 3;
    case 18: return 70;
    case 20: return 120;
    case 22: return 101;
    case 25: return 30;
    case 26: return 206;
    case 27: return 113;
    case 28: return 114;
    case 29: return 111;
    case 30: return 31;
    case 31: return 34;
    case 32: return 14;
    case 33: return 122;
    case 34: return 121;
    case 35: return 123;
    default: return 0;
  }
}

int BuildInfoRequestBody(InfoRequest &r, uint8_t *data, int capacity) {
  // The fixed sizes of the table; 22 and 29 have their own.
  int length;
  switch (r.kind) {
    case 3: length = 8; break;
    case 4: length = 0; break;
    case 5: length = 14; break;
    case 8: length = 40; break;
    case 9: length = 26; break;
    case 10: case 12: length = 27; break;
    case 13: length = 33; break;
    case 15: length = kLoginBodySize; break;
    case 18: length = 4; break;
    case 20: length = 12; break;
    case 22: return RankingBody(r, data, capacity);
    case 25: length = 40; break;
    case 26: length = 48; break;
    case 27: length = 4; break;
    case 28: length = 9; break;
    case 29: length = r.w3; break;
    case 30: length = 28; break;
    case 31: length = 6; break;
    case 32: length = 9; break;
    case 33: length = 32; break;
    case 34: length = 28; break;
    case 35: length = 24; break;
    default: return -1;
  }
  // Nothing has been written yet, so a body that does not fit leaves the buffer untouched.
  if (length > capacity) return -2;
  Body b(data, length);
  switch (r.kind) {
    case 3:
      b.U32(0, r.value1);
      b.U32(4, static_cast<uint32_t>(r.value2));
      break;
    case 4:
    case 18: break;
    case 5:
      b.U32(0, r.value3);
      b.U16(4, r.w1);
      b.U16(6, MarketId(r));
      b.U16(8, r.w2);
      b.U16(10, r.w3);
      b.U16(12, r.w4);
      break;
    case 8:
      b.U8(0, static_cast<uint32_t>(r.parameter));
      b.U16(1, MarketId(r));
      b.Text(3, r.code, 21);
      // 500 goes out only when value1 is set and value2 is zero; with both set, or no value1, it
      // is 200.
      b.U32(24, r.value1 && !r.value2 ? 500 : 200);
      b.Time(28, r.value1);
      b.Time(34, static_cast<uint32_t>(r.value2));
      break;
    case 9:
      b.U16(0, MarketId(r));
      b.Text(2, r.code, 21);
      b.U16(23, r.w2);
      break;
    case 10:
      b.U16(0, MarketId(r));
      b.Text(2, r.code, 21);
      b.U32(23, r.value1);
      break;
    case 12:
      b.U16(0, MarketId(r));
      b.U32(2, r.value1);
      b.Text(6, r.code, 21);
      break;
    case 13:
      b.U16(0, MarketId(r));
      b.Text(2, r.code, 21);
      b.U32(23, r.value1);
      b.U16(27, 2000);
      break;
    // Writes to the buffer directly rather than through Body; the check above has made sure of
    // kLoginBodySize bytes.
    case 15: BuildLoginBody(data); break;
    case 20: {
      uint16_t state = 0;
      uint32_t lastId = 0;
      // In other modes the state and last id both go out as 0.
      if (r.mode == 2) PushedMessageState(r, &state, &lastId);
      b.U16(0, r.mode);
      b.U16(2, state);
      b.U32(4, lastId);
      break;
    }
    case 25: {
      const std::string file = std::string(UserPath) + "Server.ini";
      char user[16] = {};
      GetPrivateProfileStringA("Server", "UserName", "", user, sizeof user, file.c_str());
      const std::string password = ReadSavedPassword("Server", "Password", file.c_str());
      b.Text(0, user, 16);
      b.Text(16, password.c_str(), 12);
      b.Bytes(28, r.code, 12);
      break;
    }
    case 26: {
      uint32_t size = r.value1, stamp = r.value3;
      // Only a request starting at byte 0 describes the local copy. A continued one, or a file
      // that cannot be read, sends the size and stamp held in value1 and value3.
      if (r.parameter == 0) LocalFileStamp(r.fileName, &size, &stamp);
      b.Text(0, r.fileName, 32);
      b.U32(32, size);
      b.U32(36, stamp);
      b.U32(40, static_cast<uint32_t>(r.parameter));
      b.U32(44, 32768);
      break;
    }
    case 27: {
      uint8_t head[4];
      // Without a readable index the four bytes stay zero.
      if (ReadHead("..\\cfg\\Block\\BlockType.idx", head, sizeof head)) b.Bytes(0, head, sizeof head);
      break;
    }
    case 28: {
      const std::string path = "..\\cfg\\Block\\Block" + std::to_string(static_cast<int>(r.parameter)) + ".idx";
      uint8_t head[9];
      if (ReadHead(path.c_str(), head, sizeof head)) b.Bytes(0, head, sizeof head);
      else b.U8(0, static_cast<uint32_t>(r.parameter));
      break;
    }
    case 29:
      // An empty prepared body needs no address; a null one is refused only when w3 promises
      // bytes.
      if (length > 0) {
        if (!r.parameter) return -1;
        b.Bytes(0, reinterpret_cast<const void *>(r.parameter), length);
      }
      break;
    case 30:
      b.U16(0, MarketId(r));
      b.Text(2, r.code, 21);
      b.U32(23, r.value1);
      break;
    case 31: b.U16(0, MarketId(r)); break;
    case 32: {
      b.U8(0, 1);
      b.U16(1, MarketId(r));
      // The index is checked against MarketCount before the list is read, and an entry may be
      // null; either way the time goes out as 0.
      TMarketData *market = r.market < MarketCount ? MarketDataList[r.market] : nullptr;
      b.U32(3, market ? market->marketTime.ToPacked() : 0);
      break;
    }
    case 33: {
      SYSTEMTIME utc;
      GetSystemTime(&utc);
      // SYSTEMTIME fills 16 of the 32 bytes; the rest stay zero.
      b.Bytes(0, &utc, sizeof utc);
      break;
    }
    case 34:
      b.U8(0, r.mode & 0xFF);
      b.U32(1, r.value1);
      break;
    case 35:
      b.U8(0, 1);
      // Sub-kind 2 holds a market index that must become an id; for the others the field is
      // already the value to send.
      b.U16(1, (r.mode & 0xFF) == 2 ? GetMarketId(r.market) : r.market);
      break;
  }
  return length;
}

void ClearRequestTime(REQTIME &time) { time = REQTIME{0, 0}; }

// Gives the layout Body::Time writes: two zero bytes, then the four of the time.
void MakeRequestTime(REQTIME &time, uint32_t packedDateTime) { time = REQTIME{0, packedDateTime}; }
