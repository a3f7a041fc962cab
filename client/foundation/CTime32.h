// The 4-byte local time stamp of stop and condition orders, from the lowest
// bit: second 6, minute 6, hour 5, day 5, month 4, year - 2000 in 6 bits
// (2000-2063).
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct CTime32 {
  uint32_t value;

  CTime32() : value(0) {}
  CTime32(const CTime32 &other) = default;
  CTime32 &operator=(const CTime32 &other) = default;
  // Weekday and milliseconds are dropped; the year keeps its low 6 bits.
  explicit CTime32(const SYSTEMTIME &time);

  uint32_t Second() const { return value & 0x3F; }
  uint32_t Minute() const { return (value >> 6) & 0x3F; }
  uint32_t Hour() const { return (value >> 12) & 0x1F; }
  uint32_t Day() const { return (value >> 17) & 0x1F; }
  uint32_t Month() const { return (value >> 22) & 0xF; }
  // The full year, 2000-2063.
  uint32_t Year() const { return 2000 + (value >> 26); }

  // One calendar day back; a month outside 1-12 is left alone.
  void PrevDay();
  // Hour 0 becomes hour 23 of the previous day.
  void PrevHour();
  // Minute 0 becomes minute 59 of the previous hour; seconds are kept.
  void PrevMinute();
};
static_assert(sizeof(CTime32) == 4);

// Writes the 4-byte value of the time into the caller's buffer.
void PackCTime32(const SYSTEMTIME &time, void *target);
