// A stream of 5-level quotes through the real-time client: frame cutting,
// zlib decoding, the record walk, the quote handler's update of the
// market table and the synchronous notification of a window, per quote.
// Allocations (malloc, calloc, realloc and operator new) are counted per
// quote as well (support/CountMalloc.cpp). The argument is the market's
// size: 32 instruments, or 5,000 and 30,000 as the exchanges' markets hold.
#include <benchmark/benchmark.h>

#include "bench/support/QuoteStream.h"

namespace {

using namespace benchsupport;

void BM_QuoteStream(benchmark::State &state) {
  MakeMarket(static_cast<int>(state.range(0)));
  HWND window = CountingWindow("BenchQuoteReceiver");
  const double quotes = RunStream(state, window, true);
  state.counters["quotes/s"] = benchmark::Counter(quotes, benchmark::Counter::kIsRate);
  DestroyWindow(window);
  DropMarket();
}
BENCHMARK(BM_QuoteStream)->Arg(32)->Arg(5000)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
