// One keystroke of the keyboard search over 255 markets holding 50,000
// instruments: a miss, which scans every instrument (code, name, trading
// code and the pinyin initials of each name), and a prefix that fills the
// 512 instrument matches. The allocations counter must stay 0: a
// keystroke works in the search's fixed arrays (operator new is counted,
// support/CountNew.cpp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountAllocations.h"
#include "platform/testing/TempDir.h"
#include "views/SmartSearch.h"
#include "views/tests/SearchMarkets.h"

namespace {

constexpr int kMarkets = 255;
constexpr int kInstruments = 50000;
constexpr int kFuturesMarkets = 40;

// Level-1 characters of several initials, for names the pinyin pass reads.
const char *const kSyllables[] = {"豆", "粕", "铜", "浦", "发", "银", "行", "中", "国", "石", "油", "期"};

struct World {
  platform::testing::TempDir dir;
  searchtest::SearchMarkets markets;
  std::unique_ptr<SmartSearch> search = std::make_unique<SmartSearch>();

  World() {
    int serial = 0;
    for (int m = 0; m < kMarkets; ++m) {
      bool futures = m < kFuturesMarkets;
      int count = kInstruments / kMarkets + (m < kInstruments % kMarkets ? 1 : 0);
      std::vector<searchtest::Instrument> list;
      for (int i = 0; i < count; ++i, ++serial) {
        char code[16];
        // One instrument in ten begins with "6".
        if (futures) std::snprintf(code, sizeof code, "%c%c%04d", 'a' + serial % 26, 'a' + serial / 26 % 26, serial % 10000);
        else std::snprintf(code, sizeof code, "%d%05d", serial % 10 == 0 ? 6 : 1 + serial % 5, serial % 100000);
        std::string name = std::string(kSyllables[serial % 12]) + kSyllables[serial / 12 % 12] +
                           kSyllables[serial / 144 % 12] + std::to_string(serial % 1000);
        list.push_back({code, name, futures ? code : ""});
      }
      markets.Add(static_cast<uint16_t>(m == kMarkets - 2 ? 1000 : m == kMarkets - 1 ? 1001 : 2000 + m),
                  futures ? 1 : 0, list);
    }
  }
};

World &TheWorld() {
  static World world;
  return world;
}

void Keystroke(benchmark::State &state, const char *text, int expected) {
  SmartSearch &search = *TheWorld().search;
  long before = benchsupport::Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(search.Search(text));
    benchmark::ClobberMemory();
  }
  state.counters["allocations_per_keystroke"] =
      static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["instrument_matches"] = search.stockCount;
  if (search.stockCount != expected) state.SkipWithError("unexpected match count");
}

void BM_KeystrokeMiss(benchmark::State &state) { Keystroke(state, "wjw", 0); }
void BM_KeystrokeFills512(benchmark::State &state) { Keystroke(state, "6", kSearchStockCapacity); }

}  // namespace

BENCHMARK(BM_KeystrokeMiss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeFills512)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
