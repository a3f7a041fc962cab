// A market's name table in parts, its trading codes and the company figures
// of the stock markets, fetched while the markets are loaded. The table's
// files are written only once the table is whole.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/DataRoot.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"
#include "netclient/NameTableReply.h"
#include "netclient/StartupFiles.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"

namespace {

constexpr uint8_t kSettingsFile = 4;
constexpr int kWireEntry = 52;
constexpr int kCodeRecord = 42;
constexpr int kFinanceRecord = 34;
// What an answer may hold for a table of `instruments`: a head in each
// frame and one record per instrument (the count is 16 bits).
constexpr size_t NameAnswerBytes(size_t instruments) {
  return 255 * static_cast<size_t>(kNameTableHead) + instruments * kWireEntry;
}
constexpr size_t kCodesHead = 6;
constexpr size_t kFiguresHead = 9;

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }


TMarketData *MarketAt(int index) {
  return index >= 0 && index < MarketCount ? MarketDataList[index] : nullptr;
}

}  // namespace

int TNormalClnt::DownloadNameTable(int marketIndex) {
  TMarketData *market = MarketAt(marketIndex);
  if (!market || !market->stockInfo) return -1;
  char table[300], headFile[300];
  MarketFilePath(marketIndex, "nametbl", table, sizeof table);
  MarketFilePath(marketIndex, "ntblhead", headFile, sizeof headFile);

  InfoRequest request{};
  request.kind = kReqNameTable;
  request.market = static_cast<uint16_t>(marketIndex);
  request.w3 = market->capacity;
  // A local table can be declared current only when it is there.
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "DownEach", 1) == 0 && Exists(table)) {
    int32_t file = FileOpen(headFile, "rb");
    uint8_t head[14] = {};
    if (file != -1) {
      FileRead(file, head, 1, sizeof head);
      FileClose(file);
    }
    request.value3 = U32(head);
    request.w1 = U16(head + 4);
  }

  const uint16_t capacity = market->capacity;
  uint16_t loaded = 0;
  market->loadedCount = 0;
  uint8_t last[kNameTableHead] = {};
  bool anyHead = false, full = false, unchanged = false;
  // The parts and the trading codes are one transfer; each answer is bounded
  // by the instruments its head announces.
  CAnswerBounds bounds(*this, NameAnswerBytes(0xFFFF));
  for (;;) {
    if (SendRequest(request) < 0) return -1;
    bool headHere = false;
    for (;;) {
      const int length = ReadAnswerFrame(&bounds);
      if (length < 0) return -1;
      if (m_Header.type == 2) {
        char text[256] = {};
        if (length > 3) std::memcpy(text, m_pBody + 3, std::min(length - 3, 255));
        SetMessage(text);
        return SkipRestOfAnswer(&bounds) ? 0 : -1;
      }
      if (m_Header.type != 51 || length < kNameTableHead) break;
      if (U16(m_pBody + 10) == 0) {
        unchanged = true;
        break;
      }
      std::memcpy(last, m_pBody, kNameTableHead);
      anyHead = headHere = true;
      bounds.SetMaxBytes(NameAnswerBytes(U16(last + 12)));
      const int records = (length - kNameTableHead) / kWireEntry;
      const int fit = std::min(records, capacity - loaded);
      for (int i = 0; i < fit; ++i) {
        STKINFO &entry = market->stockInfo[loaded + i];
        std::memset(&entry, 0, sizeof entry);
        std::memcpy(&entry, m_pBody + kNameTableHead + i * kWireEntry, kWireEntry);
      }
      loaded = static_cast<uint16_t>(loaded + fit);
      if (fit < records) full = true;
      if (full || records == 0 || loaded >= U16(m_pBody + 12) || IsLastFrame()) break;
    }
    if (!SkipRestOfAnswer(&bounds)) return -1;
    if (unchanged || full || !headHere) break;
    const uint32_t next = U16(last + 8) + U16(last + 10), total = U16(last + 12);
    if (next >= total || next <= request.w2 || loaded >= capacity) break;
    request.value3 = U32(last);
    request.w1 = U16(last + 4);
    request.w2 = static_cast<uint16_t>(next);
    request.w4 = static_cast<uint16_t>(total);
  }

  if (unchanged && !anyHead) {
    // The server's table is the one held here.
    market->LoadNameTable();
    return market->loadedCount;
  }
  const uint16_t received = loaded;
  loaded = market->SettleNameTable(received);
  market->loadedCount = loaded;
  market->SettleCodeIndex();
  if (!anyHead) return -1;  // no table came
  const bool whole = full || received >= U16(last + 12);
  if (!whole) return unchanged ? loaded : -1;

  char dir[300];
  std::snprintf(dir, sizeof dir, "%sdata\\%s", kDataRoot, market->info.folder);
  MakeDirPath(dir);
  if (!WriteWholeFile(table, market->stockInfo, static_cast<uint32_t>(sizeof(STKINFO) * loaded)) ||
      !WriteWholeFile(headFile, last, sizeof last))
    return -1;

  if (market->stockExInfo) {
    std::memset(market->stockExInfo, 0, sizeof(STKEXINFO) * capacity);
    InfoRequest codes{};
    codes.kind = kReqExtNameTable;
    codes.market = static_cast<uint16_t>(marketIndex);
    if (SendRequest(codes) < 0) return -1;
    // One code per instrument of the table, a head in each frame.
    const size_t instruments = std::max<size_t>(U16(last + 12), loaded);
    bounds.SetMaxBytes(255 * kCodesHead + instruments * kCodeRecord);
    for (;;) {
      const int length = ReadAnswerFrame(&bounds);
      if (length < 0) return -1;
      if (m_Header.type == 34) {
        for (int at = 6; at + kCodeRecord <= length; at += kCodeRecord) {
          char code[22] = {};
          std::memcpy(code, m_pBody + at, 21);
          for (uint16_t i = 0; i < loaded; ++i) {
            if (std::strcmp(market->stockInfo[i].code, code) != 0) continue;
            std::memcpy(market->stockExInfo[i].code, m_pBody + at + 21, 21);
            TerminateField(market->stockExInfo[i].code);
            break;
          }
        }
      }
      if (IsLastFrame()) break;
    }
    char extras[300];
    MarketFilePath(marketIndex, "nametble", extras, sizeof extras);
    WriteWholeFile(extras, market->stockExInfo, static_cast<uint32_t>(sizeof(STKEXINFO) * loaded));
  }
  return loaded;
}

int TNormalClnt::DownloadStockExtras(int marketIndex) {
  TMarketData *market = MarketAt(marketIndex);
  if (!market) return -1;
  InfoRequest request{};
  request.kind = 32;  // the company figures
  request.market = static_cast<uint16_t>(marketIndex);
  if (SendRequest(request) < 0) return -1;
  // A head, then at most one record per instrument index (16 bits).
  CAnswerBounds bounds(*this, kFiguresHead + 0x10000 * static_cast<size_t>(kFinanceRecord));
  for (bool first = true;; first = false) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return -1;
    if (m_Header.type != 14 || length < 9) return SkipRestOfAnswer(&bounds) ? 0 : -1;
    for (int at = first ? 9 : 0; at + kFinanceRecord <= length; at += kFinanceRecord) {
      const uint16_t index = U16(m_pBody + at);
      if (!market->finance || index >= market->loadedCount) continue;
      std::memcpy(&market->finance[index], m_pBody + at + 2, 32);  // the first eight figures
    }
    if (IsLastFrame()) return 0;
  }
}
