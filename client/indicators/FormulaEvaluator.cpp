// The evaluator: a compiled expression over a range of bars, one loop per
// operator and per call, and an indicator's statements over a chart's
// series.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "indicators/FormulaEvaluator.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"

// The values a recursive call has given so far, per call of one indicator:
// bars [0, valid) hold. A calculation keeps those before its first bar, so
// an incremental one runs the call on from there.
struct IndexCallStates {
  // Storage may run past valid: resize grows it ahead, and CalculateIndicator lowers valid without
  // shrinking it. What stands at valid or later is stale and must be worked out again before it is
  // read.
  struct Values {
    std::vector<double> values;
    uint32_t valid = 0;
  };
  std::unordered_map<const void *, Values> calls;  // by call, or by body for the bar's fields
};

namespace {

int32_t g_serial = 0;

// Each context built by IndexSeriesContext or CVxIndexRefother::GetValue takes a new number.
int32_t NextSerial() {
  if (++g_serial <= 0) g_serial = 1;
  return g_serial;
}

bool Holds(double v) { return v != 0 && !std::isnan(v); }

// An operand on the reduction's stack: a token not yet evaluated, a
// constant, or a series over the range: its own buffer, or a view of values
// held elsewhere (a line, a recursive call's).
struct Operand {
  // Set while the operand is unevaluated. EvaluateOperand clears it before working, so a second
  // call on the same operand does nothing. A default operand is the constant 0, which is also what
  // a skipped operand counts as.
  const CVxIndexToken *token = nullptr;
  bool constant = true;
  double value = 0;
  const double *data = nullptr;
  ScratchSeries series;

  // k counts from the range's first bar, not from bar 0.
  double At(size_t k) const { return constant ? value : data[k]; }
  // Reduce may overwrite a buffer the operand owns. A view of a line or of held values must stay
  // unwritten, since others read it.
  bool Owned() { return !constant && data && data == series.data(); }
  double *Own(size_t n) {
    series = ScratchSeries(n);
    constant = false;
    data = series.data();
    return series.data();
  }
};

// The marks of `need` (all when null) where `keep` says so; `all` when
// that is every bar, and then no marks are needed at all.
template <typename Keep>
ScratchMarks NarrowNeed(const uint8_t *need, size_t n, const Operand &left, Keep keep, bool &any, bool &all) {
  // With need null and values 1, 0, 2 kept where they hold, the marks are 1, 0, 1, any is true and
  // all is false.
  ScratchMarks marks(n);
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k) {
    marks[k] = (!need || need[k]) && keep(left.At(k));
    kept += marks[k];
  }
  any = kept > 0;
  // The caller answers all by passing null, which means every bar, so it may be set only when the
  // caller had no marks itself.
  all = !need && kept == n;
  return marks;
}

bool AnyNeeded(const uint8_t *need, size_t n) {
  if (!need) return n > 0;
  for (size_t k = 0; k < n; ++k)
    if (need[k]) return true;
  return false;
}

void EvaluateCall(const CVxIndexFunction &call, const IndexBarContext &context, uint32_t from, uint32_t to,
                  double *out, const uint8_t *need);

// The lookup is cached in the call and repeated only when its function has changed; a null result
// is cached too.
const IndexFunctionBody *BodyOf(const CVxIndexFunction &call) {
  if (call.bodyFor != call.function) {
    call.body = FindIndexFunctionBody(call.function);
    call.bodyFor = call.function;
  }
  return call.body;
}

// A recursive call's values of bars [0, to), or a bar field's, kept with
// the indicator: it runs on from the first bar it does not hold. Null for
// any other call, or without an indicator.
const double *HeldValues(const CVxIndexFunction &call, const IndexBarContext &context, uint32_t to) {
  if (!call.function || !context.index) return nullptr;
  const IndexFunctionBody *body = BodyOf(call);
  if (!body || !body->series || !(body->recursive || body->shared)) return nullptr;
  if (!context.index->callStates) context.index->callStates = std::make_shared<IndexCallStates>();
  // Calls with a shared body use one entry for them all. A recursive call is keyed by its own
  // address, since its values depend on its own arguments.
  const void *key = body->shared ? static_cast<const void *>(body) : &call;
  // A reference into an unordered_map stays valid when nested calls add entries, so held can still
  // be used after the body has run.
  IndexCallStates::Values &held = context.index->callStates->calls[key];
  if (held.valid < to) {
    if (held.values.size() < to) held.values.resize(IndexStorageFor(to, held.values.size()));
    const uint32_t start = held.valid;
    held.valid = to;  // a call of itself in its own arguments reads what is held
    // No marks are passed on: the kept values serve later readers too, so every bar must be worked
    // out. With valid at 100 and to at 120, the body fills bars 100 to 119.
    body->series(context, call.args.get(), start, to, held.values.data() + start, nullptr);
  }
  return held.values.data();
}

