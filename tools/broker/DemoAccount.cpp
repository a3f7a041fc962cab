/*
 * Builds the broker options of a demo run from the demo market's instruments and, from the
 * finished options, names the contract that run buys. DemoOrderContract searches only what
 * ApplyDemoData left in the options, so it comes second.
 */
#include "tools/broker/DemoAccount.h"

#include <ctime>

#include "tools/mdserver/DemoClock.h"
#include "tools/mdserver/DemoMarket.h"

namespace broker {

void ApplyDemoData(int replayMinute, Options *options) {
  // The same trading day, and so the same contract months, as the
  // market-data stand-in started beside it.
  const mdserver::DemoInstant start =
      mdserver::DemoStartInstant(std::time(nullptr), replayMinute, mdserver::DemoMarkets(20240315));
  options->sysDate = std::to_string(start.date);
  options->contracts.clear();
  std::string nearRebar;
  for (const mdserver::DemoMarketDef &market : mdserver::DemoMarkets(start.date)) {
    if (market.kind != 1) continue;
    for (const mdserver::DemoInstrument &i : market.instruments) {
      if (i.tradingCode.empty() || i.priceScale == 0) continue;
      // A double here keeps the divisions below from truncating: a tick of 20 at a scale of 100
      // gives 0.2.
      const double scale = i.priceScale;
      options->contracts.push_back({i.tradingCode, i.name, static_cast<double>(i.contractSize), i.tick / scale,
                                    i.basePrice / scale});
      if (nearRebar.empty() && i.tradingCode.rfind("rb", 0) == 0) nearRebar = i.tradingCode;
    }
  }
  options->fill = Fill::kAtOnce;
  // Without a rebar month the holdings and the later order stay as the caller had them.
  if (nearRebar.empty()) return;
  options->holdings = {{nearRebar, 'B', 2, 3520}};
  options->laterOrder = {nearRebar, 'B', 1, 3528};
}

std::string DemoOrderContract(const Options &options) {
  for (const Contract &c : options.contracts)
    if (c.id.rfind("cu", 0) == 0) return c.id;
  return {};
}

}  // namespace broker
