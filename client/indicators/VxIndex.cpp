/*
 * Holds an indicator's definition, compiled variables and results, and hands compiling,
 * evaluation, hit testing and drawing to one shared engine. SetIndexEngine must run first: without
 * an engine Compile returns false and the drawing calls do nothing. Compile drops old results
 * before the engine sees the new formula, and Calculate records in computed how many bars are done
 * so that a later incremental run can resume. Indicators form an owned chain through next, which
 * Calculate and UsesInstrument follow on request.
 */
#include "indicators/VxIndex.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "indicators/VxIndexEngine.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "platform/win/WinMessageBox.h"

namespace {

CVxIndexEngine *g_engine = nullptr;

}  // namespace

void SetIndexEngine(CVxIndexEngine *engine) { g_engine = engine; }
CVxIndexEngine *IndexEngine() { return g_engine; }

// Ignores case and compares no further than the name field; a null on either side is no match.
bool IndexNameIs(const CVxIndex *index, const char *name) {
  return index && name && strncasecmp(index->name, name, sizeof index->name) == 0;
}

// At most 15 bytes are copied into a zeroed field, so the name is terminated even when it is cut;
// null gives an empty name.
void SetIndexName(char (&out)[16], const char *name) {
  std::memset(out, 0, sizeof out);
  if (name) std::strncpy(out, name, sizeof out - 1);
}

double CVxIndexVariable::GetValue(uint32_t i) const {
  if (!CarriesValues()) return 0;
  return i < values.size() ? values[i] : 0;
}

COLORREF CVxIndexVariable::LineColour() const {
  if (!(flags & kVarThemeColour)) return color;
  // With the theme flag set, color is an index into ThemeColors rather than a colour, and an index
  // past the table gives 0.
  return color < static_cast<COLORREF>(kThemeColorCount) ? ThemeColors[color] : 0;
}

void CVxIndexVariable::SetValue(uint32_t i, double value) {
  // UINT32_MAX is refused because i + 1 would wrap to 0, Reserve would add nothing and the write
  // below would land outside the vector.
  if (!CarriesValues() || i == UINT32_MAX) return;
  if (i >= values.size()) Reserve(i + 1);
  values[i] = value;
}

namespace {

// Styles 4 to 7 keep fixed-size records in a byte buffer; 0 means the style uses the plain values
// vector.
uint32_t RecordSize(int32_t style) {
  switch (style) {
    case 4:
    case 5:
      return sizeof(KLINEDATA);
    case 6:
      return sizeof(CVxTowerRecord);
    case 7:
      return 16;
    default:
      return 0;
  }
}

}  // namespace

uint64_t IndexStorageFor(uint64_t count, uint64_t capacity) {
  const uint64_t step = kIndexStorageStep;
  if (count <= capacity) return capacity;
  // Geometric, so that a series growing bar by bar is copied a few times
  // only, whatever its length.
  const uint64_t wanted = std::max(count, capacity + capacity / 2);
  return (wanted + step - 1) / step * step;
}

// Makes room for count entries and never shrinks. Capacity is reckoned in entries but the vector
// in elements, so size converts: 10 entries of style 7 take 160 bytes. The reserve comes before
// the resize so that the growth follows IndexStorageFor, and new elements start at 0.
void CVxIndexVariable::Reserve(uint32_t count) {
  auto grow = [&](auto &storage, size_t size) {
    const uint64_t capacity = IndexStorageFor(count, storage.capacity() / size);
    if (storage.capacity() < capacity * size) storage.reserve(capacity * size);
    if (storage.size() < count * size) storage.resize(count * size, 0);
  };
  if (const uint32_t size = RecordSize(style))
    grow(records, size);
  else
    grow(values, 1);
}

// Null unless the style stores this record type, since the same raw buffer serves other layouts as
// well.
const KLINEDATA *CVxIndexVariable::BarRecords() const {
  return (style == 4 || style == 5) && !records.empty() ? reinterpret_cast<const KLINEDATA *>(records.data())
                                                        : nullptr;
}

const CVxTowerRecord *CVxIndexVariable::TowerRecords() const {
  return style == 6 && !records.empty() ? reinterpret_cast<const CVxTowerRecord *>(records.data()) : nullptr;
}

CVxIndex::CVxIndex() = default;

CVxIndex::~CVxIndex() {
  // The chain iteratively, so a long chain cannot exhaust the stack.
  CVxIndex *rest = next;
  next = nullptr;
  while (rest) {
    CVxIndex *after = rest->next;
    // Detached before the delete, otherwise the node's own destructor would free the remainder
    // that this loop still walks.
    rest->next = nullptr;
    delete rest;
    rest = after;
  }
}

