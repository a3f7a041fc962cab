// The current market date and time of the process: cleared at start-up, set
// from the UTC system clock, later from server time.
#pragma once

#include "foundation/PackedDateTime.h"

extern PackedDateTime MarketClock;
