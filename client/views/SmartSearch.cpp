/*
 * Turns one typed text into a list of rows that point into other tables by index. Search clears
 * the list, then adds hot keys, indicators, pages and finally instruments, which MatchInstruments
 * first collects as copies in `stocks`. Instrument rows hold positions in that array, so they are
 * valid until the next call of Search or MatchInstruments. Both lists have fixed capacity and drop
 * what no longer fits, so the order of the steps also decides what is kept.
 */
#include "views/SmartSearch.h"

#include <cstdio>
#include <cstring>

#include "foundation/HotKeys.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinTime.h"
#include "views/PageIndex.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

int CurrentYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear;
}

}  // namespace

// The index is stored in 16 bits, which is enough for tables of up to 65536 entries.
void SmartSearch::Add(uint16_t kind, int index) {
  if (resultCount >= kSearchResultCapacity) return;
  results[resultCount++] = {kind, static_cast<uint16_t>(index)};
}

void SmartSearch::AddStock(const STKINFO &entry) {
  if (stockCount >= kSearchStockCapacity) return;
  stocks[stockCount++] = entry;
}

// Puts an entry before `position`, or at the end when the position lies past it. With 3 entries
// and position 1, entries 1 and 2 move to 2 and 3; the ranges overlap, hence memmove.
void SmartSearch::InsertStock(const STKINFO &entry, int position) {
  if (stockCount >= kSearchStockCapacity) return;
  if (position > stockCount) position = stockCount;
  std::memmove(&stocks[position + 1], &stocks[position], (stockCount - position) * sizeof(STKINFO));
  stocks[position] = entry;
  ++stockCount;
}

// Inserts the decade digit of `year` after the two letters: for 2008 that digit is 0, so "cu805"
// gives "cu0805". Three to five characters are accepted, and the longest result fills 6 characters
// and the zero, within the 8 bytes. strnlen stops at 6, so any longer text fails the length test.
bool SmartSearch::ExpandFuturesCode(const char *text, int year, char out[8]) {
  size_t length = strnlen(text, 6);
  if (length < 3 || length > 5) return false;
  if (!IsAsciiLetter(text[0]) || !IsAsciiLetter(text[1]) || !IsDigit(text[2])) return false;
  for (size_t i = 3; i < length; ++i)
    if (!IsDigit(text[i])) return false;
  out[0] = text[0];
  out[1] = text[1];
  out[2] = static_cast<char>('0' + (year / 10) % 10);
  std::memcpy(out + 3, text + 2, length - 2);
  out[length + 1] = '\0';
  return true;
}

// Adds one market's matches to `stocks`. An exact code goes in among the exact hits at the front,
// other matches go to the end. `exactCount` runs on across markets and passes and is the position
// just behind the exact hits so far.
void SmartSearch::ScanMarket(int marketIndex, const char *text, size_t length, const char *expanded,
                             size_t expandedLength, bool firstPass, int &exactCount) {
  TMarketData *market = MarketDataList[marketIndex];
  if (!market || !market->stockInfo) return;
  // Markets of kind 1 have a second code per instrument, in an array that runs parallel to
  // stockInfo. The expanded futures text is compared with that code alone.
  const STKEXINFO *ex = market->info.kind == 1 ? market->stockExInfo : nullptr;
  int count = market->loadedCount < market->capacity ? market->loadedCount : market->capacity;
  for (int i = 0; i < count && stockCount < kSearchStockCapacity; ++i) {
    const STKINFO &entry = market->stockInfo[i];
    const char *exCode = ex ? ex[i].code : nullptr;
    bool exMatch = exCode && (FieldStartsWithNoCase(text, length, exCode, sizeof ex[i].code) ||
                              (expanded && FieldStartsWithNoCase(expanded, expandedLength, exCode, sizeof ex[i].code)));
    bool direct = exMatch || FieldStartsWithNoCase(text, length, entry.code, sizeof entry.code) ||
                  FieldStartsWithNoCase(text, length, entry.name, sizeof entry.name);
    if (direct) {
      bool exact = FieldEqualsNoCase(text, length, entry.code, sizeof entry.code) ||
                   (exCode && FieldEqualsNoCase(text, length, exCode, sizeof ex[i].code));
      if (!exact) {
        AddStock(entry);
      } else {
        // In the first pass each exact hit goes to the very front, so the last one found leads. In
        // the second pass it goes behind the earlier ones: with 2 exact hits present, the next
        // lands at index 2.
        InsertStock(entry, firstPass ? 0 : exactCount);
        ++exactCount;
      }
    } else if (MatchPinyinInitials(entry.name, sizeof entry.name, text, length, &level2)) {
      AddStock(entry);
    }
  }
}

