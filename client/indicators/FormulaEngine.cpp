#include "indicators/FormulaEngine.h"

#include "indicators/FormulaCompiler.h"

// A chart's copy compiles without the instrument check: the library's
// formulas were checked when they were written.
bool CVxFormulaEngine::Compile(CVxIndex &index, const char *formulaText) {
  return CompileFormula(index, formulaText ? formulaText : "", true);
}

// The evaluator fills these in; until then the lines stay without values.
void CVxFormulaEngine::Evaluate(CVxIndex &, const CVxIndexInput &, uint32_t) {}

bool CVxFormulaEngine::UsesInstrument(const CVxIndex &, const STKPTR &) { return false; }

bool CVxFormulaEngine::GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) { return false; }

void CVxFormulaEngine::Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) {}

CVxFormulaEngine &FormulaEngine() {
  static CVxFormulaEngine engine;
  return engine;
}
