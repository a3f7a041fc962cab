// The rows of the position list from the plug-in's records (events 11 and
// 17): prices by the record's basis, and on an exchange that closes today's
// positions by an offset of its own, an earlier days' part and today's part
// with their own average prices.
#include <cstdlib>
#include <string>

#include "platform/win/WinProfile.h"
#include "shared/TradeFields.h"
#include "trading/TradeArrays.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradingHelpers.h"
#include "trading/TradingPanel.h"

namespace {

constexpr const char *kConsign = "..\\cfg\\consign.ini";

// The average of what remains once `part` at `partPrice` is taken out; 0
// when nothing remains.
double Remaining(int32_t whole, double price, int32_t part, double partPrice) {
  return whole - part == 0 ? 0 : (whole * price - part * partPrice) / (whole - part);
}

}  // namespace

InvestorPosition_Lite TradingPanel::MakePositionRow(const CVexoPositionField &record, bool priced) {
  InvestorPosition_Lite row(record);
  row.UpdatedMark = 0;
  if (ShortName() == "GNNT") row.Margin = record.ExtraAmount2;
  if (!priced) return row;
  const CContractInfo *info = FindContractInfo(row.ContractId);
  // A multiple of 0 would give no price at all: the price is 0 then.
  const double multiple = info ? info->VolumeMultiple : 0;
  const bool usable = multiple != 0 && record.Volume != 0;
  if (record.AmountMode == 1) {
    row.OpenAvgPrice = usable ? record.OpenAvgPrice / record.Volume / multiple : 0;
    row.HoldAvgPrice = usable ? record.HoldAvgPrice / record.Volume / multiple : 0;
  } else if (record.AmountMode == 2) {
    const double q = usable ? record.HoldAvgPrice / record.Volume / multiple : 0;
    row.HoldAvgPrice = !usable ? 0 : row.Direction == '2' ? record.RefPrice - q : record.RefPrice + q;
  }
  row.OlderOpenAvgPrice = row.OpenAvgPrice;
  row.OlderHoldAvgPrice = row.HoldAvgPrice;
  return row;
}

std::string TradingPanel::AddSplitPosition(const CVexoPositionField &record) {
  InvestorPosition_Lite whole = MakePositionRow(record, true);
  const CContractInfo *info = FindContractInfo(whole.ContractId);
  const bool split = (whole.Direction == '2' || whole.Direction == '3') && info && NeedsCloseToday(info->ExchangeId);
  if (!split) {
    int32_t v = 0;
    double p = 0;
    host_.GetOpenTradeCost(whole.ContractId, whole.Direction, whole.HedgeFlag, 0, whole, v, p);
    if (whole.Volume > v) {
      whole.OlderOpenAvgPrice = Remaining(whole.Volume, whole.OpenAvgPrice, v, p);
      whole.OlderHoldAvgPrice = Remaining(whole.Volume, whole.HoldAvgPrice, v, p);
    }
    return AddPosition(PositionList, whole) >= 0 ? "" : "持仓";
  }
  int32_t t = 0;
  double pt = 0;
  if (GetPrivateProfileIntA("QueryInvestorPosition", "QueryTodayOpen", 0, kConsign) == 1) {
    t = record.ExtraInt;
    pt = record.ExtraAmount;
  } else {
    host_.GetOpenTradeCost(whole.ContractId, whole.Direction, whole.HedgeFlag, 1, whole, t, pt);
  }
  const int32_t n = record.Volume;
  if (t > n) t = n;
  if (t < 0) t = 0;
  InvestorPosition_Lite today;
  CopyPositionFields(&today, whole);
  today.DateKind = 2;
  whole.DateKind = 1;
  today.Volume = t;
  whole.Volume = n - t;
  today.OpenAvgPrice = today.HoldAvgPrice = today.OlderOpenAvgPrice = today.OlderHoldAvgPrice = pt;
  whole.OpenAvgPrice = whole.OlderOpenAvgPrice = Remaining(n, whole.OpenAvgPrice, t, pt);
  whole.HoldAvgPrice = whole.OlderHoldAvgPrice = Remaining(n, whole.HoldAvgPrice, t, pt);
  if (whole.Volume > 0 && AddPosition(PositionList, whole) < 0) return HoldingsWord(ShortName());
  if (today.Volume > 0 && AddPosition(PositionList, today) < 0) return HoldingsWord(ShortName());
  return "";
}
