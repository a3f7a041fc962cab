// The trading plug-in's buffer pool against malloc/free of 576 bytes, a
// pair of take and give back per call, on one thread, on two threads at
// once, and with many blocks out against none, each as a ratio of one
// paired run. The pool is the plug-in's own, made as its login makes it
// (576-byte blocks, 1,024 a chunk, two lanes, on the services table the
// layer hands it) and reached as TraderDllAlloc and TraderDllFree reach it.
// Beside it, on one and on two threads, the part of that cost the pool's
// design fixes, measured alone, and on one thread the same pool on bare
// locks. Two threads run where the system puts them and on two fixed CPUs.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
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

// What the pool's design fixes for a take and a give back, and nothing
// else: the interlocked lane counter, and the lock of the lane it names
// entered and left twice (the take's and the give back's), through the
// services table as the pool takes them. A pool built as designed does at
// least this; what it costs beyond it is the pool's own work.
struct alignas(64) FloorLane {
  CRITICAL_SECTION lock;
};
struct DesignFloor {
  PoolSystem system = traxil::PluginPoolSystem();
  alignas(64) std::atomic<uint32_t> counter{0};
  FloorLane lanes[2];
  DesignFloor() {
    for (FloorLane &lane : lanes) system.InitializeCriticalSectionAndSpinCount(&lane.lock, 4000);
  }
};
DesignFloor &Floor() {
  static DesignFloor floor;
  return floor;
}

void FloorPair() {
  DesignFloor &f = Floor();
  CRITICAL_SECTION *lock = &f.lanes[f.counter.fetch_add(1) % 2].lock;
  f.system.EnterCriticalSection(lock);
  f.system.LeaveCriticalSection(lock);
  f.system.EnterCriticalSection(lock);
  f.system.LeaveCriticalSection(lock);
}

// A: malloc/free; B: the pool.
void BM_PoolAgainstMalloc(benchmark::State &state) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  benchsupport::RunPaired(state, MallocPair, PluginPair);
}
BENCHMARK(BM_PoolAgainstMalloc)->Iterations(1)->Unit(benchmark::kMillisecond);

// A: malloc/free; B: the design's fixed part alone.
void BM_DesignFloorAgainstMalloc(benchmark::State &state) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  benchsupport::RunPaired(state, MallocPair, FloorPair);
}
BENCHMARK(BM_DesignFloorAgainstMalloc)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pool as the plug-in's, but its locks a bare compare-exchange and a
// store: no recursion count read before the leave, no sleepers looked at
// after it, so no thread could ever wait on them. Not a lock the pool may
// use; it shows what the critical section's own bookkeeping costs.
thread_local DWORD t_bareOwner = 1;
void BareEnter(CRITICAL_SECTION *section) {
  DWORD expected = 0;
  while (!__atomic_compare_exchange_n(&section->owner, &expected, t_bareOwner, false, __ATOMIC_ACQUIRE,
                                      __ATOMIC_RELAXED))
    expected = 0;
}
void BareLeave(CRITICAL_SECTION *section) { __atomic_store_n(&section->owner, 0, __ATOMIC_RELEASE); }

// A: malloc/free; B: the pool on bare locks (one thread only).
void BM_PoolOnBareLocksAgainstMalloc(benchmark::State &state) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  PoolSystem system = traxil::PluginPoolSystem();
  system.EnterCriticalSection = BareEnter;
  system.LeaveCriticalSection = BareLeave;
  CMsgBufferPool pool(system, 576, 1024, 2, false);
  benchsupport::RunPaired(state, MallocPair, [&] { PoolPair(pool); });
}
BENCHMARK(BM_PoolOnBareLocksAgainstMalloc)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// The calling thread on `cpu`; -1 leaves it where the system puts it.
void PinTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Nanoseconds per pair with two threads doing `calls` pairs each at once,
// on the two CPUs given (or where the system puts them).
template <class F>
double TwoThreadsNs(F f, int calls, const int cpus[2]) {
  const auto start = std::chrono::steady_clock::now();
  std::thread a([&] {
    PinTo(cpus[1]);
    for (int i = 0; i < calls; ++i) f();
  });
  PinTo(cpus[0]);
  for (int i = 0; i < calls; ++i) f();
  a.join();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / (2.0 * calls);
}

// A: malloc/free on two threads; B: the pool on two threads; and the
// design's fixed part alone on two threads. Rounds with the three in turn,
// each round in another order, the medians of the ratios to A.
void RunOnTwoThreads(benchmark::State &state, const int cpus[2]) {
  if (!OpenPluginPool()) return state.SkipWithError("no pool");
  cpu_set_t before;
  pthread_getaffinity_np(pthread_self(), sizeof before, &before);
  constexpr int kCalls = 200000, kRounds = 21;
  void (*const sides[3])() = {MallocPair, PluginPair, FloorPair};
  std::vector<double> ns[3], poolRatios, floorRatios;
  for (auto _ : state) {
    for (int r = 0; r < kRounds; ++r) {
      double t[3];
      for (int i = 0; i < 3; ++i) {
        const int side = (r + i) % 3;
        t[side] = TwoThreadsNs(sides[side], kCalls, cpus);
      }
      for (int side = 0; side < 3; ++side) ns[side].push_back(t[side]);
      poolRatios.push_back(t[1] / t[0]);
      floorRatios.push_back(t[2] / t[0]);
    }
  }
  pthread_setaffinity_np(pthread_self(), sizeof before, &before);
  using benchsupport::paired_detail::Median;
  state.counters["B/A"] = Median(poolRatios);
  state.counters["A_ns"] = Median(ns[0]);
  state.counters["B_ns"] = Median(ns[1]);
  state.counters["floor/A"] = Median(floorRatios);
  state.counters["floor_ns"] = Median(ns[2]);
}

// The two threads where the system puts them, as the host's thread and the
// component's event thread are.
void BM_PoolAgainstMallocOnTwoThreads(benchmark::State &state) {
  const int anywhere[2] = {-1, -1};
  RunOnTwoThreads(state, anywhere);
}
BENCHMARK(BM_PoolAgainstMallocOnTwoThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two threads each on one of the first two CPUs the process may use,
// so that every round has them in the same places.
void BM_PoolAgainstMallocOnTwoFixedCpus(benchmark::State &state) {
  cpu_set_t allowed;
  pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed);
  int cpus[2] = {-1, -1}, found = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && found < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus[found++] = cpu;
  if (found < 2) return state.SkipWithError("one CPU");
  state.counters["cpu0"] = cpus[0];
  state.counters["cpu1"] = cpus[1];
  RunOnTwoThreads(state, cpus);
}
BENCHMARK(BM_PoolAgainstMallocOnTwoFixedCpus)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
