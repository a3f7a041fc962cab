// The matching behind the keyboard search: one text gives, in order, the
// typed-code hot keys, indicators, pages and instruments it stands for.
// Everything lives in fixed arrays, so a keystroke allocates nothing.
#pragma once

#include <cstdint>

#include "marketdata/MarketRecords.h"
#include "views/PinyinInitials.h"

constexpr int kSearchResultCapacity = 1024;
constexpr int kSearchStockCapacity = 512;

enum SearchResultKind : uint16_t {
  kSearchHotKey = 0,      // index into HotKeyTable
  kSearchInstrument = 1,  // index into the instrument matches
  kSearchIndicator = 2,   // running number in the indicator library
  kSearchPage = 3,        // index into the page table
};

struct SearchResult {
  uint16_t kind;
  uint16_t index;
};

// What the search needs of the indicator library: its indicators group by
// group in library order, numbered from 0 across the groups.
class IndicatorCatalog {
 public:
  virtual ~IndicatorCatalog() = default;
  virtual int Count() const = 0;
  // 16 bytes, not necessarily ending in NUL.
  virtual const char *Name(int number) const = 0;
  virtual const char *Description(int number) const = 0;
};

class SmartSearch {
 public:
  SmartSearch() = default;
  SmartSearch(const SmartSearch &) = delete;
  SmartSearch &operator=(const SmartSearch &) = delete;

  // True when the result list holds a row.
  bool Search(const char *text);
  // The instrument matches alone; true when one was found.
  bool MatchInstruments(const char *text);

  // The two-letter, digit futures shortcut ("cu805" in 2008 gives
  // "cu0805"); false when the text is not one.
  static bool ExpandFuturesCode(const char *text, int year, char out[8]);

  IndicatorCatalog *indicators = nullptr;
  PinyinLevel2 level2;

  int resultCount = 0;
  SearchResult results[kSearchResultCapacity] = {};
  int stockCount = 0;
  STKINFO stocks[kSearchStockCapacity] = {};

 private:
  void Add(uint16_t kind, int index);
  void AddStock(const STKINFO &entry);
  void InsertStock(const STKINFO &entry, int position);
  void ScanMarket(int marketIndex, const char *text, size_t length, const char *expanded, size_t expandedLength,
                  bool firstPass, int &exactCount);
};
