/*
 * Filters a block's quote rows against the list of codes kept for it in the ini file.
 * RemoveHiddenRows reads the list once with ReadHiddenCodes and tests each row's code with
 * IsHiddenCode.
 */
#include "quotelists/HiddenCodes.h"

#include <cstdio>
#include <cstring>

#include "foundation/UserPath.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinProfile.h"

namespace {
constexpr size_t kListSize = 4096;
}

bool IsHiddenCode(const char *list, const char *code, size_t codeLength) {
  if (!list || !code || codeLength == 0) return false;
  for (const char *item = list;;) {
    const char *end = std::strchr(item, ',');
    const size_t length = end ? static_cast<size_t>(end - item) : std::strlen(item);
    // Length and bytes must both match, so the list "600,6001" hides "600" but not "60".
    if (length == codeLength && std::memcmp(item, code, length) == 0) return true;
    if (!end) return false;
    item = end + 1;
  }
}

void ReadHiddenCodes(const char *blockName, char *out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!blockName || !blockName[0]) return;
  char path[300];
  std::snprintf(path, sizeof path, "%sHideCode.ini", UserPath);
  GetPrivateProfileStringA("Hide", blockName, "", out, static_cast<DWORD>(size), path);
}

void RemoveHiddenRows(QuoteRowBuffer &rows, const BLOCK &block) {
  if (block.kind >= kBlockUser) return;
  // The extra zeroed byte ends a name that fills its whole field.
  char name[sizeof block.name + 1] = {};
  std::memcpy(name, block.name, strnlen(block.name, sizeof block.name));
  char list[kListSize];
  ReadHiddenCodes(name, list, sizeof list);
  if (!list[0]) return;
  // Going backwards, a removal does not shift the rows still to be tested. Rows without an
  // instrument entry stay.
  for (int i = rows.Count() - 1; i >= 0; --i) {
    const STKINFO *entry = GetStockInfo(RowKey(rows.Rows()[i]));
    if (entry && IsHiddenCode(list, entry->code, strnlen(entry->code, sizeof entry->code))) rows.RemoveRow(i);
  }
}
