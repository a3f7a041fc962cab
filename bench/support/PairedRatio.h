// Two sides of one comparison timed alternately in short slices, so that a
// shared machine's swings fall on both alike; the figure is the median of
// the per-round ratios, with each side's median time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchsupport {

class PairedRatio {
 public:
  // One round: `a`, then `b`, each timed; the round's time is the
  // benchmark's iteration time (UseManualTime).
  template <class A, class B>
  void Round(benchmark::State &state, A &&a, B &&b) {
    const double ta = Seconds(a), tb = Seconds(b);
    a_.push_back(ta);
    b_.push_back(tb);
    ratio_.push_back(ta > 0 ? tb / ta : 0);
    state.SetIterationTime(ta + tb);
  }
  // Counters: each side's median in microseconds per `perSlice` operations
  // and the median ratio b / a.
  void Report(benchmark::State &state, const char *aName, const char *bName, const char *ratioName,
              int perSlice) const {
    state.counters[aName] = Median(a_) * 1e6 / perSlice;
    state.counters[bName] = Median(b_) * 1e6 / perSlice;
    state.counters[ratioName] = Median(ratio_);
  }

 private:
  template <class F>
  static double Seconds(F &&f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
  std::vector<double> a_, b_, ratio_;
};

}  // namespace benchsupport
