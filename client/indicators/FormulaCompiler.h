// The formula compiler: a formula's text into the indicator's compiled form
// (variables with postfix expressions, drawing commands, reference lines),
// or the first error from left to right with its byte position and length.
#pragma once

#include <cstddef>

#include "indicators/VxIndex.h"

// On failure the indicator is cleared (its name empty) and `index.error`
// holds the error. The editor checks that referenced instruments exist; the
// loader and the chart's copies skip the check.
bool CompileFormula(CVxIndex &index, const char *text, bool skipInstrumentCheck);

// Exactly one of the fifteen drawing command names.
bool IsDrawCommandName(const char *text, size_t length);
