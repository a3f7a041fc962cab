#include "analytics/BondsDataCenter.h"

#include <cctype>
#include <cstring>
#include <string>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"

BondsDataCenter *BondsDataCenter::Get() { return static_cast<BondsDataCenter *>(DataCenter::GetDataCenter(3)); }

void BondsDataCenter::SetBondData(const STKPTR &key, const BondData &data) { bonds_[Slot(key)] = data; }

const BondData *BondsDataCenter::GetBondData(const STKPTR &key) const {
  auto it = bonds_.find(Slot(key));
  return it == bonds_.end() ? nullptr : &it->second;
}

void BondsDataCenter::SetConversionFactor(const STKPTR &bond, const STKPTR &future, double factor) {
  factors_[static_cast<uint64_t>(Slot(bond)) << 32 | Slot(future)] = factor;
}

double BondsDataCenter::GetConversionFactor(const STKPTR &bond, const STKPTR &future) const {
  auto it = factors_.find(static_cast<uint64_t>(Slot(bond)) << 32 | Slot(future));
  return it == factors_.end() ? 0 : it->second;
}

void BondsDataCenter::SetFinancialFutures(std::vector<STKPTR> futures) { futures_ = std::move(futures); }

STKPTR BondsDataCenter::FindFutureByPattern(const char *pattern) const {
  if (pattern && pattern[0])
    for (const STKPTR &future : futures_) {
      const STKINFO *entry = GetStockInfo(future);
      if (!entry) continue;
      const std::string code(entry->code, strnlen(entry->code, sizeof entry->code));
      if (MatchCodePattern(pattern, code.c_str())) return future;
    }
  return STKPTR(static_cast<const STKINFO *>(nullptr));
}

bool MatchCodePattern(const char *pattern, const char *text) {
  // Backtracking over the last '*' only: linear in practice, never recursive.
  const char *star = nullptr, *resume = nullptr;
  while (*text) {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == '?' ||
               (*pattern && std::toupper(static_cast<unsigned char>(*pattern)) ==
                                std::toupper(static_cast<unsigned char>(*text)))) {
      ++pattern;
      ++text;
    } else if (star) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}
