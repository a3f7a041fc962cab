// The demo market's derivatives: a fund with its European options of two
// expiries and nine strikes each, American options on a copper future,
// three treasury bonds with their records, and the treasury futures with
// the bonds' conversion factors. The strikes are listed around the
// underlying's close of the day before; an option trades at its model's
// price at its underlying's last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mdserver/DemoMarket.h"
#include "tools/mdserver/StartupData.h"

namespace mdserver {

struct DemoOptionTerms {
  uint16_t underlyingMarket = 0;
  std::string underlyingCode;
  uint32_t underlyingScale = 1;
  bool call = true;
  bool american = false;
  bool onFuture = false;
  int32_t strike = 0;       // the option's price units
  uint32_t expiry = 0;      // yyyymmdd
  double volatility = 0.2;  // what the model prices at
};

// The markets of the derivatives added to the others (the copper future
// and the fund are among them).
void AddDemoDerivativeMarkets(std::vector<DemoMarketDef> &markets, uint32_t tradingDay);
// Their start-up data: the option files "<folder>_option.xml" listed in
// "sysdnlst.ini", the bond records and the bonds' values with their factors.
void AddDemoDerivativeStartup(StartupData &d, const std::vector<DemoMarketDef> &markets);
// The option's price in its price units (at least one tick) on a day, at
// its underlying's price in the underlying's units.
int32_t DemoOptionPrice(const DemoInstrument &option, int32_t underlying, uint32_t date);

}  // namespace mdserver

namespace mdserver {

struct DemoSeries;
// An option's history made again from its underlying's: every bar the
// model's price at the underlying's bar of the same time (the last one
// before it where there is none), the day's fixed prices from them.
void PriceDemoOptionSeries(DemoSeries &option, const DemoInstrument &ins, const DemoSeries &underlying);

}  // namespace mdserver
