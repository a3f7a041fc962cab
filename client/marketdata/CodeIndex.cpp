/*
 * Finds an instrument's table position by code, ignoring case, through a hash table with linear
 * probing that Build fills and Find reads.
 */
#include "marketdata/CodeIndex.h"

#include "marketdata/MarketText.h"

namespace {

// FNV-1a over the folded code, up to the field's 21 bytes.
uint32_t HashCode(const char *code) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < 21 && code[i]; ++i) {
    h ^= static_cast<uint8_t>(FoldAscii(code[i]));
    h *= 16777619u;
  }
  return h;
}

}  // namespace

void CodeIndex::Build(const STKINFO *table, uint16_t count) {
  built_ = true;
  table_ = table;
  count_ = count;
  // A power of two lets the mask replace a modulo, and at least twice the count keeps empty slots
  // to end each probe: 100 entries get 256.
  uint32_t size = 16;
  while (size < 2u * count) size <<= 1;
  mask_ = size - 1;
  slots_.assign(size, kEmpty);
  if (!table) return;
  for (uint16_t i = 0; i < count; ++i) {
    const char *code = table[i].code;
    uint32_t slot = HashCode(code) & mask_;
    for (;; slot = (slot + 1) & mask_) {
      if (slots_[slot] == kEmpty) {
        slots_[slot] = i;
        break;
      }
      if (SameTextNoCase(table[slots_[slot]].code, code)) break;  // the earlier entry stays
    }
  }
}

int CodeIndex::Find(const STKINFO *table, const char *code) const {
  if (!table || slots_.empty()) return -1;
  for (uint32_t slot = HashCode(code) & mask_;; slot = (slot + 1) & mask_) {
    // Slots hold positions, so the table passed in must match the one given to Build.
    const uint16_t i = slots_[slot];
    if (i == kEmpty) return -1;
    if (SameTextNoCase(table[i].code, code)) return i;
  }
}
