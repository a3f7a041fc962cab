// The objects' own helpers over the pane context, beside the conversions
// TLine.h declares.
#pragma once

#include "drawing/TLine.h"

// Toward zero, bounded, NaN as 0: anchors scrolled far off the pane reach
// the conversions with huge values.
int TruncPixel(double v);
// False for a flat range (valueMax = valueMin), which has no value scale.
bool HasValueScale(const CLineContext &c);
// Pixels per value unit; 0 for a flat range.
double ValueScale(const CLineContext &c);
// The value at height y; `otherwise` for a flat range.
double YToValue(const CLineContext &c, double y, double otherwise);
// The bar place under x, counted from the first visible bar.
int BarOffsetAt(const CLineContext &c, int x);
// The instrument's price divisor (1 when unknown) and decimal digits.
double PriceDivisor(const CLineContext &c);
int PriceDecimals(const CLineContext &c, int otherwise);

// The sine line's curve: a quarter period between the anchors (x0 != x1).
int SineY(const LinePoint &p0, const LinePoint &p1, int x);
// The ellipse of the arc between the anchors, by which one lies right of and
// below the other; false for the shapes that have none.
bool ArcEllipse(const LinePoint &p0, const LinePoint &p1, double &cx, double &cy, double &hx, double &hy);
// The eight points of an arrow's outline (kinds 16, 17, 20 to 23) around
// its anchor; null for other kinds.
const POINT *ArrowOutline(int kind);
