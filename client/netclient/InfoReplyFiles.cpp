#include "netclient/InfoReplyFiles.h"

#include <cstdio>
#include <cstring>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

// The code names a file: nothing that could reach another folder or device.
bool IsFileSafeCode(const char *code) {
  if (!*code) return false;
  for (const char *p = code; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':' || *p == '.' || static_cast<unsigned char>(*p) < 32) return false;
  return true;
}

}  // namespace

bool ResolveReplyHead(const uint8_t *body, int length, int headBytes, int idAt, int codeAt, ReplyTarget *target) {
  *target = ReplyTarget{};
  if (length < headBytes) return false;
  const uint16_t id = static_cast<uint16_t>(body[idAt] | body[idAt + 1] << 8);
  const uint8_t index = GetMarketIndex(id);
  if (index == 255 || index >= MarketCount) return false;
  char code[22] = {};
  std::memcpy(code, body + codeAt, 21);
  STKINFO *stock = FindStockByCode(code, index);
  if (!stock || !IsFileSafeCode(stock->code)) return false;
  target->marketIndex = index;
  target->market = MarketDataList[index];
  target->stock = stock;
  target->key = STKPTR(stock);
  return target->market != nullptr;
}

bool MakeReplyFilePath(const ReplyTarget &target, const char *folder, const char *suffix, char *out, int size) {
  char code[22] = {};
  std::memcpy(code, target.stock->code, sizeof target.stock->code);
  target.market->MakeStockFilePath(out, static_cast<size_t>(size), folder, code, suffix);
  char dir[300];
  std::snprintf(dir, sizeof dir, "%s", out);
  if (char *slash = std::strrchr(dir, '\\')) *slash = '\0';
  return MakeDirPath(dir);
}

void WriteMarketDateTime(const TMarketData &market, uint8_t out[24]) {
  const CDateTime &t = market.marketTime;
  const int32_t fields[6] = {t.second, t.minute, t.hour, t.day, t.month, t.year};
  std::memcpy(out, fields, sizeof fields);
}
