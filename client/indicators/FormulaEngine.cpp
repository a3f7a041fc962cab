#include "indicators/FormulaEngine.h"

#include "indicators/FormulaCompiler.h"
#include "indicators/FormulaEvaluator.h"

// A chart's copy compiles without the instrument check: the library's
// formulas were checked when they were written.
bool CVxFormulaEngine::Compile(CVxIndex &index, const char *formulaText) {
  return CompileFormula(index, formulaText ? formulaText : "", true);
}

void CVxFormulaEngine::Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) {
  CalculateIndicator(index, input, from);
}

bool CVxFormulaEngine::UsesInstrument(const CVxIndex &index, const STKPTR &key) {
  return IndexUsesInstrument(index, key);
}

bool CVxFormulaEngine::GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) { return false; }

void CVxFormulaEngine::Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) {}

CVxFormulaEngine &FormulaEngine() {
  static CVxFormulaEngine engine;
  return engine;
}
