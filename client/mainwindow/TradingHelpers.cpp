#include "mainwindow/TradingHelpers.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "foundation/UtilData.h"
#include "mainwindow/ContractTable.h"
#include "platform/win/windows.h"
#include "trading/TradeRecords.h"
#include "trading/TraderApi.h"

namespace {

int Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Byte order of two fixed text fields, each ending at its zero or its width.
int CompareBytes(const char *a, const char *b, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

int CompareNoCase(const char *a, const char *b, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer a text begins with, as the C library reads it (blanks, a
// sign, digits), held within 64 bits; the field ends at its width.
int64_t LeadingInteger(const char *text, size_t width) {
  size_t i = 0;
  while (i < width && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < width && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < width && IsDigit(text[i]); ++i)
    if (value < INT64_MAX / 100) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

int CompareReferences(const char *a, const char *b, size_t width) {
  if (IsWxbxgSystem) return CompareBytes(a, b, width);
  return Sign(LeadingInteger(a, width) - LeadingInteger(b, width));
}

int KeyPart(uint32_t key, int part) {
  switch (part) {
    case 0: return static_cast<int>(key & 0xFF);
    case 1: return static_cast<int>(key >> 8 & 0xFF);
    default: return static_cast<int>(key >> 16);
  }
}

char g_stripped[512];

}  // namespace

int CompareContractsByKey(const void *a, const void *b) {
  const uint32_t x = static_cast<const CContractInfo *>(a)->Key, y = static_cast<const CContractInfo *>(b)->Key;
  for (int part = 0; part < 3; ++part)
    if (const int d = KeyPart(x, part) - KeyPart(y, part)) return d;
  return 0;
}

int CompareOrdersByRef(const void *a, const void *b) {
  const auto *x = static_cast<const CVexoOrderField *>(a), *y = static_cast<const CVexoOrderField *>(b);
  return CompareReferences(x->OrderRef, y->OrderRef, sizeof x->OrderRef);
}

int CompareTradesByTime(const void *a, const void *b) {
  const auto *x = static_cast<const Trade_Lite *>(a), *y = static_cast<const Trade_Lite *>(b);
  char tx[sizeof x->TradeTime + 1] = {}, ty[sizeof tx] = {};
  std::memcpy(tx, x->TradeTime, sizeof x->TradeTime);
  std::memcpy(ty, y->TradeTime, sizeof y->TradeTime);
  if (ResortTrade) {
    // Lowering the first digit by 3 puts the night session ("2" becomes
    // "/") before the day that follows it.
    if (TimeTextToMinutes(tx) >= BeginMinute) ShiftTimeText(tx, 253);
    if (TimeTextToMinutes(ty) >= BeginMinute) ShiftTimeText(ty, 253);
  }
  if (const int d = CompareBytes(tx, ty, sizeof tx)) return d;
  return CompareReferences(x->TradeId, y->TradeId, sizeof x->TradeId);
}

int ComparePositions(const void *a, const void *b) {
  const auto *x = static_cast<const InvestorPosition_Lite *>(a), *y = static_cast<const InvestorPosition_Lite *>(b);
  if (const int d = CompareNoCase(x->ContractId, y->ContractId, sizeof x->ContractId)) return d;
  if (const int d = x->SortWord1() - y->SortWord1()) return d;
  return x->SortWord2() - y->SortWord2();
}

int CompareTransferDetails(const void *a, const void *b) {
  const auto *x = static_cast<const CVexoTransferDetailField *>(a);
  const auto *y = static_cast<const CVexoTransferDetailField *>(b);
  return CompareNoCase(x->ApplyTime, y->ApplyTime, sizeof x->ApplyTime);
}

int TimeTextToMinutes(const char *text) {
  if (!text) return 0;
  const char *p = text;
  while (*p && !IsDigit(*p)) ++p;
  const size_t rest = std::strlen(p);
  const int64_t hours = LeadingInteger(p, rest);
  while (IsDigit(*p)) ++p;
  // The minutes begin one character after the hours (after the ':'); a
  // text that ends there has none.
  const int64_t minutes = *p ? LeadingInteger(p + 1, std::strlen(p + 1)) : 0;
  const int64_t total = hours * 60 + minutes;
  return total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : static_cast<int>(total);
}

void ShiftTimeText(char *text, int amount) {
  if (!text) return;
  char *p = text;
  while (*p && !IsDigit(*p)) ++p;
  if (*p) *p = static_cast<char>(static_cast<unsigned char>(*p) + amount);
}

const char *StripBlanks(const char *text) {
  size_t n = 0;
  for (const char *p = text ? text : ""; *p && n + 1 < sizeof g_stripped; ++p)
    if (*p != ' ') g_stripped[n++] = *p;
  g_stripped[n] = 0;
  return g_stripped;
}

void ShellRun(const char *path) {
  // Web addresses only, each as one argument of the desktop's opener: the
  // layer's shell also opens documents of the installation tree, which a
  // notice's link has no business naming.
  if (!path || (strncasecmp(path, "http://", 7) != 0 && strncasecmp(path, "https://", 8) != 0)) return;
  ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
}
