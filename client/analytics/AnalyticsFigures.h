// The quote columns' option and bond figures and status-bar instrument
// (views/ColumnFigures.h) from this subsystem's centres and calculators;
// DataCenter::Init installs them at start-up.
#pragma once

#include "views/ColumnFigures.h"

class AnalyticsFigures : public ColumnFigures {
 public:
  const uint8_t *GetBondData(const STKPTR &key) override;
  STKPTR FindFutureByPattern(const char *pattern) override;
  // NaN from the calculator is 0 here: the columns show no yield as 0.
  double SolveYield(const uint8_t *bond, double price) override;
  double CalcYieldToday(const uint8_t *bond, double price) override;
  double CalcNetBasis(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b) override;
  double CalcImpliedRepoRate(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b) override;
  bool GetIntrinsicValue(const STKPTR &key, double &out) override;
  bool GetTimeValue(const STKPTR &key, double &out) override;
  bool GetLeverage(const STKPTR &key, double &out) override;
  bool GetPremiumRate(const STKPTR &key, double &out) override;
  bool GetHistoricalVolatility(const STKPTR &key, double &out) override;
  bool GetImpliedVolatility(const STKPTR &key, double &out) override;
  bool GetDelta(const STKPTR &key, double &out) override;
  bool GetRealLeverage(const STKPTR &key, double &out) override;
  int32_t GetStrikePrice(const STKPTR &key) override;
  const STKINFO *GetStockRecord(int slot) override;

  // The one the program installs.
  static AnalyticsFigures &Instance();
};
