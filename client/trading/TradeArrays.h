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

// The position copy: every field the position list keeps, one by one.
void CopyPositionFields(InvestorPosition_Lite *to, const InvestorPosition_Lite &from);
int32_t AddPosition(EArray<InvestorPosition_Lite> &positions, const InvestorPosition_Lite &position);
