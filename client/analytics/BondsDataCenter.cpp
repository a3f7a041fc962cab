/*
 * Collects bond records, treasury futures and conversion factors from the loaded markets into maps
 * keyed by market and instrument index. Load does this in two passes, first the records and
 * futures, then the factors that link them; the getters answer from the result. A pointer from
 * GetBondData points into the map, so it must not be kept across a Load, which clears it.
 */
#include "analytics/BondsDataCenter.h"

#include <cctype>
#include <cstring>
#include <string>

#include "marketdata/BondCalc.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginHost.h"
#include "platform/win/WinWindow.h"

BondsDataCenter *BondsDataCenter::Get() { return static_cast<BondsDataCenter *>(DataCenter::GetDataCenter(3)); }

namespace {

BondData FromRecord(const BONDINFO &b) {
  BondData d;
  // Zeroing also empties futurePattern, which Load takes to mean that no future has been assigned
  // yet.
  std::memset(&d, 0, sizeof d);
  d.issueDate = b.issueDate;
  d.valueDate = b.valueDate;
  d.maturityDate = b.maturityDate;
  d.term = b.term;
  d.issuePrice = b.issuePrice;
  d.faceValue = b.faceValue;
  d.couponRate = b.couponRate;
  d.paymentType = b.paymentType;
  d.couponsPerYear = b.paymentsPerYear;
  d.daysToMaturity = b.daysToMaturity;
  d.accruedInterest = b.accruedInterest;
  return d;
}

// The contract month of a treasury future as 0 (March) to 3 (December):
// its code's last two digits; -1 for another month.
int QuarterOf(const STKINFO &entry) {
  // The length is bounded by the array, so a code that fills it without a terminating zero is
  // still read correctly.
  const size_t n = strnlen(entry.code, sizeof entry.code);
  if (n < 2 || !std::isdigit(static_cast<unsigned char>(entry.code[n - 2])) ||
      !std::isdigit(static_cast<unsigned char>(entry.code[n - 1])))
    return -1;
  const int month = (entry.code[n - 2] - '0') * 10 + (entry.code[n - 1] - '0');
  // A code ending in 09 gives 9 / 3 - 1 = 2, the index of its factor in a bond's value record; one
  // ending in 05 gives -1.
  return month % 3 == 0 && month >= 3 && month <= 12 ? month / 3 - 1 : -1;
}

}  // namespace

// Records, factors and futures set by hand before this call are dropped.
void BondsDataCenter::Load(HWND window) {
  bonds_.clear();
  factors_.clear();
  futures_.clear();
  const PackedDateTime today = LocalToday();
  std::vector<std::pair<STKPTR, int>> quarters;  // the futures and their months
  for (int m = 0; m < MarketCount; ++m) {
    TMarketData *market = MarketDataList[m];
    if (!market || !market->stockInfo) continue;
    for (int i = 0; i < market->loadedCount; ++i) {
      const STKINFO &entry = market->stockInfo[i];
      const MKTCLASS *cls = market->GetClassInfo(&entry);
      const STKPTR key(&entry);
      const BONDINFO *record = market->bondInfo && market->bondInfo[i].code[0] ? &market->bondInfo[i] : nullptr;
      if (cls && cls->code == 102) {
        // The notional bond: its record when the market made one, else 3 %
        // for five years; the days to delivery from the contract's expiry.
        BondData notional = record ? FromRecord(*record) : BondData{};
        if (!record) {
          notional.term = 5;
          notional.faceValue = 100;
          notional.couponRate = 3;
          notional.paymentType = 2;
          notional.couponsPerYear = 1;
        }
        const PackedDateTime expiry = GetContractExpiry(market->marketId, entry.code, false);
        // This replaces the day count of the market's record. Without a known expiry it is -1,
        // which the delivery figures refuse.
        notional.daysToMaturity = expiry ? CountBondDays(today, expiry) : -1;
        bonds_[Slot(key)] = notional;
        futures_.push_back(key);
        quarters.emplace_back(key, QuarterOf(entry));
      } else if (record) {
        bonds_[Slot(key)] = FromRecord(*record);
      }
    }
  }
  // A second pass is needed because a bond may come before the futures it is delivered into, and
  // the list of futures is complete only now.
  for (int m = 0; m < MarketCount; ++m) {
    TMarketData *market = MarketDataList[m];
    if (!market || !market->stockInfo || !market->bondValue) continue;
    for (int i = 0; i < market->loadedCount; ++i) {
      const STKPTR bond(&market->stockInfo[i]);
      auto it = bonds_.find(Slot(bond));
      if (it == bonds_.end()) continue;
      const BONDVALUE &value = market->bondValue[i];
      for (const auto &[future, quarter] : quarters) {
        // The test for a negative quarter must come first, as it guards the array index.
        if (quarter < 0 || value.conversionFactors[quarter] <= 0) continue;
        // Factors arrive as whole millionths: 1021500 is stored as 1.0215.
        SetConversionFactor(bond, future, value.conversionFactors[quarter] / 1e6);
        // The first future with a factor wins, in loading order; later ones still add their
        // factors but leave the pattern alone.
        if (!it->second.futurePattern[0]) {
          const STKINFO *f = GetStockInfo(future);
          std::memcpy(it->second.futurePattern, f->code, strnlen(f->code, sizeof f->code));
        }
      }
    }
  }
  if (window) PostMessageA(window, WM_LOGIN_DATA_INIT, 3, 0);
}

void BondsDataCenter::SetBondData(const STKPTR &key, const BondData &data) { bonds_[Slot(key)] = data; }

const BondData *BondsDataCenter::GetBondData(const STKPTR &key) const {
  auto it = bonds_.find(Slot(key));
  return it == bonds_.end() ? nullptr : &it->second;
}

void BondsDataCenter::SetConversionFactor(const STKPTR &bond, const STKPTR &future, double factor) {
  // The bond's slot takes the upper 32 bits and the future's the lower. Slots 0x00020001 and
  // 0x00050003 make 0x0002000100050003. The cast has to precede the shift, since a 32-bit value
  // cannot be shifted by 32.
  factors_[static_cast<uint64_t>(Slot(bond)) << 32 | Slot(future)] = factor;
}

double BondsDataCenter::GetConversionFactor(const STKPTR &bond, const STKPTR &future) const {
  auto it = factors_.find(static_cast<uint64_t>(Slot(bond)) << 32 | Slot(future));
  // The 0 for an unknown pair falls below the smallest factor the pricing accepts, so no figure is
  // computed from it.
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
      // On a mismatch the last '*' swallows one more character and matching resumes behind it. For
      // "T*09" and "T0909" the first 09 leaves text over, so the star grows until it covers "09"
      // and the final 09 matches.
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // Once the text is used up, just trailing stars may remain: "TF*" matches "TF", "TF?" does not.
  return *pattern == 0;
}
