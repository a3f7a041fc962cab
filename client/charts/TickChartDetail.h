// What the tick chart and the price-volume distribution share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/StockKeys.h"

struct TICKREC;
struct VIEW_ATTR_15;

namespace tickchart {

// Truncates toward zero into an int, the ends of the range for values
// beyond it and 0 for NaN, so that no damaged figure makes the conversion
// undefined.
int32_t TruncToInt(double value);
STKPTR InstrumentOf(const VIEW_ATTR_15 &attr);
// "内存不足，图形无法显示。", top-most, captioned "错误".
void ShowChartMemoryError();
// Keeps `block` when it holds at least `needed` records of `size` bytes,
// else replaces it by one with room for max(120, needed x 133 / 100);
// false, with the block freed and null, when the heap refuses.
bool ReserveRecords(void *&block, int64_t needed, size_t size);
// Copies the day's ticks into `ticks` (grown as ReserveRecords grows it);
// no source or no ticks gives none. On a refused allocation the copy is
// empty, the memory box shown and false returned.
bool CopyTicks(TICKREC *&ticks, int &tickCount, const TICKREC *source, int count);

}  // namespace tickchart
