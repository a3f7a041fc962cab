/*
 * Keeps a chart's own copy of a day's ticks in a block that is reused from call to call and
 * replaced only when it is too small, beside helpers for clamped conversion, instrument keys and
 * the memory error box. CopyTicks gets its room through ReserveRecords and hands the resulting
 * pointer back to the caller even on failure.
 */
#include "charts/TickChartDetail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/FencedHeap.h"
#include "marketdata/DataFileRecords.h"
#include "platform/win/WinMessageBox.h"
#include "views/ViewAttr.h"

namespace tickchart {

int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

STKPTR InstrumentOf(const VIEW_ATTR_15 &attr) {
  const KeyBytes key = attr.stock;
  return STKPTR(key.market, key.cls, key.index);
}

void ShowChartMemoryError() { MessageBoxA(nullptr, "内存不足，图形无法显示。", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST); }

bool ReserveRecords(void *&block, int64_t needed, size_t size) {
  if (needed < 0) needed = 0;
  if (block && MemSize(block) / size >= static_cast<uint64_t>(needed)) return true;
  // The old records are not carried over, so the caller must refill the block. A need of 90 gets
  // room for 120 records, a need of 300 room for 399.
  MemFree(block);
  block = nullptr;
  // 64-bit, so that the third of headroom cannot overflow for a long day.
  int64_t room = std::max<int64_t>(120, needed * 133 / 100);
  if (static_cast<uint64_t>(room) > SIZE_MAX / size) return false;
  block = MemAlloc(static_cast<size_t>(room) * size);
  return block != nullptr;
}

bool CopyTicks(TICKREC *&ticks, int &tickCount, const TICKREC *source, int count) {
  if (!source || count <= 0) {
    tickCount = 0;
    return true;
  }
  void *block = ticks;
  const bool kept = ReserveRecords(block, count, sizeof(TICKREC));
  // Stored before the result is checked: a refusal has already freed the old block, and ticks must
  // not keep pointing at it.
  ticks = static_cast<TICKREC *>(block);
  if (!kept) {
    tickCount = 0;
    ShowChartMemoryError();
    return false;
  }
  std::memcpy(ticks, source, static_cast<size_t>(count) * sizeof(TICKREC));
  tickCount = count;
  return true;
}

}  // namespace tickchart
