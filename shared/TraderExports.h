// The plug-in's exports: plain C names, 32-bit results. The plug-in defines
// them; the host never calls them by name, only through the addresses it
// looks up, and takes their types from here so that both sides agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/win/WinTypes.h"
#include "shared/TradeFields.h"

// The plug-in is built with hidden symbols: these names alone are visible.
#define VEXON_TRADER_EXPORT __attribute__((visibility("default")))

extern "C" {

// Start-up and information.
VEXON_TRADER_EXPORT int32_t WINAPI GetTraderDllVersion();
VEXON_TRADER_EXPORT void WINAPI GetNameOfTradeSystem(char *buffer);
// Writes the short name (8 bytes with its terminator) when buffer is set;
// the result is the trade-system kind.
VEXON_TRADER_EXPORT int32_t WINAPI GetShortNameOfTradeSystem(char *buffer);
VEXON_TRADER_EXPORT int32_t WINAPI GetServerCount();
VEXON_TRADER_EXPORT void WINAPI GetServerName(int32_t index, char *buffer, int32_t size);
VEXON_TRADER_EXPORT int32_t WINAPI TradeInitialize(HWND window, UINT message, int32_t serverIndex, const char *investor,
                               const char *password, const char *thirdText, const char *iniPath);
VEXON_TRADER_EXPORT void WINAPI TradeFinalize();
VEXON_TRADER_EXPORT void WINAPI TraderDllFree(void *buffer);
VEXON_TRADER_EXPORT void *WINAPI TraderDllAlloc();
VEXON_TRADER_EXPORT int32_t WINAPI IsReady();
VEXON_TRADER_EXPORT int32_t WINAPI GetTradeDate(char *buffer);
// text 32 bytes, investor 16 bytes, reserved 41 bytes; each may be null.
VEXON_TRADER_EXPORT int32_t WINAPI GetInvestor(char *text, char *investor, char *reserved);
VEXON_TRADER_EXPORT int32_t WINAPI ProcessCloseToday(const char *contract);

// Requests: answered by events.
VEXON_TRADER_EXPORT int32_t WINAPI QueryContract();
VEXON_TRADER_EXPORT int32_t WINAPI QueryMaxOrderVolume(const char *contract, const char *exchange, double price, char direction,
                                   char offset, char hedge);
// replyText at least 16 bytes; errorText at least 256, in and out.
VEXON_TRADER_EXPORT int32_t WINAPI OrderInsert(const char *contract, const char *exchange, double price, int32_t volume, char direction,
                           char offset, char hedge, char priceKind, char *replyText, char *errorText);
VEXON_TRADER_EXPORT int32_t WINAPI OrderAction(const CVexoOrderField *order, const char *remark);
VEXON_TRADER_EXPORT int32_t WINAPI QueryTradingAccount(const char *date, int32_t wait);
VEXON_TRADER_EXPORT int32_t WINAPI QueryInvestorPosition(int32_t wait);
VEXON_TRADER_EXPORT int32_t WINAPI QuerySinglePosition(const void *position, char direction, char hedge, int32_t wait);
VEXON_TRADER_EXPORT int32_t WINAPI QueryInvestorPositionDetail();
VEXON_TRADER_EXPORT int32_t WINAPI QueryTrade(const char *fromDate, const char *toDate, int32_t wait);
VEXON_TRADER_EXPORT int32_t WINAPI QueryOrder(int32_t wait);
VEXON_TRADER_EXPORT int32_t WINAPI ChangePassword(int32_t kind, const char *oldPassword, const char *newPassword);

// Fixed answers.
VEXON_TRADER_EXPORT int32_t WINAPI QueryMoneyHistory(const char *fromDate, const char *toDate);
VEXON_TRADER_EXPORT int32_t WINAPI QuerySettlementInfo(const char *date, int32_t kind, int32_t wait);
VEXON_TRADER_EXPORT int32_t WINAPI QueryBrokerNotice();
VEXON_TRADER_EXPORT int32_t WINAPI QueryBank();
VEXON_TRADER_EXPORT int32_t WINAPI SettlementInfoConfirm();
VEXON_TRADER_EXPORT int32_t WINAPI QueryCFMMC();
VEXON_TRADER_EXPORT int32_t WINAPI QuerySingleOrder(int32_t order);
VEXON_TRADER_EXPORT int32_t WINAPI QueryTradeStatistics(const char *fromDate, const char *toDate);
VEXON_TRADER_EXPORT int32_t WINAPI QueryBankAccount(const CVexoTransferBankField *bank);
VEXON_TRADER_EXPORT int32_t WINAPI QueryFutureToBankLimit(const char *bankId, const char *branchId);
VEXON_TRADER_EXPORT int32_t WINAPI QueryBankTransferDetail(const CVexoTransferBankField *bank, const char *account);
VEXON_TRADER_EXPORT int32_t WINAPI QueryBankBalance(const CVexoTransferBankField *bank, const char *account, const char *bankPassword,
                                const char *fundsPassword);
VEXON_TRADER_EXPORT int32_t WINAPI TransferBankToFuture(const CVexoTransferBankField *bank, const char *account, const char *bankPassword,
                                    const char *fundsPassword, double amount);
VEXON_TRADER_EXPORT int32_t WINAPI TransferFutureToBank(const CVexoTransferBankField *bank, const char *account, const char *bankPassword,
                                    const char *fundsPassword, double amount);
VEXON_TRADER_EXPORT void WINAPI SetExchangeTime(int32_t a, int32_t b, int32_t c);
VEXON_TRADER_EXPORT int32_t WINAPI IsCffex(int32_t exchange);
VEXON_TRADER_EXPORT int32_t WINAPI QueryQuote();
VEXON_TRADER_EXPORT int32_t WINAPI QueryMarginRate(int32_t a, int32_t b, int32_t c, int32_t d);
VEXON_TRADER_EXPORT int32_t WINAPI QueryCommissionRate(int32_t a, int32_t b);
VEXON_TRADER_EXPORT int32_t WINAPI QueryTradingParams();
VEXON_TRADER_EXPORT int32_t WINAPI GetMaxSubscribable();

// Names the host binds when another plug-in offers them; the system's own
// plug-in does not.
VEXON_TRADER_EXPORT int32_t WINAPI CheckUserSendHttpReq();
VEXON_TRADER_EXPORT int32_t WINAPI IOfundChangePassword(const char *oldPassword, const char *newPassword);
VEXON_TRADER_EXPORT int32_t WINAPI IOfundPwdValidate(const char *password);
VEXON_TRADER_EXPORT int32_t WINAPI GetExchangeID(int32_t exchangeIndex, char *exchangeId);

}  // extern "C"

