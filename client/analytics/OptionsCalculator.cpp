#include "analytics/OptionsCalculator.h"

#include "analytics/OptionsDataCenter.h"

#include <cstddef>
#include <cstring>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"

namespace {

const OptionsData *DataOf(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre ? centre->FindOptionsData(key) : nullptr;
}

// The record is packed: its figures are copied out, never read in place.
bool RecordFigure(const STKPTR &key, size_t at, double &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  std::memcpy(&out, reinterpret_cast<const uint8_t *>(data) + at, sizeof out);
  return true;
}

}  // namespace

OptionsCalculator *OptionsCalculator::Get() {
  return static_cast<OptionsCalculator *>(CalcCenter::Instance()->GetCalculator(1));
}

bool OptionsCalculator::GetExpireDate(const STKPTR &key, PackedDateTime &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  out = data->expireDate;
  return true;
}

bool OptionsCalculator::GetExerciseStartDate(const STKPTR &key, PackedDateTime &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  out = data->exerciseStart;
  return true;
}

bool OptionsCalculator::GetExerciseEndDate(const STKPTR &key, PackedDateTime &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  out = data->exerciseEnd;
  return true;
}

bool OptionsCalculator::GetExerciseStyle(const STKPTR &key, int32_t &out) {
  const OptionsData *data = DataOf(key);
  if (!data || data->exerciseStyle < 0 || data->exerciseStyle > 2) return false;
  out = data->exerciseStyle;
  return true;
}

bool OptionsCalculator::GetExerciseRatio(const STKPTR &, int32_t &) { return false; }

bool OptionsCalculator::IsOption(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre && (centre->FindOptionsData(key) || centre->GetUnderlyingRecord(key));
}

bool OptionsCalculator::HasOptions(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre && centre->HasOptions(key);
}

STKINFO *OptionsCalculator::GetUnderlyingRecord(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre ? centre->GetUnderlyingRecord(key) : nullptr;
}

std::string OptionsCalculator::GetShortName(const STKPTR &key) {
  const STKINFO *entry = GetStockInfo(key);
  return entry ? std::string(entry->name, strnlen(entry->name, sizeof entry->name)) : std::string();
}

bool OptionsCalculator::GetHistoricalVolatility(const STKPTR &key, double &out) {
  return RecordFigure(key, offsetof(OptionsData, historicalVolatility), out);
}
bool OptionsCalculator::GetDelta(const STKPTR &key, double &out) { return RecordFigure(key, offsetof(OptionsData, delta), out); }
bool OptionsCalculator::GetGamma(const STKPTR &key, double &out) { return RecordFigure(key, offsetof(OptionsData, gamma), out); }
bool OptionsCalculator::GetRho(const STKPTR &key, double &out) { return RecordFigure(key, offsetof(OptionsData, rho), out); }
bool OptionsCalculator::GetTheta(const STKPTR &key, double &out) { return RecordFigure(key, offsetof(OptionsData, theta), out); }
bool OptionsCalculator::GetVega(const STKPTR &key, double &out) { return RecordFigure(key, offsetof(OptionsData, vega), out); }

bool OptionsCalculator::GetIntrinsicValue(const STKPTR &, double &) { return false; }
bool OptionsCalculator::GetTimeValue(const STKPTR &, double &) { return false; }
bool OptionsCalculator::GetPremiumRate(const STKPTR &, double &) { return false; }
bool OptionsCalculator::GetLeverage(const STKPTR &, double &) { return false; }
