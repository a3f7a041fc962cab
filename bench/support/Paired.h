// Two sides of a comparison timed alternately in short slices, so that the
// machine's load, which swings by a fifth within seconds on a shared
// machine, falls on both alike: each round times a slice of A and a slice
// of B (in turn A first, then B first), and the figure is the median of the
// rounds' ratios B / A.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace benchsupport {

struct PairedRatio {
  double ratio = 0;  // median of the rounds' time per call of B / of A
  double aNs = 0;    // median time per call of A
  double bNs = 0;
};

namespace paired_detail {

template <class F>
double SliceNs(F &f, int64_t calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < calls; ++i) f();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(calls);
}

// Calls that fill about `sliceNs`.
template <class F>
int64_t CallsPerSlice(F &f, double sliceNs) {
  f();  // warm
  int64_t calls = 1;
  for (;;) {
    const double each = SliceNs(f, calls);
    if (each * static_cast<double>(calls) >= sliceNs / 8 || calls >= (int64_t{1} << 30))
      return std::max<int64_t>(1, static_cast<int64_t>(sliceNs / std::max(each, 0.1)));
    calls *= 4;
  }
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace paired_detail

// `a` and `b` do one call's work each time they are called.
template <class A, class B>
PairedRatio MeasurePaired(A &&a, B &&b, int rounds = 31, double sliceMs = 5) {
  using namespace paired_detail;
  const double sliceNs = sliceMs * 1e6;
  const int64_t na = CallsPerSlice(a, sliceNs), nb = CallsPerSlice(b, sliceNs);
  std::vector<double> ratios, as, bs;
  for (int r = 0; r < rounds; ++r) {
    double ta, tb;
    if (r % 2 == 0) {
      ta = SliceNs(a, na);
      tb = SliceNs(b, nb);
    } else {
      tb = SliceNs(b, nb);
      ta = SliceNs(a, na);
    }
    ratios.push_back(tb / ta);
    as.push_back(ta);
    bs.push_back(tb);
  }
  return PairedRatio{Median(ratios), Median(as), Median(bs)};
}

// One benchmark iteration that runs the paired measurement and reports it
// as the counters "B/A", "A_ns" and "B_ns".
template <class A, class B>
void RunPaired(benchmark::State &state, A &&a, B &&b, int rounds = 31, double sliceMs = 5) {
  PairedRatio result;
  for (auto _ : state) result = MeasurePaired(a, b, rounds, sliceMs);
  state.counters["B/A"] = result.ratio;
  state.counters["A_ns"] = result.aNs;
  state.counters["B_ns"] = result.bNs;
}

}  // namespace benchsupport
