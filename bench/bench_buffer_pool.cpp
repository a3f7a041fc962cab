// The trading plug-in's buffer pool against malloc/free of 576 bytes, a
// pair of take and give back per call, on one thread, on two threads at
// once, and with many blocks out against none, each as a ratio of one
// paired run. The pool is the plug-in's own, made as its login makes it
// (576-byte blocks, 1,024 a chunk, two lanes, on the services table the
// layer hands it) and reached as TraderDllAlloc and TraderDllFree reach it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/support/Paired.h"
#include "platform/win/LayerServices.h"
#include "plugin/MsgBufferPool.h"
#include "plugin/PluginPool.h"
#include "plugin/Services.h"

namespace {

// The layer loads the plug-in, the login opens its pool.
bool OpenPluginPool() {
  static const bool open = (traxil::Attach(&platform::LayerServices()), traxil::OpenPool());
  return open;
}

void PluginPair() {
  void *block = traxil::TakeBlock();
  benchmark::DoNotOptimize(block);
  traxil::GiveBack(block);
}

void PoolPair(CMsgBufferPool &pool) {
  void *block = pool.Alloc();
  benchmark::DoNotOptimize(block);
  pool.Free(block);
}

void MallocPair() {
  void *block = std::malloc(576);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

// A: malloc/free; B: the pool.
void BM_PoolAgainstMalloc(benchmark::State &state) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  benchsupport::RunPaired(state, MallocPair, PluginPair);
}
BENCHMARK(BM_PoolAgainstMalloc)->Iterations(1)->Unit(benchmark::kMillisecond);

// A: a pool with nothing out; B: one with 20,000 blocks out over 21 chunks.
void BM_PoolWithManyBlocksOut(benchmark::State &state) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  CMsgBufferPool empty(traxil::PluginPoolSystem(), 576, 1024, 2, false);
  CMsgBufferPool full(traxil::PluginPoolSystem(), 576, 1024, 2, false);
  std::vector<void *> out;
  for (int i = 0; i < 20000; ++i) out.push_back(full.Alloc());
  benchsupport::RunPaired(state, [&] { PoolPair(empty); }, [&] { PoolPair(full); });
  state.counters["chunks"] = full.ChunkCount();
  for (void *block : out) full.Free(block);
}
BENCHMARK(BM_PoolWithManyBlocksOut)->Iterations(1)->Unit(benchmark::kMillisecond);

// Nanoseconds per pair with two threads doing `calls` pairs each at once.
template <class F>
double TwoThreadsNs(F f, int calls) {
  const auto start = std::chrono::steady_clock::now();
  std::thread a([&] {
    for (int i = 0; i < calls; ++i) f();
  });
  for (int i = 0; i < calls; ++i) f();
  a.join();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / (2.0 * calls);
}

// A: malloc/free on two threads; B: the pool on two threads. Rounds in
// turn, A first and then B first, the median of their ratios.
void BM_PoolAgainstMallocOnTwoThreads(benchmark::State &state) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  constexpr int kCalls = 200000, kRounds = 21;
  std::vector<double> ratios, as, bs;
  for (auto _ : state) {
    for (int r = 0; r < kRounds; ++r) {
      double ta, tb;
      if (r % 2 == 0) {
        ta = TwoThreadsNs(MallocPair, kCalls);
        tb = TwoThreadsNs(PluginPair, kCalls);
      } else {
        tb = TwoThreadsNs(PluginPair, kCalls);
        ta = TwoThreadsNs(MallocPair, kCalls);
      }
      ratios.push_back(tb / ta);
      as.push_back(ta);
      bs.push_back(tb);
    }
  }
  state.counters["B/A"] = benchsupport::paired_detail::Median(ratios);
  state.counters["A_ns"] = benchsupport::paired_detail::Median(as);
  state.counters["B_ns"] = benchsupport::paired_detail::Median(bs);
}
BENCHMARK(BM_PoolAgainstMallocOnTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
