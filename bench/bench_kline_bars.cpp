// The K-line chart's bar cache following a forming bar: each tick changes
// the newest bar of the chart's agent and of one overlay's agent, and the
// chart loads again, as on every WM_AGENT_DATA. The cost should not grow
// with the history held; BM_WholeReload is the copy and merge of everything
// that a reload costs, for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "charts/kline/KLineBars.h"
#include "charts/kline/KLineSeriesSource.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"

namespace {

// Two series whose newest record changes; the change query answers as the
// agents do.
class TickingSeries final : public KLineSeriesSource {
 public:
  explicit TickingSeries(int bars) {
    for (int slot = 0; slot < 2; ++slot)
      for (int i = 0; i < (slot == 0 ? bars : bars / 2); ++i) {
        KLINEDATA b;
        std::memset(&b, 0, sizeof b);
        // Minute bars; over the same span the overlay trades every other minute.
        const uint32_t minute = static_cast<uint32_t>(slot == 0 ? i : 2 * i + 1);
        const uint32_t day = minute / 480;  // 8 trading hours a day, 28-day months
        b.time = MakePackedDateTime(2000 + day / 336, 1 + (day / 28) % 12, 1 + day % 28, 9 + minute % 480 / 60,
                                    minute % 60);
        b.open = b.high = b.low = b.close = 1000 + i % 50;
        series_[slot].push_back(b);
      }
  }
  void Tick(int price) {
    ++revision_;
    for (auto &s : series_) s.back().close = price;
  }
  const KLINEDATA *Records(int slot, int &count) override {
    count = static_cast<int>(series_[slot].size());
    return series_[slot].data();
  }
  int ChangedSince(int slot, uint32_t &revision) override {
    const bool known = revision != 0;
    revision = revision_;
    return known ? static_cast<int>(series_[slot].size()) - 1 : -1;
  }
  void RequestHistory(int) override {}

 private:
  std::vector<KLINEDATA> series_[2];
  uint32_t revision_ = 1;
};

void BM_FormingBarUpdate(benchmark::State &state) {
  TickingSeries series(static_cast<int>(state.range(0)));
  KLineBars bars(&series);
  bars.SetBarSlot(0);
  bars.SetOverlays({1}, false);
  bars.LoadBars(false, true, 2);
  int price = 0;
  for (auto _ : state) {
    series.Tick(1000 + (++price % 7));
    benchmark::DoNotOptimize(bars.LoadBars(false, false, 2));
  }
  state.counters["axis"] = bars.timeCount();
}
BENCHMARK(BM_FormingBarUpdate)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_WholeReload(benchmark::State &state) {
  TickingSeries series(static_cast<int>(state.range(0)));
  KLineBars bars(&series);
  bars.SetBarSlot(0);
  bars.SetOverlays({1}, false);
  bars.LoadBars(false, true, 2);
  for (auto _ : state) {
    bars.Invalidate();
    benchmark::DoNotOptimize(bars.LoadBars(false, false, 2));
  }
}
BENCHMARK(BM_WholeReload)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
