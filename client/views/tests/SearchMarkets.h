// A generated market set for the keyboard search, built in memory as the
// loader leaves it: each market with its records, name table and, for
// futures markets, the trading codes. Also used by the search benchmark.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

namespace searchtest {

struct Instrument {
  std::string code;
  std::string name;
  std::string exCode;  // futures markets only; empty for none
};

inline void CopyField(char *field, size_t size, const std::string &text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size() < size ? text.size() : size);
}

// Empties the market table around its life and deletes the markets it made.
class SearchMarkets {
 public:
  SearchMarkets() { ClearMarketTable(); }
  ~SearchMarkets() {
    for (int i = 0; i < kMaxMarkets; ++i) {
      delete MarketDataList[i];
      MarketDataList[i] = nullptr;
    }
    ClearMarketTable();
  }
  SearchMarkets(const SearchMarkets &) = delete;
  SearchMarkets &operator=(const SearchMarkets &) = delete;

  // The next market in market order; kind 1 is a futures market.
  TMarketData *Add(uint16_t id, uint8_t kind, const std::vector<Instrument> &instruments) {
    int index = MarketCount;
    MKTINFO &info = MarketInfo[index];
    std::memset(&info, 0, sizeof info);
    info.id = id;
    info.kind = kind;
    std::snprintf(info.folder, sizeof info.folder, "m%d", index);
    info.capacity = static_cast<uint16_t>(instruments.size() ? instruments.size() : 1);
    info.classCount = 1;
    info.openTime = 540;
    info.closeTime = 900;
    std::strcpy(info.extension, "vx");
    MarketCount = static_cast<uint8_t>(index + 1);
    auto *market = new TMarketData(index, info);
    for (size_t i = 0; i < instruments.size(); ++i) {
      STKINFO &entry = market->stockInfo[i];
      CopyField(entry.code, sizeof entry.code, instruments[i].code);
      CopyField(entry.name, sizeof entry.name, instruments[i].name);
      entry.market = static_cast<uint8_t>(index);
      entry.index = static_cast<uint16_t>(i);
      if (market->stockExInfo) CopyField(market->stockExInfo[i].code, sizeof market->stockExInfo[i].code, instruments[i].exCode);
    }
    market->loadedCount = static_cast<uint16_t>(instruments.size());
    MarketDataList[index] = market;
    return market;
  }
};

}  // namespace searchtest
