// The terminal's formula engine: the one CVxIndexEngine the program installs
// at start. It compiles with CompileFormula, calculates with the evaluator
// and paints the lines and drawing commands over a chart's pane.
#pragma once

#include "indicators/VxIndexEngine.h"

class CVxFormulaEngine : public CVxIndexEngine {
 public:
  bool Compile(CVxIndex &index, const char *formulaText) override;
  void Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override;
  bool UsesInstrument(const CVxIndex &index, const STKPTR &key) override;
  bool GetValueRange(const CVxIndex &index, uint32_t first, uint32_t count, double &low, double &high) override;
  void Plot(const CVxIndex &index, HDC dc, const RECT &area, uint32_t first, uint32_t count, double low,
            double high) override;
};

// The process's engine, living for the whole run.
CVxFormulaEngine &FormulaEngine();
