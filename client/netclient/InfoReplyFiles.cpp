/*
 * Resolves the head of a reply to its market and instrument, and provides the path and file
 * operations for storing what follows. ResolveReplyHead comes first: MakeReplyFilePath uses the
 * target's market and stock without checking them for null. ReplaceFileWith builds on
 * CreateNewFile to swap in a complete file in one move.
 */
#include "netclient/InfoReplyFiles.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

bool ResolveReplyHead(const uint8_t *body, int length, int headBytes, int idAt, int codeAt, ReplyTarget *target) {
  *target = ReplyTarget{};
  if (length < headBytes) return false;
  const uint16_t id = static_cast<uint16_t>(body[idAt] | body[idAt + 1] << 8);
  const uint8_t index = GetMarketIndex(id);
  if (index == 255 || index >= MarketCount) return false;
  // The extra byte ends the string even when the code fills all 21 bytes.
  char code[22] = {};
  std::memcpy(code, body + codeAt, 21);
  STKINFO *stock = FindStockByCode(code, index);
  // The code becomes part of file names, so one that fails this check is refused before a path is
  // built from it.
  if (!stock || !IsFileSafeCode(stock->code, sizeof stock->code)) return false;
  target->marketIndex = index;
  target->market = MarketDataList[index];
  target->stock = stock;
  target->key = STKPTR(stock);
  return target->market != nullptr;
}

bool MakeReplyFilePath(const ReplyTarget &target, const char *folder, const char *suffix, char *out, int size) {
  char code[22] = {};
  std::memcpy(code, target.stock->code, sizeof target.stock->code);
  if (!target.market->MakeStockFilePath(out, static_cast<size_t>(size), folder, code, suffix)) return false;
  char dir[300];
  std::snprintf(dir, sizeof dir, "%s", out);
  // Cutting at the last backslash leaves the folder, which must exist before the file can be
  // created.
  if (char *slash = std::strrchr(dir, '\\')) *slash = '\0';
  return MakeDirPath(dir);
}

void WriteMarketDateTime(const TMarketData &market, uint8_t out[24]) {
  const CDateTime &t = market.marketTime;
  // Seconds come first and the year last; six 32-bit values fill the 24 bytes exactly.
  const int32_t fields[6] = {t.second, t.minute, t.hour, t.day, t.month, t.year};
  std::memcpy(out, fields, sizeof fields);
}

int32_t CreateNewFile(const char *path) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  // Windows handles have only 32 significant bits, so the narrowing loses nothing.
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(file));
}

bool ReplaceFileWith(const char *path, const void *bytes, uint32_t n) {
  const std::string part = std::string(path) + ".new";
  // A leftover from an interrupted run would make CREATE_NEW fail.
  DeleteFileA(part.c_str());
  const int32_t file = CreateNewFile(part.c_str());
  if (file == -1) return false;
  const bool ok = n == 0 || FileWrite(file, bytes, 1, n) == n;
  // The file was opened without sharing, so it must be closed before it can be moved or deleted.
  FileClose(file);
  if (!ok || !MoveFileExA(part.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(part.c_str());
    return false;
  }
  return true;
}
