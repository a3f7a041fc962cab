// The trading panel's handler of the plug-in's events (message 2566): each
// input is a run of events, each a code, a status and a 576-byte block of
// the fuzzer's bytes (texts without a terminator among them), in the form
// the plug-in posts them: a number in place of a block where the event
// carries one. The blocks are exactly 576 bytes on the heap, so that a read
// past one is caught; each must come back through TraderDllFree exactly
// once, but for the ignored codes and the numbers. The events the handler
// posts itself are handled after each.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"

namespace {

std::set<void *> given;
int freedWrongly = 0;

void WINAPI Free(void *block) {
  if (!given.erase(block)) ++freedWrongly;
  else std::free(block);
}
int32_t WINAPI Version() { return 28; }
int32_t WINAPI Investor(char *name, char *investor, char *password) {
  if (name) name[0] = 0;
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  if (password) password[0] = 0;
  return 0;
}
int32_t WINAPI TradeDate(char *date) {
  std::strcpy(date, "20240603");
  return 0;
}

class Host : public TradingPanelHost {
 public:
  HWND MainWindow() override { return form->Handle(); }
  TWinControl *HostPanel() override { return panel; }
  TSplitter *AreaSplitter() override { return splitter; }
  bool Docked() override { return true; }
  int &SeatIndex() override { return seat; }
  uint8_t &PanelLocked() override { return locked; }
  uint8_t TradingRights() override { return 0xFF; }
  std::string Title() override { return "vexo"; }
  void OnTradeCloseClick() override {}
  void Panel4Resize() override {}
  void XPTabControl3Change() override {}
  void ReleaseAllPositionStops() override {}
  void ClearOrderTasks() override {}
  int OpenTradeLog(const char *, int) override { return 1; }
  void XPButton4Click(TObject *) override {}
  void XPButton20Click(TObject *) override {}
  void OnPositionRefreshClick(TObject *) override {}
  bool HasActiveAutoOrders() override { return true; }
  void XPButton50Click() override {}
  void FillLoginCheckList() override {}
  void UpdateFastOrderCaptions() override {}
  bool TradingItemChecked() override { return true; }
  void N37Click() override {}
  uint32_t ProgramVersion() override { return 30020017; }
  void PurgeOldTradeLogs(int) override {}
  void WriteTradeLog(int, const char *) override {}
  void LogDiskFreeSpace() override {}
  void SendPendingOrdersAtOpen(const char *) override {}
  void FireOpenConditionOrders(const char *) override {}
  void LoadPendingOrders() override {}
  void LoadConditionOrders(int) override {}
  void LogAutoStopSettings() override {}
  void LoadStopOrders(int) override {}
  void RecalcFrozenVolumes() override {}
  void OnOrderRadioClick() override {}
  void OnTradeRadioClick() override {}
  void XPPushRadioButton1Click() override {}
  void RebuildSubscriptions() override {}
  void ClickOrderPanel() override {}
  void ShowFundSettlement() override {}
  void CheckOrderTaskTimeouts() override {}
  void FireTimedConditionOrders() override {}
  bool TradeReportDialogOpen() override { return false; }
  std::string MapOffsetWord(const std::string &word) override { return word; }
  void FindOrderNumber(const char *, char *) override {}
  void ApplyOrderToPositions(const CVexoOrderField &) override {}
  void OnTaskOrderReturn(CVexoOrderField *) override {}
  bool OnTaskCancelFailed(const void *) override { return false; }
  void ProcessTradeReturn(const Trade_Lite &) override {}
  void WriteTradeLogData(int, const char *, const char *) override {}
  bool HasPendingOpenOrders() override { return false; }
  void ClickTradeArea() override {}
  void GetOpenTradeCost(const char *, char, char, int, const InvestorPosition_Lite &, int32_t &volume,
                        double &price) override {
    volume = 3;
    price = 7;
  }
  void RebuildPositionList(const CVexoPositionField &) override {}
  void RequestMaxVolume(char) override {}
  void ComboBoxHedge2Change() override {}
  void SetDefaultOrderVolume(int) override {}
  void RevealPositionRow(const STKPTR &) override {}
  void ShowContract(const STKPTR &) override {}
  int SettlementToReport(char *) override { return 0; }
  bool PostStatementFailed(void *) override { return false; }
  void XPRadioButton6Click() override {}
  void SelectTradePage(int) override {}
  void ShowCfmmcForm(const void *) override {}
  void SetSettlementMode(char) override {}

