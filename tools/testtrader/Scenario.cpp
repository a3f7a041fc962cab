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
  return layer && layer->size >= sizeof(VexonLayerServices) ? layer->*entry : nullptr;
}

template <size_t N>
void Put(char (&field)[N], const std::string &text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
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
  char buffer[256] = {};
  read(section, key, defaultValue, buffer, sizeof buffer, kSettings);
  return buffer;
}

void SetHost(HWND window, UINT message) {
  hostWindow = window;
  hostMessage = message;
}

bool HasHost() { return hostWindow && hostMessage; }

void Post(uint32_t code, void *block) {
  auto post = Entry(&VexonLayerServices::PostMessageA);
  if (HasHost() && post && post(hostWindow, hostMessage, code, reinterpret_cast<LPARAM>(block))) {
    standin::Journal("TestTrader", "post " + std::to_string(code) + (block ? " block" : " 0"));
    return;
  }
  ReturnBlock(block);
}

void PostFailure(uint32_t code, const char *text) {
  char *block = static_cast<char *>(TakeBlock());
  if (block) std::strncpy(block, text, trader::kBlockSize - 1);
  Post(code + TRADE_EVENT_FAILED, block);
}

void PostLoginDone(const char *investor) {
  auto *login = static_cast<CVexoLoginField *>(TakeBlock());
  if (login) {
    login->LoginState[0] = '0';
    login->LoginState[1] = '1';
    Put(login->MessageFile, std::string(".\\") + investor + ".txt");
  }
  Post(TEV_LOGIN_DONE, login);
}

void PostContracts() {
  for (int n = 1;; ++n) {
    const std::string line = SettingText("Contracts", std::to_string(n).c_str(), "");
    if (line.empty()) break;
    auto *c = static_cast<CVexoInstrumentField *>(TakeBlock());
    if (!c) continue;
    std::string items[4];
    size_t start = 0;
    for (std::string &item : items) {
      const size_t comma = line.find(',', start);
      item = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      start = comma == std::string::npos ? line.size() : comma + 1;
    }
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
  if (!to || std::fclose(to) != 0) return PostFailure(TEV_SETTLEMENT, "结算单写入失败。");
  char *block = static_cast<char *>(TakeBlock());
  if (block) std::strncpy(block, kStatementFile, trader::kBlockSize - 1);
  Post(TEV_SETTLEMENT, block);
}

}  // namespace testtrader
