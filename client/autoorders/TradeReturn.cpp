/*
 * Applies one fill to PositionList and keeps the row's averages, stop list, stop file and open
 * dialog in step with it. ApplyFill looks for a row that the fill opens or closes, then enlarges
 * it, shrinks it, removes it or creates a new one; what a close leaves over is fed back into
 * ApplyFill. Row volumes change before the stop lists are trimmed, because trimming measures the
 * settings against the lots held. Rows of one contract, direction and hedge may share a counted
 * stop list, so a row that goes away must release its reference. The host is reached through
 * g_link, whose unset entries are skipped.
 */
#include "autoorders/TradeReturn.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "autoorders/PositionStops.h"
#include "autoorders/TradeLog.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinProfile.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"

namespace {

TradeReturnLink g_link;

// The byte of the login's rights block with the trading modes' bits.
constexpr int kTradingRightsByte = 2;
constexpr uint8_t kStopOrderRight = 0x04;

// The script flag is true when a stop or profit price is set; a trail distance alone does not
// count.
struct ScriptStops {
  bool script = false;
  double stop = 0, trail = 0, profit = 0;
};

// "stop,trail,profit" of the order's reference in "scriptorder.ini".
ScriptStops ReadScriptStops(const Trade_Lite &fill) {
  ScriptStops s;
  const std::string path = InvestorFile("scriptorder.ini");
  char ref[33] = {};
  std::memcpy(ref, fill.OrderRef, sizeof fill.OrderRef);
  if (path.empty() || !ref[0]) return s;
  char value[257] = {};
  GetPrivateProfileStringA("Order", ref, "", value, 256, path.c_str());
  // Both commas are required: "3500,5,3600" gives stop 3500, trail 5 and profit 3600, while a lone
  // "3500" is ignored. An empty field reads as 0, so ",,3600" sets just the profit.
  const char *first = std::strchr(value, ',');
  const char *second = first ? std::strchr(first + 1, ',') : nullptr;
  if (!second) return s;
  s.stop = std::atof(value);
  s.trail = std::atof(first + 1);
  s.profit = std::atof(second + 1);
  s.script = PriceSet(s.stop) || PriceSet(s.profit);
  return s;
}

// A buy opens a '2' row and a sell the other side. Rows of DateKind 1 never take opened lots.
bool Opens(const InvestorPosition_Lite &row, const Trade_Lite &fill) {
  const char side = row.Direction == '2' ? '0' : '1';
  return fill.Direction == side && fill.OffsetFlag == '0' && (row.DateKind == 0 || row.DateKind == 2);
}

// Offset '1' matches DateKind 0 or 1, '3' matches DateKind 2, and '6' matches any row of the side.
// Other offsets close nothing.
bool Closes(const InvestorPosition_Lite &row, const Trade_Lite &fill) {
  const char side = row.Direction == '2' ? '1' : '0';
  if (fill.Direction != side) return false;
  switch (fill.OffsetFlag) {
    case '1': return row.DateKind == 0 || row.DateKind == 1;
    case '3': return row.DateKind == 2;
    case '6': return true;
    default: return false;
  }
}

bool SameContract(const char *a, const char *b) { return strncasecmp(a, b, 31) == 0; }

// Today's opening lots of the row still held: the closes consume the oldest
// opens first; at most `volume` lots. c lots at average price a.
void HeldTodayOpens(const InvestorPosition_Lite &row, bool closeTodayOnly, int32_t volume, int64_t &lots,
                    double &average) {
  // Two passes, closes first and then opens. Opens of 2 at 100 and 3 at 110 with 3 lots closed use
  // up the first open and one lot of the second, leaving 2 lots at 110.
  lots = 0;
  average = 0;
  int32_t count = 0;
  const Trade_Lite *trades = g_link.todayTrades ? g_link.todayTrades(count) : nullptr;
  if (!trades) return;
  const char openSide = row.Direction == '2' ? '0' : '1';
  int64_t closed = 0;
  for (int32_t i = 0; i < count; ++i) {
    const Trade_Lite &t = trades[i];
    if (!SameContract(t.ContractId, row.ContractId) || t.HedgeFlag != row.HedgeFlag) continue;
    // With closeTodayOnly just the '3' closes count against today's opens; otherwise any offset
    // but '0' on the opposite side does.
    if (t.Direction != openSide && t.OffsetFlag != '0' && (!closeTodayOnly || t.OffsetFlag == '3'))
      closed += std::max(0, t.Volume);
  }
  double amount = 0;
  for (int32_t i = 0; i < count; ++i) {
    const Trade_Lite &t = trades[i];
    if (!SameContract(t.ContractId, row.ContractId) || t.HedgeFlag != row.HedgeFlag) continue;
    if (t.Direction != openSide || t.OffsetFlag != '0' || t.Volume <= 0) continue;
    int64_t left = t.Volume;
    const int64_t consumed = std::min(closed, left);
    closed -= consumed;
    left -= consumed;
    lots += left;
    amount += static_cast<double>(left) * t.Price;
  }
  // The newest lots are the ones still held.
  if (lots > volume) {
    // The sum is rebuilt from the latest trade backwards. Opens of 2 at 100 and 3 at 110 for a row
    // of 4 lots give 3 at 110 plus 1 at 100, an average of 107.5.
    amount = 0;
    int64_t want = volume;
    for (int32_t i = count - 1; i >= 0 && want > 0; --i) {
      const Trade_Lite &t = trades[i];
      if (!SameContract(t.ContractId, row.ContractId) || t.HedgeFlag != row.HedgeFlag) continue;
      if (t.Direction != openSide || t.OffsetFlag != '0' || t.Volume <= 0) continue;
      const int64_t take = std::min<int64_t>(want, t.Volume);
      amount += static_cast<double>(take) * t.Price;
      want -= take;
    }
    lots = volume;
  }
  if (lots > 0) average = amount / static_cast<double>(lots);
}

// Called after a partial close, with Volume already reduced and still above zero, which the
// divisions rely on. DateKind 1 rows keep their averages.
void RecomputeAverages(InvestorPosition_Lite &row) {
  if (row.DateKind == 1) return;
  int64_t c = 0;
  double a = 0;
  if (row.DateKind == 0) {
    HeldTodayOpens(row, false, row.Volume, c, a);
    // Lots not covered by today's opens are priced at the older averages: 5 lots with 2 of today
    // at 110 and older ones at 100 give 104.
    const double older = static_cast<double>(row.Volume - c);
    row.OpenAvgPrice = (older * row.OlderOpenAvgPrice + static_cast<double>(c) * a) / row.Volume;
    row.HoldAvgPrice = (older * row.OlderHoldAvgPrice + static_cast<double>(c) * a) / row.Volume;
    return;
  }
  if (GetPrivateProfileIntA("QueryInvestorPosition", "QueryTodayOpen", 0, "..\\cfg\\consign.ini") == 1) return;
  HeldTodayOpens(row, true, row.Volume, c, a);
  // Without remaining opens among today's trades the previous averages stay.
  if (c > 0) row.OpenAvgPrice = row.HoldAvgPrice = a;
}

// Step of attaching: the record given to the dialog, or none.
bool AttachStops(InvestorPosition_Lite &row, const Trade_Lite &fill, const CContractInfo &contract,
                 const ScriptStops &script, StopOrder &attached) {
  const int expiry = Prefs.StopExpiredDefault == 0 ? 0 : 1;
  double stop = 0, trail = 0, profit = 0, reference = 0;
  const bool buy = fill.Direction == '0';
  const uint32_t stopTicks = buy ? contract.BuyStopLoss : contract.SellStopLoss;
  const uint32_t profitTicks = buy ? contract.BuyTakeProfit : contract.SellTakeProfit;
  const uint32_t trailTicks = buy ? contract.BuyTrailingStop : contract.SellTrailingStop;
  const double tick = contract.PriceTick;
  // Script prices win over the contract's automatic ones and do not depend on the stop-order
  // right. The trail is dropped when no stop price is set.
  if (script.script) {
    WriteTradeLog(3009, "0|条件单");
    stop = PriceSet(script.stop) ? script.stop : 0;
    trail = PriceSet(script.stop) && PriceSet(script.trail) ? script.trail : 0;
    profit = PriceSet(script.profit) ? script.profit : 0;
    reference = fill.Price;
  } else if (HasStopOrderRight() && (stopTicks || profitTicks)) {
    // Profit lies on the winning side and the stop on the losing one. With tick 1, 20 profit ticks
    // and 10 stop ticks, a buy at 3500 gets 3520 and 3490, a sell 3480 and 3510.
    if (profitTicks) profit = fill.Price + (buy ? 1 : -1) * static_cast<double>(profitTicks) * tick;
    if (stopTicks) {
      stop = fill.Price - (buy ? 1 : -1) * static_cast<double>(stopTicks) * tick;
      trail = static_cast<double>(trailTicks) * tick;
      reference = fill.Price;
    }
    WriteTradeLog(3009, "0|自动");
  } else {
    return false;
  }
  // An appended record sits at the old count; the minimum below keeps the index in range when the
  // list did not grow. The record is copied out here because the callers sort and trim the list
  // afterwards.
  const size_t before = row.Stops ? row.Stops->records.size() : 0;
  if (!AddPositionStop(row, fill.Volume, stop, trail, profit, reference, expiry)) return false;
  if (row.Stops && !row.Stops->records.empty()) attached = row.Stops->records[std::min(before, row.Stops->records.size() - 1)];
  return true;
}

void RefreshDialog(const InvestorPosition_Lite &row, const StopOrder *attached) {
  if (g_link.refreshDialog) g_link.refreshDialog(row, attached);
}

// Orders by contract without regard to case, then direction, then DateKind. Hedge is not compared,
// so rows differing just in it have no fixed order.
int ComparePositions(const void *a, const void *b) {
  const auto *x = static_cast<const InvestorPosition_Lite *>(a), *y = static_cast<const InvestorPosition_Lite *>(b);
  if (int c = strcasecmp(x->ContractId, y->ContractId)) return c;
  if (x->Direction != y->Direction) return x->Direction < y->Direction ? -1 : 1;
  return x->DateKind == y->DateKind ? 0 : x->DateKind < y->DateKind ? -1 : 1;
}

// The new fill's lots as a row of their own.
void AddRowForFill(const Trade_Lite &fill, const CContractInfo &contract, const ScriptStops &script) {
  InvestorPosition_Lite row{};
  std::memcpy(row.ContractId, fill.ContractId, sizeof row.ContractId - 1);
  row.Direction = fill.Direction == '0' ? '2' : '3';
  row.HedgeFlag = fill.HedgeFlag;
  row.DateKind = TraderApi.ProcessCloseToday && TraderApi.ProcessCloseToday(contract.ExchangeId) ? 2 : 0;
  row.Volume = fill.Volume;
  // The older averages start at the fill price too, so a later recomputation has a price for lots
  // it cannot find among today's trades.
  row.OpenAvgPrice = row.HoldAvgPrice = row.OlderOpenAvgPrice = row.OlderHoldAvgPrice = fill.Price;
  row.UpdatedMark = 1;
  row.Key = contract.Key;
  // An existing list of the same position is joined before the stops are attached, so the new
  // record lands in the shared list and not in a second one.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &other = PositionList.GetAt(i);
    if (other.Key == row.Key && other.Direction == row.Direction && other.HedgeFlag == row.HedgeFlag && other.Stops) {
      row.Stops = other.Stops;
      row.Stops->AddRef();
      break;
    }
  }
  StopOrder attached{};
  const bool added = AttachStops(row, fill, contract, script, attached);
  const int32_t at = PositionList.Add(row);
  if (at < 0) {
    // The row was not stored, so the reference it holds is given back here.
    if (row.Stops && row.Stops->Release()) delete row.Stops;
    return;
  }
  InvestorPosition_Lite &stored = PositionList.GetAt(at);
  if (stored.Stops) {
    // Sorting and trimming wait until the row is in PositionList, since the lots of the listed
    // rows set the limit.
    SortPositionStops(stored);
    TrimPositionStops(stored);
    SavePositionStops(&stored, true);
  }
  RefreshDialog(stored, added ? &attached : nullptr);
  // Sorting moves rows to other slots, so the reference `stored` and the index `at` must not be
  // used after it.
  std::qsort(PositionList.GetItems(), static_cast<size_t>(PositionList.GetCount()), sizeof(InvestorPosition_Lite),
             ComparePositions);
  if (g_link.listChanged) g_link.listChanged();
}

