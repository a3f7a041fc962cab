// The bond data centre (data-centre code 3): one BondData record per bond,
// the conversion factors of bonds against the treasury futures, and the
// list of financial futures that code patterns are matched against.
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "analytics/DataCenter.h"
#include "marketdata/StockKeys.h"
#include "views/ColumnFigures.h"

#pragma pack(push, 1)
struct BondData {
  int32_t reserved0;
  char futurePattern[32];  // 4: the code pattern of the futures it is delivered into
  uint32_t issueDate;      // 36: YYYYMMDD, 0 none
  uint32_t valueDate;      // 40: from which interest accrues
  uint32_t maturityDate;   // 44
  double term;             // 48: years
  double issuePrice;       // 56
  double faceValue;        // 64
  double couponRate;       // 72: percent
  int32_t paymentType;     // 80: 0 discount, 1 at maturity, 2 periodic
  int32_t couponsPerYear;  // 84
  int32_t daysToMaturity;  // 88: negative none
  uint8_t reserved[52];    // 92
  double accruedInterest;  // 144
};
#pragma pack(pop)
static_assert(sizeof(BondData) == kBondDataSize);
static_assert(offsetof(BondData, futurePattern) == kBondDataPatternAt);
static_assert(offsetof(BondData, accruedInterest) == kBondDataInterestAt);
static_assert(offsetof(BondData, paymentType) == 80 && offsetof(BondData, daysToMaturity) == 88);

class BondsDataCenter : public CommonDataCenter {
 public:
  // The centre of data-centre code 3.
  static BondsDataCenter *Get();

  // Builds the records afresh from the markets' bond records and bond
  // values: one BondData per bond; the financial futures (the class-102
  // instruments, each with its notional bond and the days to its delivery)
  // with the factors of the bonds for their contract month (March, June,
  // September, December); a bond's pattern the code of the first of them
  // it has a factor for. With a window, posts WM_LOGIN_DATA_INIT (3).
  void Load(HWND window) override;

  void SetBondData(const STKPTR &key, const BondData &data);
  // Null when the bond is unknown.
  const BondData *GetBondData(const STKPTR &key) const;
  // The factor of a bond against a future; 0 when none is known.
  void SetConversionFactor(const STKPTR &bond, const STKPTR &future, double factor);
  double GetConversionFactor(const STKPTR &bond, const STKPTR &future) const;
  void SetFinancialFutures(std::vector<STKPTR> futures);
  const std::vector<STKPTR> &GetFinancialFutures() const { return futures_; }
  // The first financial future whose code matches the pattern ('?' one
  // character, '*' any run, letters without regard to case); a key that
  // names nothing when none does.
  STKPTR FindFutureByPattern(const char *pattern) const;

 private:
  // Market position and instrument index: the class is no part of the key.
  static uint32_t Slot(const STKPTR &key) { return key.market | static_cast<uint32_t>(key.index) << 16; }

  std::map<uint32_t, BondData> bonds_;
  std::map<uint64_t, double> factors_;
  std::vector<STKPTR> futures_;
};

// Whether `text` matches the wildcard pattern as FindFutureByPattern does.
bool MatchCodePattern(const char *pattern, const char *text);
