// The orders and trades lists' fills: every record of the arrays, newest
// on top; the trades grouped by order or by contract when asked.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "shared/OrderStates.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeCommon.h"

namespace {

// Values of Hooks.pageCode for the two pages whose filter state OnOrderRadioClick keeps.
constexpr int kTradePage = 12, kOrderPage = 13;
enum TradeMode { kEachFill, kByOrder, kByContract };

// A row's Data carries an index into the record array, not a pointer to a record. It holds only
// while the array keeps its order.
void *IndexData(int32_t index) { return reinterpret_cast<void *>(static_cast<intptr_t>(index)); }

std::string OrderPriceText(const CVexoOrderField &order) {
  // Tested first: a limit price of 0 reads as a market order whatever its PriceKind says.
  if (order.LimitPrice == 0) return "市价";
  if (order.PriceKind == trader::kMarketPrice) return "市价";
  if (order.PriceKind == trader::kBestPrice) return "最优价";
  return PriceText(order.LimitPrice);
}

bool SameText(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The row of the list (searched from the bottom up) that the fill joins.
TListItem *GroupRow(TListView *list, int mode, const std::string cells[8]) {
  for (int i = list->Items()->Count() - 1; i >= 0; --i) {
    TListItem *row = list->Items()->Item(i);
    TListSubItems *s = row->SubItems();
    // The comparison reads up to Strings(6), so a row with fewer than seven sub-items is passed
    // over.
    if (s->Count() < 7) continue;
    // The caption holds cells[0], so sub-item n is cells[n + 1]. By order, the order reference and
    // contract must agree; by contract, the contract, side, offset and hedge.
    const bool same = mode == kByOrder ? SameText(s->Strings(6), cells[7]) && SameText(s->Strings(0), cells[1])
                                       : SameText(s->Strings(0), cells[1]) && SameText(s->Strings(1), cells[2]) &&
                                             SameText(s->Strings(2), cells[3]) && SameText(s->Strings(5), cells[6]);
    if (same) return row;
  }
  return nullptr;
}

}  // namespace

void TradingLists::OnOrderRadioClick(TObject *) {
  if (!XPListView1) return;
  const bool cancellable = XPPushRadioButton3 && XPPushRadioButton3->Checked();
  const int page = Hooks.pageCode ? Hooks.pageCode() : 0;
  const intptr_t tag = XPListView1->Tag;
  // The Tag packs two filter states: tens for the trade page, units for the order page. With Tag
  // 1, checking the filter on the trade page gives 11; unchecking it on the order page then gives
  // 10.
  if (page == kTradePage) XPListView1->Tag = (cancellable ? 10 : 0) + tag % 10;
  if (page == kOrderPage) XPListView1->Tag = tag / 10 * 10 + (cancellable ? 1 : 0);
  XPListView1->Items()->Clear();
  try {
    for (int32_t i = 0; i < orders_.GetCount(); ++i) {
      // The filter skips records but passes on the array index, so a row's Data still finds its
      // order in the full list.
      if (cancellable && !IsOrderActive(&orders_.GetAt(i))) continue;
      AddOrderRow(i);
    }
  } catch (...) {
    // The rows drawn so far stay.
  }
}

void TradingLists::AddOrderRow(int32_t index) {
  const CVexoOrderField &o = orders_.GetAt(index);
  char status[kOrderStatusTextSize] = {};
  GetOrderStatusText(&o, status);
  // The order of these cells is the order of the columns after the time, which is the caption.
  const std::string cells[] = {
      FieldText(o.ContractID),    DirectionWord(o.Direction), OffsetWord(o.OffsetFlag),
      OrderPriceText(o),          std::to_string(o.Volume),   std::to_string(o.VolumeTraded),
      "",                         status,                     FieldText(o.CancelTime),
      FieldText(o.Remark),        HedgeFlagShortName(o.HedgeFlag),
      o.OrderStatus == trader::kLocalPending ? std::string("-") : FieldText(o.OrderRef),
  };
  // Inserting at the top while the array is read forwards leaves its last record as the first row.
  TListItem *row = XPListView1->Items()->Insert(0);
  row->SetCaption(FieldText(o.InsertTime));
  for (const std::string &c : cells) row->SubItems()->Add(c);
  row->Data = IndexData(index);
}

void TradingLists::OnTradeRadioClick(TObject *) {
  if (!XPListView2) return;
  // If both buttons are checked, grouping by order wins; with neither, each fill gets its own row.
  const int mode = XPRadioButton4 && XPRadioButton4->Checked()   ? kByOrder
                   : XPRadioButton5 && XPRadioButton5->Checked() ? kByContract
                                                                 : kEachFill;
  // Read once here and handed to every row, so one fill of the list cannot mix two settings.
  const bool profit = ConfigureMgr::Instance()->ReadInt(7, "Trade", "CloseProfit", 0) != 0;
  const bool fee = ConfigureMgr::Instance()->ReadInt(7, "Trade", "TradingFee", 0) != 0;
  XPListView2->Items()->Clear();
  try {
    for (int32_t i = 0; i < trades_.GetCount(); ++i) AddTradeRow(i, mode, profit, fee);
  } catch (...) {
  }
}

// Adds a fill as a new row, or merges it into the row GroupRow finds. A merged row shows total
// volume, average price, the latest fill's time and summed profit and fee, while its Data still
// points to the first fill.
void TradingLists::AddTradeRow(int32_t index, int mode, bool profit, bool fee) {
  const Trade_Lite &t = trades_.GetAt(index);
  const std::string cells[] = {
      FieldText(t.TradeTime),  FieldText(t.ContractId),
      DirectionWord(t.Direction), OffsetWord(t.OffsetFlag),
      PriceText(t.Price),      std::to_string(t.Volume),
      HedgeFlagShortName(t.HedgeFlag), FieldText(t.OrderRef),
  };
  TListItem *row = mode == kEachFill ? nullptr : GroupRow(XPListView2, mode, cells);
  if (!row) {
    row = XPListView2->Items()->Insert(0);
    row->SetCaption(cells[0]);
    for (int c = 1; c < 8; ++c) row->SubItems()->Add(cells[c]);
    row->SubItems()->Add(profit ? PlainNumber(t.CloseProfit) : "");
    row->SubItems()->Add(fee ? PlainNumber(t.Fee) : "");
    row->Data = IndexData(index);
    return;
  }
  // The join works on the rounded values the cells show.
  TListSubItems *s = row->SubItems();
  const int32_t rowVolume = std::atoi(s->Strings(4).c_str());
  const double rowPrice = std::strtod(s->Strings(3).c_str(), nullptr);
  // Added in 64 bits, as the sum of two 32-bit volumes may not fit in 32.
  const int64_t volume = static_cast<int64_t>(rowVolume) + t.Volume;
  // Average weighted by volume: 2 lots at 100 joined by 3 at 110 give 530 / 5 = 106. A total of 0
  // leaves the old price and avoids the division.
  if (volume != 0) s->SetStrings(3, PriceText((rowVolume * rowPrice + t.Volume * t.Price) / static_cast<double>(volume)));
  s->SetStrings(4, std::to_string(volume));
  row->SetCaption(cells[0]);
  // Cells 7 and 8 were added after the seven common ones. A column that is switched off stays
  // empty.
  auto sum = [&](int cell, bool on, double value) {
    s->SetStrings(cell, on ? PriceText(std::strtod(s->Strings(cell).c_str(), nullptr) + value) : "");
  };
  sum(7, profit, t.CloseProfit);
  sum(8, fee, t.Fee);
}
