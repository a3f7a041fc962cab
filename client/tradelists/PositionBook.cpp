/*
 * Works out how many lots of each position row are held by working closing orders, and what the
 * still open lots cost. Both entry points for frozen volumes go through Freeze, which zeroes the
 * rows in scope and counts the whole order list again; they differ only in the scope, all rows or
 * those one order closes. As nothing is added to earlier figures, repeating a call gives the same
 * result. The remaining functions read orders, trades and prices and leave the arrays unchanged.
 */
#include "tradelists/PositionBook.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/OrderStates.h"
#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"

namespace {

// Compares at most width characters, so fields filled to the end without a terminator are handled.
bool SameContract(const char *a, const char *b, size_t width) { return strncasecmp(a, b, width) == 0; }

// Lots still to trade, never below 0: 10 ordered with 4 traded gives 6. A negative traded volume
// counts as 0.
int32_t Remaining(const CVexoOrderField &order) { return std::max(0, order.Volume - std::max(0, order.VolumeTraded)); }

// '1' and '7' close the undivided row and yesterday's part, '3' today's
// part, '6' any part.
bool FitsDateKind(char offset, char dateKind) {
  switch (offset) {
    case trader::kClose:
    case trader::kDesignatedTransfer: return dateKind == 0 || dateKind == 1;
    case trader::kCloseToday: return dateKind == 2;
    case trader::kCloseTodayFirst: return true;
    default: return false;
  }
}

// Takes the result of EffectiveCloseOffset. kTransfer is absent because Freeze leaves it to
// FreezeTransfer in a second pass.
bool FreezesByKind(char offset) {
  return offset == trader::kClose || offset == trader::kCloseToday || offset == trader::kCloseTodayFirst ||
         offset == trader::kDesignatedTransfer;
}

// A '5' order takes what the older part can still give, the rest from
// today's part, at most up to its volume.
void FreezeTransfer(const CVexoOrderField &order, EArray<InvestorPosition_Lite> &positions, const bool *inScope) {
  int32_t a = Remaining(order);
  for (int32_t i = 0; i < positions.GetCount() && a > 0; ++i) {
    InvestorPosition_Lite &row = positions.GetAt(i);
    if (!inScope[i] || row.DateKind == 2 || !OrderClosesRow(order, row)) continue;
    // With 8 lots to freeze and an older row of 10 with 5 frozen, the room is 5: the row becomes
    // full and 3 lots go on to today's row.
    const int32_t room = std::max(0, row.Volume - row.FrozenVolume);
    if (room < a) {
      a -= room;
      // The maximum keeps a row that is already frozen beyond its volume as it is.
      row.FrozenVolume = std::max(row.FrozenVolume, row.Volume);
    } else {
      row.FrozenVolume += a;
      a = 0;
    }
    // Only the first matching older row is used, even when it had no room.
    break;
  }
  for (int32_t i = 0; i < positions.GetCount() && a > 0; ++i) {
    InvestorPosition_Lite &row = positions.GetAt(i);
    if (!inScope[i] || row.DateKind != 2 || !OrderClosesRow(order, row)) continue;
    // Lots beyond the room of today's row are dropped, so this step does not freeze more than the
    // row holds.
    row.FrozenVolume += std::min(a, std::max(0, row.Volume - row.FrozenVolume));
    break;
  }
}

// Two passes over the orders. Those bound to a date part come first, so that the kTransfer orders
// are spread over the room really left. Rows out of scope are neither reset nor changed.
void Freeze(const EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions, const bool *inScope) {
  for (int32_t i = 0; i < positions.GetCount(); ++i)
    if (inScope[i]) positions.GetAt(i).FrozenVolume = 0;
  bool anyTransfer = false;
  for (int32_t k = 0; k < orders.GetCount(); ++k) {
    const CVexoOrderField &order = orders.GetAt(k);
    anyTransfer |= order.OffsetFlag == trader::kTransfer;
    const char offset = EffectiveCloseOffset(order);
    if (!FreezesByKind(offset) || !IsOrderWorking(&order)) continue;
    for (int32_t i = 0; i < positions.GetCount(); ++i) {
      InvestorPosition_Lite &row = positions.GetAt(i);
      // Not capped at the row's volume, which is why FreezeTransfer floors the room at 0.
      if (inScope[i] && OrderClosesRow(order, row) && FitsDateKind(offset, row.DateKind))
        row.FrozenVolume += Remaining(order);
    }
  }
  if (!anyTransfer) return;
  for (int32_t k = 0; k < orders.GetCount(); ++k) {
    const CVexoOrderField &order = orders.GetAt(k);
    if (order.OffsetFlag == trader::kTransfer && IsOrderWorking(&order)) FreezeTransfer(order, positions, inScope);
  }
}

}  // namespace

