// Whole-series evaluation: an expression, an operator or a built-in
// function computes a range of bars in one loop, with no interpretation per
// bar. The per-bar calls (CVxIndexExpression::Evaluate, the table's
// IndexFunctionProc) are the one-bar case of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "indicators/IndexFunctions.h"

class CVxIndexExpression;
class CVxIndexFunctionParam;

// Values of an expression over bars [from, to) of the context's series
// (the context's current bar is not used), into out[0 .. to - from).
// `need`, when given, marks the bars whose value is wanted: a call that
// skips bars (IF, AND, OR, "/") hands it on, and a function bound without a
// series body is called only there.
void EvaluateSeries(const CVxIndexExpression &expression, const IndexBarContext &context, uint32_t from, uint32_t to,
                    double *out, const uint8_t *need = nullptr);

// A series body: the call's values over [from, to) into out[0 .. to - from).
// A recursive body may read out[-1] back to out[-from], its own values at
// the bars before: the evaluator keeps its values between calls and runs it
// on from the first bar it does not hold.
using IndexSeriesProc = void (*)(const IndexBarContext &context, CVxIndexFunctionParam *args, uint32_t from,
                                 uint32_t to, double *out, const uint8_t *need);

// What a row of the function table runs.
struct IndexFunctionBody {
  const char *name;
  IndexFunctionProc perBar;  // never null
  IndexSeriesProc series;    // null: perBar at each bar wanted
  bool recursive;
  // A field of the bar alone: one kept series per indicator serves all its calls.
  bool shared = false;
};

// The body of row `row` of the table (0 .. kIndexFunctionCount - 1).
const IndexFunctionBody &IndexFunctionBodyAt(int row);
// The body bound to that function, or null for a function not in the table.
const IndexFunctionBody *FindIndexFunctionBody(IndexFunctionProc proc);

// A scratch buffer from a free list, given back when it goes: a
// calculation that has run once allocates nothing more.
template <typename T>
class Scratch {
 public:
  Scratch() = default;
  explicit Scratch(size_t n) {
    std::unique_ptr<std::vector<T>> taken(Take());
    taken->resize(n);  // may throw: the buffer is not lost then
    buffer_ = taken.release();
  }
  Scratch(Scratch &&other) noexcept : buffer_(other.buffer_) { other.buffer_ = nullptr; }
  Scratch &operator=(Scratch &&other) noexcept {
    std::swap(buffer_, other.buffer_);
    return *this;
  }
  ~Scratch() {
    if (buffer_) FreeList().emplace_back(buffer_);
  }
  T *data() { return buffer_ ? buffer_->data() : nullptr; }
  T &operator[](size_t i) { return (*buffer_)[i]; }

 private:
  static std::vector<std::unique_ptr<std::vector<T>>> &FreeList() {
    thread_local std::vector<std::unique_ptr<std::vector<T>>> list;
    return list;
  }
  static std::vector<T> *Take() {
    auto &list = FreeList();
    if (list.empty()) return new std::vector<T>;
    std::vector<T> *b = list.back().release();
    list.pop_back();
    return b;
  }
  std::vector<T> *buffer_ = nullptr;
};
using ScratchSeries = Scratch<double>;
using ScratchMarks = Scratch<uint8_t>;

// The argument `i` (0 the first) of a call, or null.
CVxIndexFunctionParam *IndexArg(CVxIndexFunctionParam *first, int i);
// An argument's values over [from, to) into a scratch buffer; 0 for an
// absent argument.
void EvaluateArg(CVxIndexFunctionParam *arg, const IndexBarContext &context, uint32_t from, uint32_t to,
                 ScratchSeries &out, const uint8_t *need = nullptr);
// The same without a copy where the evaluator holds the values (a line, a
// recursive call's): valid while the call runs.
const double *ArgValues(CVxIndexFunctionParam *arg, const IndexBarContext &context, uint32_t from, uint32_t to,
                        ScratchSeries &buffer, const uint8_t *need = nullptr);
// True when the argument is one number or parameter, with its value.
bool ArgConstant(CVxIndexFunctionParam *arg, const IndexBarContext &context, double &value);
// An argument at one bar.
double EvaluateArgAt(CVxIndexFunctionParam *arg, const IndexBarContext &context, uint32_t bar);

// The one-bar call of a series body: from the first bar for a recursive one.
template <IndexSeriesProc Series, bool Recursive>
double PerBarOf(IndexBarContext *context, CVxIndexFunctionParam *args) {
  if (!context) return 0;
  const uint32_t i = context->currentBar;
  if (Recursive) {
    ScratchSeries values(static_cast<size_t>(i) + 1);
    Series(*context, args, 0, i + 1, values.data(), nullptr);
    return values[i];
  }
  double value = 0;
  Series(*context, args, i, i + 1, &value, nullptr);
  return value;
}
