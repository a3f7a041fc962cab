// The running figures of a day's minutes 0..k: extremes, open-interest gaps
// of the source and the average line's sums, kept so that a changed tail is
// computed from where it changed.
#pragma once

#include <cstdint>

#include "intraday/IntradayOwner.h"
#include "intraday/TickData.h"

struct DayRunning {
  int32_t maxPrice[kDayMinuteCapacity];
  int32_t minPrice[kDayMinuteCapacity];
  // unweightedChange over minutes 1..k (the extremes leave minute 0 out).
  int32_t maxChange[kDayMinuteCapacity];
  int32_t minChange[kDayMinuteCapacity];
  double maxVolume[kDayMinuteCapacity];
  uint32_t maxInterest[kDayMinuteCapacity];
  uint32_t minInterest[kDayMinuteCapacity];
  // The source minute had no open interest (a gap to fill).
  uint8_t interestGap[kDayMinuteCapacity];
  // The average line's sums J and K over 0..k, for the settings below.
  double sumJ[kDayMinuteCapacity];
  double sumK[kDayMinuteCapacity];
  int sumsValid;
  // Each overlay's price extremes over its minutes 0..k.
  int32_t overlayMax[kDayOverlays][kDayMinuteCapacity];
  int32_t overlayMin[kDayOverlays][kDayMinuteCapacity];
  AverageMode sumsMode;
  uint32_t sumsUnit;
  uint32_t sumsMultiplier;
};
