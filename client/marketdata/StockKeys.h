// The instrument keys. STKPTR names an instrument everywhere in the program;
// STKMS is the key of the subscription and view lists. Both are plain 4-byte
// values.
#pragma once

#include <cstdint>

struct STKINFO;

struct STKPTR {
  uint8_t market;  // position in the market table
  uint8_t cls;     // class index; 255 when the key names no instrument
  uint16_t index;  // instrument index within the market

  // The class argument is never trusted: every constructor but the one from
  // a name-table entry takes the class from the market table.
  STKPTR(uint8_t marketIndex, uint8_t classIndex, uint16_t stockIndex);
  // Market from bits 0-7, instrument from bits 16-31.
  explicit STKPTR(uint32_t packed);
  // The market, class and instrument stored in the entry; a null entry gives
  // a key that names nothing (market 0, class 255, index 0).
  explicit STKPTR(const STKINFO *entry);
  STKPTR(const STKPTR &other);
  STKPTR &operator=(const STKPTR &other);

  // Market in bits 0-7, class in bits 8-15, instrument in bits 16-31.
  operator uint32_t() const { return static_cast<uint32_t>(market) | cls << 8 | static_cast<uint32_t>(index) << 16; }
  // The order of the maps and sets keyed by instrument: the 32-bit values
  // compared as signed numbers.
  bool operator<(const STKPTR &other) const {
    return static_cast<int32_t>(static_cast<uint32_t>(*this)) < static_cast<int32_t>(static_cast<uint32_t>(other));
  }

 private:
  void RecomputeClass();
};
static_assert(sizeof(STKPTR) == 4);

struct STKMS {
  uint16_t market;
  uint16_t index;

  STKMS(uint16_t marketIndex, uint16_t stockIndex) : market(marketIndex), index(stockIndex) {}
  STKMS(const STKPTR &key) : market(key.market), index(key.index) {}
  bool operator==(const STKMS &other) const { return market == other.market && index == other.index; }
  bool operator!=(const STKMS &other) const { return !(*this == other); }
};
static_assert(sizeof(STKMS) == 4);