// The row's lots all closed: its share of the list let go, the row removed.
void RemoveClosedRow(int32_t index) {
  // Records are counted before the list is released, because the count decides whether the save
  // also dumps the lists to the log.
  InvestorPosition_Lite &row = PositionList.GetAt(index);
  const bool hadRecords = CountPositionStops(row) > 0;
  // Zeroed before trimming so that the closed lots no longer support any settings.
  row.Volume = 0;
  StopOrderPointer *list = row.Stops;
  const InvestorPosition_Lite *sharer = nullptr;
  if (list && list->refs > 1) {
    TrimPositionStops(row);
    for (int32_t i = 0; i < PositionList.GetCount() && !sharer; ++i)
      if (i != index && PositionList.GetAt(i).Stops == list) sharer = &PositionList.GetAt(i);
  }
  if (list && list->Release()) delete list;
  row.Stops = nullptr;
  RefreshDialog(row, nullptr);
  // A list the other part still holds is what the shared file keeps.
  SavePositionStops(sharer ? sharer : &row, hadRecords);
  // Removal comes last: `row` and `sharer` point into the list and are used up to the save.
  PositionList.Remove(index, 1);
  if (g_link.listChanged) g_link.listChanged();
}

}  // namespace

void SetTradeReturnLink(TradeReturnLink link) { g_link = std::move(link); }
const TradeReturnLink &GetTradeReturnLink() { return g_link; }

