// The process-wide trading lists: the plug-in's contracts and the contract
// table built from them with its varieties, the order and option shortcuts,
// today's orders and trades, the positions and the condition orders. The
// trading session fills them; the main window re-resolves their instrument
// keys when a market's name table comes again. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/EArray.h"
#include "trading/TradeRecords.h"

#pragma pack(push, 1)

// The same record is written as it stands to the investor's temporary
// contract file: its layout is fixed and its padding is zero.
struct CContractInfo {
  char ContractId[32];  // byte 31 always 0
  char ExchangeId[8];   // byte 7 always 0
  double VolumeMultiple;
  int32_t DefaultVolume;
  int32_t DefaultCloseVolume;
  int32_t DefaultHedge;
  uint8_t padding1[4];
  double PriceTick;
  // The automatic stops placed after a buy and after a sell opening is
  // traded, in ticks from the trade price (0: off); a trailing stop is 0
  // while its side's stop-loss is.
  uint32_t BuyStopLoss;
  uint32_t SellStopLoss;
  uint32_t BuyTakeProfit;
  uint32_t SellTakeProfit;
  uint32_t BuyTrailingStop;
  uint32_t SellTrailingStop;
  uint32_t Key;  // the instrument key (STKPTR) as its four bytes
  uint8_t padding2[4];
};
static_assert(sizeof(CContractInfo) == 104);
static_assert(offsetof(CContractInfo, ExchangeId) == 32);
static_assert(offsetof(CContractInfo, VolumeMultiple) == 40);
static_assert(offsetof(CContractInfo, DefaultVolume) == 48);
static_assert(offsetof(CContractInfo, DefaultCloseVolume) == 52);
static_assert(offsetof(CContractInfo, DefaultHedge) == 56);
static_assert(offsetof(CContractInfo, PriceTick) == 64);
static_assert(offsetof(CContractInfo, BuyStopLoss) == 72);
static_assert(offsetof(CContractInfo, SellStopLoss) == 76);
static_assert(offsetof(CContractInfo, BuyTakeProfit) == 80);
static_assert(offsetof(CContractInfo, SellTakeProfit) == 84);
static_assert(offsetof(CContractInfo, BuyTrailingStop) == 88);
static_assert(offsetof(CContractInfo, SellTrailingStop) == 92);
static_assert(offsetof(CContractInfo, Key) == 96);

// One variety of the table: its name and the indices of its first and last
// contract (the table is sorted, so a variety's contracts are together).
struct ContractNameList {
  char Name[32];
  int32_t First;
  int32_t Last;
};
static_assert(sizeof(ContractNameList) == 40);

#pragma pack(pop)



// The contract table (a block of the fenced heap, null when empty) and its
// count.
extern CContractInfo *ContractTable;
extern int32_t ContractCount;

extern EArray<CVexoInstrumentField> InstrumentFields;
extern EArray<ContractNameList> ContractNames;
extern EArray<ShortContractName> OrderShortcuts;
extern EArray<OptionShortcut> OptionShortcuts;
extern EArray<InvestorPosition_Lite> PositionList;
// Today's orders (the order-return merge keeps them, sorted by reference)
// and today's trades, in the order of their fills.
extern EArray<CVexoOrderField> OrderList;
extern EArray<Trade_Lite> TradeList;
extern EArray<ConditionOrder> ConditionOrders;
