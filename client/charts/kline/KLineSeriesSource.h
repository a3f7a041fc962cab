// Where the K-line chart's bar series come from: the data agents by slot.
// Tests hand in a source of their own to drive every kind of change.
#pragma once

#include <cstdint>

struct KLINEDATA;

class KLineSeriesSource {
 public:
  virtual ~KLineSeriesSource() = default;
  // The slot's records and their count; null and 0 for a slot without any.
  virtual const KLINEDATA *Records(int slot, int &count) = 0;
  // The lowest record changed since `revision` (the count when none), or -1
  // for a whole copy; `revision` then holds the current one.
  virtual int ChangedSince(int slot, uint32_t &revision) = 0;
  virtual void RequestHistory(int slot) = 0;
};

// The process-wide data agents.
KLineSeriesSource &DataAgentSeries();
