// Exact binary searches over time-ordered keys: bars by their packed time,
// and plain arrays of unsigned 32-bit keys.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"

struct KLINEDATA;

// The index of the bar whose key equals the time, or -1 (no bars, a time
// outside the keys, or no exact key).
int FindBarByTime(const KLINEDATA *bars, int count, PackedDateTime time);
// The index of the key, or -1, by the same search.
int FindTimeIndex(const uint32_t *keys, int count, uint32_t key);
