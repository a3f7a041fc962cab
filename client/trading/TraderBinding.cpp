/*
 * Resolves the exports of two libraries by name into global tables of function pointers. The
 * trading plug-in is bound from a fixed list of names, slot by slot, and its version is asked only
 * once every required export was found; if either check fails, the table is emptied but for slot
 * 0. The logger goes the other way round: its version is checked first, and its other exports are
 * bound only when that fits.
 */
#include "trading/TraderBinding.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "shared/TraderInterface.h"
#include "trading/TraderApi.h"
#include "trading/TraderSeat.h"

TradeLoggerApiTable TradeLoggerApi;

namespace {

// Row i of the list below fills slot i of TraderApiTable, so both must change together: a row out
// of place would put a function behind a pointer of another type.
struct Slot {
  const char *name;
  const char *alternative;  // looked up only when the first name is missing
  bool required;
};

// In the table's order.
constexpr Slot kSlots[kTraderSlotCount] = {
    {"CheckUserSendHttpReq", nullptr, false},
    {"GetTraderDllVersion", nullptr, true},
    {"GetNameOfTradeSystem", nullptr, true},
    {"GetShortNameOfTradeSystem", nullptr, true},
    {"GetServerCount", nullptr, true},
    {"GetServerName", "GetTradeServerName", true},
    {"TradeInitialize", "Initialize", true},
    {"TradeFinalize", "Finalize", true},
    {"TraderDllFree", nullptr, true},
    {"GetTradeDate", nullptr, true},
    {"GetInvestor", nullptr, true},
    {"QueryMoneyHistory", nullptr, true},
    {"QuerySettlementInfo", nullptr, true},
    {"SettlementInfoConfirm", nullptr, true},
    {"QueryContract", nullptr, true},
    {"QueryMaxOrderVolume", nullptr, true},
    {"OrderInsert", nullptr, true},
    {"OrderAction", nullptr, true},
    {"QueryTradeStatistics", nullptr, true},
    {"QueryTradingAccount", nullptr, true},
    {"QueryInvestorPosition", nullptr, true},
    {"QuerySinglePosition", nullptr, true},
    {"QueryTrade", nullptr, true},
    {"QueryOrder", nullptr, true},
    {"QuerySingleOrder", nullptr, true},
    {"ChangePassword", nullptr, true},
    {"IOfundChangePassword", nullptr, false},
    {"IOfundPwdValidate", nullptr, false},
    {"ProcessCloseToday", nullptr, true},
    {"QueryInvestorPositionDetail", nullptr, true},
    {"QueryBrokerNotice", nullptr, true},
    {"GetExchangeID", nullptr, false},
    {"QueryBank", nullptr, false},
    {"QueryBankAccount", nullptr, false},
    {"QueryBankBalance", nullptr, false},
    {"QueryBankTransferDetail", nullptr, false},
    {"QueryFutureToBankLimit", nullptr, false},
    {"TransferBankToFuture", nullptr, false},
    {"TransferFutureToBank", nullptr, false},
    {"QueryCFMMC", nullptr, false},
};

// Slot i of the table as raw bytes: every slot is one function pointer.
void SetSlot(int i, FARPROC proc) {
  // The copy goes by offset, not by slot name: with 4-byte pointers, slot 7 starts at byte 28.
  std::memcpy(reinterpret_cast<char *>(&TraderApi) + static_cast<size_t>(i) * sizeof(FARPROC), &proc, sizeof proc);
}

void ClearSlotsAfterFirst() {
  for (int i = 1; i < kTraderSlotCount; ++i) SetSlot(i, nullptr);
}

HMODULE Module(const char *name) {
  // A library already loaded is used as it is, so repeated binding does not raise its load count.
  if (HMODULE loaded = GetModuleHandleA(name)) return loaded;
  return LoadLibraryA(name);
}

void Refuse(HWND owner, const char *text) {
  ClearSlotsAfterFirst();
  MessageBoxA(owner, text, "错误", MB_ICONERROR | MB_TOPMOST);
}

template <class F>
void Bind(HMODULE module, const char *name, F &slot) {
  slot = reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

int BindTraderDll(HWND owner, int seatIndex) {
  if (!Module("Orbkernel.dll")) return 0;
  // The name comes from a settings file: a bare file name of the program's
  // folder only, never a path that would load from elsewhere.
  const std::string file = TraderSeatMgr::Instance()->GetTraderDll(seatIndex);
  if (!IsPlainFileName(file.c_str())) return 0;
  HMODULE plugin = Module(file.c_str());
  if (!plugin) return 0;

  // The loop goes on after a missing export, so every slot is overwritten and none keeps a pointer
  // into an earlier plug-in.
  bool complete = true;
  for (int i = 0; i < kTraderSlotCount; ++i) {
    FARPROC proc = GetProcAddress(plugin, kSlots[i].name);
    if (!proc && kSlots[i].alternative) proc = GetProcAddress(plugin, kSlots[i].alternative);
    SetSlot(i, proc);
    if (!proc && kSlots[i].required) complete = false;
  }
  if (!complete) {
    Refuse(owner, "交易初始化失败，请重新安装本软件。  ");
    return 0;
  }
  // The call needs no null test: this export is required, so an empty slot has already led to the
  // return above.
  if (TraderApi.GetTraderDllVersion() != trader::kInterfaceVersion) {
    Refuse(owner, "文件 traxil.dll 不匹配，交易初始化失败。  ");
    return 0;
  }
  return 1;
}

int BindTradeLogger() {
  HMODULE logger = Module("vxlogger.dll");
  if (!logger) return 0;
  Bind(logger, "GetDllVersion", TradeLoggerApi.GetDllVersion);
  if (!TradeLoggerApi.GetDllVersion || TradeLoggerApi.GetDllVersion() != 1) {
    // Without this the slot would go on pointing at a logger of another version.
    TradeLoggerApi.GetDllVersion = nullptr;
    return 0;
  }
  // An export missing among these five leaves its slot null, and the result is still 1.
  Bind(logger, "Open", TradeLoggerApi.Open);
  Bind(logger, "Close", TradeLoggerApi.Close);
  Bind(logger, "GetErrorMsg", TradeLoggerApi.GetErrorMsg);
  Bind(logger, "Log", TradeLoggerApi.Log);
  Bind(logger, "Logs", TradeLoggerApi.Logs);
  return 1;
}
