// How the trading arrays take a record: the order and position arrays copy
// field by field by the rules here (the order rule also merges an order
// return into the order already listed); the trade, bank and transfer
// arrays copy whole records with EArray::Add.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "shared/TradeFields.h"
#include "trading/TradeRecords.h"

// The order copy rule onto `to`: the identity, flags, volumes and statuses
// always; the price with its kind only when the price is above 0 or is 0
// with kind '1'; the exchange id, trade id, times, remark and tag only when
// set; the trade volume 0.
void CopyOrderFields(CVexoOrderField *to, const CVexoOrderField &from);
// A cleared slot with the rule applied; the index, or -1 when the array
// cannot grow (and is unchanged).
int32_t AddOrder(EArray<CVexoOrderField> &orders, const CVexoOrderField &order);

// An order return onto the order already listed, through the order-state
// table: a return that would move a terminal order back to another state,
// or lower its traded volume, leaves the stored order as it is (false);
// any other return is copied by the order rule (true). Returns arrive out
// of order, so the traded volume never falls.
bool MergeOrderReturn(CVexoOrderField *stored, const CVexoOrderField &incoming);

// A fill already in today's trades: its order reference and trade id are
// both set and a trade of the list has both (without regard to case). The
// component may deliver a fill twice.
bool IsRepeatedFill(const EArray<Trade_Lite> &trades, const Trade_Lite &trade);

// The position copy: every field the position list keeps, one by one.
void CopyPositionFields(InvestorPosition_Lite *to, const InvestorPosition_Lite &from);
int32_t AddPosition(EArray<InvestorPosition_Lite> &positions, const InvestorPosition_Lite &position);
