// The options calculator (calculator code 1), as far as the quote lists
// and the charts' option page need it: an option's dates and exercise
// terms and the figures the feed sends, read from its record in the option
// data centre.
#pragma once

#include <cstdint>
#include <string>

#include "analytics/CalcCenter.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/StockKeys.h"

class OptionsCalculator : public Calculator {
 public:
  // The calculator of code 1.
  static OptionsCalculator *Get();

  // True when the option has data; the date is as the data gives it (0
  // when none was given).
  bool GetExpireDate(const STKPTR &key, PackedDateTime &out);
  bool GetExerciseStartDate(const STKPTR &key, PackedDateTime &out);
  bool GetExerciseEndDate(const STKPTR &key, PackedDateTime &out);
  // 0 European, 1 American, 2 Bermudan; false without data or for any
  // other number.
  bool GetExerciseStyle(const STKPTR &key, int32_t &out);
  // An option: the data centre knows its terms or its underlying.
  bool IsOption(const STKPTR &key);
  // The underlying of at least one option.
  bool HasOptions(const STKPTR &key);
  // Null when the option has no known underlying.
  STKINFO *GetUnderlyingRecord(const STKPTR &key);
  // The option's display name (its name-table name); empty when unknown.
  std::string GetShortName(const STKPTR &key);
  // No record the terminal receives carries the exercise ratio: false.
  bool GetExerciseRatio(const STKPTR &key, int32_t &out);

  // The figures the feed writes into the option's record; false when the
  // option has no record.
  bool GetHistoricalVolatility(const STKPTR &key, double &out);
  bool GetDelta(const STKPTR &key, double &out);
  bool GetGamma(const STKPTR &key, double &out);
  bool GetRho(const STKPTR &key, double &out);
  bool GetTheta(const STKPTR &key, double &out);
  bool GetVega(const STKPTR &key, double &out);
  // The figures from prices are not computed here yet: false, so that no
  // value is shown for them.
  bool GetIntrinsicValue(const STKPTR &key, double &out);
  bool GetTimeValue(const STKPTR &key, double &out);
  bool GetPremiumRate(const STKPTR &key, double &out);
  bool GetLeverage(const STKPTR &key, double &out);
};
