// The history and data requests of the views and data agents: only what
// the local files lack is asked for, through the request queue.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/MarketRights.h"
#include "netclient/NameTableReply.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"

namespace {

constexpr int kTickFileHead = 28;
constexpr int kTrendFileHead = 49;
constexpr int kTrendRecord = 56;
constexpr int kTick = 21;
constexpr uint8_t kSettingsFile = 4;

// The instrument's entry when the user may see its class.
STKINFO *Permitted(int marketIndex, int stockIndex, TMarketData **market) {
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return nullptr;
  TMarketData *m = MarketDataList[marketIndex];
  if (stockIndex < 0 || stockIndex >= m->loadedCount || !m->stockInfo) return nullptr;
  if (!HasMarketRight(marketIndex, m->GetClassIndex(stockIndex))) return nullptr;
  *market = m;
  return &m->stockInfo[stockIndex];
}

InfoRequest MakeRequest(uint8_t kind, int marketIndex, const STKINFO &stock, void *requester) {
  InfoRequest r{};
  r.kind = kind;
  r.market = static_cast<uint16_t>(marketIndex);
  std::memcpy(r.code, stock.code, std::min(sizeof stock.code, sizeof r.code - 1));
  r.requester = requester;
  return r;
}

void StockPath(const TMarketData &market, const STKINFO &stock, const char *folder, const char *suffix, char *out,
               size_t size) {
  char code[22] = {};
  std::memcpy(code, stock.code, sizeof stock.code);
  market.MakeStockFilePath(out, size, folder, code, suffix);
}

bool SameDay(const FILEDATETIME &a, const CDateTime &b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

bool BeforeOpen(const FILEDATETIME &t, const TMarketData &market) { return t.hour * 60 + t.minute < market.info.openTime; }

}  // namespace

void TNormalClnt::RequestTickHistory(int marketIndex, int stockIndex, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  char path[300];
  StockPath(*market, *stock, "tick", ".tk1", path, sizeof path);
  InfoRequest r = MakeRequest(kReqTickHistory, marketIndex, *stock, requester);
  const int32_t file = FileOpen(path, "rb");
  if (file != -1) {
    const int64_t size = FileSize(file);
    int64_t held = size >= kTickFileHead ? (size - kTickFileHead) / kTick : 0;
    if (IsTickHistoryPending(r.code, r.market, static_cast<uint32_t>(held))) {
      FileClose(file);
      return;
    }
    TICKHEAD head{};
    const bool gotHead = FileRead(file, &head, 1, sizeof head) == sizeof head;
    FileClose(file);
    bool ask = true, drop = false;
    if (!gotHead || !SameDay(head.begun, market->marketTime)) {
      drop = true;
    } else if (market->IsNotClosed()) {
      drop = BeforeOpen(head.begun, *market);
    } else {
      ask = held < static_cast<int64_t>(head.totalTicks);
    }
    if (!ask) return;
    if (drop) {
      DeleteFileA(path);
      held = 0;
    }
    r.value1 = static_cast<uint32_t>(held);
  }
  PostInfoRequest(r);
}

void TNormalClnt::RequestTrend(int marketIndex, int stockIndex, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  InfoRequest r = MakeRequest(kReqTrend, marketIndex, *stock, requester);
  if (IsTrendPending(r.code, r.market)) return;
  char path[300];
  StockPath(*market, *stock, "trend", ".tr4", path, sizeof path);
  const int32_t file = FileOpen(path, "rb");
  if (file != -1) {
    const int64_t size = FileSize(file);
    int64_t n = size >= kTrendFileHead ? (size - kTrendFileHead) / kTrendRecord : 0;
    TRENDHEAD head{};
    const bool gotHead = FileRead(file, &head, 1, sizeof head) == sizeof head;
    bool drop = !gotHead || !SameDay(head.begun, market->marketTime) ||
                (market->IsNotClosed() && BeforeOpen(head.begun, *market));
    if (!drop && n > 0) {
      // The real-time record catches up with the last minute held.
      uint8_t last[kTrendRecord];
      STKREAL *real = GetStockRealData(STKPTR(stock));
      if (real && FileSeek(file, kTrendFileHead + (n - 1) * kTrendRecord, FILE_BEGIN) >= 0 &&
          FileRead(file, last, 1, sizeof last) == sizeof last) {
        auto *rec = reinterpret_cast<uint8_t *>(real);
        double volume, held;
        std::memcpy(&volume, last + 4, 8);
        std::memcpy(&held, rec + 50, 8);
        if (held < volume) {
          std::memcpy(rec + 50, &volume, 8);
          std::memcpy(rec + 46, last, 4);
        }
      }
    }
    FileClose(file);
    if (drop) {
      DeleteFileA(path);
      n = 0;
    }
    r.w2 = static_cast<uint16_t>(n > 0 ? n - 1 : 0);
  }
  PostInfoRequest(r);
}

void TNormalClnt::RequestTicks(int marketIndex, int stockIndex, int count, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  InfoRequest r = MakeRequest(kReqTicks, marketIndex, *stock, requester);
  if (IsTicksPending(r.code, r.market)) return;
  r.value1 = static_cast<uint32_t>(count);
  PostInfoRequest(r);
}

void TNormalClnt::RequestHistoryTrend(int marketIndex, int stockIndex, PackedDateTime date, void *requester) {
  TMarketData *market = nullptr;
  const STKINFO *stock = Permitted(marketIndex, stockIndex, &market);
  if (!stock) return;
  InfoRequest r = MakeRequest(kReqHistoryTrend, marketIndex, *stock, requester);
  r.value1 = MakePackedDateTime(PackedYear(date), PackedMonth(date), PackedDay(date), 0, 0);
  PostInfoRequest(r);
}

void TNormalClnt::RequestNameTable(int marketIndex, const uint8_t *head) {
  if (marketIndex < 0 || marketIndex >= MarketCount || !MarketDataList[marketIndex]) return;
  InfoRequest r{};
  r.kind = kReqNameTable;
  r.market = static_cast<uint16_t>(marketIndex);
  r.w3 = MarketDataList[marketIndex]->capacity;
  if (head) {
    r.value3 = static_cast<uint32_t>(head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24);
    r.w1 = static_cast<uint16_t>(head[4] | head[5] << 8);
    r.w2 = static_cast<uint16_t>((head[8] | head[9] << 8) + (head[10] | head[11] << 8));
    r.w4 = static_cast<uint16_t>(head[12] | head[13] << 8);
  }
  // A transfer from the start throws away what an earlier one left.
  if (r.w2 == 0) {
    char path[300];
    MarketFilePath(marketIndex, "codetemp", path, sizeof path);
    DeleteFileA(path);
  }
  PostInfoRequest(r);
}

void TNormalClnt::RequestSysMessages(uint16_t mode, uint16_t marketField) {
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableWebMsg", 0) < 1) return;
  InfoRequest r{};
  r.kind = kReqSystemMessages;
  r.mode = mode;
  r.market = marketField;
  PostInfoRequest(r);
}

void TNormalClnt::RequestPasswordChange(const char newPassword[12]) {
  InfoRequest r{};
  r.kind = kReqPassword;
  std::memcpy(r.code, newPassword, 12);
  r.code[11] = '\0';
  PostInfoRequest(r);
}