  TForm *form = nullptr;
  TPanel *panel = nullptr;
  TSplitter *splitter = nullptr;
  int seat = 0;
  uint8_t locked = 0;
};

Host host;
TradingPanel *trading = nullptr;

void Start() {
  fuzz::Init();
  fuzz::LoadMarketFixtureOnce();
  host.form = new TForm(nullptr);
  host.form->SetBounds(0, 0, 900, 300);
  host.panel = new TPanel(host.form);
  host.panel->SetParent(host.form);
  host.panel->SetBounds(0, 0, 900, 300);
  host.splitter = new TSplitter(host.form);
  host.splitter->SetParent(host.form);
  host.form->HandleNeeded();
  trading = new TradingPanel(host);
  TraderApi.GetTraderDllVersion = Version;
  TraderApi.TraderDllFree = Free;
  TraderApi.GetInvestor = Investor;
  TraderApi.GetTradeDate = TradeDate;
}

// Numbers, not blocks: the connection state (outside WXBXG; WXBXG's
// success carries nothing), the server line, the session notice, the
// success flags, the handler's own trade.
bool CarriesNumber(uint32_t code, uint32_t status) {
  switch (code) {
    case 2: return !IsWxbxgSystem || status == 0;
    case 3:
    case 30: return true;
    case 14:
    case 39:
    case 40: return status == 0;
    case 22: return status == 1;
    default: return false;
  }
}
bool Ignored(uint32_t code) { return code == 0 || (code >= 18 && code <= 20) || (code >= 31 && code <= 34) || code > 42; }

void Drain() {
  MSG m;
  while (PeekMessageA(&m, host.form->Handle(), 0, 0, PM_REMOVE))
    if (m.message == 2566) trading->OnTradeEvent(static_cast<uint32_t>(m.wParam), m.lParam);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!trading) {
    // The panel is made once and kept. The layer's edits and combo boxes
    // take a state for a message after a window of theirs was made again
    // (a rich edit's word wrap), which the leak check would stop on: the
    // target's subject is the handler's reading and its blocks, which the
    // harness counts itself.
    __lsan_disable();
    Start();
  }
  fuzz::Input in(data, size);
  IsWxbxgSystem = in.U8() & 1;
  trading->SetLoginStep(in.U8() % 24);
  for (int n = 0; n < 4 && !in.Empty(); ++n) {
    const uint32_t code = in.U8() % 48, status = in.U8() % 5;
    const bool empty = in.U8() % 8 == 0;
    const std::string bytes = in.Bytes(576);
    intptr_t lParam = 0;
    void *block = nullptr;
    if (CarriesNumber(code, status)) {
      lParam = static_cast<int8_t>(bytes.empty() ? 0 : bytes[0]);
    } else if (!empty) {
      block = std::malloc(576);
      std::memset(block, 'x', 576);
      std::memcpy(block, bytes.data(), bytes.size());
      given.insert(block);
      lParam = reinterpret_cast<intptr_t>(block);
    }
    trading->OnTradeEvent(code | status << 16, lParam);
    if (block && given.count(block)) {
      if (!Ignored(code)) abort();  // a block kept
      Free(block);
    }
    if (freedWrongly) abort();
    Drain();
    if (freedWrongly || !given.empty()) abort();
  }
  platform::HeadlessMessageBoxes().Clear();
  return 0;
}