void EvaluateOperand(const CVxIndexExpression &e, Operand &o, const IndexBarContext &context, uint32_t from,
                     uint32_t to, const uint8_t *need) {
  const CVxIndexToken *t = o.token;
  if (!t) return;
  o.token = nullptr;
  const size_t n = to - from;
  switch (t->kind) {
    case kTokenNumber:
      o.value = t->number;
      return;
    case kTokenParam: {
      const CVxIndex *index = context.index;
      // A parameter index outside the indicator's count gives 0.
      o.value = index && t->index >= 0 && t->index < index->paramCount && t->index < kIndexMaxParams
                    ? index->params[t->index].value
                    : 0;
      return;
    }
    case kTokenFunction: {
      if (t->index < 0 || static_cast<size_t>(t->index) >= e.functions.size()) return;
      const CVxIndexFunction &call = *e.functions[t->index];
      if (!AnyNeeded(need, n)) return;
      if (const double *held = HeldValues(call, context, to)) {
        o.constant = false;
        // Held values start at bar 0, so the view is shifted to the range's first bar.
        o.data = held + from;
        return;
      }
      EvaluateCall(call, context, from, to, o.Own(n), need);
      return;
    }
    case kTokenVariable: {
      const CVxIndex *index = context.index;
      // A negative index means the line now being calculated. Once CalculateIndicator has set
      // currentVariable back to -1, such a token stays the constant 0.
      const int32_t i = t->index >= 0 ? t->index : index ? index->currentVariable : -1;
      if (!index || i < 0 || static_cast<size_t>(i) >= index->vars.size()) return;
      const CVxIndexVariable &v = index->vars[i];
      // The view saves a copy but needs stored values for the whole range; otherwise GetValue is
      // asked bar by bar.
      if (v.CarriesValues() && static_cast<size_t>(to) <= v.values.size()) {
        o.constant = false;
        o.data = v.values.data() + from;
        return;
      }
      double *out = o.Own(n);
      for (size_t k = 0; k < n; ++k) out[k] = v.GetValue(static_cast<uint32_t>(from + k));
      return;
    }
    case kTokenReference: {
      if (t->index < 0 || static_cast<size_t>(t->index) >= e.references.size()) return;
      const CVxIndexRefother &ref = *e.references[t->index];
      double *out = o.Own(n);
      // A copy, so that moving currentBar along the range leaves the caller's context alone.
      IndexBarContext at = context;
      for (size_t k = 0; k < n; ++k) {
        if (need && !need[k]) {
          out[k] = 0;
          continue;
        }
        at.currentBar = static_cast<uint32_t>(from + k);
        out[k] = ref.GetValue(at);
      }
      return;
    }
    default:
      return;
  }
}

double Apply(uint8_t op, double l, double r) {
  // With NaN on either side, >, >= and == give 1 while <, <= and != give 0. Dividing by 0 or NaN
  // returns the divisor itself: 5 / 0 is 0 and 5 / NaN is NaN.
  const bool nan = std::isnan(l) || std::isnan(r);
  switch (op) {
    case kOpMul:
      return l * r;
    case kOpDiv:
      return r == 0 || std::isnan(r) ? r : l / r;
    case kOpAdd:
      return l + r;
    case kOpSub:
      return l - r;
    case kOpLess:
      return !nan && l < r;
    case kOpGreater:
      return nan || l > r;
    case kOpLessEqual:
      return !nan && l <= r;
    case kOpGreaterEqual:
      return nan || l >= r;
    case kOpEqual:
      return nan || l == r;
    case kOpNotEqual:
      return !nan && l != r;
    case kOpAnd:
      return Holds(l) && Holds(r);
    case kOpOr:
      return Holds(l) || Holds(r);
    default:
      return 0;
  }
}

