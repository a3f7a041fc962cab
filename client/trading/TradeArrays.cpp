/*
 * Builds and updates the entries of the order and position arrays and recognises repeated fills.
 * AddOrder and MergeOrderReturn share CopyOrderFields, so a new order and a later return follow
 * one rule; the merge first decides whether the return may be applied at all. Positions are copied
 * without such conditions.
 */
#include "trading/TradeArrays.h"

#include <strings.h>

#include <cstring>

#include "shared/OrderStates.h"

namespace {

template <size_t N>
void Copy(char (&to)[N], const char (&from)[N]) {
  std::memcpy(to, from, N);
}

// A zero first byte means the field is unset, and the destination then keeps what it had.
template <size_t N>
void CopyWhenSet(char (&to)[N], const char (&from)[N]) {
  if (from[0]) std::memcpy(to, from, N);
}

}  // namespace

void CopyOrderFields(CVexoOrderField *to, const CVexoOrderField &from) {
  Copy(to->OrderRef, from.OrderRef);
  Copy(to->OrderNumber, from.OrderNumber);
  Copy(to->ContractID, from.ContractID);
  to->Direction = from.Direction;
  to->OffsetFlag = from.OffsetFlag;
  to->HedgeFlag = from.HedgeFlag;
  to->Volume = from.Volume;
  to->SubmitStatus = from.SubmitStatus;
  to->OrderStatus = from.OrderStatus;
  to->AuxCount1 = from.AuxCount1;
  to->VolumeTraded = from.VolumeTraded;
  // Price and kind move together or not at all: a return with price 0 and another kind leaves both
  // stored values in place.
  if (from.LimitPrice > 0 || (from.LimitPrice == 0 && from.PriceKind == trader::kMarketPrice)) {
    to->LimitPrice = from.LimitPrice;
    to->PriceKind = from.PriceKind;
  }
  CopyWhenSet(to->ExchangeID, from.ExchangeID);
  CopyWhenSet(to->TradeID, from.TradeID);
  to->TradeVolume = 0;
  CopyWhenSet(to->InsertTime, from.InsertTime);
  CopyWhenSet(to->CancelTime, from.CancelTime);
  to->AuxCount2 = from.AuxCount2;
  Copy(to->AuxCode, from.AuxCode);
  Copy(to->AuxText, from.AuxText);
  CopyWhenSet(to->Remark, from.Remark);
  if (from.AuxTag[0]) std::memcpy(to->AuxTag, from.AuxTag, 9);
}

int32_t AddOrder(EArray<CVexoOrderField> &orders, const CVexoOrderField &order) {
  CVexoOrderField slot;
  // The copy rule skips unset fields, so without this clearing they would hold whatever was on the
  // stack.
  std::memset(&slot, 0, sizeof slot);
  CopyOrderFields(&slot, order);
  return orders.Add(slot);
}

bool MergeOrderReturn(CVexoOrderField *stored, const CVexoOrderField &incoming) {
  const bool storedTerminal = trader::FindOrderState(*stored).terminal;
  // One terminal state may still replace another, provided the volume check below passes.
  if (storedTerminal && !trader::FindOrderState(incoming).terminal) return false;
  // With 5 traded, a return showing 3 is dropped, while one showing 5 again passes and can still
  // change the status.
  if (incoming.VolumeTraded < stored->VolumeTraded) return false;
  CopyOrderFields(stored, incoming);
  return true;
}

bool IsRepeatedFill(const EArray<Trade_Lite> &trades, const Trade_Lite &trade) {
  const size_t refWidth = sizeof trade.OrderRef, idWidth = sizeof trade.TradeId;
  // A fill lacking either identifier cannot be matched, so it counts as new.
  if (!trade.OrderRef[0] || !trade.TradeId[0]) return false;
  for (int32_t i = 0; i < trades.GetCount(); ++i) {
    const Trade_Lite &t = trades.GetAt(i);
    if (strncasecmp(t.OrderRef, trade.OrderRef, refWidth) == 0 && strncasecmp(t.TradeId, trade.TradeId, idWidth) == 0)
      return true;
  }
  return false;
}

void CopyPositionFields(InvestorPosition_Lite *to, const InvestorPosition_Lite &from) {
  Copy(to->ContractId, from.ContractId);
  to->Direction = from.Direction;
  to->HedgeFlag = from.HedgeFlag;
  to->DateKind = from.DateKind;
  to->reserved1 = from.reserved1;
  to->Volume = from.Volume;
  to->FrozenVolume = from.FrozenVolume;
  to->PassVolume = from.PassVolume;
  to->OpenAvgPrice = from.OpenAvgPrice;
  to->HoldAvgPrice = from.HoldAvgPrice;
  to->OlderOpenAvgPrice = from.OlderOpenAvgPrice;
  to->OlderHoldAvgPrice = from.OlderHoldAvgPrice;
  to->Stops = from.Stops;
  to->Key = from.Key;
  to->Margin = from.Margin;
  to->UpdatedMark = from.UpdatedMark;
  Copy(to->ExtraText, from.ExtraText);
  std::memcpy(to->ExtraText2, from.ExtraText2, 32);
  to->RefFactor = from.RefFactor;
  to->TodayVolume = from.TodayVolume;
  to->TodayPrice = from.TodayPrice;
}

// Starts from a zeroed slot and returns what EArray::Add returns, as AddOrder does.
int32_t AddPosition(EArray<InvestorPosition_Lite> &positions, const InvestorPosition_Lite &position) {
  InvestorPosition_Lite slot{};
  CopyPositionFields(&slot, position);
  return positions.Add(slot);
}
