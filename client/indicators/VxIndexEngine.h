// What compiles and runs the formulas. The indicator calls it for each
// indicator of a run; the program installs its formula engine at start,
// tests one of their own. Without one indicators have no output lines.
#pragma once

#include <cstdint>

#include "indicators/VxIndex.h"

class CVxIndexEngine {
 public:
  virtual ~CVxIndexEngine() = default;
  virtual bool Compile(CVxIndex &index, const char *formulaText) = 0;
  // Output lines of bars [from, input.count); false when their storage
  // could not be had, and the run stops there.
  virtual bool Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) = 0;
  virtual bool UsesInstrument(const CVxIndex &index, const STKPTR &key) = 0;
  // A plain engine's range and plot over a rectangle of values.
  virtual bool GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) { return false; }
  virtual void Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) {}

  // --- painting over a chart's pane, called once for the head of a chain
  // (the engine walks the chain when the view says so); by default the
  // plain operations over the values below the title strip ---
  virtual bool GetViewRange(const CVxIndex &index, const CVxIndexView &view, double &low, double &high) {
    return GetValueRange(index, view.first, view.visible, low, high);
  }
  virtual void DrawViewScale(const CVxIndex &, HDC, const CVxIndexView &, const RECT &, double, bool, bool) {}
  virtual void PaintViewDrawings(const CVxIndex &, HDC, const char *, int, uint32_t, const STKINFO *,
                                 const CVxIndexView &) {}
  virtual void PlotView(const CVxIndex &index, HDC dc, const CVxIndexView &view, const CVxPlotMarks &) {
    RECT values = view.area;
    values.top += PaneTitleHeight;
    Plot(index, dc, values, view.first, view.visible, view.low, view.high);
  }
  virtual bool HitTest(const CVxIndex &, const CVxIndexView &, POINT) { return false; }
};

// Null removes it.
void SetIndexEngine(CVxIndexEngine *engine);
CVxIndexEngine *IndexEngine();
