// The closed-trade statistics and the mark-to-market total of the report.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "tradelists/StatementText.h"
#include "tradelists/TradeReport.h"

namespace {

// Derives the report's figures from the statement lists and puts the close rows in date order.
// BuildCloseStatistics passes closes to AddClose, which finds or makes the contract's record and
// books them with Count. The inputs live in the shared SettleLists(), where BuildCloseStatistics
// may also fill in trade profits; the two results belong to the report object. Field ends a text
// at its terminator or at the array's end, so a full field compares correctly.
template <size_t N>
std::string_view Field(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

double Sum(const EArray<double> &list) {
  double sum = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) sum += list.GetAt(i);
  return sum;
}

// Lots come from the statement's text: a sum past the field's range stays at
// its bound.
void Count(settle::TradeStat &stat, int32_t lots, double profit) {
  stat.TradeCount += 1;
  // The sum is formed in 64 bits first: 2147483000 plus 1000 would overflow int32_t and is held at
  // 2147483647.
  stat.TradeLots = static_cast<int32_t>(std::clamp<int64_t>(int64_t{stat.TradeLots} + lots, INT32_MIN, INT32_MAX));
  stat.TradeProfit += profit;
}

// One close into the record of its contract, made when it is the first.
void AddClose(EArray<settle::PingCangTongJi> &stats, std::string_view contract, bool isLong, int32_t lots,
              double profit) {
  settle::PingCangTongJi *record = nullptr;
  for (int32_t i = 0; i < stats.GetCount() && !record; ++i)
    if (Field(stats.GetAt(i).Contract) == contract) record = &stats.GetAt(i);
  if (!record) {
    settle::PingCangTongJi fresh;
    std::memset(&fresh, 0, sizeof fresh);
    PutText(fresh.Contract, contract);
    // The record's address is taken after Add, from the index it returns; a negative index drops
    // this close.
    const int32_t at = stats.Add(fresh);
    if (at < 0) return;
    record = &stats.GetAt(at);
  }
  // A profit of 0 is a win. A long close of 3 lots at -50 goes into AllTrades, LongAll and
  // LongLoss, so wins and losses add up to their side's total.
  const bool win = profit >= 0;
  Count(record->AllTrades, lots, profit);
  Count(isLong ? record->LongAll : record->ShortAll, lots, profit);
  if (isLong) Count(win ? record->LongWin : record->LongLoss, lots, profit);
  else Count(win ? record->ShortWin : record->ShortLoss, lots, profit);
}

constexpr std::string_view kSell = "卖";
constexpr std::string_view kOpen = "开";

bool NoProfitYet(double profit) { return profit > -0.01 && profit < 0.01; }

}  // namespace

void TradeReport::BuildCloseStatistics(int32_t tradeSystem) {
  SettleRecordLists &l = SettleLists();
  PingCangTongJi.Clear();
  if (tradeSystem == 2) {
    for (int32_t i = 0; i < l.PingCangMingXi.GetCount(); ++i) {
      const settle::PingCangMingXi &c = l.PingCangMingXi.GetAt(i);
      AddClose(PingCangTongJi, Field(c.Contract), Contains(Field(c.BuySell), kSell), c.CloseVolume, c.CloseProfit);
    }
    return;
  }
  // Layouts whose trade rows carry no profit of their own: the close rows
  // of the same transfer number give it, as far as the rows are in that
  // state.
  for (int32_t i = 0; i < l.ChengJiaoJiLu.GetCount(); ++i) {
    settle::ChengJiaoJiLu &t = l.ChengJiaoJiLu.GetAt(i);
    if (Contains(Field(t.OpenClose), kOpen)) continue;
    // The first closing trade without a number, or with a profit, ends the whole pass. Since the
    // sums are stored in the trades, a second build stops at the first one already filled.
    if (Field(t.DealNo).empty() || !NoProfitYet(t.CloseProfit)) break;
    for (int32_t j = 0; j < l.PingCangMingXi.GetCount(); ++j) {
      const settle::PingCangMingXi &c = l.PingCangMingXi.GetAt(j);
      if (Field(c.TransferNo) == Field(t.DealNo)) t.CloseProfit += c.CloseProfit;
    }
  }
  for (int32_t i = 0; i < l.ChengJiaoJiLu.GetCount(); ++i) {
    const settle::ChengJiaoJiLu &t = l.ChengJiaoJiLu.GetAt(i);
    if (Contains(Field(t.OpenClose), kOpen)) continue;
    AddClose(PingCangTongJi, Field(t.Contract), Contains(Field(t.BuySell), kSell), t.DealVolume, t.CloseProfit);
  }
}

void TradeReport::BuildMarkToMarketTotal() {
  const SettleRecordLists &l = SettleLists();
  const double end = l.PriceEnd.GetCount() ? l.PriceEnd.GetAt(0).Equity : 0;
  const double begin = l.PriceBegin.GetCount() ? l.PriceBegin.GetAt(0).Equity : 0;
  DingShiYingKuiHuiZong.Clear();
  // Equity going from 100000 to 103000 with fees of 50, a net deposit of 2000 and close profits of
  // 600 gives 103000 + 50 - 100000 - 2000 - 600 = 450.
  DingShiYingKuiHuiZong.Add(end + Sum(l.ShouXuFei) - begin - Sum(l.ChuRuJin) - Sum(l.PingCangYingKui));
}

void TradeReport::SortCloseRecords() {
  EArray<settle::PingCangMingXi> &closes = SettleLists().PingCangMingXi;
  settle::PingCangMingXi *first = closes.GetItems();
  if (!first || closes.GetCount() < 2) return;
  // Stable, so closes of one date keep their list order. Dates compare as text, which is calendar
  // order for the form 20120105; the string copies supply the terminator strcasecmp needs.
  std::stable_sort(first, first + closes.GetCount(), [](const settle::PingCangMingXi &a, const settle::PingCangMingXi &b) {
    const std::string x(Field(a.CloseDate)), y(Field(b.CloseDate));
    return strcasecmp(x.c_str(), y.c_str()) < 0;
  });
}

void TradeReport::EmptyReportLists() {
  // The lists cleared through `l` are shared, so the document has to be written before this runs.
  SettleRecordLists &l = SettleLists();
  l.ChengJiaoJiLu.Clear();
  l.PingCangMingXi.Clear();
  l.ChiCangMingXi.Clear();
  l.ChiCangMingXiJsd.Clear();
  PingCangTongJi.Clear();
  l.TongJiRiQi.Clear();
  l.KeYongZiJin.Clear();
  l.ChuRuJin.Clear();
  l.ShouXuFei.Clear();
  l.PingCangYingKui.Clear();
  l.BaoZhengJin.Clear();
  l.ChiCangYingKui.Clear();
  DingShiYingKuiHuiZong.Clear();
}
