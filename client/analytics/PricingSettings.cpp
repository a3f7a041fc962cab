/*
 * Reads the pricing settings from the profile file, starting from the struct's defaults and
 * replacing only values that pass their range check.
 */
#include "analytics/PricingSettings.h"

#include <cmath>
#include <cstdlib>

#include "platform/win/WinProfile.h"

namespace {

// Percent within [low, high], as a fraction; else the default.
double Percent(const char *key, double fallback, double low, double high) {
  char text[64] = {};
  GetPrivateProfileStringA("Pricing", key, "", text, sizeof text, kPricingSettingsFile);
  char *end = nullptr;
  const double v = std::strtod(text, &end);
  // The fallback is already a fraction and is returned undivided, while a text of "2.5" becomes
  // 0.025. An empty or non-numeric text leaves the end pointer at its start.
  if (end == text || !std::isfinite(v) || v < low || v > high) return fallback;
  return v / 100;
}

}  // namespace

PricingSettings ReadPricingSettings() {
  PricingSettings s;
  s.rate = Percent("RiskFreeRate", s.rate, -10, 50);
  s.dividend = Percent("DividendYield", s.dividend, 0, 50);
  const int days = static_cast<int>(GetPrivateProfileIntA("Pricing", "VolatilityDays", s.volatilityDays, kPricingSettingsFile));
  if (days >= 2 && days <= 250) s.volatilityDays = days;
  return s;
}
