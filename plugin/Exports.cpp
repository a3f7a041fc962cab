// The 45 exports of the trading plug-in. Closed, every request export
// answers "not initialised" and posts nothing; QueryBank and
// QueryBrokerNotice have no window to post to and do nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/WinMessageBox.h"
#include "plugin/InvestorFolder.h"
#include "plugin/Login.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/Requests.h"
#include "plugin/Services.h"
#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"

namespace {

using traxil::State;

constexpr const char *kServerList = "..\\CFG\\Consign.ini";

// Read afresh by each gated export, so a change of the open flag counts from the host's next call.
bool Closed() { return !State().open; }

// Key "Group<n>" of the server list, trimmed; empty when missing.
std::string ServerKey(unsigned n) {
  // Sixteen bytes just fit the longest key: "Group", the ten digits of 4294967295 and the
  // terminator.
  char key[16];
  std::snprintf(key, sizeof key, "Group%u", n);
  char text[256] = {};
  // A missing key takes the default "", and a value beyond 255 characters is cut to fit.
  // Services() is used without a check, so it must be in place before the host asks for servers.
  traxil::Services()->GetPrivateProfileStringA("TALVORA", key, "", text, sizeof text, kServerList);
  // Trimming comes before the caller tests for empty, so a key that holds only blanks ends the
  // list in GetServerCount.
  traxil::TrimText(text);
  return text;
}

}  // namespace

