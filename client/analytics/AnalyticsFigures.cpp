/*
 * Answers bond, option and stock-record queries by passing each to the calculator or data centre
 * fetched at that call, so no pointer to them is kept here. Where that object is absent the answer
 * is 0, null or false, except that the search for a future falls back to the base class. Bond
 * records travel as plain byte pointers: GetBondData hands one out and the yield methods turn it
 * back into a record.
 */
#include "analytics/AnalyticsFigures.h"

#include <cmath>

#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "analytics/OptionsCalculator.h"
#include "analytics/SBStockDataCenter.h"

namespace {

using OptionFigure = bool (OptionsCalculator::*)(const STKPTR &, double &);

// Calls the chosen member function through its pointer. Without a calculator it returns false and
// leaves out untouched, so callers must test the result before reading the value.
bool Option(OptionFigure figure, const STKPTR &key, double &out) {
  OptionsCalculator *calculator = OptionsCalculator::Get();
  return calculator && (calculator->*figure)(key, out);
}

// Turns NaN and infinity into 0. Only the two yield methods use it; net basis and implied repo
// rate are passed on as calculated.
double OrZero(double v) { return std::isfinite(v) ? v : 0; }

// The cast is unchecked, so the bytes must really be a BondData, as those from GetBondData are.
const BondData *Record(const uint8_t *bond) { return reinterpret_cast<const BondData *>(bond); }

}  // namespace

AnalyticsFigures &AnalyticsFigures::Instance() {
  static AnalyticsFigures figures;
  return figures;
}

const uint8_t *AnalyticsFigures::GetBondData(const STKPTR &key) {
  BondsDataCenter *centre = BondsDataCenter::Get();
  return centre ? reinterpret_cast<const uint8_t *>(centre->GetBondData(key)) : nullptr;
}

STKPTR AnalyticsFigures::FindFutureByPattern(const char *pattern) {
  BondsDataCenter *centre = BondsDataCenter::Get();
  return centre ? centre->FindFutureByPattern(pattern) : ColumnFigures::FindFutureByPattern(pattern);
}

// A null bond gives 0, so the result of GetBondData can be passed in directly; a 0 therefore may
// also mean that no yield was found.
double AnalyticsFigures::SolveYield(const uint8_t *bond, double price) {
  BondsCalculator *calculator = BondsCalculator::Get();
  return calculator && bond ? OrZero(calculator->SolveYield(Record(bond), price)) : 0;
}

double AnalyticsFigures::CalcYieldToday(const uint8_t *bond, double price) {
  BondsCalculator *calculator = BondsCalculator::Get();
  return calculator && bond ? OrZero(calculator->CalcYieldToday(Record(bond), price)) : 0;
}

double AnalyticsFigures::CalcNetBasis(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b) {
  BondsCalculator *calculator = BondsCalculator::Get();
  return calculator ? calculator->CalcNetBasis(bond, future, a, b) : 0;
}

double AnalyticsFigures::CalcImpliedRepoRate(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b) {
  BondsCalculator *calculator = BondsCalculator::Get();
  return calculator ? calculator->CalcImpliedRepoRate(bond, future, a, b) : 0;
}

bool AnalyticsFigures::GetIntrinsicValue(const STKPTR &k, double &out) {
  return Option(&OptionsCalculator::GetIntrinsicValue, k, out);
}
bool AnalyticsFigures::GetTimeValue(const STKPTR &k, double &out) { return Option(&OptionsCalculator::GetTimeValue, k, out); }
bool AnalyticsFigures::GetLeverage(const STKPTR &k, double &out) { return Option(&OptionsCalculator::GetLeverage, k, out); }
bool AnalyticsFigures::GetPremiumRate(const STKPTR &k, double &out) {
  return Option(&OptionsCalculator::GetPremiumRate, k, out);
}
bool AnalyticsFigures::GetHistoricalVolatility(const STKPTR &k, double &out) {
  return Option(&OptionsCalculator::GetHistoricalVolatility, k, out);
}
bool AnalyticsFigures::GetImpliedVolatility(const STKPTR &k, double &out) {
  return Option(&OptionsCalculator::GetImpliedVolatility, k, out);
}
bool AnalyticsFigures::GetDelta(const STKPTR &k, double &out) { return Option(&OptionsCalculator::GetDelta, k, out); }
bool AnalyticsFigures::GetRealLeverage(const STKPTR &k, double &out) {
  return Option(&OptionsCalculator::GetRealLeverage, k, out);
}

int32_t AnalyticsFigures::GetStrikePrice(const STKPTR &key) {
  OptionsCalculator *calculator = OptionsCalculator::Get();
  return calculator ? calculator->GetStrikePrice(key) : 0;
}

const STKINFO *AnalyticsFigures::GetStockRecord(int slot) {
  // The downcast is unchecked and relies on centre 2 being an SBStockDataCenter; a null pointer
  // stays null through it and is caught below.
  auto *centre = static_cast<SBStockDataCenter *>(DataCenter::GetDataCenter(2));
  return centre ? centre->GetStockRecord(slot) : nullptr;
}
