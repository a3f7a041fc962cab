// The words and rows of the order and trade lists (XPListView1 and
// XPListView2): direction, offset and price words, and a row's caption and
// sub-items written from a record. The trade system's own offset words come
// from the host (MapOffsetWord).
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/ComCtrls.h"
#include "shared/TradeFields.h"
#include "trading/TradeRecords.h"

using OffsetWordMap = std::function<std::string(const std::string &)>;

// '0' "买　", '1' "　卖", else empty.
std::string DirectionWord(char direction);
std::string OffsetWord(char offset, const OffsetWordMap &map);
// "市价" for price 0 or kind '1', "最优价" for kind '3', else "%.2f" trimmed.
std::string OrderPriceWord(double price, char kind);
// "%.2f" trimmed.
std::string PriceText(double price);

// Caption and sub-items 0 to 11 of an order row.
void WriteOrderRow(TListItem *row, const CVexoOrderField &order, const OffsetWordMap &map);
// Caption and sub-items 0 to 8 of a trade row; profit and fee only with
// their switches.
void WriteTradeRow(TListItem *row, const Trade_Lite &trade, const OffsetWordMap &map, bool profit, bool fee);