extern "C" {

VEXON_TRADER_EXPORT void VexonLayerAttach(const VexonLayerServices *services) { traxil::Attach(services); }
VEXON_TRADER_EXPORT void VexonLayerDetach() { traxil::Detach(); }

int32_t WINAPI GetTraderDllVersion() { return trader::kInterfaceVersion; }

void WINAPI GetNameOfTradeSystem(char *) {}

int32_t WINAPI GetShortNameOfTradeSystem(char *buffer) {
  // Seven letters and the terminator: the host's buffer needs at least eight bytes.
  if (buffer) std::memcpy(buffer, "TALVORA", 8);
  return 0;
}

int32_t WINAPI GetServerCount() {
  // Counts from Group1 up to the first empty key, so a gap hides what follows: with Group1, Group2
  // and Group4 set the answer is 2.
  int32_t n = 0;
  while (!ServerKey(static_cast<unsigned>(n) + 1).empty()) ++n;
  return n;
}

void WINAPI GetServerName(int32_t index, char *buffer, int32_t size) {
  // A size of 0 has to stop here, because size - 1 below would wrap to a huge length.
  if (!buffer || size <= 0) return;
  // The host counts from 0 and the keys from 1, so index 0 reads Group1. A negative index or a
  // missing key gives an empty name.
  const std::string name = index >= 0 ? ServerKey(static_cast<unsigned>(index) + 1) : std::string();
  // Keeps one byte for the terminator: with size 8, a name of ten characters is cut to seven and
  // the zero goes to buffer[7].
  const size_t n = name.size() < static_cast<size_t>(size) ? name.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
}

int32_t WINAPI TradeInitialize(HWND window, UINT message, int32_t serverIndex, const char *investor,
                               const char *password, const char *thirdText, const char *iniPath) {
  return traxil::Initialize(window, message, serverIndex, investor, password, thirdText, iniPath);
}

void WINAPI TradeFinalize() { traxil::Finalize(); }

// Blocks from TakeBlock reach the host as an event's LPARAM, as in OnQueryMoney, so the host must
// return them through this call and not to its own heap.
void WINAPI TraderDllFree(void *buffer) { traxil::GiveBack(buffer); }
void *WINAPI TraderDllAlloc() { return traxil::TakeBlock(); }

int32_t WINAPI IsReady() { return traxil::IsReady(); }

int32_t WINAPI GetTradeDate(char *buffer) {
  // Copies the whole field and does not stop at a terminator, so the buffer must hold sizeof
  // State().tradeDate bytes however short the date is.
  if (buffer) std::memcpy(buffer, State().tradeDate, sizeof State().tradeDate);
  return 0;
}

int32_t WINAPI GetInvestor(char *text, char *investor, char *) {
  // The first text comes back empty and the last buffer stays untouched; only the investor is
  // filled in, at the full size of its field.
  if (text) text[0] = '\0';
  if (investor) std::memcpy(investor, State().investor, sizeof State().investor);
  return 0;
}

int32_t WINAPI ProcessCloseToday(const char *) { return State().closeToday; }

// The requests that go to the broker's component: only a login makes the
// plug-in open, so closed they answer at once.
int32_t WINAPI QueryContract() { return Closed() ? trader::kNotInitialised : traxil::QueryContract(); }
int32_t WINAPI QueryMaxOrderVolume(const char *contract, const char *, double, char direction, char, char) {
  // Only contract and direction go on; the price and the other arguments have no influence on the
  // answer.
  return Closed() ? trader::kNotInitialised : traxil::QueryMaxOrderVolume(contract, direction);
}
int32_t WINAPI OrderInsert(const char *contract, const char *, double price, int32_t volume, char direction,
                           char offset, char, char, char *replyText, char *errorText) {
  // Closed, the call returns before replyText and errorText are used, so both keep what the host
  // had in them.
  if (Closed()) return trader::kNotInitialised;
  return traxil::OrderInsert(contract, price, volume, direction, offset, replyText, errorText);
}
int32_t WINAPI OrderAction(const CVexoOrderField *order, const char *) {
  return Closed() ? trader::kNotInitialised : traxil::OrderAction(order);
}
int32_t WINAPI QueryTradingAccount(const char *date, int32_t wait) {
  return Closed() ? trader::kNotInitialised : traxil::QueryTradingAccount(date, wait);
}
int32_t WINAPI QueryInvestorPosition(int32_t wait) {
  return Closed() ? trader::kNotInitialised : traxil::QueryInvestorPosition(wait);
}
int32_t WINAPI QuerySinglePosition(const void *, char, char, int32_t wait) {
  return Closed() ? trader::kNotInitialised : traxil::QuerySinglePosition(wait);
}
int32_t WINAPI QueryInvestorPositionDetail() {
  return Closed() ? trader::kNotInitialised : traxil::QueryInvestorPositionDetail();
}
int32_t WINAPI QueryTrade(const char *fromDate, const char *, int32_t wait) {
  return Closed() ? trader::kNotInitialised : traxil::QueryTrade(fromDate, wait);
}
int32_t WINAPI QueryOrder(int32_t wait) { return Closed() ? trader::kNotInitialised : traxil::QueryOrder(wait); }
int32_t WINAPI ChangePassword(int32_t kind, const char *oldPassword, const char *newPassword) {
  return Closed() ? trader::kNotInitialised : traxil::ChangePassword(kind, oldPassword, newPassword);
}

int32_t WINAPI QueryMoneyHistory(const char *, const char *) {
  if (Closed()) return trader::kNotInitialised;
  // The return value only says that the request was taken. The outcome is this failure event,
  // whose text sends the user to the bank transfer page for deposit and withdrawal records.
  traxil::PostFailure(TEV_FUNDS, "请在“银期转帐”中查询出入金记录。");
  return trader::kDone;
}

int32_t WINAPI QuerySettlementInfo(const char *, int32_t, int32_t) {
  if (Closed()) return trader::kNotInitialised;
  traxil::PostFailure(TEV_SETTLEMENT, "暂不支持此功能。");
  return trader::kDone;
}

int32_t WINAPI QueryBrokerNotice() {
  // The event carries no block: its LPARAM is 0 and the host has nothing to give back.
  if (!Closed()) traxil::PostEvent(TEV_BROKER_NOTICE, 0);
  return trader::kDone;
}

int32_t WINAPI QueryBank() {
  if (!Closed()) traxil::PostEvent(TEV_BANK, 0);
  return trader::kDone;
}

// From here to QueryTradingParams the exports ignore their arguments and the open flag: those with
// a result answer 0 at once, and no event follows.
int32_t WINAPI SettlementInfoConfirm() { return 0; }
int32_t WINAPI QueryCFMMC() { return 0; }
int32_t WINAPI QuerySingleOrder(int32_t) { return 0; }
int32_t WINAPI QueryTradeStatistics(const char *, const char *) { return 0; }
int32_t WINAPI QueryBankAccount(const CVexoTransferBankField *) { return 0; }
int32_t WINAPI QueryFutureToBankLimit(const char *, const char *) { return 0; }
int32_t WINAPI QueryBankTransferDetail(const CVexoTransferBankField *, const char *) { return 0; }
int32_t WINAPI QueryBankBalance(const CVexoTransferBankField *, const char *, const char *, const char *) { return 0; }
int32_t WINAPI TransferBankToFuture(const CVexoTransferBankField *, const char *, const char *, const char *, double) {
  return 0;
}
int32_t WINAPI TransferFutureToBank(const CVexoTransferBankField *, const char *, const char *, const char *, double) {
  return 0;
}
void WINAPI SetExchangeTime(int32_t, int32_t, int32_t) {}
int32_t WINAPI IsCffex(int32_t) { return 0; }
int32_t WINAPI QueryQuote() { return 0; }
int32_t WINAPI QueryMarginRate(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t WINAPI QueryCommissionRate(int32_t, int32_t) { return 0; }
int32_t WINAPI QueryTradingParams() { return 0; }
int32_t WINAPI GetMaxSubscribable() { return 64; }

}  // extern "C"
