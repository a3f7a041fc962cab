// Arithmetic the charts share for their value axes; the hit test of drawn
// lines lies with the foundation.
#pragma once

#include "foundation/NearSegment.h"
#include "platform/win/windows.h"

// The spacing of labelled lines on a value axis of the given span, and the
// decimals to print them with. The span must be positive (callers raise
// spans below 0.0001 to 0.0001).
void CalcAxisStep(double span, double &step, int &decimals);
inline void CalcAxisStep(double span, double *step, int *decimals) { CalcAxisStep(span, *step, *decimals); }

// Decimals a value needs: 1 to 4, or 5 for more; 0 below 1e-7 in magnitude;
// for a whole number minus its trailing zeros, down to -8.
int GetDecimalDigits(double value);
