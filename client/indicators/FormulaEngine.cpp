/*
 * Connects the CVxIndexEngine interface to the free functions that do the work. CompileFormula
 * fills the index, CalculateIndicator computes its lines and drawing commands over the bars, and
 * the painting functions read the result to scale, draw and hit-test. The engine adds no state of
 * its own: everything passes through the CVxIndex, so a formula is compiled and evaluated before
 * there is anything to paint.
 */
#include "indicators/FormulaEngine.h"

#include "indicators/FormulaCompiler.h"
#include "indicators/FormulaEvaluator.h"
#include "indicators/IndexPaint.h"

// A chart's copy compiles without the instrument check: the library's
// formulas were checked when they were written.
bool CVxFormulaEngine::Compile(CVxIndex &index, const char *formulaText) {
  // A null text is compiled as an empty formula.
  return CompileFormula(index, formulaText ? formulaText : "", true);
}

bool CVxFormulaEngine::Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) {
  return CalculateIndicator(index, input, from);
}

bool CVxFormulaEngine::UsesInstrument(const CVxIndex &index, const STKPTR &key) {
  return IndexUsesInstrument(index, key);
}

bool CVxFormulaEngine::GetViewRange(const CVxIndex &index, const CVxIndexView &view, double &low, double &high) {
  return IndexValueRange(index, view, view.chained, low, high);
}

void CVxFormulaEngine::DrawViewScale(const CVxIndex &index, HDC dc, const CVxIndexView &view, const RECT &axis,
                                     double percentBase, bool percent, bool axisLeft) {
  IndexDrawScale(index, dc, view, axis, percentBase, percent ? 1 : 0, axisLeft);
}

void CVxFormulaEngine::PaintViewDrawings(const CVxIndex &index, HDC dc, const char *code, int periodKind,
                                         uint32_t periodLength, const STKINFO *info, const CVxIndexView &view) {
  IndexPaintBackgrounds(index, dc, code, periodKind, periodLength, info, view);
}

void CVxFormulaEngine::PlotView(const CVxIndex &index, HDC dc, const CVxIndexView &view, const CVxPlotMarks &marks) {
  IndexPlot(index, dc, view, marks);
}

bool CVxFormulaEngine::HitTest(const CVxIndex &index, const CVxIndexView &view, POINT point) {
  return IndexHitTest(index, view, point);
}

CVxFormulaEngine &FormulaEngine() {
  // Built on the first call; later callers get the same object.
  static CVxFormulaEngine engine;
  return engine;
}
