// Values and pixels on a chart's horizontal grid lines (values falling
// downwards, y growing downwards). Shared by the day series and the tick
// chart.
#pragma once

#include <cstdint>

#include "intraday/IntradayRecords.h"

// The y of a value on the lines' values, read from `values` (the lines
// themselves, or another scale of the same lines) and the ys from `lines`:
// y(0) + 1 above the top line, y(last) - 2 below the bottom one.
int32_t GridValueToY(const GridLine *lines, const GridLine *values, int count, double value);
// The y of an open interest on the lines' `oiValue`s; the last line's y
// outside them.
int32_t GridInterestToY(const GridLine *lines, int count, int64_t interest);
// The value at y in whole steps of the lines' value differences; -1 outside.
double GridYToValue(const GridLine *lines, int count, int32_t y);
