// The texts of the condition-order page's rows.
#include <cstdio>
#include <cstring>

#include "autoorders/ConditionOrderPage.h"
#include "autoorders/ConditionOrders.h"
#include "foundation/CTime32.h"
#include "foundation/PrintfText.h"
#include "tradelists/ListWords.h"
#include "trading/TradeCommon.h"

namespace {

// The id ends at the first null or after 31 bytes, so a full field without a terminator is not
// read past.
std::string Id(const ConditionOrder &o) { return std::string(o.ContractId, strnlen(o.ContractId, 31)); }

// A count outside 0 to 8 falls back to 2: both -1 and 9 give two places, while 0 stays 0.
int Places(int decimals) { return decimals < 0 || decimals > 8 ? 2 : decimals; }

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Places(decimals), value);
  return text;
}

}  // namespace

std::string ConditionText(const ConditionOrder &o, int decimals) {
  const std::string id = Id(o);
  switch (o.TriggerKind) {
    case 0:
    case 1: {
      const char *source = o.PriceSource == 0 ? "最新价" : o.PriceSource == 1 ? "买一价" : "卖一价";
      // The run of ticks is shown from 2 upwards; a TickCount of 0 or 1 means the current quote
      // alone decides.
      const std::string ticks = o.TickCount > 1 ? PrintfText(" 连续%i笔 ", o.TickCount) : "";
      return id + " " + source + ticks + (o.TriggerKind == 0 ? ">=" : "<=") + " " + Fixed(o.Trigger, decimals);
    }
    case 2: return id + " 开盘时";
    case 3: {
      CTime32 t;
      // For kind 3 the first bytes of the Trigger double hold the time value itself, so they are
      // copied out; a numeric conversion would give another time.
      std::memcpy(&t.value, &o.Trigger, sizeof t.value);
      return id + PrintfText(" 时间到达 %02u:%02u:%02u", t.Hour(), t.Minute(), t.Second());
    }
    default: return id + " 预埋";
  }
}

std::string ConditionOrderPriceText(const ConditionOrder &o, int decimals) {
  switch (o.PriceKind) {
    case 2: return Fixed(o.OrderPrice, decimals);
    case 3: return "挂单价";
    case 5: return "涨停价";
    case 6: return "跌停价";
    default:
      if (o.OffsetTicks == 0) return "对手价";
      // Direction '0' with OffsetTicks 2 reads "对手价 向上调整2个价位"; the other direction reads "向下" with
      // the same count.
      return PrintfText("%s %s调整%i个价位", "对手价", o.Direction == '0' ? "向上" : "向下", o.OffsetTicks);
  }
}

std::string ConditionVolumeText(const ConditionOrder &o) {
  const char *word = o.OffsetFlag == '0'   ? MapOffsetWord("订立")
                     : o.OffsetFlag == '1' ? OffsetFlagName('1')
                     : o.OffsetFlag == '6' ? "转今优先"
                     : o.OffsetFlag == '4' ? MapOffsetWord("转昨")
                                           : MapOffsetWord("转今");
  return PrintfText("%s%s %i手", o.Direction == '0' ? "买" : "卖", word, o.Volume);
}

std::string ConditionStopsText(const ConditionOrder &o, int decimals) {
  // The negated comparisons also treat a NaN as unset. Once either price is set all three columns
  // print, so a lone stop of 3500 with one decimal gives "3500.0 / 0.0 / 0.0".
  if (!(o.StopPrice > 0.0001) && !(o.ProfitPrice > 0.0001)) return "";
  return Fixed(o.StopPrice, decimals) + " / " + Fixed(o.TrailDistance, decimals) + " / " +
         Fixed(o.ProfitPrice, decimals);
}
