// What compiles and runs the formulas. The indicator calls it for each
// indicator of a run; until the formula compiler is built no engine is
// installed and indicators stay without output lines. Tests install one of
// their own.
#pragma once

#include <cstdint>

#include "formula/VxIndex.h"

class CVxIndexEngine {
 public:
  virtual ~CVxIndexEngine() = default;
  virtual bool Compile(CVxIndex &index, const char *formulaText) = 0;
  // Output lines of bars [from, input.count).
  virtual void Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) = 0;
  virtual bool UsesInstrument(const CVxIndex &index, const STKPTR &key) = 0;
  virtual bool GetValueRange(const CVxIndex &index, uint32_t first, uint32_t count, double &low, double &high) = 0;
  virtual void Plot(const CVxIndex &index, HDC dc, const RECT &area, uint32_t first, uint32_t count, double low,
                    double high) = 0;
  virtual bool HitTest(const CVxIndex &, const CVxIndexHitArea &, POINT) { return false; }
};

// Null removes it.
void SetIndexEngine(CVxIndexEngine *engine);
CVxIndexEngine *IndexEngine();
