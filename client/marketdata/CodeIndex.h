// A market's instruments by code, letter case folded as SameTextNoCase
// folds it: a quote finds its instrument in one probe or two instead of a
// walk over the market. Where two entries share a code the earlier one is
// kept, the one a walk from the start finds.
#pragma once

#include <cstdint>
#include <vector>

#include "marketdata/MarketRecords.h"

class CodeIndex {
 public:
  // Indexes entries [0, count) of the table.
  void Build(const STKINFO *table, uint16_t count);
  // The entry whose code equals the text, or -1; the table must be the
  // one indexed, unchanged since.
  int Find(const STKINFO *table, const char *code) const;
  // Whether the index was built over this table and count.
  bool Covers(const STKINFO *table, uint16_t count) const { return built_ && table_ == table && count_ == count; }

 private:
  static constexpr uint16_t kEmpty = 0xFFFF;
  bool built_ = false;
  const STKINFO *table_ = nullptr;
  uint16_t count_ = 0;
  uint32_t mask_ = 0;
  std::vector<uint16_t> slots_;  // instrument indexes; kEmpty for none
};