// Reduces an order's offset to the one that decides which rows it closes. Closing today stays
// separate only for contracts that need it; elsewhere it counts as a plain close, as do forced and
// yesterday's closes.
char EffectiveCloseOffset(const CVexoOrderField &order) {
  switch (order.OffsetFlag) {
    case trader::kCloseToday: {
      // One byte longer than the field and zeroed, so the copy is terminated even if the field is
      // full.
      char contract[sizeof order.ContractID + 1] = {};
      std::memcpy(contract, order.ContractID, sizeof order.ContractID);
      return ContractNeedsCloseToday(contract) ? trader::kCloseToday : trader::kClose;
    }
    case trader::kForceClose:
    case trader::kCloseYesterday: return trader::kClose;
    default: return order.OffsetFlag;
  }
}

// A sell closes a long row and a buy a short one, with equal hedge flag and contract. The offset
// is not looked at; callers test it.
bool OrderClosesRow(const CVexoOrderField &order, const InvestorPosition_Lite &row) {
  const bool side = (order.Direction == trader::kSell && row.Direction == trader::kLong) ||
                    (order.Direction == trader::kBuy && row.Direction == trader::kShort);
  return side && order.HedgeFlag == row.HedgeFlag && SameContract(order.ContractID, row.ContractId, sizeof row.ContractId);
}

void RecalcFrozenVolumes(const EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions) {
  const int32_t n = positions.GetCount();
  bool *all = new bool[static_cast<size_t>(n) + 1];
  std::fill(all, all + n, true);
  Freeze(orders, positions, all);
  delete[] all;
}

// The given order only chooses the rows; its lots count only if it is in the order list, so update
// that list first. False means the offset closes nothing and no row was touched. True says the
// matching rows were recounted, even if there were none.
bool ApplyOrderToPositions(const EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions,
                           const CVexoOrderField &order) {
  const char offset = EffectiveCloseOffset(order);
  if (!FreezesByKind(offset) && offset != trader::kTransfer) return false;
  const int32_t n = positions.GetCount();
  bool *scope = new bool[static_cast<size_t>(n) + 1];
  for (int32_t i = 0; i < n; ++i) scope[i] = OrderClosesRow(order, positions.GetAt(i));
  Freeze(orders, positions, scope);
  delete[] scope;
  return true;
}

// The buffer must hold one byte more than OrderNumber for the terminator. Without a match it is
// left untouched and the result is null.
char *FindOrderNumber(const EArray<CVexoOrderField> &orders, const char *orderRef, char *out) {
  if (!orderRef) return nullptr;
  for (int32_t i = 0; i < orders.GetCount(); ++i) {
    const CVexoOrderField &order = orders.GetAt(i);
    if (!SameContract(order.OrderRef, orderRef, sizeof order.OrderRef)) continue;
    std::memcpy(out, order.OrderNumber, sizeof order.OrderNumber);
    out[sizeof order.OrderNumber] = '\0';
    return out;
  }
  return nullptr;
}

// Looks at the status alone: a kLocalPending order counts whatever its offset, and an empty list
// gives false.
bool HasPendingOpenOrders(const EArray<CVexoOrderField> &orders) {
  for (int32_t i = 0; i < orders.GetCount(); ++i)
    if (orders.GetAt(i).OrderStatus == trader::kLocalPending) return true;
  return false;
}

double CalcProfitAfterTax(int sign, double price, double refPrice, double openPrice, int32_t volume,
                          double multiplier, double taxRate, double factor, double openFactor) {
  // Takes the tax out of a price that includes it: a rate of 13 gives 100 / 113, about 0.885.
  const double f = 100.0 / (taxRate + 100.0);
  // Rounds to two decimals by printing and reading back, so the result agrees with the printed
  // amount.
  auto rounded = [](double leg) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", leg);
    return std::strtod(text, nullptr);
  };
  // Profit per lot in two legs, open to reference and reference to current price, each rounded
  // before the volume is applied. With no tax, multiplier 10, both factors 1 and prices 100, 102
  // and 105, the legs are 20 and 30; two lots with sign 1 make 100. Rounding after the
  // multiplication could give other cents.
  const double leg1 = rounded(f * multiplier * factor * refPrice - f * multiplier * openFactor * openPrice);
  const double leg2 = rounded(f * multiplier * factor * price - f * multiplier * factor * refPrice);
  return (leg1 + leg2) * sign * volume;
}

