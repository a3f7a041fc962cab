// The bar of a series that carries a given time key.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"

struct KLINEDATA;

// Binary search over bars sorted by their key: the index of the bar whose key
// equals the time, or -1 (no bars, a time outside the keys, or no exact key).
int FindBarByTime(const KLINEDATA *bars, int count, PackedDateTime time);