// f over the range, each side a series (non-null) or a constant; out may be
// either side's own buffer.
template <typename F>
void Kernel(double *out, const double *l, double lv, const double *r, double rv, size_t n, F f) {
  // At least one side must be a series, as the last branch reads r untested. Reduce settles two
  // constants before it gets here.
  if (l && r)
    for (size_t k = 0; k < n; ++k) out[k] = f(l[k], r[k]);
  else if (l)
    for (size_t k = 0; k < n; ++k) out[k] = f(l[k], rv);
  else
    for (size_t k = 0; k < n; ++k) out[k] = f(lv, r[k]);
}

// One operator over the range: the operands evaluated in the order and
// under the skips of the operator, the result in `left`.
void Reduce(const CVxIndexExpression &e, uint8_t op, Operand &left, Operand &right, const IndexBarContext &context,
            uint32_t from, uint32_t to, const uint8_t *need, double *target) {
  const size_t n = to - from;
  bool any = true, all = false;
  if (op == kOpDiv) {
    // The divisor goes first because where it is 0 or NaN it is the result. With divisors 2, 0, 3
    // the left side is needed at the first and third bars only.
    EvaluateOperand(e, right, context, from, to, need);
    ScratchMarks marks = NarrowNeed(need, n, right, [](double v) { return Holds(v); }, any, all);
    if (any) EvaluateOperand(e, left, context, from, to, all ? nullptr : marks.data());
    // If no bar needed the left side it stays the constant 0, and its token must not be evaluated
    // later.
    left.token = nullptr;
  } else if (op == kOpAnd || op == kOpOr) {
    EvaluateOperand(e, left, context, from, to, need);
    // AND needs its right side only where the left holds, OR only where it does not. Elsewhere the
    // left already decides, so what the right contains there cannot alter the result.
    ScratchMarks marks = op == kOpAnd ? NarrowNeed(need, n, left, [](double v) { return Holds(v); }, any, all)
                                      : NarrowNeed(need, n, left, [](double v) { return !Holds(v); }, any, all);
    if (any) EvaluateOperand(e, right, context, from, to, all ? nullptr : marks.data());
    right.token = nullptr;
  } else {
    EvaluateOperand(e, left, context, from, to, need);
    EvaluateOperand(e, right, context, from, to, need);
  }
  // Two constants fold into one value without taking a buffer: 3 + 4 stays the constant 7.
  if (left.constant && right.constant) {
    left.value = Apply(op, left.value, right.value);
    return;
  }
  // The result goes into a buffer of the operands' own when one has it.
  const double *l = left.constant ? nullptr : left.data, *r = right.constant ? nullptr : right.data;
  // The inputs are noted before left is turned into the result below; changing left first would
  // lose an operand.
  const double lv = left.value, rv = right.value;
  double *out;
  if (left.Owned()) {
    out = left.series.data();
  } else if (right.Owned()) {
    // The right operand's buffer becomes the result's. Kernel reads slot k of both sides before it
    // writes slot k, so reusing an input's buffer loses nothing.
    left.series = std::move(right.series);
    left.constant = false;
    out = left.series.data();
    left.data = out;
  } else if (target) {  // the last operator writes where the result goes
    out = target;
    left.constant = false;
    left.data = out;
  } else {
    out = left.Own(n);
  }
  switch (op) {  // the common ones in loops of their own
    case kOpMul:
      return Kernel(out, l, lv, r, rv, n, [](double a, double b) { return a * b; });
    case kOpAdd:
      return Kernel(out, l, lv, r, rv, n, [](double a, double b) { return a + b; });
    case kOpSub:
      return Kernel(out, l, lv, r, rv, n, [](double a, double b) { return a - b; });
    // The same rule as kOpDiv in Apply. Change both together, or constants and series would divide
    // differently.
    case kOpDiv:
      return Kernel(out, l, lv, r, rv, n, [](double a, double b) { return b == 0 || std::isnan(b) ? b : a / b; });
    default:
      return Kernel(out, l, lv, r, rv, n, [op](double a, double b) { return Apply(op, a, b); });
  }
}

