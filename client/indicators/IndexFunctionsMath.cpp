// Arithmetic, mathematics and logic functions: values of the current bar
// only. An undefined result is 0.
#include <algorithm>
#include <cmath>

#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndexExpression.h"

namespace {

// f(x) of the first argument over the range.
template <typename F>
void Unary(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
           const uint8_t *need, F f) {
  ScratchSeries buffer;
  // The values may stand in buffer, so it has to live until the loop is done.
  const double *x = ArgValues(args, c, from, to, buffer, need);
  // need limits the evaluation of the argument, not this loop: f also runs on bars nobody asked
  // for and must accept whatever value stands there.
  for (uint32_t k = 0; k < to - from; ++k) out[k] = f(x[k]);
}

// f(a, b, c) of the first `Count` arguments, evaluated in source order.
template <int Count, typename F>
void Nary(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
          const uint8_t *need, F f) {
  // One buffer for each argument, since the values of all of them are read together in the loop
  // below.
  ScratchSeries buffers[Count];
  const double *v[Count];
  for (int i = 0; i < Count; ++i) v[i] = ArgValues(IndexArg(args, i), c, from, to, buffers[i], need);
  for (uint32_t k = 0; k < to - from; ++k) {
    double a[Count];
    for (int i = 0; i < Count; ++i) a[i] = v[i][k];
    out[k] = f(a);
  }
}

// A colour component: rounded, its low 8 bits.
uint32_t ColourComponent(double x) {
  // The cast below cuts towards zero, so adding a half rounds non-negative values: 254.6 becomes
  // 255. Values outside 0 to 255 wrap and are not clamped: 256 gives 0 and -2 gives 255.
  const double r = x + 0.5;
  // Written as a negated comparison so that NaN fails it too; the bound keeps the cast within the
  // range of int64_t.
  if (!(std::fabs(r) < 4611686018427387904.0)) return 0;  // 2^62: what is left is a multiple of 256
  return static_cast<uint32_t>(static_cast<int64_t>(r) & 0xFF);
}

}  // namespace

// Defines a complete function whose expression sees the argument's value as x. Extra parameters or
// state are not possible, as the lambda captures nothing.
#define UNARY(Name, expr)                                                                                   \
  void Name(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out, \
            const uint8_t *need) {                                                                          \
    Unary(c, args, from, to, out, need, [](double x) -> double { return expr; });                          \
  }
// The root and both logarithms test x > 0 first and give 0 otherwise, also for NaN. For -1.5,
// ceiling gives -1, floor -2 and the integer part -1, leaving a fraction of -0.5.
UNARY(SeriesAbs, std::fabs(x))
UNARY(SeriesReverse, 0 - x)
UNARY(SeriesSgn, x > 0 ? 1 : x < 0 ? -1 : 0)
UNARY(SeriesCeiling, std::ceil(x))
UNARY(SeriesFloor, std::floor(x))
UNARY(SeriesIntPart, std::trunc(x))
UNARY(SeriesFracPart, x - std::trunc(x))
UNARY(SeriesSqrt, x > 0 ? std::sqrt(x) : 0)
UNARY(SeriesLn, x > 0 ? std::log(x) : 0)
UNARY(SeriesLog, x > 0 ? std::log10(x) : 0)
UNARY(SeriesExp, std::exp(x))
UNARY(SeriesSin, std::sin(x))
UNARY(SeriesCos, std::cos(x))
UNARY(SeriesTan, std::tan(x))
UNARY(SeriesAsin, std::asin(x))
UNARY(SeriesAcos, std::acos(x))
UNARY(SeriesAtan, std::atan(x))
UNARY(SeriesNot, x == 0 ? 1 : 0)
#undef UNARY

#define NARY(Name, count, expr)                                                                             \
  void Name(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out, \
            const uint8_t *need) {                                                                          \
    Nary<count>(c, args, from, to, out, need, [](const double *a) -> double { return expr; });             \
  }
