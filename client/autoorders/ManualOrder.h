// One manual order from the order panel of the current order-entry mode:
// the contract, price and volume read from its controls, a price word
// resolved from the quote, the tick checked, the confirmation, the trade
// log, OrderInsert, and for a market that is not open the offer to keep it
// as an opening-trigger order. Never an order task. GUI thread only.
#pragma once

#include <cstdint>

class TradingPanel;
class TradingLists;

// The remark of a manual order; the plug-in leaves it when it gives no
// error text.
constexpr const char *kManualOrderRemark = "手工下单";

// 1 when OrderInsert accepted the order or it was stored as an
// opening-trigger order, 0 otherwise. `offset` '0' open, '1' close, '3'
// close today, '4' close yesterday, '6' close today first; `volume` 0 takes
// the panel's. `lists` (may be null) gives the holding last chosen in the
// positions list's per-holding mode.
int PlaceManualOrder(TradingPanel &panel, TradingLists *lists, bool buy, char offset, int32_t volume);

// A price above 0.0001 on the tick's grid (within 0.0001); any price for a
// tick that is not above 0.
bool PriceOnTick(double price, double tick);
