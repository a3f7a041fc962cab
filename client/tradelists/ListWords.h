// The words and number texts of the trading lists: directions, offsets by
// the trade system, prices, and the fixed text fields of the records read
// only up to their width (a text that fills its field has no terminator).
#pragma once

#include <cstring>
#include <string>

// The trade system's word for an offset word of the futures terminal:
// FORLINK "开仓", "平今", "平昨", "转让"; WXBXG "开仓", "平今", "平仓",
// "平仓" for "订立", "转今", "转昨", "转让"; any other word unchanged.
const char *MapOffsetWord(const char *word);

// "买　" for '0', "　卖" for '1' (a full-width space), else "".
const char *DirectionWord(char direction);
// The offset word of the order and trade lists; "" for an unknown code.
const char *OffsetWord(char offset);
// "买　" for a long position ('2'), "　卖" for a short one ('3').
const char *PositionDirectionWord(char direction);
// "今仓", "昨仓" or "-" by the date kind.
const char *DateKindWord(char dateKind);

// The plug-in's short system name; "" for a plug-in without the export.
std::string TradeSystemShortName();

// "%.2f" trimmed.
std::string PriceText(double price);
// The number as the plain decimal text the lists show ("12.5", "-3").
std::string PlainNumber(double value);

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