NARY(SeriesMod, 2, a[1] == 0 ? 0 : std::fmod(a[0], a[1]))
NARY(SeriesPow, 2, a[0] == 0 && a[1] < 0 ? 0 : std::pow(a[0], a[1]))
NARY(SeriesRange, 3, a[1] <= a[0] && a[0] <= a[2])
NARY(SeriesBetween, 3, (a[1] <= a[0] && a[0] <= a[2]) || (a[2] <= a[0] && a[0] <= a[1]))
NARY(SeriesColorRgb, 3,
     ColourComponent(a[0]) + ColourComponent(a[1]) * 256.0 + ColourComponent(a[2]) * 65536.0)
#undef NARY

// MAX and MIN fold in source order; a tie keeps the earlier value.
namespace {

template <bool kMax>
double Better(double a, double b) {
  // The second operand wins ties and comparisons with NaN. Fold passes the running result there,
  // so a NaN in a later argument is passed over, but one in the first argument stays.
  return kMax ? (a > b ? a : b) : (a < b ? a : b);
}

template <bool kMax>
void Fold(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
          const uint8_t *need) {
  if (!args) return std::fill(out, out + (to - from), 0.0);
  // The first argument is written straight into out, which then serves as the running result.
  // MAX(3, 7, 5) goes 3, 7, 7.
  EvaluateSeries(*args, c, from, to, out, need);
  for (CVxIndexFunctionParam *a = args->next.get(); a; a = a->next.get()) {
    double fixed = 0;
    // A constant is compared directly, which saves evaluating it into a buffer for the whole
    // range.
    if (ArgConstant(a, c, fixed)) {
      for (uint32_t k = 0; k < to - from; ++k) out[k] = Better<kMax>(fixed, out[k]);
      continue;
    }
    ScratchSeries buffer;
    const double *v = ArgValues(a, c, from, to, buffer, need);
    for (uint32_t k = 0; k < to - from; ++k) out[k] = Better<kMax>(v[k], out[k]);
  }
}

}  // namespace

void SeriesMax(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *need) {
  Fold<true>(c, args, from, to, out, need);
}

void SeriesMin(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
               const uint8_t *need) {
  Fold<false>(c, args, from, to, out, need);
}

// IF: only the chosen branch is evaluated at a bar.
void SeriesIf(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
              const uint8_t *need) {
  const uint32_t n = to - from;
  ScratchSeries x;
  EvaluateArg(args, c, from, to, x, need);
  // Marks for the two branches: [0] where the condition is not 0, [1] where it is 0. At most one
  // is set for a bar, and neither where need excludes it. A condition of NaN is unequal to 0 and
  // takes the first branch.
  ScratchMarks chosen[2] = {ScratchMarks(n), ScratchMarks(n)};
  bool any[2] = {false, false};
  for (uint32_t k = 0; k < n; ++k) {
    const bool wanted = !need || need[k];
    chosen[0][k] = wanted && x[k] != 0;
    chosen[1][k] = wanted && x[k] == 0;
    any[0] = any[0] || chosen[0][k];
    any[1] = any[1] || chosen[1][k];
  }
  // Bars that choose no branch keep this 0.
  std::fill(out, out + n, 0.0);
  for (int b = 0; b < 2; ++b) {
    // A branch that no bar chose is not evaluated at all.
    if (!any[b]) continue;
    ScratchSeries v;
    // Argument 0 is the condition, so branch b is argument b + 1. The marks take the place of
    // need: for conditions 1, 0, 2 the first branch is asked for bars 0 and 2 and the second for
    // bar 1.
    EvaluateArg(IndexArg(args, b + 1), c, from, to, v, chosen[b].data());
    // Only marked bars are copied, so the second branch cannot overwrite results of the first.
    for (uint32_t k = 0; k < n; ++k)
      if (chosen[b][k]) out[k] = v[k];
  }
}