// Clears the earlier instrument matches even when the text is empty, but leaves `results` alone.
// `text` must not be null; Search tests that before it calls.
bool SmartSearch::MatchInstruments(const char *text) {
  stockCount = 0;
  size_t length = strnlen(text, 64);
  if (length == 0) return false;

  // Short numbers are completed to six digits: "519" tries "600519" then "000519", while "0519"
  // tries "000519" then "600519". Each is looked up in both markets, and the hits come before the
  // partial matches of the scans below.
  if ((length == 3 || length == 4) && AllDigits(text, length)) {
    const char *heads[2] = {length == 3 ? "600" : "00", length == 3 ? "000" : "60"};
    uint8_t markets[2] = {GetMarketIndex(1000), GetMarketIndex(1001)};
    for (const char *head : heads) {
      char code[8];
      std::memcpy(code, head, std::strlen(head));
      std::memcpy(code + std::strlen(head), text, length + 1);
      for (uint8_t market : markets) {
        if (market >= MarketCount) continue;
        if (const STKINFO *found = FindStockByCode(code, market)) AddStock(*found);
      }
    }
  }

  char expanded[8];
  bool haveExpanded = ExpandFuturesCode(text, CurrentYear(), expanded);
  size_t expandedLength = haveExpanded ? std::strlen(expanded) : 0;

  int exactCount = 0;
  int markets = MarketCount < kMaxMarkets ? MarketCount : kMaxMarkets;
  // Markets of kind 1 are scanned in pass 0 and the others in pass 1, so their partial matches
  // come first whatever the market order.
  for (int pass = 0; pass < 2; ++pass) {
    for (int m = 0; m < markets && stockCount < kSearchStockCapacity; ++m) {
      bool futures = MarketInfo[m].kind == 1;
      if (futures != (pass == 0)) continue;
      ScanMarket(m, text, length, haveExpanded ? expanded : nullptr, expandedLength, pass == 0, exactCount);
    }
  }
  return stockCount > 0;
}

bool SmartSearch::Search(const char *text) {
  resultCount = 0;
  stockCount = 0;
  if (!text || !*text) return false;

  // Hot keys in their display order: by row, equal rows in table order.
  int order[kHotKeyCommandCount];
  int ordered = 0;
  for (int i = 0; i < kHotKeyCommandCount; ++i) {
    int at = ordered++;
    // Insertion sort; the strict comparison leaves entries of equal row in table order.
    while (at > 0 && HotKeyTable[order[at - 1]].displayRow > HotKeyTable[i].displayRow) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = i;
  }
  for (int n = 0; n < ordered; ++n) {
    const HotKeyEntry &entry = HotKeyTable[order[n]];
    if (entry.flags != kHotKeyEnter || !entry.keyText[0]) continue;
    if (FieldStartsWithNoCase(text, std::strlen(text), entry.keyText, sizeof entry.keyText)) Add(kSearchHotKey, order[n]);
  }

  if (indicators) {
    int count = indicators->Count();
    for (int i = 0; i < count && resultCount < kSearchResultCapacity; ++i) {
      const char *name = indicators->Name(i);
      if (name && FieldStartsWithNoCase(text, std::strlen(text), name, 16)) Add(kSearchIndicator, i);
    }
  }

  PageTable &pages = Pages();
  int pageCount = pages.count < kMaxPages ? pages.count : kMaxPages;
  for (int i = 0; i < pageCount; ++i) {
    // A page is offered by its own path; page 0 always.
    if (i > 0 && !pages.entries[i].path[0]) continue;
    // A page is matched under a code made from its number, such as ".7" for page 7.
    char label[16];
    std::snprintf(label, sizeof label, ".%d", i);
    if (StartsWithNoCase(text, label)) Add(kSearchPage, i);
  }

  MatchInstruments(text);
  // Runs last, so instruments get the rows that the other kinds have left free.
  for (int m = 0; m < stockCount; ++m) Add(kSearchInstrument, m);
  return resultCount > 0;
}
