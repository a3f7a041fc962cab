/*
 * Turns order and trade records into the text of list rows. The time goes into the caption, and
 * the other cells are written by index through one helper that extends the sub-item list when
 * needed. Both row writers use the same word functions for direction, offset and price, so the two
 * lists show them alike. Nothing is kept between calls, and writing a row again replaces its cells
 * in place.
 */
#include "trading/TradeListWords.h"

#include <cstdio>
#include <cstring>

#include "trading/TradeCommon.h"
#include "trading/TradingHelpers.h"

namespace {

// A text may fill its array without a terminating zero, so the search for the end stops at N.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// Missing cells are added empty first: with 2 sub-items, index 4 adds three and then sets the
// last.
void Put(TListItem *row, int index, const std::string &text) {
  TListSubItems &items = *row->SubItems();
  while (items.Count() <= index) items.Add("");
  items.SetStrings(index, text);
}

}  // namespace

std::string DirectionWord(char direction) {
  return direction == '0' ? "买　" : direction == '1' ? "　卖" : "";
}

std::string OffsetWord(char offset, const OffsetWordMap &map) {
  // Calling an empty std::function throws, so without a map the built-in word is used.
  auto mapped = [&map](const char *word) { return map ? map(word) : std::string(word); };
  switch (offset) {
    case '0': return mapped("订立");
    case '1': return OffsetFlagName('1');
    case '2': return "强转";
    case '3': return mapped("转今");
    case '4': return mapped("转昨");
    case '5': return mapped("转让");
    case '6': return "转今优先";
    case '7': return "指定转让";
    default: return "";
  }
}

std::string PriceText(double price) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", price);
  TrimPriceText(text);
  return text;
}

std::string OrderPriceWord(double price, char kind) {
  // Price 0 is tested before the kind, so price 0 with kind '3' still reads "市价".
  if (price == 0 || kind == '1') return "市价";
  if (kind == '3') return "最优价";
  return PriceText(price);
}

void WriteOrderRow(TListItem *row, const CVexoOrderField &order, const OffsetWordMap &map) {
  row->SetCaption(Field(order.InsertTime));
  char status[kOrderStatusTextSize];
  Put(row, 0, Field(order.ContractID));
  Put(row, 1, DirectionWord(order.Direction));
  Put(row, 2, OffsetWord(order.OffsetFlag, map));
  Put(row, 3, OrderPriceWord(order.LimitPrice, order.PriceKind));
  Put(row, 4, std::to_string(order.Volume));
  Put(row, 5, std::to_string(order.VolumeTraded));
  // The empty cell keeps the later columns in their places.
  Put(row, 6, "");
  Put(row, 7, GetOrderStatusText(&order, status));
  Put(row, 8, Field(order.CancelTime));
  Put(row, 9, Field(order.Remark));
  Put(row, 10, HedgeFlagShortName(order.HedgeFlag));
  Put(row, 11, Field(order.OrderRef));
}

void WriteTradeRow(TListItem *row, const Trade_Lite &trade, const OffsetWordMap &map, bool profit, bool fee) {
  row->SetCaption(Field(trade.TradeTime));
  Put(row, 0, Field(trade.ContractId));
  Put(row, 1, DirectionWord(trade.Direction));
  Put(row, 2, OffsetWord(trade.OffsetFlag, map));
  Put(row, 3, PriceText(trade.Price));
  Put(row, 4, std::to_string(trade.Volume));
  Put(row, 5, HedgeFlagShortName(trade.HedgeFlag));
  Put(row, 6, Field(trade.OrderRef));
  Put(row, 7, profit ? PriceText(trade.CloseProfit) : "");
  Put(row, 8, fee ? PriceText(trade.Fee) : "");
}
