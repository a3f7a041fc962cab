#include "views/ViewHelpers.h"

#include "foundation/ThemeSettings.h"
#include "marketdata/BlockTables.h"

COLORREF GetPriceColor(int32_t value, int32_t reference) { return ThemeColors[PriceColorIndex(value, reference)]; }

namespace {

STKPTR Step(int blockId, const STKPTR &instrument, int step) {
  const BLOCK *block = FindBlockById(blockId);
  if (!block || !block->members || block->memberCount <= 0) return instrument;
  const int n = block->memberCount;
  for (int i = 0; i < n; ++i) {
    const BLKSTKPTR &m = block->members[i];
    if (m.market != instrument.market || static_cast<uint16_t>(m.index) != instrument.index) continue;
    const BLKSTKPTR &to = block->members[(i + step + n) % n];
    return STKPTR(static_cast<uint8_t>(to.market), to.cls, static_cast<uint16_t>(to.index));
  }
  return instrument;
}

}  // namespace

STKPTR NextInstrumentInBlock(int blockId, const STKPTR &instrument) { return Step(blockId, instrument, 1); }
STKPTR PrevInstrumentInBlock(int blockId, const STKPTR &instrument) { return Step(blockId, instrument, -1); }
