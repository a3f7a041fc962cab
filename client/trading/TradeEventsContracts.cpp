// Event 8, the plug-in's contract list: each contract a futures market knows
// becomes a table entry, appended to the investor's temporary
// "Contract.dat"; at the list's end the file is read back in one block and
// replaces the table, which is sorted, put in the contract boxes and split
// into varieties; then the chain queries today's orders.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "netclient/TimeRecorder.h"
#include "platform/win/WinFile.h"
#include "platform/win/windows.h"
#include "trading/ContractTable.h"
#include "trading/Shortcuts.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"

namespace {

constexpr int32_t kContractStamps = 4;
constexpr uint8_t kTradingIni = 8;

void Stamp(int32_t stage) { TimeRecorder::Instance()->Stamp(kContractStamps, stage == 0, stage); }

// Reads the whole file into a new block: the count of entries read, or -1
// with the reason.
CContractInfo *ReadTable(HANDLE file, int32_t count, const char *&reason) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart != static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(CContractInfo))) {
    reason = "写入临时文件失败。";
    return nullptr;
  }
  auto *table = static_cast<CContractInfo *>(MemAlloc(static_cast<size_t>(count) * sizeof(CContractInfo)));
  if (!table) {
    reason = "内存不足。";
    return nullptr;
  }
  int32_t read = 0;
  for (; read < count; ++read) {
    DWORD got = 0;
    if (!ReadFile(file, &table[read], sizeof(CContractInfo), &got, nullptr) || got != sizeof(CContractInfo)) break;
  }
  if (read < count) {
    MemFree(table);
    reason = "读取临时文件失败。";
    return nullptr;
  }
  return table;
}

}  // namespace

void TradingPanel::OnContract(bool ok, void *block) {
  Stamp(0);
  const std::string investor = PluginInvestor();
  const std::string path = InvestorFile("Contract.dat");
  if (!ok) {
    // The half-written file is not the start of the next list.
    if (contractFile_ != INVALID_HANDLE_VALUE) CloseHandle(contractFile_);
    contractFile_ = INVALID_HANDLE_VALUE;
    if (!path.empty()) DeleteFileA(path.c_str());
    pendingFields_.Clear();
    pendingContracts_ = 0;
    const std::string text = FailureText(block, "查询商品失败，系统内存不足。");
    ReturnTradeBlock(block);
    return LogOutWith(text);
  }
  if (contractFile_ == INVALID_HANDLE_VALUE && !path.empty()) {
    contractFile_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    pendingContracts_ = 0;
  }
  if (contractFile_ == INVALID_HANDLE_VALUE) {
    ReturnTradeBlock(block);
    return LogOutWith("查询商品失败，临时文件写入失败。");
  }
  Stamp(1);
  if (block) {
    contractWriteFailed_ = false;
    const auto &field = *static_cast<const CVexoInstrumentField *>(block);
    if (field.ContractUnit != 0 && pendingFields_.Add(field) >= 0) {
      if (const STKINFO *entry = FindFuturesContract(field.ContractID, sizeof field.ContractID)) {
        TimeRecorder::Instance()->SetInstrument(kContractStamps, entry);
        const CContractInfo info = MakeContractInfo(field, entry, std::string(UserPath) + investor + "\\Consign.ini");
        SetFilePointer(contractFile_, 0, nullptr, FILE_END);
        ++pendingContracts_;
        DWORD written = 0;
        if (!WriteFile(contractFile_, &info, sizeof info, &written, nullptr) || written != sizeof info)
          contractWriteFailed_ = true;
      }
    }
    Stamp(2);
    ReturnTradeBlock(block);
    char text[48];
    std::snprintf(text, sizeof text, "更新商品列表...%i", pendingContracts_);
    Label10->SetCaption(contractWriteFailed_ ? "写入临时文件失败。" : text);
    Label10->Repaint();
    return;
  }
  // The end of the list.
  Stamp(3);
  // The records of the whole list, which the table is rebuilt from when a
  // market's name table comes again.
  InstrumentFields.Clear();
  for (int32_t i = 0; i < pendingFields_.GetCount(); ++i) InstrumentFields.Add(pendingFields_.GetAt(i));
  pendingFields_.Clear();
  CloseHandle(contractFile_);
  contractFile_ = INVALID_HANDLE_VALUE;
  const int32_t count = pendingContracts_;
  pendingContracts_ = 0;
  if (count < 1) {
    DeleteFileA(path.c_str());
    LogOutWith("没有可以交易的商品。");
    return host_.LogAutoStopSettings();
  }
  const char *reason = "读取临时文件失败。";
  CContractInfo *table = nullptr;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    table = ReadTable(file, count, reason);
    CloseHandle(file);
  }
  DeleteFileA(path.c_str());
  Stamp(4);
  if (!table) {
    LogOutWith(reason);
    return host_.LogAutoStopSettings();
  }
  InstallContractTable(table, count);
  SortContractTable();
  FillContractBox(static_cast<TComboBox *>(XPComboBoxF1), false);
  FillContractBox(static_cast<TComboBox *>(XPComboBox8), false);
  Stamp(5);
  LoadOrderShortcuts();
  RebuildContractNames();
  Stamp(6);
  const std::string date = PluginTradeDate();
  host_.LoadPendingOrders();
  host_.LoadConditionOrders(std::atoi(date.c_str()));
  Stamp(7);
  SetLoginStep(3);
  Panel7Resize();
  if (ConfigureMgr::Instance()->ReadInt(kTradingIni, "Option", "Queryclassification", 0) != 0)
    RadioByVariety->SetChecked(true);
  Stamp(8);
  host_.XPButton4Click(nullptr);
  host_.LogAutoStopSettings();
}
