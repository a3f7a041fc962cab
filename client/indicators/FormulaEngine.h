// The terminal's formula engine: the one CVxIndexEngine the program installs
// at start. It compiles with CompileFormula, calculates with the evaluator
// and paints the lines and drawing commands over a chart's pane
// (IndexPaint.h).
#pragma once

#include "indicators/VxIndexEngine.h"

class CVxFormulaEngine : public CVxIndexEngine {
 public:
  bool Compile(CVxIndex &index, const char *formulaText) override;
  bool Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override;
  bool UsesInstrument(const CVxIndex &index, const STKPTR &key) override;
  bool GetViewRange(const CVxIndex &index, const CVxIndexView &view, double &low, double &high) override;
  void DrawViewScale(const CVxIndex &index, HDC dc, const CVxIndexView &view, const RECT &axis, double percentBase,
                     bool percent, bool axisLeft) override;
  void PaintViewDrawings(const CVxIndex &index, HDC dc, const char *code, int periodKind, uint32_t periodLength,
                         const STKINFO *info, const CVxIndexView &view) override;
  void PlotView(const CVxIndex &index, HDC dc, const CVxIndexView &view, const CVxPlotMarks &marks) override;
  bool HitTest(const CVxIndex &index, const CVxIndexView &view, POINT point) override;
};

// The process's engine, living for the whole run.
CVxFormulaEngine &FormulaEngine();
