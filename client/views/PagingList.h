// The paging list: the instruments a chart or company-information view pages
// through, handed from view to view. A fenced-heap block: the head, then the
// entries. Every holder counts one reference; the last one frees it.
// A pointer does not fit the record's 4-byte field, so holders keep the
// list and the position beside their VIEW_ATTR_15 (PagingRef).
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"

struct PagingList {
  STKPTR *entries;  // right after the head
  int32_t count;
  int32_t references;
};

// A list of `count` entries (all the key 0, 0, 0), no reference counted yet;
// null when memory runs out or the count is negative.
PagingList *NewPagingList(int32_t count);
void AddPagingReference(PagingList *list);
// Drops one reference; frees the list at the last one.
void ReleasePagingList(PagingList *list);

// The paging fields of a view's attributes, as the view keeps them.
struct PagingRef {
  int32_t position = 0;
  PagingList *list = nullptr;
};
