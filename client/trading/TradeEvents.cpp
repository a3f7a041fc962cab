// Message 2566, the trading plug-in's events: the event code and status
// decoded from the first parameter, the handling of the family, and the
// block the plug-in handed over returned through TraderDllFree exactly once.
// Message boxes inside a handling pump further events; each handling keeps
// its state on its own stack and holds indices, not pointers, into the
// arrays across them.
#include "trading/TradeEvents.h"

#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "platform/win/WinFile.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"

namespace {

constexpr size_t kBlock = static_cast<size_t>(trader::kBlockSize);

// Nothing is read, shown or freed for these.
bool Ignored(uint32_t code) {
  switch (code) {
    case 0: case 18: case 19: case 20: case 31: case 32: case 33: case 34: return true;
    default: return code > 42;
  }
}

}  // namespace

std::string TradeBlockText(const void *block, size_t offset) {
  if (!block || offset >= kBlock) return {};
  const char *at = static_cast<const char *>(block) + offset;
  return std::string(at, strnlen(at, kBlock - offset));
}

void ReturnTradeBlock(void *block) {
  if (block && TraderApi.TraderDllFree) TraderApi.TraderDllFree(block);
}

std::string FailureText(const void *block, const char *defaultText) {
  return block ? TradeBlockText(block) : std::string(defaultText);
}

char HedgeCharacter = '1';

std::string HoldingsWord(const std::string &shortName) {
  return shortName == "TALVORA" || shortName == "FORLINK" ? "购货量" : "订货量";
}

std::string PluginTradeDate() {
  // The plug-in writes yyyymmdd; the buffer is wider than it needs.
  char date[64] = {};
  if (TraderApi.GetTradeDate) TraderApi.GetTradeDate(date);
  date[sizeof date - 1] = 0;
  return date;
}

std::string PluginInvestor() {
  char investor[17] = {};
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, investor, nullptr);
  investor[16] = 0;
  return investor;
}

bool ReadPluginTextFile(const std::string &name, size_t limit, std::string &text, bool &refused) {
  text.clear();
  refused = name.size() < 3 || name.compare(0, 2, ".\\") != 0 || !IsPlainFileName(name.c_str() + 2);
  if (refused) return false;
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<char> buffer(limit);
  DWORD read = 0;
  const bool ok = limit == 0 || ReadFile(file, buffer.data(), static_cast<DWORD>(limit), &read, nullptr);
  CloseHandle(file);
  if (!ok) return false;
  text.assign(buffer.data(), read);
  return true;
}

int32_t TradingPanel::OnTradeEvent(uint32_t wParam, intptr_t lParam) {
  if (!TraderApi.GetTraderDllVersion) return 0;
  const uint32_t code = wParam & 0xFFFF, status = wParam >> 16;
  const bool ok = status == 0;
  if (Ignored(code)) return 0;
  void *block = reinterpret_cast<void *>(lParam);
  switch (code) {
    case 1: OnLoginFailed(block); return 0;
    case 2: OnConnectionState(ok, lParam); return 0;
    case 3:
      // The server index in the high half; no block.
      if (XPListBox1->Items()->Count() > static_cast<int>(status)) XPListBox1->SetItemIndex(static_cast<int>(status));
      return 0;
    case 4:
      if (LoginStep() == 0 && !host_.TradeReportDialogOpen()) OnLoginStatement(ok, block);
      else OnStatement(ok, block);
      return 0;
    case 5: OnStatementConfirmed(ok, block); return 0;
    case 8: OnContract(ok, block); return 0;
    case 9: OnLoginDone(ok, block); return 0;
    case 11:
    case 16:
    case 17: OnPositions(code, ok, block); return 0;
    case 12: OnTrades(ok, block); return 0;
    case 13: OnOrders(ok, block); return 0;
    case 23: OnBank(ok, block); return 0;
    case 28: OnBrokerNotice(ok, block); return 0;
    case 30: OnSessionNotice(lParam); return 0;
    case 36: OnTransferLimit(ok, block); return 0;
    // A flag on success, not a block.
    case 14:
    case 39:
    case 40: OnPasswordResult(code, ok, lParam); return 0;
    case 24: OnBankBalance(ok, block); return 0;
    case 25: OnTransferRecords(ok, block); return 0;
    case 26:
    case 27: OnTransferResult(code, ok, block); return 0;
    case 29: OnSystemNotice(ok, block); return 0;
    case 35: OnCfmmcAccount(ok, block); return 0;
    case 37: OnBankAccount(ok, block); return 0;
    case 38: OnBankAccountUpdate(ok, block); return 0;
    case 41: OnProfitPriceBasis(ok, block); return 0;
    case 42: OnDailyReports(ok, block); return 0;
    case 6: OnOrderRejected(ok, block); return 0;
    case 10: OnFunds(ok, block); return 0;
    case 15: OnMaxVolume(ok, block); return 0;
    case 7: OnCancelFailed(ok, block); return 0;
    case 21: OnOrderReturn(block); return 0;
    // Status 1 marks the handler's own trade record, which it hands on
    // itself: a message that says so carries no block of the plug-in and
    // nothing it could read.
    case 22:
      if (ok) OnTradeReturn(status, block);
      else if (status != 1) ReturnTradeBlock(block);
      return 0;
    default:
      // Nothing else is read: the block goes back.
      ReturnTradeBlock(block);
      return 0;
  }
}

void TradingPanel::DropQueuedTradeEvents() {
  if (!host_.MainWindow()) return;
  MSG message;
  while (PeekMessageA(&message, host_.MainWindow(), kTradeEventMessage, kTradeEventMessage, PM_REMOVE)) {
  }
}

void TradingPanel::PostTradeEvent(uint32_t wParam) { PostMessageA(host_.MainWindow(), kTradeEventMessage, wParam, 0); }

void TradingPanel::PostDataChanged() { PostMessageA(host_.MainWindow(), kTradeDataChanged, 0, 0); }

void TradingPanel::LogOutWith(const std::string &text) {
  host_.OnTradeCloseClick();
  SetupTradePanel(0);
  Label10->SetCaption(text);
}
