/*
 * Reads a scenario from the ini file and turns it into events posted to the host's window. Attach
 * supplies the service table that both reading and posting go through; without it settings fall
 * back to their defaults. SetHost supplies the window and message, and without either of the two
 * events are dropped. A function that sends a record takes a zeroed block from the pool, fills it
 * and gives it to Post, which passes it to the host or back to the pool.
 */
#include "tools/testtrader/Scenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "tools/testtrader/Journal.h"
#include "tools/testtrader/Pool.h"

namespace testtrader {
namespace {

constexpr const char *kSettings = ".\\TestTrader.ini";

const VexonLayerServices *layer = nullptr;
HWND hostWindow = nullptr;
UINT hostMessage = 0;

// An entry of the table, when the program's layer is new enough to have all
// the entries this plug-in knows.
template <class F>
F Entry(F VexonLayerServices::*entry) {
  // The size test is all or nothing: a smaller table yields null even for entries it does hold, so
  // callers must check for null.
  return layer && layer->size >= sizeof(VexonLayerServices) ? layer->*entry : nullptr;
}

template <size_t N>
void Put(char (&field)[N], const std::string &text) {
  // Zeroing first leaves the field terminated and free of old bytes; with N = 8 at most 7 bytes of
  // text are copied.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

// The line's comma-separated items into the four; the missing ones empty.
void Split(const std::string &line, std::string (&items)[4]) {
  // "a,b" gives "a", "b", "" and "": once no comma is left, start stays at line.size(), where
  // substr still returns an empty string. Text after a fourth comma is dropped.
  size_t start = 0;
  for (std::string &item : items) {
    const size_t comma = line.find(',', start);
    item = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? line.size() : comma + 1;
  }
}

}  // namespace

void Attach(const VexonLayerServices *services) { layer = services; }

int32_t Setting(const char *key, int32_t defaultValue) {
  auto read = Entry(&VexonLayerServices::GetPrivateProfileIntA);
  return read ? static_cast<int32_t>(read("TestTrader", key, defaultValue, kSettings)) : defaultValue;
}

std::string SettingText(const char *section, const char *key, const char *defaultValue) {
  auto read = Entry(&VexonLayerServices::GetPrivateProfileStringA);
  if (!read) return defaultValue;
  // The buffer limits a value to 255 bytes.
  char buffer[256] = {};
  read(section, key, defaultValue, buffer, sizeof buffer, kSettings);
  return buffer;
}

void SetHost(HWND window, UINT message) {
  hostWindow = window;
  hostMessage = message;
}

bool HasHost() { return hostWindow && hostMessage; }

// Once the post succeeds the block belongs to the host, which gives it back through TraderDllFree.
// In every other case it is returned here, so a caller must not touch the block after this call.
// Only events that went out are journalled.
void Post(uint32_t code, void *block) {
  auto post = Entry(&VexonLayerServices::PostMessageA);
  if (HasHost() && post && post(hostWindow, hostMessage, code, reinterpret_cast<LPARAM>(block))) {
    standin::Journal("TestTrader", "post " + std::to_string(code) + (block ? " block" : " 0"));
    return;
  }
  ReturnBlock(block);
}

bool PostNumber(uint32_t wParam, intptr_t number) {
  auto post = Entry(&VexonLayerServices::PostMessageA);
  if (!HasHost() || !post || !post(hostWindow, hostMessage, wParam, static_cast<LPARAM>(number))) return false;
  standin::Journal("TestTrader", "post " + std::to_string(wParam) + " number " + std::to_string(number));
  return true;
}

void PostFailure(uint32_t code, const char *text) {
  char *block = static_cast<char *>(TakeBlock());
  // The block starts zeroed, so copying at most kBlockSize - 1 bytes keeps the text terminated.
  // With no block the failure is still posted, carrying 0.
  if (block) std::strncpy(block, text, trader::kBlockSize - 1);
  Post(code + TRADE_EVENT_FAILED, block);
}

void PostLoginDone(const char *investor) {
  auto *login = static_cast<CVexoLoginField *>(TakeBlock());
  if (login) {
    // The two statement digits: none awaits confirmation, unless the
    // scenario says otherwise.
    const std::string state = SettingText("TestTrader", "LoginState", "01") + "01";
    // The appended "01" guarantees two characters: an empty setting gives '0' and '1', while "1"
    // becomes "101" and gives '1' and '0'.
    login->LoginState[0] = state[0];
    login->LoginState[1] = state[1];
    Put(login->MessageFile, std::string(".\\") + investor + ".txt");
  }
  Post(TEV_LOGIN_DONE, login);
}

void PostContracts() {
  // Entries are read from 1 upwards until the first empty one, so a gap in the numbers hides all
  // later entries. The end of the list is posted even when there were none. PostBanks and
  // PostPositions work the same way.
  for (int n = 1;; ++n) {
    const std::string line = SettingText("Contracts", std::to_string(n).c_str(), "");
    if (line.empty()) break;
    auto *c = static_cast<CVexoInstrumentField *>(TakeBlock());
    if (!c) continue;
    std::string items[4];
    Split(line, items);
    Put(c->ContractID, items[0]);
    Put(c->ExchangeID, items[1]);
    Put(c->ContractName, items[0]);
    c->PointValue = std::atof(items[2].c_str());
    c->PriceTick = std::atof(items[3].c_str());
    c->ContractUnit = 100;
    Post(TEV_CONTRACT, c);
  }
  PostEndOfList(TEV_CONTRACT);
}

void PostEndOfList(uint32_t code) { Post(code, nullptr); }

void PostBanks() {
  for (int n = 1;; ++n) {
    const std::string line = SettingText("Banks", std::to_string(n).c_str(), "");
    if (line.empty()) break;
    auto *bank = static_cast<CVexoTransferBankField *>(TakeBlock());
    if (!bank) continue;
    // For "1,ABC,77" first is 1 and second is 5, so the name is the 3 bytes from 2 and the account
    // starts at 6. With no second comma the computed length runs far past the line, and substr
    // cuts it at the end.
    const size_t first = line.find(','), second = first == std::string::npos ? first : line.find(',', first + 1);
    Put(bank->BankID, line.substr(0, first));
    Put(bank->BankName, first == std::string::npos ? "" : line.substr(first + 1, second - first - 1));
    Put(bank->BankAccount, second == std::string::npos ? "" : line.substr(second + 1));
    Post(TEV_BANK, bank);
  }
  PostEndOfList(TEV_BANK);
}

void PostSettlement(const char *date) {
  standin::Journal("TestTrader", std::string("settlement ") + (date ? date : ""));
  const std::string answer = date && *date ? SettingText("Settlement", date, "") : std::string();
  if (answer.empty()) return PostFailure(TEV_SETTLEMENT, "暂不支持此功能。");
  std::FILE *from = std::fopen(answer.c_str(), "rb");
  if (!from) return PostFailure(TEV_SETTLEMENT, answer.c_str());
  constexpr const char *kStatementFile = "Settlement.txt";
  std::FILE *to = std::fopen(kStatementFile, "wb");
  char chunk[4096];
  for (size_t n; to && (n = std::fread(chunk, 1, sizeof chunk, from)) > 0;) std::fwrite(chunk, 1, n, to);
  std::fclose(from);
  // The source is closed by now on either path. Closing the copy flushes what is still buffered,
  // so its result is checked before the file's name is announced.
  if (!to || std::fclose(to) != 0) return PostFailure(TEV_SETTLEMENT, "结算单写入失败。");
  char *block = static_cast<char *>(TakeBlock());
  if (block) std::strncpy(block, kStatementFile, trader::kBlockSize - 1);
  Post(TEV_SETTLEMENT, block);
}

void PostPositions() {
  for (int n = 1;; ++n) {
    const std::string line = SettingText("Positions", std::to_string(n).c_str(), "");
    if (line.empty()) break;
    auto *p = static_cast<CVexoPositionField *>(TakeBlock());
    if (!p) continue;
    std::string items[4];
    Split(line, items);
    Put(p->ContractID, items[0]);
    p->PosDirection = items[1].empty() ? '2' : items[1][0];
    p->HedgeFlag = '1';
    p->Volume = std::atoi(items[2].c_str());
    p->OpenAvgPrice = p->HoldAvgPrice = std::atof(items[3].c_str());
    Post(TEV_POSITION, p);
  }
  PostEndOfList(TEV_POSITION);
}

// Posts the order twice, first with status '3' and nothing traded, then with '0' and the full
// volume; the trade goes out between the two. Order and trade carry the same OrderRef and
// OrderNumber, so they can be matched.
void PostDemoOrder() {
  const std::string line = SettingText("Demo", "Order", "");
  if (line.empty()) return;
  std::string items[4];
  Split(line, items);
  const int32_t volume = std::atoi(items[2].c_str());
  const double price = std::atof(items[3].c_str());
  const char direction = items[1].empty() ? '0' : items[1][0];
  for (char status : {'3', '0'}) {
    auto *o = static_cast<CVexoOrderShortField *>(TakeBlock());
    if (o) {
      Put(o->ContractID, items[0]);
      Put(o->ExchangeID, "SHFE");
      Put(o->OrderRef, "1");
      Put(o->OrderNumber, "100001");
      Put(o->InsertTime, "10:30:00");
      o->Direction = direction;
      o->OffsetFlag = '0';
      o->HedgeFlag = '1';
      o->SubmitStatus = '3';
      o->OrderStatus = status;
      o->PriceKind = '2';
      o->LimitPrice = price;
      o->Volume = volume;
      o->VolumeTraded = status == '0' ? volume : 0;
    }
    Post(TEV_ORDER_RETURN, o);
    if (status != '3') continue;
    auto *t = static_cast<CVexoTradeShortField *>(TakeBlock());
    if (t) {
      Put(t->ContractID, items[0]);
      Put(t->OrderRef, "1");
      Put(t->TradeID, "900001");
      Put(t->OrderNumber, "100001");
      Put(t->TradeTime, "10:30:01");
      t->Direction = direction;
      t->OffsetFlag = '0';
      t->HedgeFlag = '1';
      t->TradePrice = price;
      t->Volume = volume;
    }
    Post(TEV_TRADE_RETURN, t);
  }
  // The contract's position as it is after the fill.
  for (int n = 1;; ++n) {
    const std::string held = SettingText("Positions", std::to_string(n).c_str(), "");
    if (held.empty()) break;
    std::string p[4];
    Split(held, p);
    // Only the first entry for the contract is posted; without one no position event follows.
    if (p[0] != items[0]) continue;
    auto *record = static_cast<CVexoPositionField *>(TakeBlock());
    if (!record) break;
    Put(record->ContractID, p[0]);
    record->PosDirection = p[1].empty() ? '2' : p[1][0];
    record->HedgeFlag = '1';
    // A buy ('0') enlarges a long position ('2') and a sell a short one; the crossed pairs reduce.
    // With 5 held and 2 bought, a long goes to 7 and a short to 3.
    const bool adds = (direction == '0') == (record->PosDirection == '2');
    record->Volume = std::atoi(p[2].c_str()) + (adds ? volume : -volume);
    record->OpenAvgPrice = record->HoldAvgPrice = std::atof(p[3].c_str());
    Post(TEV_SINGLE_POSITION, record);
    break;
  }
}

// True means that the setting exists, not that the event reached the host; QuerySettlementInfo
// falls back to PostSettlement only on false.
bool PostStatement() {
  const std::string file = SettingText("TestTrader", "Statement", "");
  if (file.empty()) return false;
  char *block = static_cast<char *>(TakeBlock());
  if (block) std::strncpy(block, (".\\" + file).c_str(), trader::kBlockSize - 1);
  Post(TEV_SETTLEMENT, block);
  return true;
}

}  // namespace testtrader
