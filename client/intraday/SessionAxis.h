// The horizontal axis of an intraday day: one slot per trading minute plus
// the closing minute, as (minute, hour) in the instrument's market time.
// Shared by the day series and the tick chart.
#pragma once

#include <cstdint>

class TMarketData;

struct AxisSlot {
  uint32_t minute;
  uint32_t hour;  // 24..47 after midnight of a night-shifted day
};

// The index of the slot equal to (hour, minute); -1 for an empty axis, a
// key outside it or one between two slots. Binary, the axis ordered by
// hour, then minute.
int FindAxisSlot(const AxisSlot *axis, int count, uint32_t minute, uint32_t hour);
// The index of an equal slot, 0 for an empty axis or a key not after the
// first slot, count for a key after the last, else where the key keeps the
// order.
int FindAxisInsertPos(const AxisSlot *axis, int count, uint32_t minute, uint32_t hour);

// The clock minute (plus `shift`) of each of the `slots` slots of a class's
// day: the last one a minute later (the close), and the first slot after a
// break one minute after the slot before it, so that a session's end and
// the next one's start share a slot. Writes min(slots, capacity) minutes.
int SessionSlotMinutes(const TMarketData &market, int cls, int slots, int shift, int32_t *out, int capacity);

// The slots of a class's day: its trading minutes + 1.
int SessionSlotCount(const TMarketData &market, int cls);

// The minute of slot k alone, as SessionSlotMinutes gives it.
int32_t SessionSlotMinute(const TMarketData &market, int cls, int slots, int shift, int k);
