// What the formula engine paints over a chart's pane: the value range and
// scale, the backgrounds, the plot of the lines and drawing commands with
// the order and position lines, and the hit test of the lines.
#pragma once

#include "indicators/VxIndex.h"

// The range of the indicator's lines and commands over the visible bars,
// of the chain's first member ranged in the indicator's coordinates too
// when `chained`; false when nothing gave a value.
bool IndexValueRange(const CVxIndex &index, const CVxIndexView &view, bool chained, double &low, double &high);
// Mode 0 the value scale, 1 per cent around `base`.
void IndexDrawScale(const CVxIndex &index, HDC dc, const CVxIndexView &view, const RECT &labelArea, double base,
                    int mode, bool labelsRight);
// DRAWBKBMP and DRAWGBK of the indicator, and of its chain when the view says so.
void IndexPaintBackgrounds(const CVxIndex &index, HDC dc, const char *code, int periodKind, uint32_t periodLength,
                           const STKINFO *info, const CVxIndexView &view);
void IndexPlot(const CVxIndex &index, HDC dc, const CVxIndexView &view, const CVxPlotMarks &marks);
bool IndexHitTest(const CVxIndex &index, const CVxIndexView &view, POINT point);
