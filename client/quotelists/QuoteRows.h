// The rows of a quote list: copies of a block's members in display order,
// each with the tick and flags of its last change, and one sort key per row.
// The buffers are fixed at the block member cap and made once per list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
// The underlying of a row that is an option (a class 110 to 112 of its
// market), or null.
const STKINFO *OptionRowUnderlying(const QuoteRow &row);

// Where a quote of an instrument lands in the rows: its first row and the
// option rows whose underlying it is, each list in row order, so that a
// quote finds them without walking the rows. Made again from the rows when
// they or the options' underlyings changed; its tables only grow, so a
// quote never allocates.
class QuoteRowIndex {
 public:
  void Build(const QuoteRow *rows, int count);
  // The first row of the instrument, or -1.
  int FirstRow(const STKPTR &key) const;
  // The option rows on the instrument: the first, then Next() of each, -1
  // at the end.
  int FirstOption(const STKPTR &key) const;
  int NextOption(int row) const { return row >= 0 && row < static_cast<int>(next_.size()) ? next_[row] : -1; }

 private:
  struct Slot {
    uint32_t key;  // market << 16 | instrument; kEmpty when free
    int32_t first;
    int32_t firstOption;
    int32_t lastOption;
  };
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static uint32_t KeyOf(uint8_t market, uint16_t index) { return static_cast<uint32_t>(market) << 16 | index; }
  Slot &Insert(uint32_t key);
  const Slot *Lookup(uint32_t key) const;

  std::vector<Slot> slots_;  // open addressing, a power of two, at most half full
  std::vector<int32_t> next_;  // by row: the next option row on the same underlying
};

class QuoteRowBuffer {
 public:
  // Both buffers from MemAlloc; Ready() is false when either was refused.
  QuoteRowBuffer();
  ~QuoteRowBuffer();
  QuoteRowBuffer(const QuoteRowBuffer &) = delete;
  QuoteRowBuffer &operator=(const QuoteRowBuffer &) = delete;

  bool Ready() const { return rows_ && keys_; }
  // Writing through the rows may move them: the index is made again before
  // its next use. Readers and the change marks below keep it.
  QuoteRow *Rows() {
    indexStale_ = true;
    return rows_;
  }
  const QuoteRow *Rows() const { return rows_; }
  const QuoteRow &At(int i) const { return rows_[i]; }
  void MarkChanged(int i, uint32_t flags, uint16_t tick) {
    rows_[i].changeFlags = flags;
    rows_[i].changeTick = tick;
  }
  void ClearChange(int i) { rows_[i].changeFlags = 0; }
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

  // Calls `paint(i)` for each row a quote of `key` marks, in row order: with
  // `options`, the option rows on `key` before its first row, then that
  // first row. The same rows as a walk from the top that stops at the
  // instrument's own row.
  template <class Paint>
  void ForEachQuoteRow(const STKPTR &key, bool options, Paint &&paint) {
    const QuoteRowIndex &index = Index();
    const int first = index.FirstRow(key);
    if (options)
      for (int i = index.FirstOption(key); i >= 0 && (first < 0 || i < first); i = index.NextOption(i)) paint(i);
    if (first >= 0) paint(first);
  }
  // Up to date with the rows and the options' underlyings.
  const QuoteRowIndex &Index();

 private:
  QuoteRow *rows_ = nullptr;
  double *keys_ = nullptr;
  int count_ = 0;
  QuoteRowIndex index_;
  bool indexStale_ = true;
  uint32_t indexUnderlyings_ = 0;  // the options' generation the index was made from
};