// Leaves next and error alone, so a cleared indicator keeps its place in the chain; Assign resets
// error itself.
void CVxIndex::Clear() {
  std::memset(name, 0, sizeof name);
  std::memset(password, 0, sizeof password);
  formula.clear();
  description.clear();
  help.clear();
  flags = 0;
  for (CVxIndexParam &p : params) p = CVxIndexParam{};
  paramCount = 0;
  std::memset(refLines, 0, sizeof refLines);
  refLineCount = 0;
  vars.clear();
  draws.clear();
  computed = 0;
  callStates.reset();
  selected = false;
  titleRect = RECT{};
}

// Copies the definition only. Reference lines, variables, drawings and results end up empty, and
// next stays as it was, so a copy needs Compile before it can be used.
void CVxIndex::Assign(const CVxIndex &source) {
  if (&source == this) return;
  Clear();
  error = CVxIndexError{};
  std::memcpy(name, source.name, sizeof name);
  std::memcpy(password, source.password, sizeof password);
  formula = source.formula;
  description = source.description;
  help = source.help;
  flags = source.flags;
  std::copy(std::begin(source.params), std::end(source.params), std::begin(params));
  paramCount = source.paramCount;
}

bool CVxIndex::AssignAndCompile(const CVxIndex &source) {
  // Compiling from a temporary copy keeps the text valid while the compiler writes the formula
  // member.
  if (&source == this) return Compile(std::string(formula).c_str());
  // The compiler stores the formula again, upper-cased; an empty one
  // compiles to nothing and leaves the copy uncompiled.
  Assign(source);
  return Compile(source.formula.c_str());
}

// Null or empty text keeps the help already there.
void CVxIndex::SetHelpText(const char *text) {
  if (text && text[0]) help = text;
}

void CVxIndex::SetError(const char *message, int position, int length) {
  error.message = message ? message : "";
  error.position = position;
  error.length = length;
}

bool CVxIndex::AddParam(const CVxIndexParam &param) {
  if (paramCount >= kIndexMaxParams) return false;
  // One byte longer than the field, so the copy is terminated even when the name fills it. False
  // from this method means a full table or a name FindParam already knows.
  char name[sizeof param.name + 1] = {};
  std::memcpy(name, param.name, sizeof param.name);
  if (FindParam(name) >= 0) return false;
  params[paramCount++] = param;
  return true;
}

int CVxIndex::FindParam(const char *text) const {
  if (!text || std::strlen(text) >= sizeof params[0].name) return -1;
  for (int i = 0; i < paramCount && i < kIndexMaxParams; ++i)
    if (strncasecmp(params[i].name, text, sizeof params[i].name) == 0) return i;
  return -1;
}

int CVxIndex::FindVariable(const char *text) const {
  // Empty text is refused because it would match a variable without a name.
  if (!text || !text[0] || std::strlen(text) > 15) return -1;
  for (size_t i = 0; i < vars.size(); ++i)
    if (strncasecmp(vars[i].name, text, sizeof vars[i].name) == 0) return static_cast<int>(i);
  return -1;
}

bool CVxIndex::Compile(const char *formulaText) {
  vars.clear();
  // Zero also makes the next incremental Calculate start from the first bar.
  computed = 0;
  callStates.reset();
  return g_engine ? g_engine->Compile(*this, formulaText ? formulaText : "") : false;
}

const CVxIndexParam *CVxIndex::GetParam(int i) const {
  return i >= 0 && i < paramCount && i < kIndexMaxParams ? &params[i] : nullptr;
}

// An index out of range is ignored. computed is not reset, so an incremental Calculate still
// resumes near the end; applying the new value to earlier bars takes a full one.
void CVxIndex::SetParam(int i, double value) {
  if (i >= 0 && i < paramCount && i < kIndexMaxParams) params[i].value = value;
}

const CVxIndexRefLine *CVxIndex::GetRefLine(int i) const {
  return i >= 0 && i < refLineCount ? &refLines[i] : nullptr;
}

bool CVxIndex::AddRefLine(double value, int type) {
  // Checked before the limit, so repeating a value succeeds even in a full table; the line already
  // there keeps its type.
  for (int i = 0; i < refLineCount; ++i)
    if (refLines[i].value == value) return true;
  if (refLineCount >= kIndexMaxRefLines) return false;
  refLines[refLineCount] = CVxIndexRefLine{type, {}, value};
  ++refLineCount;
  return true;
}

