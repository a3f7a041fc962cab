/*
 * Allocates a paging list as one fenced-heap block and counts its holders, so a single MemFree
 * returns head and entries together.
 */
#include "views/PagingList.h"

#include <new>

#include "foundation/FencedHeap.h"

PagingList *NewPagingList(int32_t count) {
  // The bound keeps the head plus 4 bytes per entry within INT32_MAX.
  if (count < 0 || count > (INT32_MAX - static_cast<int32_t>(sizeof(PagingList))) / 4) return nullptr;
  void *block = MemAlloc(sizeof(PagingList) + sizeof(STKPTR) * static_cast<size_t>(count));
  if (!block) return nullptr;
  auto *list = static_cast<PagingList *>(block);
  list->entries = reinterpret_cast<STKPTR *>(list + 1);
  list->count = count;
  list->references = 0;
  for (int32_t i = 0; i < count; ++i) new (&list->entries[i]) STKPTR(0, 0, 0);
  return list;
}

void AddPagingReference(PagingList *list) {
  if (list) ++list->references;
}

void ReleasePagingList(PagingList *list) {
  if (!list) return;
  // A list released before any reference was added drops to -1 and is freed too.
  if (--list->references <= 0) MemFree(list);
}
