// The change highlight's clock: a tick every 100 ms from 0 to 64,999 and
// round again. A row's change is fresh for 16 ticks (about 1.6 s).
#pragma once

#include <cstdint>

constexpr uint16_t kChangeTickLast = 64999;
constexpr int kChangeFreshTicks = 15;

// The change flags of a row, by the column whose cell they highlight.
enum : uint32_t {
  kChangedLast = 0x01,  // also an option's underlying
  kChangedLastVolume = 0x02,
  kChangedBid = 0x08,
  kChangedAsk = 0x10,
  kChangedBidVolume = 0x20,
  kChangedAskVolume = 0x40,
  kChangedVolume = 0x80,
};

constexpr uint16_t NextChangeTick(uint16_t tick) {
  return tick >= kChangeTickLast ? 0 : static_cast<uint16_t>(tick + 1);
}

// Ticks since the change, across the wrap.
constexpr int ChangeAge(uint16_t tick, uint16_t changeTick) {
  return changeTick > tick ? tick + 65000 - changeTick : tick - changeTick;
}

constexpr bool IsChangeFresh(uint16_t tick, uint16_t changeTick) {
  return ChangeAge(tick, changeTick) <= kChangeFreshTicks;
}

// The flag of a column id; 0 for a column without a highlight.
constexpr uint32_t ChangeFlagOfColumn(int columnId) {
  switch (columnId) {
    case 6: return kChangedLast;
    case 24: return kChangedLastVolume;
    case 25: return kChangedBid;
    case 26: return kChangedAsk;
    case 28: return kChangedBidVolume;
    case 29: return kChangedAskVolume;
    case 7: return kChangedVolume;
    default: return 0;
  }
}

constexpr bool IsFieldChanged(int columnId, uint32_t flags, uint16_t changeTick, uint16_t tick) {
  return (flags & ChangeFlagOfColumn(columnId)) != 0 && IsChangeFresh(tick, changeTick);
}
