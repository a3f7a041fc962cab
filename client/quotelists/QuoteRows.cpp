/*
 * Copies block members into list rows and finds the rows a quote touches through a hash index over
 * them. QuoteRowBuffer owns the rows, and QuoteRowIndex holds only row numbers, so a load, removal
 * or new count marks the index stale. Index() then rebuilds it at its next use, and also when the
 * generation of the options' underlyings has moved. The build and the lookups share one key,
 * market and instrument number without the class.
 */
#include "quotelists/QuoteRows.h"

#include <cstring>

#include "analytics/OptionsDataCenter.h"
#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

QuoteRow RowFromMember(const BLKSTKPTR &member) {
  QuoteRow row;
  std::memcpy(&row, &member, sizeof row);
  row.changeTick = 0;
  row.changeFlags = 0;
  return row;
}

STKPTR RowKey(const QuoteRow &row) {
  // A key holds the market in 8 bits: a plain cast would turn market 256 into 0 and name another
  // market's instrument.
  if (row.market > 255) return STKPTR(255, 255, 0xFFFF);
  return STKPTR(static_cast<uint8_t>(row.market), row.cls, row.index);
}

namespace {

const STKINFO *UnderlyingIn(OptionsDataCenter *options, const QuoteRow &row) {
  TMarketData *market = GetMarketData(row.market);
  if (!options || !market || !market->IsClass110To112(row.cls)) return nullptr;
  return options->GetUnderlyingRecord(RowKey(row));
}

}  // namespace

const STKINFO *OptionRowUnderlying(const QuoteRow &row) { return UnderlyingIn(OptionsDataCenter::Get(), row); }

// Sizes the table for the worst case before the first insert, so references into slots_ stay valid
// during the build. Five rows ask for 20 slots and get 32, for at most 10 keys.
void QuoteRowIndex::Build(const QuoteRow *rows, int count) {
  // No rows still gives 16 free slots, in which a lookup ends at once.
  if (!rows || count < 0) count = 0;
  // Each row adds at most two keys: its own and its underlying's.
  size_t capacity = 16;
  while (capacity < 4 * static_cast<size_t>(count)) capacity *= 2;
  // Within the storage already held, assign makes nothing new.
  slots_.assign(capacity, Slot{kEmpty, -1, -1, -1});
  next_.assign(static_cast<size_t>(count), -1);
  OptionsDataCenter *options = OptionsDataCenter::Get();
  for (int i = 0; i < count; ++i) {
    const QuoteRow &row = rows[i];
    if (row.market <= 255) {
      Slot &own = Insert(KeyOf(static_cast<uint8_t>(row.market), row.index));
      // When an instrument is listed twice, the upper row stays the first.
      if (own.first < 0) own.first = i;
    }
    if (const STKINFO *underlying = UnderlyingIn(options, row)) {
      // Appends the row to its underlying's chain. With options in rows 2 and 5, firstOption is 2,
      // next_[2] is 5 and next_[5] stays -1, which ends the walk.
      const STKPTR u(underlying);
      Slot &on = Insert(KeyOf(u.market, u.index));
      if (on.lastOption < 0) on.firstOption = i;
      else next_[static_cast<size_t>(on.lastOption)] = i;
      on.lastOption = i;
    }
  }
}

namespace {

// Instruments of one market are numbered from 0 and many markets share the
// low numbers: the high bits of the product mix both in.
size_t Hash(uint32_t key) {
  const uint32_t h = key * 0x9E3779B1u;
  // The mask keeps only low bits, so the high half is folded into them.
  return h ^ h >> 16;
}

}  // namespace

QuoteRowIndex::Slot &QuoteRowIndex::Insert(uint32_t key) {
  const size_t mask = slots_.size() - 1;
  // Probing wraps at the table's end and has no other limit: it relies on the free slots that
  // Build leaves.
  for (size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
    Slot &s = slots_[at];
    if (s.key == key) return s;
    if (s.key == kEmpty) {
      s.key = key;
      return s;
    }
  }
}

const QuoteRowIndex::Slot *QuoteRowIndex::Lookup(uint32_t key) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
    const Slot &s = slots_[at];
    if (s.key == key) return &s;
    // Slots are never freed singly, so the first free one proves the key absent.
    if (s.key == kEmpty) return nullptr;
  }
}

int QuoteRowIndex::FirstRow(const STKPTR &key) const {
  const Slot *s = Lookup(KeyOf(key.market, key.index));
  return s ? s->first : -1;
}

int QuoteRowIndex::FirstOption(const STKPTR &key) const {
  const Slot *s = Lookup(KeyOf(key.market, key.index));
  return s ? s->firstOption : -1;
}

QuoteRowBuffer::QuoteRowBuffer()
    : rows_(static_cast<QuoteRow *>(MemAlloc(sizeof(QuoteRow) * kMaxQuoteRows))),
      keys_(static_cast<double *>(MemAlloc(sizeof(double) * kMaxQuoteRows))) {}

QuoteRowBuffer::~QuoteRowBuffer() {
  MemFree(rows_);
  MemFree(keys_);
}

void QuoteRowBuffer::SetCount(int count) {
  indexStale_ = true;
  if (!Ready() || count < 0) count = 0;
  // Rows gained by a larger count are not filled here; the caller writes them.
  count_ = count > kMaxQuoteRows ? kMaxQuoteRows : count;
}

bool QuoteRowBuffer::LoadBlock(const BLOCK &block) {
  indexStale_ = true;
  count_ = 0;
  if (!Ready() || !block.members) return false;
  SetCount(block.memberCount);
  for (int i = 0; i < count_; ++i) rows_[i] = RowFromMember(block.members[i]);
  return true;
}

int QuoteRowBuffer::Find(const STKPTR &key) const {
  for (int i = 0; i < count_; ++i)
    if (RowIs(rows_[i], key)) return i;
  return -1;
}

void QuoteRowBuffer::RemoveRow(int i) {
  if (i < 0 || i >= count_) return;
  indexStale_ = true;
  // The ranges overlap, hence memmove; removing the last row moves nothing.
  std::memmove(rows_ + i, rows_ + i + 1, sizeof(QuoteRow) * static_cast<size_t>(count_ - i - 1));
  --count_;
}

const QuoteRowIndex &QuoteRowBuffer::Index() {
  // Read before the build, so a change during it leads to another build next time.
  const uint32_t underlyings = OptionsDataCenter::UnderlyingsGeneration();
  if (indexStale_ || underlyings != indexUnderlyings_) {
    index_.Build(rows_, Ready() ? count_ : 0);
    indexStale_ = false;
    indexUnderlyings_ = underlyings;
  }
  return index_;
}
