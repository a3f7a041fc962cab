// The option and bond figures, and the status-bar instrument, that the quote
// columns ask of the analytics. The analytics install their own; until then
// (and for an instrument without their data) there is no figure.
#pragma once

#include <cstdint>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"

// The bond data record: the future-code pattern as text from byte 4, the
// accrued interest as a float64 at byte 144.
constexpr size_t kBondDataPatternAt = 4;
constexpr size_t kBondDataInterestAt = 144;
constexpr size_t kBondDataSize = 152;

class ColumnFigures {
 public:
  virtual ~ColumnFigures() = default;
  // BondsDataCenter: the record of at least kBondDataSize bytes, or null.
  virtual const uint8_t *GetBondData(const STKPTR &) { return nullptr; }
  virtual STKPTR FindFutureByPattern(const char *) { return STKPTR(255, 255, 0xFFFF); }
  // BondsCalculator: yields as fractions; 0 when data is missing.
  virtual double SolveYield(const uint8_t *, double) { return 0; }
  virtual double CalcYieldToday(const uint8_t *, double) { return 0; }
  // Of a bond against a future at the two prices a sort reply carries; the
  // quote columns pass 0 and 0 (the prices of the instruments' records).
  virtual double CalcNetBasis(const STKPTR &, const STKPTR &, int32_t, int32_t) { return 0; }
  virtual double CalcImpliedRepoRate(const STKPTR &, const STKPTR &, int32_t, int32_t) { return 0; }
  // OptionsCalculator: true when the figure is valid.
  virtual bool GetIntrinsicValue(const STKPTR &, double &) { return false; }
  virtual bool GetTimeValue(const STKPTR &, double &) { return false; }
  virtual bool GetLeverage(const STKPTR &, double &) { return false; }
  virtual bool GetPremiumRate(const STKPTR &, double &) { return false; }
  virtual bool GetHistoricalVolatility(const STKPTR &, double &) { return false; }
  virtual bool GetImpliedVolatility(const STKPTR &, double &) { return false; }
  virtual bool GetDelta(const STKPTR &, double &) { return false; }
  virtual bool GetRealLeverage(const STKPTR &, double &) { return false; }
  // 0 when the option has no data.
  virtual int32_t GetStrikePrice(const STKPTR &) { return 0; }
  // SBStockDataCenter: the status-bar instrument of a slot, or null.
  virtual const STKINFO *GetStockRecord(int) { return nullptr; }
};

// Never null: without an installed source, the one that has no figures.
ColumnFigures *GetColumnFigures();
// Null puts the empty source back. The caller keeps ownership.
void SetColumnFigures(ColumnFigures *figures);
