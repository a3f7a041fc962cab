// The options calculator (calculator code 1): an option's dates and
// exercise terms from its record in the option data centre, and its
// figures from its own last price and its underlying's (OptionPricing.h).
// Every figure returns whether it could be given: no option record, no
// call or put, no underlying price, an expired option, no price where the
// figure needs one, no solution: false, and the value is left alone.
// Units: intrinsic and time value in the option's price; premium rate and
// the volatilities in percent; delta, gamma as they are; theta a calendar
// day's change, vega a volatility point's, rho a rate point's. The greeks
// take the implied volatility, or the historical one when the option has
// no price. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "analytics/CalcCenter.h"
#include "analytics/OptionPricing.h"
#include "analytics/PricingSettings.h"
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
  // The units of the underlying one option delivers; false when not given.
  bool GetExerciseRatio(const STKPTR &key, int32_t &out);
  // In the option's price units; 0 when the option has no data.
  int32_t GetStrikePrice(const STKPTR &key);

  bool GetIntrinsicValue(const STKPTR &key, double &out);
  bool GetTimeValue(const STKPTR &key, double &out);
  bool GetPremiumRate(const STKPTR &key, double &out);
  bool GetLeverage(const STKPTR &key, double &out);
  bool GetRealLeverage(const STKPTR &key, double &out);
  bool GetHistoricalVolatility(const STKPTR &key, double &out);
  bool GetImpliedVolatility(const STKPTR &key, double &out);
  bool GetDelta(const STKPTR &key, double &out);
  bool GetGamma(const STKPTR &key, double &out);
  bool GetRho(const STKPTR &key, double &out);
  bool GetTheta(const STKPTR &key, double &out);
  bool GetVega(const STKPTR &key, double &out);

  // The settings are read once; a reload of the option data reads them again.
  void ReloadSettings();
  const PricingSettings &Settings();

 private:
  struct Computed {
    OptionInputs inputs;
    PricedOption figures;
    bool hasVolatility = false;
    double volatility = 0;  // historical, a fraction
  };
  struct History {
    uint32_t readAt = 0;  // the clock's seconds of the day's read, 0 never
    PackedDateTime day = 0;
    bool valid = false;
    double value = 0;
  };
  // Null when the option has no figures at all.
  const Computed *Compute(const STKPTR &key);
  bool UnderlyingVolatility(const STKPTR &underlying, double &out);
  bool Figure(const STKPTR &key, bool PricedOption::*given, double PricedOption::*value, double scale,
              double &out);

  bool settingsRead_ = false;
  PricingSettings settings_;
  std::map<uint32_t, Computed> computed_;
  std::map<uint32_t, History> history_;
};