// The argument bytes of each export as the interface counts them: a slot of
// 4 for a pointer, an int or a char, 8 for a double. The plug-in and the
// host both compile these checks.
namespace trader {
template <typename T>
constexpr size_t kArgSlot = std::is_same_v<T, double> ? 8 : 4;
template <typename F>
struct ArgBytesOf;
template <typename R, typename... A>
struct ArgBytesOf<R (*)(A...)> {
  static constexpr size_t value = (size_t{0} + ... + kArgSlot<A>);
};
template <auto F>
constexpr size_t kArgBytes = ArgBytesOf<decltype(F)>::value;
}  // namespace trader

#define VEXON_ARG_BYTES(name, bytes) static_assert(trader::kArgBytes<&::name> == (bytes), #name)
VEXON_ARG_BYTES(GetTraderDllVersion, 0);
VEXON_ARG_BYTES(GetNameOfTradeSystem, 4);
VEXON_ARG_BYTES(GetShortNameOfTradeSystem, 4);
VEXON_ARG_BYTES(GetServerCount, 0);
VEXON_ARG_BYTES(GetServerName, 12);
VEXON_ARG_BYTES(TradeInitialize, 28);
VEXON_ARG_BYTES(TradeFinalize, 0);
VEXON_ARG_BYTES(TraderDllFree, 4);
VEXON_ARG_BYTES(TraderDllAlloc, 0);
VEXON_ARG_BYTES(IsReady, 0);
VEXON_ARG_BYTES(GetTradeDate, 4);
VEXON_ARG_BYTES(GetInvestor, 12);
VEXON_ARG_BYTES(ProcessCloseToday, 4);
VEXON_ARG_BYTES(QueryContract, 0);
VEXON_ARG_BYTES(QueryMaxOrderVolume, 28);
VEXON_ARG_BYTES(OrderInsert, 44);
VEXON_ARG_BYTES(OrderAction, 8);
VEXON_ARG_BYTES(QueryTradingAccount, 8);
VEXON_ARG_BYTES(QueryInvestorPosition, 4);
VEXON_ARG_BYTES(QuerySinglePosition, 16);
VEXON_ARG_BYTES(QueryInvestorPositionDetail, 0);
VEXON_ARG_BYTES(QueryTrade, 12);
VEXON_ARG_BYTES(QueryOrder, 4);
VEXON_ARG_BYTES(ChangePassword, 12);
VEXON_ARG_BYTES(QueryMoneyHistory, 8);
VEXON_ARG_BYTES(QuerySettlementInfo, 12);
VEXON_ARG_BYTES(QueryBrokerNotice, 0);
VEXON_ARG_BYTES(QueryBank, 0);
VEXON_ARG_BYTES(SettlementInfoConfirm, 0);
VEXON_ARG_BYTES(QueryCFMMC, 0);
VEXON_ARG_BYTES(QuerySingleOrder, 4);
VEXON_ARG_BYTES(QueryTradeStatistics, 8);
VEXON_ARG_BYTES(QueryBankAccount, 4);
VEXON_ARG_BYTES(QueryFutureToBankLimit, 8);
VEXON_ARG_BYTES(QueryBankTransferDetail, 8);
VEXON_ARG_BYTES(QueryBankBalance, 16);
VEXON_ARG_BYTES(TransferBankToFuture, 24);
VEXON_ARG_BYTES(TransferFutureToBank, 24);
VEXON_ARG_BYTES(SetExchangeTime, 12);
VEXON_ARG_BYTES(IsCffex, 4);
VEXON_ARG_BYTES(QueryQuote, 0);
VEXON_ARG_BYTES(QueryMarginRate, 16);
VEXON_ARG_BYTES(QueryCommissionRate, 8);
VEXON_ARG_BYTES(QueryTradingParams, 0);
VEXON_ARG_BYTES(GetMaxSubscribable, 0);
#undef VEXON_ARG_BYTES
