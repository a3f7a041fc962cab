// The pricing settings of the option and bond figures, section [Pricing] of
// "..\cfg\Analytics.ini": "RiskFreeRate" and "DividendYield" in percent a
// year (continuous; the rate also finances the bonds of the treasury
// futures' basis), "VolatilityDays" the day returns of the historical
// volatility. A value that is missing, not a number or out of its range is
// its default.
#pragma once

struct PricingSettings {
  double rate = 0.02;      // a fraction
  double dividend = 0.0;   // a fraction
  int volatilityDays = 20;
};

constexpr const char *kPricingSettingsFile = "..\\cfg\\Analytics.ini";

PricingSettings ReadPricingSettings();
