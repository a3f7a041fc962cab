// One option's figures from its prices, on QuantLib: the analytic
// Black-Scholes-Merton formula for European options on spot, Black's
// formula for European options on futures (an option on a future is the
// spot model with the dividend yield equal to the rate), the
// Barone-Adesi-Whaley approximation for American ones (its greeks by
// bumping the inputs). Bermudan options are priced as American ones, the
// nearer bound of their early exercise.
#pragma once

#include <cstdint>

struct OptionInputs {
  bool call = true;
  bool american = false;
  bool onFuture = false;  // the underlying is a futures price: no carry
  double underlying = 0;  // S, or F for a future
  double strike = 0;      // K
  double years = 0;       // to expiry, calendar days / 365
  double rate = 0;        // continuous, a fraction
  double dividend = 0;    // continuous yield, a fraction; ignored on a future
  double price = 0;       // the option's own last price; 0 none
  double volatility = 0;  // for the greeks when there is no price (a fraction); 0 none
  bool operator==(const OptionInputs &) const = default;
};

// What could be given is flagged; nothing is given for inputs that are not
// finite and positive (underlying, strike, time) or for an option whose
// price is below its model's lowest value (no implied volatility).
struct PricedOption {
  bool hasIntrinsic = false, hasPriceFigures = false, hasImplied = false, hasGreeks = false;
  double intrinsic = 0;
  double timeValue = 0;     // price - intrinsic
  double premiumRate = 0;   // percent of the underlying to pass break-even
  double leverage = 0;      // underlying / price
  double realLeverage = 0;  // |delta| x underlying / price
  double implied = 0;       // a fraction a year
  double delta = 0;
  double gamma = 0;         // per unit of the underlying
  double theta = 0;         // per calendar day
  double vega = 0;          // per volatility point (0.01)
  double rho = 0;           // per rate point (0.01)
  double value = 0;         // the model's value at the volatility used
};

// Fills `out`; true when anything could be given.
bool PriceOption(const OptionInputs &in, PricedOption &out);

// The model's value alone (European or American) at a volatility; NaN when
// it cannot be given.
double OptionValue(const OptionInputs &in, double volatility);

// The annualised standard deviation (252 trading days a year) of the daily
// log returns of the last `days` + 1 closes; false with fewer closes, or
// with a close that is not positive and finite.
bool HistoricalVolatility(const double *closes, int count, int days, double &out);