void EvaluateCall(const CVxIndexFunction &call, const IndexBarContext &context, uint32_t from, uint32_t to,
                  double *out, const uint8_t *need) {
  const size_t n = to - from;
  // Bars that are not needed, and a call with no function, read as 0.
  std::fill(out, out + n, 0.0);
  if (!call.function || !AnyNeeded(need, n)) return;
  const IndexFunctionBody *body = BodyOf(call);
  CVxIndexFunctionParam *args = call.args.get();
  if (!body || !body->series) {
    // A function with no series form is called once for each needed bar.
    IndexBarContext at = context;
    for (size_t k = 0; k < n; ++k) {
      if (need && !need[k]) continue;
      at.currentBar = static_cast<uint32_t>(from + k);
      out[k] = call.function(&at, args);
    }
    return;
  }
  // Marks go only to a body that is not recursive; a recursive one runs through every bar, since
  // its later values build on earlier ones.
  if (!body->recursive) {
    body->series(context, args, from, to, out, need);
    return;
  }
  if (const double *held = HeldValues(call, context, to)) {
    std::copy(held + from, held + to, out);
    return;
  }
  // Without an indicator to keep them in, from the first bar.
  ScratchSeries all(to);
  // For bars 50 to 59 this works out 60 values and copies the last ten.
  body->series(context, args, 0, to, all.data(), nullptr);
  std::copy(all.data() + from, all.data() + to, out);
}

// Whether the expression reads the statement's own line, directly or in
// an argument at any depth.
bool ReadsVariable(const CVxIndexExpression &e, int32_t self) {
  // A negative index is the line itself, as in EvaluateOperand, so both forms are tested. A missed
  // self-read would make Calculate run the whole range at once, before the earlier bars it reads
  // are stored.
  for (const CVxIndexToken &t : e.tokens)
    if (t.kind == kTokenVariable && (t.index < 0 || t.index == self)) return true;
  for (const auto &f : e.functions)
    for (const CVxIndexFunctionParam *a = f ? f->args.get() : nullptr; a; a = a->next.get())
      if (ReadsVariable(*a, self)) return true;
  return false;
}

// Every reference of an expression, in its arguments at any depth too.
template <typename F>
void ForEachReference(CVxIndexExpression *e, F &&f) {
  if (!e) return;
  for (const auto &r : e->references)
    if (r) f(*r);
  for (const auto &fn : e->functions)
    for (CVxIndexFunctionParam *a = fn ? fn->args.get() : nullptr; a; a = a->next.get()) ForEachReference(a, f);
}

// Covers the lines' expressions and each drawing command's condition and arguments. The index is
// const but the references behind its pointers are not, so Subscribe can be run through it.
template <typename F>
void ForEachIndexReference(const CVxIndex &index, F &&f) {
  for (const CVxIndexVariable &v : index.vars) ForEachReference(v.expression.get(), f);
  for (const auto &d : index.draws) {
    if (!d) continue;
    ForEachReference(d->condition.get(), f);
    for (const auto &a : d->args) ForEachReference(a.get(), f);
  }
}

// TOWERSTICK: each bar's record from the one before, on the bars' integer
// closes and opens.
void TowerStep(CVxTowerRecord &r, const CVxTowerRecord &p, int32_t x) {
  // Kinds 0, 1, 2 and 6 test the close against a and b. From kind 1 with a = 110 and b = 100, a
  // close of 105 lies between and gives kind 2 with a = 110 and b = 105. A next close of 103 is
  // below that b and gives kind 3.
  switch (p.kind) {
    case 0:
    case 1:
    case 2:
    case 6:
      if (p.kind == 6 && x < p.b) {
        r = {3, p.a, p.b, x, p.b};
      } else if (x > p.a) {
        r.kind = 1, r.a = x, r.b = p.a;
      } else if (x < p.b) {
        r = {3, p.a, p.b, x, p.b};
      } else {
        r.kind = 2, r.a = p.a, r.b = x;
      }
      return;
    // From kind 4 with c = 90 and d = 100, a close of 85 gives kind 4 with c = 85 and d = 90, a
    // close of 95 gives kind 5 with c = 90 and d = 95, and 101 gives kind 6.
    case 4:
      if (x < p.c)
        r.kind = 4, r.c = x, r.d = p.c;
      else if (x > p.d)
        r = {6, x, p.d, p.d, p.c};
      else
        r.kind = 5, r.c = p.c, r.d = x;
      return;
    case 3:
    case 5: {
      const int32_t top = p.kind == 3 ? p.b : p.d;
      if (x > top)
        r = {6, x, p.d, p.d, p.c};
      else if (x < p.c)
        r.kind = 4, r.c = x, r.d = p.c;
      else
        r.kind = 5, r.c = p.c, r.d = x;
      return;
    }
    default:
      return;
  }
}

