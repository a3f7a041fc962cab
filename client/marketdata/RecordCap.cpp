// Stand-ins until the start-up code that owns the record cap and the shared
// bar buffer is linked in: its definitions take precedence over these.
#include "marketdata/RecordCap.h"

#include "foundation/FencedHeap.h"

__attribute__((weak)) int32_t MaxRecords = 15000;

__attribute__((weak)) void *GetBarBuffer() {
  static void *buffer = nullptr;
  if (!buffer && MaxRecords > 0) buffer = MemAlloc(static_cast<size_t>(MaxRecords) * 48 + 100);
  return buffer;
}
