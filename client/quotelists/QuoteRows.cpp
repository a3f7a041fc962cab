#include "quotelists/QuoteRows.h"

#include <cstring>

#include "foundation/FencedHeap.h"

QuoteRow RowFromMember(const BLKSTKPTR &member) {
  QuoteRow row;
  std::memcpy(&row, &member, sizeof row);
  row.changeTick = 0;
  row.changeFlags = 0;
  return row;
}

STKPTR RowKey(const QuoteRow &row) {
  if (row.market > 255) return STKPTR(255, 255, 0xFFFF);
  return STKPTR(static_cast<uint8_t>(row.market), row.cls, row.index);
}

QuoteRowBuffer::QuoteRowBuffer()
    : rows_(static_cast<QuoteRow *>(MemAlloc(sizeof(QuoteRow) * kMaxQuoteRows))),
      keys_(static_cast<double *>(MemAlloc(sizeof(double) * kMaxQuoteRows))) {}

QuoteRowBuffer::~QuoteRowBuffer() {
  MemFree(rows_);
  MemFree(keys_);
}

void QuoteRowBuffer::SetCount(int count) {
  if (!Ready() || count < 0) count = 0;
  count_ = count > kMaxQuoteRows ? kMaxQuoteRows : count;
}

bool QuoteRowBuffer::LoadBlock(const BLOCK &block) {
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
  std::memmove(rows_ + i, rows_ + i + 1, sizeof(QuoteRow) * static_cast<size_t>(count_ - i - 1));
  --count_;
}