CVxTowerRecord TowerFirst(const CVxTowerRecord &held, const KLINEDATA &bar) {
  // A first bar has no predecessor, so its own body picks the kind: 1 for a close above the open,
  // 4 for one below, 0 when they are equal.
  CVxTowerRecord r = held;
  if (bar.close > bar.open)
    r.kind = 1, r.a = bar.close, r.b = bar.open;
  else if (bar.close < bar.open)
    r.kind = 4, r.c = bar.close, r.d = bar.open;
  else
    r = {0, bar.close, bar.open, bar.close, bar.open};
  return r;
}

void CalculateTowers(CVxTowerRecord *records, const KLINEDATA *bars, uint32_t first, uint32_t end) {
  // A run that starts late starts its rules up to 32 bars earlier and keeps
  // the records before its first bar as they were.
  const uint32_t start = first - std::min<uint32_t>(first, 32);
  // With first at 100 the run begins at bar 68 as if that were a first bar; up to bar 99 the
  // records only pass through prev.
  CVxTowerRecord prev = TowerFirst(records[start], bars[start]);
  // Holds only when first is 0, as start is otherwise below it.
  if (start >= first) records[start] = prev;
  for (uint32_t i = start + 1; i < end; ++i) {
    // The stored record is the starting point because TowerStep leaves c and d alone for kinds 1
    // and 2, and a and b for kinds 4 and 5.
    CVxTowerRecord r = records[i];
    TowerStep(r, prev, bars[i].close);
    if (i >= first) records[i] = r;
    prev = r;
  }
}

// An unknown instrument or a scale of 0 counts as 1, so the divisor is never 0.
uint32_t DivisorOf(const STKINFO *info) { return info && info->priceScale ? info->priceScale : 1; }

}  // namespace

namespace {

// The reduction of an expression over the range to one operand.
Operand Reduction(const CVxIndexExpression &e, const IndexBarContext &context, uint32_t from, uint32_t to,
                  const uint8_t *need, double *target = nullptr) {
  const size_t count = e.tokens.size();
  // An empty expression, or several tokens not ending in an operator, is the constant 0.
  if (count == 0 || (count > 1 && e.tokens.back().kind != kTokenOperator)) return Operand{};
  Scratch<Operand> stack(count);
  size_t depth = 0;
  for (const CVxIndexToken &t : e.tokens) {
    // Operands are pushed unevaluated so that Reduce can choose their order and skip bars. For 3 4
    // + 2 * the stack holds 3 and 4, then 7, then 7 and 2, and ends as 14. A lone operator is
    // pushed like an operand and evaluates to 0.
    if (t.kind != kTokenOperator || count == 1) {
      stack[depth] = Operand{};
      stack[depth++].token = &t;
      continue;
    }
    if (depth < 2) {  // no form the compiler makes: nothing to apply it to
      depth = 0;
      stack[depth++] = Operand{};
      continue;
    }
    // Only the last operator may use target. In (A + B) * (C + D) both sums could otherwise land
    // in the same buffer.
    Reduce(e, t.op, stack[depth - 2], stack[depth - 1], context, from, to, need, &t == &e.tokens.back() ? target : nullptr);
    stack[--depth] = Operand{};
  }
  Operand result = std::move(stack[depth - 1]);
  // Does work only for a lone token; whatever Reduce returns has its token cleared already.
  EvaluateOperand(e, result, context, from, to, need);
  // Resets every slot still in use, so no operand's buffer stays behind in the scratch stack.
  for (size_t k = 0; k < depth; ++k) stack[k] = Operand{};
  return result;
}

}  // namespace

