// TestTrader.so: the project's own trading plug-in for tests and demo runs,
// never shipped. It speaks the plug-in interface of shared/ as the system's
// plug-in does (the 45 exports; it lacks CheckUserSendHttpReq, the two
// funds-password exports and GetExchangeID) and answers from its scenario
// (Scenario.h). Built more than once, as the binding's cases need:
// VEXON_TESTTRADER_ALT_NAMES exports "Initialize", "Finalize" and
// "GetTradeServerName" in place of the first names; VEXON_TESTTRADER_FULL
// exports both names and every optional export; VEXON_TESTTRADER_NO_DETAIL
// has the optional exports too but lacks QueryInvestorPositionDetail.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"
#include "tools/testtrader/Answers.h"
#include "tools/testtrader/Journal.h"
#include "tools/testtrader/Pool.h"
#include "tools/testtrader/Scenario.h"

namespace {

using testtrader::Setting;
using testtrader::SettingText;

void Note(const std::string &line) { standin::Journal("TestTrader", line); }

// Filled with at most 15 bytes after zeroing, so it stays terminated; it is all zero outside a
// session.
char investorId[16] = {};
// Set by Login once the pool and the host are ready, cleared by Logout; Closed reads it to refuse
// requests.
bool loggedIn = false;

// A static object, so its constructor runs when the library is loaded and its destructor at
// unload. ReleasePool empties the pool, so a count above zero at unload means that blocks were
// taken and not returned, with no Logout after them.
struct Loaded {
  Loaded() { Note("load"); }
  ~Loaded() {
    if (testtrader::BlocksOut() > 0) Note("pool: blocks out at unload");
  }
} loaded;

// Null counts as length 0, so Login refuses a null password just like an empty one.
size_t Length(const char *text) { return text ? std::strlen(text) : 0; }

// A flag as its character, or "#<number>" when it is not printable.
std::string Flag(char c) {
  // A NUL gives "#0" and a space "#32". The cast below keeps the number positive where char is
  // signed, so 0xFF gives "#255".
  if (c > ' ' && c < 0x7F) return std::string(1, c);
  return "#" + std::to_string(static_cast<unsigned char>(c));
}

// A field's text up to its NUL, within its size.
std::string Text(const char *field, size_t size) {
  // The size bound matters for a fixed field that is full and has no NUL.
  if (!field) return "";
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::string(field, n);
}

// The request exports before a login.
bool Closed(const char *name) {
  // Notes the call before checking, so a refused request is in the journal too. True means that
  // nobody is logged in.
  Note(name);
  return !loggedIn;
}

// Shared by both export names; name only labels the journal line. Nothing is set up until every
// check has passed, so a refused login leaves the pool, the host and the investor as they were.
int32_t Login(HWND window, UINT message, int32_t serverIndex, const char *investor, const char *password,
              const char *thirdText, const char *iniPath, const char *name) {
  Note(std::string(name) + " server=" + std::to_string(serverIndex) + " investor=" + (investor ? investor : "") +
       " password=" + std::to_string(Length(password)) + " third=" + std::to_string(Length(thirdText)) +
       " ini=" + (iniPath ? iniPath : ""));
  if (loggedIn) return trader::kAlreadyOrBadArgument;
  if (!window || !message || Length(password) == 0) return trader::kAlreadyOrBadArgument;
  // A LoginResult other than 0 makes the login fail with that code, and no event is posted.
  const int32_t result = Setting("LoginResult", 0);
  if (result != 0) return result;
  std::memset(investorId, 0, sizeof investorId);
  std::strncpy(investorId, investor ? investor : "", sizeof investorId - 1);
  // PostLoginDone needs the pool for its block and the host for its event, so both come first.
  // loggedIn is set before the event goes out, so a query made in answer to it is not refused.
  testtrader::OpenPool();
  testtrader::SetHost(window, message);
  testtrader::ResetReferences();
  loggedIn = true;
  testtrader::PostLoginDone(investorId);
  return trader::kDone;
}

// The host is cleared first, so no new event is posted while the pool goes. ReleasePool frees
// every block, so the host must not read an event's block after this call.
void Logout(const char *name) {
  Note(name);
  loggedIn = false;
  std::memset(investorId, 0, sizeof investorId);
  testtrader::SetHost(nullptr, 0);
  testtrader::ReleasePool();
}

void ServerName(int32_t index, char *buffer, int32_t size, const char *name) {
  Note(std::string(name) + " " + std::to_string(index));
  if (!buffer || size <= 0) return;
  // The index counts from 0 and the settings from 1: index 0 reads Server1.
  const std::string server = SettingText("TestTrader", ("Server" + std::to_string(index + 1)).c_str(), "");
  std::memset(buffer, 0, static_cast<size_t>(size));
  // The last byte stays zero: a size of 8 takes at most 7 bytes of the name. An unset server
  // leaves the buffer empty.
  std::memcpy(buffer, server.data(), server.size() < static_cast<size_t>(size) ? server.size() : size - 1);
}

}  // namespace

