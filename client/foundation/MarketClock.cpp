/*
 * Holds the single process-wide market time, which starts at zero.
 */
#include "foundation/MarketClock.h"

PackedDateTime MarketClock = 0;
