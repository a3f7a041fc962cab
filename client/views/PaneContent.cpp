/*
 * Copies the instruments of a row view into a new paging list and picks the start position, which
 * falls back to 0 when the current row index is out of range.
 */
#include "views/PaneContent.h"

PagingList *PagingListOfRows(const CInstrumentRows &rows, int32_t &position) {
  const int count = rows.RowInstrumentCount();
  position = 0;
  if (count <= 0) return nullptr;
  PagingList *list = NewPagingList(count);
  if (!list) return nullptr;
  for (int i = 0; i < count; ++i) list->entries[i] = rows.RowInstrument(i);
  const int current = rows.CurrentRowIndex();
  position = current >= 0 && current < count ? current : 0;
  return list;
}
