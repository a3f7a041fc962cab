// The rows of a quote list: copies of a block's members in display order,
// each with the tick and flags of its last change, and one sort key per row.
// The buffers are fixed at the block member cap and made once per list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/BlockTables.h"
#include "marketdata/StockKeys.h"

constexpr int kMaxQuoteRows = kMaxBlockMembers;

#pragma pack(push, 1)
// A BLKSTKPTR whose last six bytes the list uses for itself.
struct QuoteRow {
  uint16_t market;
  uint8_t cls;
  uint16_t index;
  int16_t position;  // in the block
  uint16_t changeTick;
  uint32_t changeFlags;
};
#pragma pack(pop)
static_assert(sizeof(QuoteRow) == 13);
static_assert(sizeof(QuoteRow) == sizeof(BLKSTKPTR));
static_assert(offsetof(QuoteRow, index) == 3);
static_assert(offsetof(QuoteRow, position) == 5);
static_assert(offsetof(QuoteRow, changeTick) == 7);
static_assert(offsetof(QuoteRow, changeFlags) == 9);

// The member's 13 bytes, then tick and flags cleared.
QuoteRow RowFromMember(const BLKSTKPTR &member);
inline bool RowIs(const QuoteRow &row, const STKPTR &key) { return row.market == key.market && row.index == key.index; }
// The instrument key of a row; one whose market index does not fit a key
// names nothing.
STKPTR RowKey(const QuoteRow &row);

class QuoteRowBuffer {
 public:
  // Both buffers from MemAlloc; Ready() is false when either was refused.
  QuoteRowBuffer();
  ~QuoteRowBuffer();
  QuoteRowBuffer(const QuoteRowBuffer &) = delete;
  QuoteRowBuffer &operator=(const QuoteRowBuffer &) = delete;

  bool Ready() const { return rows_ && keys_; }
  QuoteRow *Rows() { return rows_; }
  const QuoteRow *Rows() const { return rows_; }
  double *Keys() { return keys_; }
  int Count() const { return count_; }
  void SetCount(int count);
  // The grid shows the header and at least one row.
  int GridRowCount() const { return count_ + 1 < 2 ? 2 : count_ + 1; }

  // The block's members in its order, ticks and flags cleared; false (and
  // no rows) without a member buffer.
  bool LoadBlock(const BLOCK &block);
  // The index of the instrument's row, or -1.
  int Find(const STKPTR &key) const;
  // Removes row i, keeping the order of the rest (keys are not moved).
  void RemoveRow(int i);

 private:
  QuoteRow *rows_ = nullptr;
  double *keys_ = nullptr;
  int count_ = 0;
};