void EvaluateSeries(const CVxIndexExpression &e, const IndexBarContext &context, uint32_t from, uint32_t to,
                    double *out, const uint8_t *need) {
  if (to <= from) return;
  const size_t n = to - from;
  // The last operator may have written straight into out, and then nothing is left to copy.
  const Operand result = Reduction(e, context, from, to, need, out);
  if (result.constant)
    std::fill(out, out + n, result.value);
  else if (result.data != out)
    std::copy(result.data, result.data + n, out);
}

const double *ArgValues(CVxIndexFunctionParam *arg, const IndexBarContext &context, uint32_t from, uint32_t to,
                        ScratchSeries &buffer, const uint8_t *need) {
  // The returned pointer's first value belongs to bar from. It leads either into buffer or to
  // values held elsewhere, so treat it as read-only and keep buffer alive while using it.
  const size_t n = to > from ? to - from : 0;
  if (!arg || n == 0) {
    buffer = ScratchSeries(n);
    std::fill(buffer.data(), buffer.data() + n, 0.0);
    return buffer.data();
  }
  Operand result = Reduction(*arg, context, from, to, need);
  if (result.constant) {
    buffer = ScratchSeries(n);
    std::fill(buffer.data(), buffer.data() + n, result.value);
    return buffer.data();
  }
  if (!result.Owned()) return result.data;
  buffer = std::move(result.series);
  return buffer.data();
}

bool ArgConstant(CVxIndexFunctionParam *arg, const IndexBarContext &context, double &value) {
  // Only a lone number or parameter counts: 2 * 3 gives false and leaves value untouched, though
  // Reduction would fold it to 6. A parameter out of range still gives true, with 0.
  if (!arg || arg->tokens.size() != 1) return false;
  const CVxIndexToken &t = arg->tokens[0];
  if (t.kind == kTokenNumber) {
    value = t.number;
    return true;
  }
  if (t.kind != kTokenParam) return false;
  const CVxIndex *index = context.index;
  value = index && t.index >= 0 && t.index < index->paramCount && t.index < kIndexMaxParams ? index->params[t.index].value
                                                                                           : 0;
  return true;
}

double CVxIndexExpression::Evaluate(const IndexBarContext &context) const {
  double value = 0;
  // One bar is a range of one, so it follows the same operator rules as a whole series.
  EvaluateSeries(*this, context, context.currentBar, context.currentBar + 1, &value);
  return value;
}

double CVxIndexFunction::Call(const IndexBarContext &context) const {
  if (!function) return 0;
  double value = 0;
  // A recursive call reads the held values when the context has an indicator; without one it runs
  // from bar 0 on each call.
  EvaluateCall(*this, context, context.currentBar, context.currentBar + 1, &value, nullptr);
  return value;
}

// i counts from 0. A list that is too short gives null, which ArgValues, EvaluateArg and
// EvaluateArgAt take as the value 0.
CVxIndexFunctionParam *IndexArg(CVxIndexFunctionParam *first, int i) {
  for (; first && i > 0; --i) first = first->next.get();
  return first;
}

void EvaluateArg(CVxIndexFunctionParam *arg, const IndexBarContext &context, uint32_t from, uint32_t to,
                 ScratchSeries &out, const uint8_t *need) {
  // Unlike ArgValues, the result is always in the caller's own buffer, so it can be changed
  // freely.
  out = ScratchSeries(to > from ? to - from : 0);
  if (to <= from) return;
  if (arg)
    EvaluateSeries(*arg, context, from, to, out.data(), need);
  else
    std::fill(out.data(), out.data() + (to - from), 0.0);
}

double EvaluateArgAt(CVxIndexFunctionParam *arg, const IndexBarContext &context, uint32_t bar) {
  if (!arg) return 0;
  double value = 0;
  EvaluateSeries(*arg, context, bar, bar + 1, &value);
  return value;
}

