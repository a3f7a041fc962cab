// Small helpers the views share: the price colour and paging through the
// members of a block.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

// COLOR19 down, COLOR20 flat (a value of 0 too), COLOR21 up.
COLORREF GetPriceColor(int32_t value, int32_t reference);

// The member after (before) the instrument in its block, wrapping at the
// ends; the instrument itself when the block is missing, empty or without
// it.
STKPTR NextInstrumentInBlock(int blockId, const STKPTR &instrument);
STKPTR PrevInstrumentInBlock(int blockId, const STKPTR &instrument);

struct PagingRef;
struct VIEW_ATTR_15;
// The instrument a view pages to from the one it shows: the next (previous)
// of its paging list, wrapping, when it has one (a position from outside
// taken as 0); else the block's neighbour, or the market's when the block
// gives none.
STKPTR PagedInstrument(PagingRef &paging, const VIEW_ATTR_15 &attr, bool previous);
