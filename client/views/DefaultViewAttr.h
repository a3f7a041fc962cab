// The defaults of each view kind.
#pragma once

#include <cstdint>

#include "views/ViewAttr.h"

// Fills the attributes with the defaults of the kind: 1, or 0 for a kind
// without defaults (which keeps the kind, instrument, block and UI flags).
int SetDefaultViewAttr(int16_t kind, VIEW_ATTR_15 &attr);

// The indicator library's answer for a name: its flags, or -1 when it has no
// such indicator. The library installs it; without one no name is found.
using IndicatorFlagsLookup = int (*)(const char *name);
void SetIndicatorFlagsLookup(IndicatorFlagsLookup lookup);