int FindBarAtOrBefore(const KLINEDATA *bars, int count, uint32_t time) {
  // The bars must ascend in time. With times 10, 20 and 30, time 25 gives bar 1, 30 or later gives
  // bar 2, and 5 gives -1.
  if (!bars || count <= 0 || time < bars[0].time) return -1;
  if (time >= bars[count - 1].time) return count - 1;
  int low = 0, high = count - 1;  // bars[low].time <= time < bars[high].time
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (bars[mid].time <= time)
      low = mid;
    else
      high = mid;
  }
  return low;
}

CVxIndexRefother::~CVxIndexRefother() {
  // The agent is released with the same window it was subscribed with, which is why both are kept.
  if (agent >= 0) UnsubscribeDataAgent(agent, reinterpret_cast<intptr_t>(window), 0);
}

int CVxIndexRefother::Subscribe(HWND owner, int periodKind, uint32_t periodLength) {
  // The old subscription is released only after the new one is taken, so a series named by both
  // keeps a subscriber throughout. Its window is saved too, since window is overwritten below.
  const int32_t held = agent;
  const HWND heldWindow = window;
  agent = -1;
  auto giveUp = [&] {
    if (held >= 0) UnsubscribeDataAgent(held, reinterpret_cast<intptr_t>(heldWindow), 0);
  };
  if (!code[0]) {
    giveUp();
    return 0;
  }
  window = owner;
  const STKINFO *info = nullptr;
  // With market 255 the code is looked for across the markets. The market found is stored, so a
  // later call looks only there.
  if (market == 255) {
    int found = 0;
    info = FindStockInMarkets(code, found);
    if (info) market = static_cast<uint8_t>(found);
  } else {
    info = FindStockByCode(code, market);
  }
  if (info) {
    keyMarket = info->market;
    keyClass = info->cls;
    keyIndex = info->index;
    priceDivisor = DivisorOf(info);
    agent = SubscribeDataAgent(STKPTR(info), periodKind, periodLength, reinterpret_cast<intptr_t>(owner), 0);
  } else {
    // Without an instrument agent stays -1 and GetValue gives 0. The call still returns 1; only an
    // empty code returns 0.
    keyMarket = 255;
    keyClass = 255;
    keyIndex = 65535;
  }
  giveUp();
  return 1;
}

double CVxIndexRefother::GetValue(const IndexBarContext &context) const {
  if (agent < 0 || !field || !context.bars || context.currentBar >= context.barCount) return 0;
  const CDataAgent *a = GetDataAgent(agent);
  // The cast below needs KLINEDATA records, so an agent of another kind or record size gives 0.
  if (!a || !a->IsBarKind() || a->recordSize != static_cast<int32_t>(sizeof(KLINEDATA))) return 0;
  int count = 0;
  const auto *bars = reinterpret_cast<const KLINEDATA *>(GetDataAgentData(agent, count));
  // The two series are matched by time, not by bar number, as the other one may begin elsewhere or
  // lack bars. A chart bar older than its first bar gives 0.
  const int bar = FindBarAtOrBefore(bars, count, context.bars[context.currentBar].time);
  if (bar < 0) return 0;
  IndexBarContext at;
  at.periodKind = context.periodKind;
  at.periodLength = context.periodLength;
  std::memcpy(at.code, code, sizeof at.code);
  at.code[sizeof at.code - 1] = 0;
  at.instrument = GetStockInfo(STKPTR(keyMarket, keyClass, keyIndex));
  at.bars = bars;
  at.barCount = static_cast<uint32_t>(count);
  at.currentBar = static_cast<uint32_t>(bar);
  at.priceDivisor = priceDivisor ? priceDivisor : 1;
  at.index = nullptr;  // the other series keeps no values of this indicator's calls
  at.serial = NextSerial();
  return field(&at, nullptr);
}

IndexBarContext IndexSeriesContext(CVxIndex &index, const char *code, int periodKind, int32_t periodLength,
                                   const STKINFO *info, const KLINEDATA *bars, uint32_t end, uint32_t priceDivisor) {
  IndexBarContext context;
  context.periodKind = static_cast<uint8_t>(periodKind);
  context.periodLength = periodLength;
  if (code) std::strncpy(context.code, code, sizeof context.code - 1);
  context.instrument = info;
  context.bars = bars;
  // The context's bars end with the range being calculated.
  context.barCount = end;
  context.priceDivisor = priceDivisor ? priceDivisor : 1;
  context.index = &index;
  context.serial = NextSerial();
  return context;
}