// Finds the average price of the row's lots that were opened by trades in the list, taking the
// earliest opened as closed first. Both outputs are set to 0 at the start and stay so on every
// early return, so a volume of 0 means no cost is known.
void GetOpenTradeCost(const EArray<Trade_Lite> &trades, const char *contractId, char direction, char hedgeFlag,
                      int mode, const InvestorPosition_Lite &row, int32_t *volume, double *averagePrice) {
  *volume = 0;
  *averagePrice = 0;
  if (IsWxbxgSystem || !contractId || (direction != trader::kLong && direction != trader::kShort)) return;
  const char openSide = direction == trader::kLong ? trader::kBuy : trader::kSell;
  const char closeSide = direction == trader::kLong ? trader::kSell : trader::kBuy;
  const int32_t count = trades.GetCount();
  auto ofPosition = [&](const Trade_Lite &t) {
    return t.HedgeFlag == hedgeFlag && strncasecmp(t.ContractId, contractId, sizeof t.ContractId) == 0;
  };
  auto isOpen = [&](const Trade_Lite &t) {
    return t.OffsetFlag == trader::kOpen && t.Direction == openSide && ofPosition(t);
  };
  int32_t first = 0;
  while (first < count && !isOpen(trades.GetAt(first))) ++first;
  if (first == count) return;

  // The lots to pass over, first in first out.
  int64_t skip = 0;
  // Mode 1 passes over the lots closed today, other modes the opened lots beyond the row's volume.
  // With 3 lots opened at 10 and 5 at 12, a row of 6 in another mode skips 8 - 6 = 2, leaving 1 at
  // 10 and 5 at 12.
  for (int32_t i = 0; i < count; ++i) {
    const Trade_Lite &t = trades.GetAt(i);
    if (mode == 1 && t.OffsetFlag == trader::kCloseToday && t.Direction == closeSide && ofPosition(t)) skip += t.Volume;
    if (mode != 1 && isOpen(t)) skip += t.Volume;
  }
  // A row larger than the opened lots would give a negative count; nothing is skipped then.
  if (mode != 1) skip = std::max<int64_t>(0, skip - row.Volume);

  int32_t start = -1;
  int64_t left = 0;
  for (int32_t i = first; i < count; ++i) {
    const Trade_Lite &t = trades.GetAt(i);
    if (!isOpen(t)) continue;
    // A trade used up exactly is passed over too, so the starting trade has at least one lot left.
    if (t.Volume <= skip) {
      skip -= t.Volume;
      continue;
    }
    start = i;
    left = t.Volume - skip;
    break;
  }
  // Every opening trade was passed over, so no lot opened here remains.
  if (start < 0) return;
  int64_t lots = left;
  double amount = static_cast<double>(left) * trades.GetAt(start).Price;
  for (int32_t i = start + 1; i < count; ++i) {
    const Trade_Lite &t = trades.GetAt(i);
    if (!isOpen(t)) continue;
    lots += t.Volume;
    amount += static_cast<double>(t.Volume) * t.Price;
  }
  if (lots <= 0) return;
  // More lots remain than the row holds, so the newest are taken. With 1 at 10 and 5 at 12 left
  // and a row of 4, the cost is 4 lots at 12.
  if (row.Volume < lots) {
    // A row of no lots has no open cost.
    if (row.Volume <= 0) return;
    lots = row.Volume;
    amount = 0;
    int64_t missing = lots;
    for (int32_t i = count - 1; i >= start && missing > 0; --i) {
      const Trade_Lite &t = trades.GetAt(i);
      if (!isOpen(t)) continue;
      // The starting trade offers only what the skipping left of it; its other lots count as
      // closed.
      const int64_t available = i == start ? left : t.Volume;
      const int64_t take = std::min(missing, available);
      amount += static_cast<double>(take) * t.Price;
      missing -= take;
    }
  }
  *volume = static_cast<int32_t>(std::min<int64_t>(lots, INT32_MAX));
  *averagePrice = amount / static_cast<double>(lots);
}
