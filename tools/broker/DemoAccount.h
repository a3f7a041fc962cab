// The broker stand-in's data mode: the contracts of the demo market's
// futures exchanges (their trading codes, names, sizes, ticks and the
// prices their quotes hover at), the demo's trading day, and what each
// demo account holds: two lots of the near rebar from an earlier day, and
// one more bought elsewhere once the terminal has asked for its positions.
#pragma once

#include <string>

#include "tools/broker/BrokerServer.h"

namespace broker {

// replayMinute as the market-data stand-in's --clock (< 0: its own time).
void ApplyDemoData(int replayMinute, Options *options);

// The contract a demo run buys from the order panel: the near copper month
// of the demo data, which the demo account does not hold ("" without one).
std::string DemoOrderContract(const Options &options);

}  // namespace broker
