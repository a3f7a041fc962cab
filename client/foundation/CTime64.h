// An 8-byte time stamp ordered as one 64-bit number: the high word is a
// PackedDateTime, the low word holds the second in bits 26-31 and a
// sub-second part in bits 0-25 that the constructors set to 0.
#pragma once

#include <compare>
#include <cstdint>

#include "foundation/PackedDateTime.h"
#include "platform/win/WinTypes.h"

struct CTime64 {
  uint32_t low;
  uint32_t high;

  CTime64() : low(0), high(0) {}
  // That date at 00:00:00.
  CTime64(int year, int month, int day);
  // Milliseconds are dropped.
  explicit CTime64(const SYSTEMTIME &time);

  uint32_t Second() const { return low >> 26; }
  PackedDateTime Packed() const { return high; }

  // One calendar day on, the time kept.
  void NextDay() { high = PackedDayAfter(high); }

  uint64_t AsUint64() const { return static_cast<uint64_t>(high) << 32 | low; }
  friend bool operator==(const CTime64 &a, const CTime64 &b) { return a.AsUint64() == b.AsUint64(); }
  friend std::strong_ordering operator<=>(const CTime64 &a, const CTime64 &b) { return a.AsUint64() <=> b.AsUint64(); }
};
static_assert(sizeof(CTime64) == 8);