void CVxIndexVariable::Calculate(CVxIndex &index, const char *code, int periodKind, uint32_t periodLength,
                                 const STKINFO *info, const KLINEDATA *bars, uint32_t first, uint32_t n,
                                 uint32_t priceDivisor) {
  if (n == 0 || !bars) return;
  const uint32_t end = first + n;
  Reserve(end);
  // These styles keep the bars themselves. The record store is addressed in bytes, so with first
  // at 100 the copy lands 100 records in.
  if (style == 4 || style == 5) {
    std::memcpy(records.data() + static_cast<size_t>(first) * sizeof(KLINEDATA), bars + first,
                static_cast<size_t>(n) * sizeof(KLINEDATA));
    return;
  }
  if (style == 6) {
    CalculateTowers(reinterpret_cast<CVxTowerRecord *>(records.data()), bars, first, end);
    return;
  }
  if (style == 7 || !expression) return;
  const IndexBarContext context = IndexSeriesContext(index, code, periodKind, static_cast<int32_t>(periodLength), info,
                                                     bars, end, priceDivisor);
  const int32_t self = index.currentVariable;
  // A line that does not read itself is done in one pass, written straight into its stored values.
  if (!ReadsVariable(*expression, self)) {
    EvaluateSeries(*expression, context, first, end, values.data() + first);
    return;
  }
  // A line that reads itself goes bar by bar: its earlier bars are done
  // when a later one reads them.
  for (uint32_t i = first; i < end; ++i) {
    double value = 0;
    EvaluateSeries(*expression, context, i, i + 1, &value);
    values[i] = value;
  }
}

// Everything an indicator's calculation does but its run rules (VxIndex.cpp).
bool CalculateIndicator(CVxIndex &index, const CVxIndexInput &input, uint32_t from) {
  // Without an instrument nothing is calculated, and that is no failure; false is kept for running
  // out of memory.
  if (!input.stockInfo) return true;
  // A run from bar 0 subscribes the references anew; a later start relies on the subscriptions
  // already made.
  if (from == 0)
    ForEachIndexReference(index,
                          [&](CVxIndexRefother &r) { r.Subscribe(input.window, input.dataKind, input.periodLength); });
  // The calls' values from the first bar on may rest on bars that changed.
  if (index.callStates)
    for (auto &c : index.callStates->calls) c.second.valid = std::min(c.second.valid, from);
  const uint32_t divisor = DivisorOf(input.stockInfo);
  const uint32_t count = input.bars ? input.count : 0;
  try {
    // Every line's room first: without it no line is calculated.
    for (CVxIndexVariable &v : index.vars) v.Reserve(count);
    // Lines go in order, so each finds the ones before it finished. The test against from also
    // keeps the unsigned count - from from wrapping.
    for (size_t v = 0; v < index.vars.size() && count > from; ++v) {
      index.currentVariable = static_cast<int32_t>(v);
      index.vars[v].Calculate(index, input.code, input.dataKind, input.periodLength, input.stockInfo, input.bars,
                              from, count - from, divisor);
    }
    // The drawing commands come after the lines, whose values they can read, and belong to no line
    // themselves.
    index.currentVariable = -1;
    for (const auto &d : index.draws)
      if (d && count > from)
        d->Evaluate(index, input.code, input.dataKind, static_cast<int>(input.periodLength), input.stockInfo,
                    input.bars, from, count - from, divisor);
  } catch (const std::bad_alloc &) {
    // The exception may have left this at the line that failed.
    index.currentVariable = -1;
    return false;
  }
  return true;
}

bool IndexUsesInstrument(const CVxIndex &index, const STKPTR &key) {
  // The keys compared are those Subscribe stored, so the references must have been resolved first.
  // One whose code was not found holds market 255 and index 65535.
  bool uses = false;
  ForEachIndexReference(index, [&](const CVxIndexRefother &r) {
    uses = uses || (r.keyMarket == key.market && r.keyIndex == key.index);
  });
  return uses;
}
