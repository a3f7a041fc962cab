// The K-line chart's bar cache (KLineBars) following quotes through the
// real data agents: a quote goes to the agents of its instrument, which
// merge it into their trend and rebuild their bars, and the cache loads
// again, as on every WM_AGENT_DATA. A quote that moves the forming day bar,
// and one that opens a new one-minute bar, over 1,000 and over 200,000
// stored bars, timed alternately in one run (PairedRatio): the ratio should
// stay near 1. BM_WholeReload is the copy and merge of everything that a
// reload costs, for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "charts/kline/KLineBars.h"
#include "marketdata/DataAgent.h"
#include "support/BarAgentMarket.h"
#include "support/PairedRatio.h"

namespace {

using benchsupport::BarAgentMarket;
using benchsupport::PairedRatio;

// A subscriber that is no window: the agents' messages to it go nowhere.
constexpr intptr_t kSubscriber = 0x300001;

// The cache over one instrument's agent of `kind`/`period`.
struct AgentCache {
  AgentCache(int instrument, int kind, uint32_t period) {
    slot = SubscribeDataAgent(BarAgentMarket::Key(instrument), kind, period, kSubscriber, 0);
    bars.SetInstrument(BarAgentMarket::Key(instrument));
    bars.SetBarSlot(slot);
    bars.LoadBars(false, true, 2);
  }
  ~AgentCache() {
    bars.Free();
    UnsubscribeDataAgent(slot, kSubscriber, 0);
  }
  int slot = -1;
  KLineBars bars;
};

constexpr int kQuotesPerSlice = 8;

void BM_QuoteFormingDayBar(benchmark::State &state) {
  BarAgentMarket scene;
  AgentCache small(0, 7, 1), large(1, 7, 1);
  PairedRatio paired;
  auto slice = [&scene](int instrument, AgentCache &cache) {
    return [&scene, c = &cache, instrument] {
      for (int q = 0; q < kQuotesPerSlice; ++q) {
        scene.Quote(instrument);
        benchmark::DoNotOptimize(c->bars.LoadBars(false, false, 2));
      }
    };
  };
  for (auto _ : state) paired.Round(state, slice(0, small), slice(1, large));
  paired.Report(state, "1k_us", "200k_us", "200k/1k", kQuotesPerSlice);
  state.counters["bars"] = large.bars.barCount();
}
BENCHMARK(BM_QuoteFormingDayBar)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_QuoteNewMinuteBar(benchmark::State &state) {
  BarAgentMarket scene;
  AgentCache small(0, 6, 1), large(1, 6, 1);
  PairedRatio paired;
  for (auto _ : state) {
    if (scene.Minute() >= BarAgentMarket::kEndMinute) {
      // The day set back: the trends read again to the first minute.
      scene.SetClock(BarAgentMarket::kStartMinute);
      for (AgentCache *c : {&small, &large}) {
        ReloadDataAgent(GetDataAgent(c->slot)->trendAgent);
        c->bars.LoadBars(false, false, 2);
      }
    }
    scene.SetClock(scene.Minute() + 1);
    paired.Round(
        state,
        [&] {
          scene.Quote(0);
          benchmark::DoNotOptimize(small.bars.LoadBars(false, false, 2));
        },
        [&] {
          scene.Quote(1);
          benchmark::DoNotOptimize(large.bars.LoadBars(false, false, 2));
        });
  }
  paired.Report(state, "1k_us", "200k_us", "200k/1k", 1);
  state.counters["bars"] = large.bars.barCount();
}
BENCHMARK(BM_QuoteNewMinuteBar)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeReload(benchmark::State &state) {
  BarAgentMarket scene;
  AgentCache small(0, 7, 1), large(1, 7, 1);
  PairedRatio paired;
  for (auto _ : state)
    paired.Round(
        state,
        [&] {
          small.bars.Invalidate();
          benchmark::DoNotOptimize(small.bars.LoadBars(false, false, 2));
        },
        [&] {
          large.bars.Invalidate();
          benchmark::DoNotOptimize(large.bars.LoadBars(false, false, 2));
        });
  paired.Report(state, "1k_us", "200k_us", "200k/1k", 1);
}
BENCHMARK(BM_WholeReload)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
