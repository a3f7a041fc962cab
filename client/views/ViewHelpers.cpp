/*
 * Picks a price's theme colour and works out which instrument a view pages to. PagedInstrument
 * uses the view's paging list if there is one; otherwise it asks Step for the neighbour in the
 * block, and turns to the market's order when that gives back the same instrument.
 */
#include "views/ViewHelpers.h"

#include "foundation/ThemeSettings.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "views/PagingList.h"
#include "views/ViewAttr.h"

COLORREF GetPriceColor(int32_t value, int32_t reference) { return ThemeColors[PriceColorIndex(value, reference)]; }

namespace {

// Matches on market and index, not cls; the first match counts if a member occurs twice.
STKPTR Step(int blockId, const STKPTR &instrument, int step) {
  const BLOCK *block = FindBlockById(blockId);
  if (!block || !block->members || block->memberCount <= 0) return instrument;
  const int n = block->memberCount;
  for (int i = 0; i < n; ++i) {
    const BLKSTKPTR &m = block->members[i];
    if (m.market != instrument.market || static_cast<uint16_t>(m.index) != instrument.index) continue;
    // Adding n keeps the sum from going negative: step -1 from 0 in a block of 3 gives 2.
    const BLKSTKPTR &to = block->members[(i + step + n) % n];
    return STKPTR(static_cast<uint8_t>(to.market), to.cls, static_cast<uint16_t>(to.index));
  }
  return instrument;
}

}  // namespace

STKPTR NextInstrumentInBlock(int blockId, const STKPTR &instrument) { return Step(blockId, instrument, 1); }
STKPTR PrevInstrumentInBlock(int blockId, const STKPTR &instrument) { return Step(blockId, instrument, -1); }

STKPTR PagedInstrument(PagingRef &paging, const VIEW_ATTR_15 &attr, bool previous) {
  const STKPTR shown(attr.stock.market, attr.stock.cls, attr.stock.index);
  if (PagingList *list = paging.list) {
    const int count = list->count;
    // An empty list ends here, without falling back to the block.
    if (count <= 0) return shown;
    int pos = paging.position;
    if (pos < 0 || pos >= count) pos = 0;  // a position from outside stays inside the list
    paging.position = previous ? (pos + count - 1) % count : (pos + 1) % count;
    return list->entries[paging.position];
  }
  STKPTR next = previous ? PrevInstrumentInBlock(attr.currentBlock, shown) : NextInstrumentInBlock(attr.currentBlock, shown);
  // A one-member block wraps to itself and so also reaches the market step.
  if (next.market == shown.market && next.index == shown.index && shown.market < MarketCount &&
      MarketDataList[shown.market])
    next = previous ? PrevStockOfMarket(MarketDataList[shown.market], shown)
                    : NextStockOfMarket(MarketDataList[shown.market], shown);
  return next;
}
