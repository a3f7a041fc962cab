/*
 * Turns a trading system's contract code into an instrument entry. A lookup first replaces the
 * code through the CodeMapping settings, then reads the market's match rules and walks the loaded
 * instruments until a code agrees under one of them. The settings are read on each call, so a
 * search over several markets reads them again for each market it tries. The entry returned points
 * into the market's own table.
 */
#include "marketdata/ContractLookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"

namespace {

constexpr uint8_t kTradingFile = 8;
// Applied to the caller's code and again to the mapped one, so neither is compared beyond 31
// characters.
constexpr size_t kMaxCode = 31;

// The decimal items of a comma-separated setting; an item that is not a
// number is dropped.
std::vector<int> ReadNumbers(const char *section, const char *key, const char *defaultValue) {
  std::string text = ConfigureMgr::Instance()->ReadString(kTradingFile, section, key, defaultValue);
  std::vector<int> numbers;
  for (const char *p = text.c_str(); *p;) {
    char *end;
    long value = std::strtol(p, &end, 10);
    while (*end == ' ') ++end;
    // Spaces after a number are allowed, other characters drop the item: "0, 1x,2" gives 0 and 2.
    // An empty item leaves end at p and is dropped too.
    if (end != p && (*end == ',' || *end == '\0') && value >= INT32_MIN && value <= INT32_MAX)
      numbers.push_back(static_cast<int>(value));
    const char *comma = std::strchr(p, ',');
    if (!comma) break;
    p = comma + 1;
  }
  return numbers;
}

bool Contains(const std::vector<int> &list, int value) {
  for (int item : list)
    if (item == value) return true;
  return false;
}

}  // namespace

// With lengths 4 and 3, "CF2405" and "CF405" differ by one character as required; the head "CF"
// plus the last three "405" gives "CF405", a match. Either argument may be the longer one.
bool SameCodeWithShortYear(const char *a, const char *b, int longLength, int shortLength) {
  if (!a || !b || shortLength < 0 || shortLength > longLength) return false;
  size_t la = std::strlen(a), lb = std::strlen(b);
  const char *longer = la > lb ? a : b;
  const char *shorter = la > lb ? b : a;
  size_t ll = la > lb ? la : lb, ls = la > lb ? lb : la;
  size_t cut = static_cast<size_t>(longLength - shortLength);
  // The longer code must have a whole month to cut, and cutting it must
  // leave exactly the shorter code's length.
  if (ll - ls != cut || ll < static_cast<size_t>(longLength)) return false;
  // The head before the month stays whole; only the leading digits of the month are left out.
  std::string copy(longer, ll - longLength);
  copy.append(longer + ll - shortLength, static_cast<size_t>(shortLength));
  return SameTextNoCase(copy.c_str(), shorter);
}

// An empty rule list matches nothing, and rule numbers other than 0, 1 and 2 are skipped.
bool MatchContractCode(const char *a, const char *b, const std::vector<int> &rules) {
  if (!a || !b) return false;
  for (int rule : rules) {
    if (rule == 0 && SameTextNoCase(a, b)) return true;
    if (rule == 1 && SameCodeWithShortYear(a, b, 4, 3)) return true;
    if (rule == 2 && SameCodeWithShortYear(a, b, 4, 2)) return true;
  }
  return false;
}

STKINFO *FindContractByTradeCode(const char *code, int marketIndex) {
  if (!code || !*code || marketIndex < 0 || marketIndex >= MarketCount) return nullptr;
  TMarketData *market = MarketDataList[marketIndex];
  if (!market || !market->stockExInfo || !market->stockInfo) return nullptr;

  ConfigureMgr *settings = ConfigureMgr::Instance();
  std::string wanted(code, strnlen(code, kMaxCode));
  // A broker's own code maps to the exchange's before any comparison.
  std::string mapped = settings->ReadStringCached(kTradingFile, "CodeMapping", wanted.c_str(), "");
  if (!mapped.empty()) wanted = mapped.substr(0, kMaxCode);

  char key[16];
  std::snprintf(key, sizeof(key), "%d", market->marketId);
  bool twoRules = market->marketId == 2200 || market->marketId == 2201;
  // The setting is keyed by market id, not by table index. Without it markets 2200 and 2201 also
  // accept a three-digit month.
  std::vector<int> rules = ReadNumbers("MarketCodeMapRule", key, twoRules ? "0,1" : "0");
  bool byInstrumentCode = Contains(ReadNumbers("Option", "ContractMapByVXCode", ""), market->marketId);

  // stockExInfo and stockInfo run in parallel, so a hit in either gives the entry at the same
  // index. The first entry that matches under any rule wins, even if a later one is exactly equal.
  for (int i = 0; i < market->loadedCount; ++i) {
    if (MatchContractCode(market->stockExInfo[i].code, wanted.c_str(), rules)) return &market->stockInfo[i];
    if (byInstrumentCode && MatchContractCode(market->stockInfo[i].code, wanted.c_str(), rules))
      return &market->stockInfo[i];
  }
  return nullptr;
}

STKINFO *FindContractInAllMarkets(const char *code) {
  if (!code || !*code) return nullptr;
  for (int m = 0; m < MarketCount; ++m)
    if (STKINFO *entry = FindContractByTradeCode(code, m)) return entry;
  return nullptr;
}
