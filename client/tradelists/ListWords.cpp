/*
 * Turns the codes and numbers of trade records into the texts the lists show. An offset code first
 * picks the futures terminal's word, which MapOffsetWord may then replace with the trade system's
 * own. Code that compares a cell's text with an offset word therefore has to map that word the
 * same way.
 */
#include "tradelists/ListWords.h"

#include <cstdio>

#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"

const char *MapOffsetWord(const char *word) {
  if (!word || (!IsForlinkSystem && !IsWxbxgSystem)) return word;
  if (std::strcmp(word, "订立") == 0) return "开仓";
  if (std::strcmp(word, "转今") == 0) return "平今";
  // FORLINK is tested first, so it wins if both flags are set.
  if (std::strcmp(word, "转昨") == 0) return IsForlinkSystem ? "平昨" : "平仓";
  if (std::strcmp(word, "转让") == 0) return IsForlinkSystem ? "转让" : "平仓";
  return word;
}

const char *DirectionWord(char direction) {
  return direction == trader::kBuy ? "买　" : direction == trader::kSell ? "　卖" : "";
}

const char *OffsetWord(char offset) {
  switch (offset) {
    case trader::kOpen: return MapOffsetWord("订立");
    case trader::kClose: return OffsetFlagName(trader::kClose);
    case trader::kForceClose: return "强转";
    case trader::kCloseToday: return MapOffsetWord("转今");
    case trader::kCloseYesterday: return MapOffsetWord("转昨");
    case trader::kTransfer: return MapOffsetWord("转让");
    case trader::kCloseTodayFirst: return "转今优先";
    case trader::kDesignatedTransfer: return "指定转让";
    default: return "";
  }
}

const char *PositionDirectionWord(char direction) {
  return direction == trader::kLong ? "买　" : direction == trader::kShort ? "　卖" : "";
}

const char *DateKindWord(char dateKind) { return dateKind == 2 ? "今仓" : dateKind == 1 ? "昨仓" : "-"; }

std::string PriceText(double price) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", price);
  TrimPriceText(text);
  return text;
}

std::string PlainNumber(double value) {
  char text[64];
  // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 shows as "0.3".
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string TradeSystemShortName() {
  if (!TraderApi.GetShortNameOfTradeSystem) return {};
  // Room beyond the name's eight bytes for a plug-in that writes more.
  char name[64] = {};
  TraderApi.GetShortNameOfTradeSystem(name);
  // Ends a name that fills all eight bytes; a shorter one already ends in the zeroed buffer.
  name[8] = '\0';
  return name;
}
