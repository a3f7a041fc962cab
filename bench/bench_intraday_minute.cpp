// One minute update of an open intraday chart: the agent rewrote its last
// minute, the chart takes the changed tail and lays it out. It must cost the
// same on a short (4-hour) and a long (24-hour) day; the whole intake and
// layout is measured beside it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/IntradayMarket.h"
#include "foundation/CDateTime.h"
#include "intraday/IntradayOwner.h"
#include "intraday/MultiTrend.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "views/ViewAttr.h"

namespace {

using platform::testing::TempDir;

// Market "SH" (kind 0): class 0 trades 09:30-11:30 and 13:00-15:00 (240
// minutes), class 1 00:00-23:59 (1439); one instrument of each, unit 1000.
class IntradayScene {
 public:
  IntradayScene() {
    market_ = benchsupport::LoadTwoClassMarket(2359, 1);
    market_->SetMarketTime(CDateTime(2010, 3, 10, 10, 0, 0));
    for (int i = 0; i < 2; ++i) {
      STKREAL &real = market_->realData[i];
      real.preClose = real.last = 10000;
      real.low = 9000;  // a wide day: the minutes' moves stay inside the scale
      real.high = 11000;
    }
  }
  ~IntradayScene() {
    delete market_;
    ClearMarketTable();
  }
  IntradayScene(const IntradayScene &) = delete;
  IntradayScene &operator=(const IntradayScene &) = delete;

 private:
  TempDir dir_;
  TMarketData *market_ = nullptr;
};

class Owner : public IntradayOwner {
 public:
  AverageMode GetAverageMode() const override { return AverageMode::PriceTimesVolume; }
};

// range(0): the instrument (0 short day, 1 long day); range(1): 1 tail
// intake, 0 the whole series every time, 2 tail intake with a new high of
// the day at every update (the scale moves).
void BM_MinuteUpdate(benchmark::State &state) {
  IntradayScene scene;
  const int instrument = static_cast<int>(state.range(0));
  const bool tail = state.range(1) != 0, newHigh = state.range(1) == 2;
  const int minutes = instrument ? 1440 : 241;
  std::vector<TRENDDATA> records(static_cast<size_t>(minutes));
  for (int i = 0; i < minutes; ++i) {
    TRENDDATA &r = records[static_cast<size_t>(i)];
    std::memset(&r, 0, sizeof(r));
    r.price = r.average = 10000 + (i * 7919) % 400 - 200;
    // The opening minute trades most, so that the growing last minute stays
    // inside the volume scale.
    r.volume = 1e6 + 10.0 * i;
    r.amount = r.volume * r.price;
  }
  VIEW_ATTR_15 attr;
  attr.kind = kViewIntraday;
  attr.stock = {0, static_cast<uint8_t>(instrument), static_cast<uint16_t>(instrument)};
  Owner owner;
  CMultiTrend trend(&owner);
  trend.SetChartRect({0, 0, 1600, 900});
  trend.SetTodayMinutes(records.data(), minutes, attr);
  trend.Layout(attr, 60, 50, 18, 30, 16);
  STKREAL &real = *GetStockRealData(STKPTR(0, static_cast<uint8_t>(instrument), static_cast<uint16_t>(instrument)));
  int step = 0;
  for (auto _ : state) {
    TRENDDATA &last = records.back();
    last.price = newHigh ? 11000 + 10 * ++step : 10000 + (++step % 50);
    if (newHigh) real.high = last.price;
    last.volume += 1;
    last.amount += last.price;
    trend.SetTodayMinutes(records.data(), minutes, attr, tail ? minutes - 2 : -1);
    benchmark::DoNotOptimize(trend.Layout(attr, 60, 50, 18, 30, 16));
  }
  state.counters["minutes"] = minutes;
}
BENCHMARK(BM_MinuteUpdate)
    ->ArgNames({"long", "tail"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 2})
    ->Args({1, 2});

}  // namespace

BENCHMARK_MAIN();