extern "C" {

// The layer hands its services over when it loads the library.
__attribute__((visibility("default"))) void VexonLayerAttach(const VexonLayerServices *services) {
  testtrader::Attach(services);
}

int32_t WINAPI GetTraderDllVersion() {
  Note("GetTraderDllVersion");
  return Setting("Version", trader::kInterfaceVersion);
}

// The caller's buffer is left untouched.
void WINAPI GetNameOfTradeSystem(char *) { Note("GetNameOfTradeSystem"); }

// The buffer must hold 8 bytes, up to 7 of the name and a NUL. The return value is the Kind
// setting, with or without a buffer.
int32_t WINAPI GetShortNameOfTradeSystem(char *buffer) {
  Note("GetShortNameOfTradeSystem");
  if (buffer) {
    const std::string name = SettingText("TestTrader", "ShortName", "TALVORA");
    std::memset(buffer, 0, 8);
    std::memcpy(buffer, name.data(), name.size() < 7 ? name.size() : 7);
  }
  return Setting("Kind", 0);
}

// Stops at the first missing name: with Server1, Server2 and Server4 set the count is 2.
int32_t WINAPI GetServerCount() {
  Note("GetServerCount");
  int32_t n = 0;
  while (!SettingText("TestTrader", ("Server" + std::to_string(n + 1)).c_str(), "").empty()) ++n;
  return n;
}

void WINAPI TraderDllFree(void *buffer) { testtrader::ReturnBlock(buffer); }
// Draws on the same pool as the events, so a block taken here counts as out until TraderDllFree
// gets it, and without a login the result is null.
void *WINAPI TraderDllAlloc() { return testtrader::TakeBlock(); }
int32_t WINAPI IsReady() { return 1; }

int32_t WINAPI GetTradeDate(char *buffer) {
  Note("GetTradeDate");
  if (buffer) std::strcpy(buffer, loggedIn ? SettingText("TestTrader", "TradeDate", "20240603").c_str() : "");
  return 0;
}

// investor must have room for 16 bytes, since the whole array is copied; outside a session that is
// an empty text.
int32_t WINAPI GetInvestor(char *text, char *investor, char *) {
  if (text) text[0] = '\0';
  if (investor) std::memcpy(investor, investorId, sizeof investorId);
  return 0;
}

// Any setting other than 0 counts as 1.
int32_t WINAPI ProcessCloseToday(const char *) { return Setting("ProcessCloseDay", 1) != 0 ? 1 : 0; }

#if defined(VEXON_TESTTRADER_ALT_NAMES) || defined(VEXON_TESTTRADER_FULL)
int32_t WINAPI Initialize(HWND window, UINT message, int32_t serverIndex, const char *investor, const char *password,
                          const char *thirdText, const char *iniPath) {
  return Login(window, message, serverIndex, investor, password, thirdText, iniPath, "Initialize");
}
void WINAPI Finalize() { Logout("Finalize"); }
void WINAPI GetTradeServerName(int32_t index, char *buffer, int32_t size) {
  ServerName(index, buffer, size, "GetTradeServerName");
}
// Both sets of names must keep identical signatures; a difference stops the build.
static_assert(std::is_same_v<decltype(&Initialize), decltype(&TradeInitialize)>);
static_assert(std::is_same_v<decltype(&Finalize), decltype(&TradeFinalize)>);
static_assert(std::is_same_v<decltype(&GetTradeServerName), decltype(&GetServerName)>);
#endif
#if !defined(VEXON_TESTTRADER_ALT_NAMES)
int32_t WINAPI TradeInitialize(HWND window, UINT message, int32_t serverIndex, const char *investor,
                               const char *password, const char *thirdText, const char *iniPath) {
  return Login(window, message, serverIndex, investor, password, thirdText, iniPath, "TradeInitialize");
}
void WINAPI TradeFinalize() { Logout("TradeFinalize"); }
void WINAPI GetServerName(int32_t index, char *buffer, int32_t size) {
  ServerName(index, buffer, size, "GetServerName");
}
#endif

// The contracts and the end of their list are posted before the return; 0 only tells that the
// request was taken.
int32_t WINAPI QueryContract() {
  if (Closed("QueryContract")) return trader::kNotInitialised;
  testtrader::PostContracts();
  return 0;
}

int32_t WINAPI QueryMaxOrderVolume(const char *contract, const char *exchange, double price, char direction,
                                   char offset, char hedge) {
  char line[200];
  // The precisions bound what is read from each text, and snprintf cuts the line at 199 bytes. The
  // strings from Flag live until the full call has ended, so their c_str() pointers stay valid.
  std::snprintf(line, sizeof line, "QueryMaxOrderVolume contract=%.31s exchange=%.7s price=%f direction=%s offset=%s hedge=%s",
                contract ? contract : "", exchange ? exchange : "", price, Flag(direction).c_str(),
                Flag(offset).c_str(), Flag(hedge).c_str());
  // The check comes before TakeAnswer, so a refused call uses up no queued answer. OrderInsert and
  // OrderAction keep the same order.
  if (Closed(line)) return trader::kNotInitialised;
  return testtrader::TakeAnswer("QueryMaxOrderVolume").result;
}

// The reply text takes the order's reference (at least 16 bytes), the error
// text (at least 256, in and out) comes with the order's description.
int32_t WINAPI OrderInsert(const char *contract, const char *exchange, double price, int32_t volume, char direction,
                           char offset, char hedge, char priceKind, char *replyText, char *errorText) {
  char line[512];
  // errorText is read here as the description, before a scripted error may overwrite it below.
  std::snprintf(line, sizeof line,
                "OrderInsert contract=%.31s exchange=%.7s price=%f volume=%d direction=%s offset=%s hedge=%s kind=%s "
                "text=%.255s",
                contract ? contract : "", exchange ? exchange : "", price, volume, Flag(direction).c_str(),
                Flag(offset).c_str(), Flag(hedge).c_str(), Flag(priceKind).c_str(), Text(errorText, 256).c_str());
  if (Closed(line)) return trader::kNotInitialised;
  const testtrader::Answer answer = testtrader::TakeAnswer("OrderInsert");
  if (replyText) {
    // A scripted reply wins even with a failing result. Otherwise a result of 0 draws the next
    // reference and a failure gives an empty text. A null replyText uses up no reference.
    const std::string reference = answer.hasReply ? answer.reply : answer.result == 0 ? testtrader::NextReference() : "";
    std::memset(replyText, 0, 16);
    std::memcpy(replyText, reference.data(), reference.size() < 15 ? reference.size() : 15);
  }
  // Without a scripted error the caller's description stays in place.
  if (errorText && answer.hasError) {
    std::memset(errorText, 0, 256);
    std::memcpy(errorText, answer.error.data(), answer.error.size() < 255 ? answer.error.size() : 255);
  }
  return answer.result;
}

int32_t WINAPI OrderAction(const CVexoOrderField *order, const char *remark) {
  char line[200];
  // Text stops at each field's size, and a null order is noted with empty values.
  std::snprintf(line, sizeof line, "OrderAction ref=%s number=%s remark=%.63s",
                order ? Text(order->OrderRef, sizeof order->OrderRef).c_str() : "",
                order ? Text(order->OrderNumber, sizeof order->OrderNumber).c_str() : "", remark ? remark : "");
  if (Closed(line)) return trader::kNotInitialised;
  return testtrader::TakeAnswer("OrderAction").result;
}

// Nothing is posted after an accepted call; the same holds for QuerySinglePosition and
// QueryInvestorPositionDetail.
int32_t WINAPI QueryTradingAccount(const char *, int32_t) {
  return Closed("QueryTradingAccount") ? trader::kNotInitialised : 0;
}

int32_t WINAPI QueryInvestorPosition(int32_t) {
  if (Closed("QueryInvestorPosition")) return trader::kNotInitialised;
  testtrader::PostPositions();
  return 0;
}

int32_t WINAPI QuerySinglePosition(const void *, char, char, int32_t) {
  return Closed("QuerySinglePosition") ? trader::kNotInitialised : 0;
}

#if !defined(VEXON_TESTTRADER_NO_DETAIL)
int32_t WINAPI QueryInvestorPositionDetail() {
  return Closed("QueryInvestorPositionDetail") ? trader::kNotInitialised : 0;
}
#endif

int32_t WINAPI QueryTrade(const char *, const char *, int32_t) {
  if (Closed("QueryTrade")) return trader::kNotInitialised;
  // An end with no entries before it tells the host that the list is empty.
  testtrader::PostEndOfList(TEV_TRADE);
  return 0;
}

int32_t WINAPI QueryOrder(int32_t) {
  if (Closed("QueryOrder")) return trader::kNotInitialised;
  testtrader::PostEndOfList(TEV_ORDER);
  return 0;
}

int32_t WINAPI ChangePassword(int32_t kind, const char *, const char *newPassword) {
  if (Closed("ChangePassword")) return trader::kNotInitialised;
  // An accepted change gives two journal lines, the name from Closed and this one; a refused one
  // gives only the first.
  Note("password kind=" + std::to_string(kind) + " new=" + std::to_string(Length(newPassword)));
  return 0;
}

// The call itself returns 0 when logged in; the refusal arrives as the failure form of TEV_FUNDS.
int32_t WINAPI QueryMoneyHistory(const char *, const char *) {
  if (Closed("QueryMoneyHistory")) return trader::kNotInitialised;
  testtrader::PostFailure(TEV_FUNDS, "请在“银期转帐”中查询出入金记录。");
  return 0;
}

int32_t WINAPI QuerySettlementInfo(const char *date, int32_t, int32_t) {
  if (Closed("QuerySettlementInfo")) return trader::kNotInitialised;
  // [TestTrader] Statement names the login's statement file; otherwise
  // [Settlement] answers the day asked for.
  if (!testtrader::PostStatement()) testtrader::PostSettlement(date);
  return 0;
}

// Asks for no login: without a host Post drops the event, and the call still returns 0.
int32_t WINAPI QueryBrokerNotice() {
  Note("QueryBrokerNotice");
  testtrader::Post(TEV_BROKER_NOTICE, nullptr);
  return 0;
}

// Without a login there is neither a host nor an open pool, so nothing goes out, yet the result is
// 0.
int32_t WINAPI QueryBank() {
  Note("QueryBank");
  testtrader::PostBanks();
  // The last query of the login: the demo's order follows.
  testtrader::PostDemoOrder();
  return 0;
}

// The exports with a fixed answer.
int32_t WINAPI SettlementInfoConfirm() {
  if (Closed("SettlementInfoConfirm")) return trader::kNotInitialised;
  testtrader::Post(TEV_SETTLEMENT_CONFIRMED, nullptr);
  return 0;
}
// The one-line query exports here return 0 without a journal line, a login check or an event.
int32_t WINAPI QueryCFMMC() { return 0; }
int32_t WINAPI QuerySingleOrder(int32_t) { return 0; }
int32_t WINAPI QueryTradeStatistics(const char *, const char *) { return 0; }
int32_t WINAPI QueryBankAccount(const CVexoTransferBankField *) { return 0; }
int32_t WINAPI QueryFutureToBankLimit(const char *, const char *) { return 0; }
int32_t WINAPI QueryBankTransferDetail(const CVexoTransferBankField *, const char *) { return 0; }
int32_t WINAPI QueryBankBalance(const CVexoTransferBankField *, const char *, const char *, const char *) { return 0; }
// A transfer succeeds at once; the journal names the bank, the account and
// the amount, never a password.
int32_t Transfer(uint32_t event, const CVexoTransferBankField *bank, const char *account, double amount) {
  char line[160];
  // A null bank prints as nothing through the precision 0; otherwise at most 47 bytes of BankName
  // are read.
  std::snprintf(line, sizeof line, "transfer %u %.*s|%.31s|%.2f", event, bank ? 47 : 0, bank ? bank->BankName : "",
                account ? account : "", amount);
  Note(line);
  // The event carries 0 in place of a block. loggedIn is not consulted, so without a host the
  // event is dropped and the result is still 0.
  testtrader::Post(event, nullptr);
  return 0;
}
int32_t WINAPI TransferBankToFuture(const CVexoTransferBankField *bank, const char *account, const char *, const char *,
                                    double amount) {
  return Transfer(TEV_BANK_TO_FUTURE, bank, account, amount);
}
int32_t WINAPI TransferFutureToBank(const CVexoTransferBankField *bank, const char *account, const char *, const char *,
                                    double amount) {
  return Transfer(TEV_FUTURE_TO_BANK, bank, account, amount);
}
void WINAPI SetExchangeTime(int32_t, int32_t, int32_t) {}
int32_t WINAPI IsCffex(int32_t) { return 0; }
int32_t WINAPI QueryQuote() { return 0; }
int32_t WINAPI QueryMarginRate(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t WINAPI QueryCommissionRate(int32_t, int32_t) { return 0; }
int32_t WINAPI QueryTradingParams() { return 0; }
int32_t WINAPI GetMaxSubscribable() { return 64; }

#if defined(VEXON_TESTTRADER_FULL) || defined(VEXON_TESTTRADER_NO_DETAIL)
int32_t WINAPI CheckUserSendHttpReq() { return 0; }
int32_t WINAPI IOfundChangePassword(const char *, const char *) { return 0; }
int32_t WINAPI IOfundPwdValidate(const char *) { return 0; }
// Gives an empty text whatever the index.
int32_t WINAPI GetExchangeID(int32_t, char *exchangeId) {
  if (exchangeId) exchangeId[0] = '\0';
  return 0;
}
#endif

}  // extern "C"
