/*
 * Turns the short order and trade records into the full ones, so that later code can work with a
 * single layout. Both functions clear the target first, then copy single characters and numbers as
 * they are and pass texts through CopyText, which bounds and terminates them. Source and target
 * must not overlap, because the clearing comes first.
 */
#include "shared/Widening.h"

#include <cstring>

namespace {

// A text of the short field into the wider one, cut so that it ends with
// its terminator inside both.
template <size_t From, size_t To>
void CopyText(char (&to)[To], const char (&from)[From]) {
  static_assert(From <= To);
  // A 13-byte reference going into 32 bytes may keep all 13 characters; a 9-byte time going into 9
  // bytes keeps 8, giving up its last for the terminator.
  const size_t n = strnlen(from, From < To ? From : To - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

void WidenOrder(const CVexoOrderShortField &s, CVexoOrderField *f) {
  std::memset(f, 0, sizeof *f);
  CopyText(f->ExchangeID, s.ExchangeID);
  CopyText(f->ContractID, s.ContractID);
  CopyText(f->AuxCode, s.AuxCode);
  CopyText(f->AuxText, s.AuxText);
  CopyText(f->Remark, s.Remark);
  CopyText(f->OrderRef, s.OrderRef);
  f->Direction = s.Direction;
  f->OffsetFlag = s.OffsetFlag;
  f->HedgeFlag = s.HedgeFlag;
  CopyText(f->OrderNumber, s.OrderNumber);
  f->SubmitStatus = s.SubmitStatus;
  f->OrderStatus = s.OrderStatus;
  f->PriceKind = s.PriceKind;
  // LimitPrice to AuxCount2: the same 28 bytes in both forms.
  static_assert(offsetof(CVexoOrderShortField, AuxCount2) + 4 - offsetof(CVexoOrderShortField, LimitPrice) == 28);
  std::memcpy(&f->LimitPrice, &s.LimitPrice, 28);
  CopyText(f->InsertTime, s.InsertTime);
  CopyText(f->CancelTime, s.CancelTime);
  CopyText(f->TradeID, s.TradeID);
  CopyText(f->AuxTag, s.AuxTag);
}

void WidenTrade(const CVexoTradeShortField &s, bool gnnt, CVexoTradeField *f) {
  std::memset(f, 0, sizeof *f);
  CopyText(f->ContractID, s.ContractID);
  CopyText(f->OrderRef, s.OrderRef);
  CopyText(f->TradeID, s.TradeID);
  f->Direction = s.Direction;
  CopyText(f->OrderNumber, s.OrderNumber);
  f->OffsetFlag = s.OffsetFlag;
  f->HedgeFlag = s.HedgeFlag;
  f->TradePrice = s.TradePrice;
  f->Volume = s.Volume;
  CopyText(f->TradeTime, s.TradeTime);
  if (gnnt) {
    // Reads 16 bytes past the short record, so s must be the start of a full 136-byte block
    // whenever gnnt is set.
    const auto &g = reinterpret_cast<const CVexoTradeShortGnntField &>(s);
    f->CloseProfit = g.CloseProfit;
    f->TradeFee = g.TradeFee;
  }
}