// Hands out theme entries 3 to 10 in a cycle and returns the next one, so a caller can carry on
// with another indicator. With first = 9 and three eligible lines, they get 9, 10 and 3, and 4 is
// returned. Hidden kinds, other styles and lines with their own colour use up no entry.
int CVxIndex::AssignDefaultColors(int first) {
  int k = first < 3 || first > 10 ? 3 : first;
  for (CVxIndexVariable &v : vars) {
    const bool coloured = v.style == 0 || v.style == 3 || (v.style >= 8 && v.style <= 11);
    if (!(v.flags & kVarDrawn) || (v.flags & kVarOwnColour) || !coloured) continue;
    // color now receives a real colour; with the flag left on, LineColour would take it for an
    // index.
    v.flags &= ~kVarThemeColour;
    v.color = ThemeColors[k];
    k = k >= 10 ? 3 : k + 1;
  }
  return k;
}

void CVxIndex::SetLineColours(COLORREF colour) {
  for (CVxIndexVariable &v : vars)
    if ((v.flags & kVarDrawn) && !v.IsHiddenLine()) {
      // The own-colour flag makes AssignDefaultColors pass these lines by later.
      v.flags = (v.flags & ~kVarThemeColour) | kVarOwnColour;
      v.color = colour;
    }
}

bool CVxIndex::UsesInstrument(const STKPTR &key, bool withChain) const {
  for (const CVxIndex *i = this; i; i = withChain ? i->next : nullptr)
    if (g_engine && g_engine->UsesInstrument(*i, key)) return true;
  return false;
}

void CVxIndex::Calculate(HWND window, const char *code, int dataKind, uint32_t periodLength, const STKINFO *info,
                         const KLINEDATA *bars, uint32_t count, bool withChain, bool incremental) {
  // Null bars force the count to 0, whatever the caller passed.
  const CVxIndexInput input{window, code ? code : "", dataKind, periodLength, info, bars, bars ? count : 0};
  for (CVxIndex *i = this; i; i = withChain ? i->next : nullptr) {
    // Skipped in incremental runs, but the walk goes on to the next in the chain.
    if (incremental && (i->flags & kIndexAlwaysFull)) continue;
    if (!i->name[0]) continue;
    if (!info) {  // nothing to calculate for: neither this one nor its chain
      i->computed = 0;
      return;
    }
    uint32_t from = 0;
    // Resumes two bars before the recorded end, so the last bars are worked out again: 100
    // computed and 101 given starts at 98. If there are now fewer bars than were computed, it
    // starts at 0.
    if (incremental && i->computed <= input.count) from = i->computed > 2 ? i->computed - 2 : 0;
    // Cleared before evaluating, so after a failure the next incremental run starts over instead
    // of resuming on partial results.
    i->computed = 0;
    if (g_engine && !g_engine->Evaluate(*i, input, from)) {
      MessageBoxA(window, "内存不足，无法计算指标。  ", "错误", MB_OK | MB_ICONERROR);
      return;  // nor the chain
    }
    i->computed = input.count;
    // A zero scale becomes 1 so that the divisor is never 0.
    i->priceDivisor = info->priceScale ? info->priceScale : 1;
    i->decimals = info->decimals;
  }
}

bool CVxIndex::HitTest(const CVxIndexView &where, POINT point) const {
  return g_engine && g_engine->HitTest(*this, where, point);
}

bool CVxIndex::GetValueRange(const CVxIndexView &view, double &low, double &high) const {
  // Gives the caller defined limits even without an engine.
  low = high = 0;
  return g_engine && g_engine->GetViewRange(*this, view, low, high);
}

void CVxIndex::DrawScale(HDC dc, const CVxIndexView &view, const RECT &axis, double percentBase, bool percent,
                         bool axisLeft) const {
  if (g_engine) g_engine->DrawViewScale(*this, dc, view, axis, percentBase, percent, axisLeft);
}

// Like the other drawing calls, it passes on this indicator alone and does not walk the chain
// here.
void CVxIndex::PaintDrawings(HDC dc, const char *code, int dataKind, uint32_t periodLength, const STKINFO *info,
                             const CVxIndexView &view) const {
  if (g_engine) g_engine->PaintViewDrawings(*this, dc, code, dataKind, periodLength, info, view);
}

void CVxIndex::Plot(HDC dc, const CVxIndexView &view, const CVxPlotMarks &marks) const {
  if (g_engine) g_engine->PlotView(*this, dc, view, marks);
}
