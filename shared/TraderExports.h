// The plug-in's exports: plain C names, 32-bit results. The plug-in defines
// them; the host never calls them by name, only through the addresses it
// looks up, and takes their types from here so that both sides agree.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "shared/TradeFields.h"

extern "C" {

// Start-up and information.
int32_t WINAPI GetTraderDllVersion();
void WINAPI GetNameOfTradeSystem(char *buffer);
// Writes the short name (8 bytes with its terminator) when buffer is set;
// the result is the trade-system kind.
int32_t WINAPI GetShortNameOfTradeSystem(char *buffer);
int32_t WINAPI GetServerCount();
void WINAPI GetServerName(int32_t index, char *buffer, int32_t size);
int32_t WINAPI TradeInitialize(HWND window, UINT message, int32_t serverIndex, const char *investor,
                               const char *password, const char *thirdText, const char *iniPath);
void WINAPI TradeFinalize();
void WINAPI TraderDllFree(void *buffer);
void *WINAPI TraderDllAlloc();
int32_t WINAPI IsReady();
int32_t WINAPI GetTradeDate(char *buffer);
// text 32 bytes, investor 16 bytes, reserved 41 bytes; each may be null.
int32_t WINAPI GetInvestor(char *text, char *investor, char *reserved);
int32_t WINAPI ProcessCloseToday(const char *contract);

// Requests: answered by events.
int32_t WINAPI QueryContract();
int32_t WINAPI QueryMaxOrderVolume(const char *contract, const char *exchange, double price, char direction,
                                   char offset, char hedge);
// replyText at least 16 bytes; errorText at least 256, in and out.
int32_t WINAPI OrderInsert(const char *contract, const char *exchange, double price, int32_t volume, char direction,
                           char offset, char hedge, char priceKind, char *replyText, char *errorText);
int32_t WINAPI OrderAction(const CVexoOrderField *order, const char *remark);
int32_t WINAPI QueryTradingAccount(const char *date, int32_t wait);
int32_t WINAPI QueryInvestorPosition(int32_t wait);
int32_t WINAPI QuerySinglePosition(const void *position, char direction, char hedge, int32_t wait);
int32_t WINAPI QueryInvestorPositionDetail();
int32_t WINAPI QueryTrade(const char *fromDate, const char *toDate, int32_t wait);
int32_t WINAPI QueryOrder(int32_t wait);
int32_t WINAPI ChangePassword(int32_t kind, const char *oldPassword, const char *newPassword);

// Fixed answers.
int32_t WINAPI QueryMoneyHistory(const char *fromDate, const char *toDate);
int32_t WINAPI QuerySettlementInfo(const char *date, int32_t kind, int32_t wait);
int32_t WINAPI QueryBrokerNotice();
int32_t WINAPI QueryBank();
int32_t WINAPI SettlementInfoConfirm();
int32_t WINAPI QueryCFMMC();
int32_t WINAPI QuerySingleOrder(int32_t order);
int32_t WINAPI QueryTradeStatistics(const char *fromDate, const char *toDate);
int32_t WINAPI QueryBankAccount(const CVexoTransferBankField *bank);
int32_t WINAPI QueryFutureToBankLimit(const char *bankId, const char *branchId);
int32_t WINAPI QueryBankTransferDetail(const CVexoTransferBankField *bank, const char *account);
int32_t WINAPI QueryBankBalance(const CVexoTransferBankField *bank, const char *account, const char *bankPassword,
                                const char *fundsPassword);
int32_t WINAPI TransferBankToFuture(const CVexoTransferBankField *bank, const char *account, const char *bankPassword,
                                    const char *fundsPassword, double amount);
int32_t WINAPI TransferFutureToBank(const CVexoTransferBankField *bank, const char *account, const char *bankPassword,
                                    const char *fundsPassword, double amount);
void WINAPI SetExchangeTime(int32_t a, int32_t b, int32_t c);
int32_t WINAPI IsCffex(int32_t exchange);
int32_t WINAPI QueryQuote();
int32_t WINAPI QueryMarginRate(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t WINAPI QueryCommissionRate(int32_t a, int32_t b);
int32_t WINAPI QueryTradingParams();
int32_t WINAPI GetMaxSubscribable();

// Names the host binds when another plug-in offers them; the system's own
// plug-in does not.
int32_t WINAPI CheckUserSendHttpReq();
int32_t WINAPI IOfundChangePassword(const char *oldPassword, const char *newPassword);
int32_t WINAPI IOfundPwdValidate(const char *password);
int32_t WINAPI GetExchangeID(int32_t exchangeIndex, char *exchangeId);

}  // extern "C"