bool HasStopOrderRight() { return (UserRightsBlock[kTradingRightsByte] & kStopOrderRight) != 0; }

namespace {

// A fill applied to the rows; `rest` when it is what a close left over
// after closing a whole row.
void ApplyFill(const Trade_Lite &fill, bool rest) {
  // The copy gets a terminating zero even when the fill's field is full.
  char id[33] = {};
  std::memcpy(id, fill.ContractId, sizeof fill.ContractId);
  const CContractInfo *contract = FindContractInfo(id);
  if (!contract || fill.Volume <= 0) return;
  const ScriptStops script = ReadScriptStops(fill);

  int32_t found = -1;
  bool opening = false;
  for (int32_t i = 0; i < PositionList.GetCount() && found < 0; ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    if (!SameContract(row.ContractId, id) || row.HedgeFlag != fill.HedgeFlag) continue;
    if (row.Direction != '2' && row.Direction != '3') continue;
    if (Opens(row, fill)) found = i, opening = true;
    else if (Closes(row, fill)) found = i;
  }
  // The rest of a close whose own rows are gone: the lots are closed at the
  // broker all the same (a close-today reported as a plain close), so they
  // leave another row of the side rather than being lost.
  for (int32_t i = 0; rest && found < 0 && i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    if (SameContract(row.ContractId, id) && row.HedgeFlag == fill.HedgeFlag &&
        row.Direction == (fill.Direction == '1' ? '2' : '3'))
      found = i;
  }
  // An opening fill without a row creates one; an unmatched close changes nothing.
  if (found < 0) {
    if (fill.OffsetFlag == '0') AddRowForFill(fill, *contract, script);
    return;
  }
  InvestorPosition_Lite &row = PositionList.GetAt(found);
  row.UpdatedMark = 1;
  if (opening) {
    const double held = row.Volume, added = fill.Volume;
    if (held + added > 0) {
      // Weighted by lots, using the volume before the fill: 2 at 100 plus 3 at 110 give 106. The
      // older averages stay, as they cover lots from before today's trades.
      row.OpenAvgPrice = (held * row.OpenAvgPrice + added * fill.Price) / (held + added);
      row.HoldAvgPrice = (held * row.HoldAvgPrice + added * fill.Price) / (held + added);
    }
    row.Volume += fill.Volume;
    StopOrder attached{};
    const bool added2 = AttachStops(row, fill, *contract, script, attached);
    if (added2) {
      SortPositionStops(row);
      TrimPositionStops(row);
      SavePositionStops(&row, true);
    }
    RefreshDialog(row, added2 ? &attached : nullptr);
  } else {
    // A close of more lots than the row holds (a close-today-first order
    // that also took older lots, a broker's fill across rows) closes the
    // rest on the next row it matches, rather than losing it.
    const int32_t left = fill.Volume - row.Volume;
    // Closing 5 lots on a row of 3 leaves -2 here, so the row is removed and the remaining 2 lots
    // go through ApplyFill again. A row is removed before each further pass, so the recursion
    // ends.
    row.Volume -= fill.Volume;
    if (row.Volume <= 0) {
      RemoveClosedRow(found);
      if (left > 0) {
        Trade_Lite remaining = fill;
        remaining.Volume = left;
        ApplyFill(remaining, true);
      }
      // `found` no longer names the closed row, and listChanged has already been called, so
      // rowChanged is skipped.
      return;
    }
    RecomputeAverages(row);
    // The stop file is rewritten just when trimming changed a record.
    if (TrimPositionStops(row)) SavePositionStops(&row, true);
    RefreshDialog(row, nullptr);
  }
  if (g_link.rowChanged) g_link.rowChanged(found);
}

}  // namespace

// A fresh fill must match a row by its offset; taking lots from another row of the side is
// reserved for the rest of a close.
void ProcessTradeReturn(const Trade_Lite &fill) { ApplyFill(fill, false); }
