// The table of the trading plug-in's exports, filled by name when the seat's
// plug-in is bound (TraderBinding.h); a null slot means no plug-in is bound
// or it lacks that optional export. Callers test an optional slot before
// they call it. The slots' types are the exports' own (shared/).
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "shared/TraderExports.h"

#define VEXON_TRADER_SLOT(name) decltype(&::name) name = nullptr

// 40 slots in this order; the binder fills them by index.
struct TraderApiTable {
  VEXON_TRADER_SLOT(CheckUserSendHttpReq);  // 0, looked up only
  VEXON_TRADER_SLOT(GetTraderDllVersion);   // set: a plug-in is bound
  VEXON_TRADER_SLOT(GetNameOfTradeSystem);
  VEXON_TRADER_SLOT(GetShortNameOfTradeSystem);
  VEXON_TRADER_SLOT(GetServerCount);
  VEXON_TRADER_SLOT(GetServerName);  // 5, or "GetTradeServerName"
  // The trade login (main window, event message, server index, account,
  // password, third text, "Consign.ini" path); set tells the main window a
  // plug-in is bound. "Initialize" when the first name is missing.
  VEXON_TRADER_SLOT(TradeInitialize);
  VEXON_TRADER_SLOT(TradeFinalize);  // 7, or "Finalize"
  VEXON_TRADER_SLOT(TraderDllFree);
  VEXON_TRADER_SLOT(GetTradeDate);
  // (null, 16-byte investor id, null): the logged-in investor's id as text,
  // empty when nobody is logged in.
  VEXON_TRADER_SLOT(GetInvestor);  // 10
  VEXON_TRADER_SLOT(QueryMoneyHistory);
  VEXON_TRADER_SLOT(QuerySettlementInfo);
  VEXON_TRADER_SLOT(SettlementInfoConfirm);
  VEXON_TRADER_SLOT(QueryContract);
  VEXON_TRADER_SLOT(QueryMaxOrderVolume);  // 15
  VEXON_TRADER_SLOT(OrderInsert);
  VEXON_TRADER_SLOT(OrderAction);
  VEXON_TRADER_SLOT(QueryTradeStatistics);
  VEXON_TRADER_SLOT(QueryTradingAccount);
  VEXON_TRADER_SLOT(QueryInvestorPosition);  // 20
  VEXON_TRADER_SLOT(QuerySinglePosition);
  VEXON_TRADER_SLOT(QueryTrade);
  VEXON_TRADER_SLOT(QueryOrder);
  VEXON_TRADER_SLOT(QuerySingleOrder);
  VEXON_TRADER_SLOT(ChangePassword);  // 25
  VEXON_TRADER_SLOT(IOfundChangePassword);
  VEXON_TRADER_SLOT(IOfundPwdValidate);
  // (exchange id): non-zero when the exchange closes today's positions by
  // an offset of their own.
  VEXON_TRADER_SLOT(ProcessCloseToday);
  VEXON_TRADER_SLOT(QueryInvestorPositionDetail);
  VEXON_TRADER_SLOT(QueryBrokerNotice);  // 30
  VEXON_TRADER_SLOT(GetExchangeID);
  VEXON_TRADER_SLOT(QueryBank);
  VEXON_TRADER_SLOT(QueryBankAccount);
  VEXON_TRADER_SLOT(QueryBankBalance);
  VEXON_TRADER_SLOT(QueryBankTransferDetail);  // 35
  VEXON_TRADER_SLOT(QueryFutureToBankLimit);
  VEXON_TRADER_SLOT(TransferBankToFuture);
  VEXON_TRADER_SLOT(TransferFutureToBank);
  VEXON_TRADER_SLOT(QueryCFMMC);  // 39; its button shows only when set
};
#undef VEXON_TRADER_SLOT
constexpr int kTraderSlotCount = 40;
static_assert(sizeof(TraderApiTable) == kTraderSlotCount * sizeof(void (*)()));

extern TraderApiTable TraderApi;

// The trade system's flags, set by the trading panel's set-up from the
// plug-in's short name ("FORLINK", "WXBXG") and its offset list (a
// close-yesterday word); they change words, record forms and sorts.
extern uint8_t IsForlinkSystem;
extern uint8_t IsWxbxgSystem;
extern uint8_t CloseYesterdayWords;
