// "选项(&O)", the trading login panel's "清空" and the test tools: market
// opening and time, the two K-line items, the average-price modes and the
// timing records.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analytics/DataCenter.h"
#include "controls/Skin.h"
#include "foundation/ConfigureMgr.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BarMenuState.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/LatencyLog.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "netclient/TimeRecorder.h"
#include "netclient/login/TMarketSelectDlg.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"

namespace {

// Handles the main window's options item, the clearing of stored trading accounts and a set of
// test items. The options handler and PickMarket raise the dialog flag around their dialog and
// drop it before the answer is used. The two market tests share PickMarket and end by setting
// NameTableForce, which the one-second timer reads. The bar and averaging items keep their state
// in the menu's check marks, and the bar items copy it to globals as well. The latency items act
// only while a real-time client exists.
ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// The market list dialog with only DialogShowing set: the chosen market
// index, or -1.
int PickMarket(TMFrame &frame) {
  frame.SetDialogShowing(true);
  int market = -1;
  // An installed picker takes precedence over the built-in dialog. Cancelling the dialog leaves
  // -1, which the callers turn into a null market and give up on.
  if (frame.Commands.pickMarket) {
    market = frame.Commands.pickMarket();
  } else {
    TMarketSelectDlg dialog(&frame);
    if (dialog.ShowModal() == mrOk) market = dialog.SelectedMarket();
  }
  frame.SetDialogShowing(false);
  return market;
}

// The lock covers the pointer test alone and is released on return. The answer is therefore a
// snapshot for deciding whether to go on, not leave to use the client.
bool RealTimeClientExists() {
  ClientsLock lock;
  return pRealDataClnt != nullptr;
}

}  // namespace

void TMFrame::O2Click(TObject *) {
  if (!Commands.displayOptions) return;
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  const bool ok = Commands.displayOptions();
  HotKeysSuspended = 0;
  SetDialogShowing(false);
  // Both flags are already released here, so a cancelled dialog leaves nothing suspended and
  // nothing refreshed.
  if (!ok) return;
  // Sent, not posted: the views have dealt with it before layout and skin are compared below.
  SendMessageA(Handle(), WM_REFRESH_ALL_VIEWS, 0, 0);
  const int layout = Cfg().ReadInt(6, "UI", "Layout", 1);
  const int skin = Cfg().ReadInt(6, "UI", "Skin", 1);
  // The globals hold what is on screen now. Comparing them with the stored settings keeps the bars
  // from being rebuilt when neither number changed.
  if (layout != vexon::controls::g_nSkinLayout || skin != vexon::controls::g_nSkinNumber) {
    vexon::controls::g_nSkinLayout = layout;
    vexon::controls::g_nSkinNumber = skin;
    if (Commands.applyBarLayoutAndSkin) Commands.applyBarLayoutAndSkin();
  }
  if (CommonDataCenter *centre = DataCenter::Existing(2)) centre->Load(nullptr);
  RebuildSubscriptions(true);
  IndexPanel->Invalidate();
}

// Works in two passes: the section's key names are read and sorted out first, then the chosen keys
// are deleted, so the file does not change while its list is being walked.
void TMFrame::Label1Click(TObject *) {
  if (MessageBoxA(Handle(), "确认清空记录的所有Zapdesk账号？", "提示", MB_YESNOCANCEL) != IDYES) return;
  const std::string section = Commands.tradeSystemShortName ? Commands.tradeSystemShortName() : std::string();
  if (section.empty()) return;
  const std::string file = Cfg().InUserFolder("Consign.ini");
  // A missing count reads as -1. No numbered key is below that, so only a bare "Account" would be
  // deleted.
  const int count = static_cast<int>(GetPrivateProfileIntA(section.c_str(), "AccountCount", -1, file.c_str()));
  // The keys the section holds: "Account" and "Account0" .. below the count;
  // a count the file gives never makes more deletions than it has keys.
  std::vector<char> names(65536);
  // With a null key name the call returns the names of the section's keys, each ended by a zero
  // byte and the list by a second one, as in "Account", "Account0", "AccountCount". The empty name
  // at the end stops the loop.
  const DWORD length = GetPrivateProfileStringA(section.c_str(), nullptr, "", names.data(),
                                                static_cast<DWORD>(names.size()), file.c_str());
  std::vector<std::string> doomed;
  for (size_t at = 0; at < length && names[at];) {
    const std::string key(names.data() + at);
    at += key.size() + 1;
    if (key.size() < 7 || strncasecmp(key.c_str(), "Account", 7) != 0) continue;
    const std::string number = key.substr(7);
    if (number.empty()) {
      doomed.push_back(key);
      continue;
    }
    // Nine digits at most keep std::stoi within int. "AccountCount" also drops out here, because
    // "Count" is not a number.
    if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) continue;
    // Converting back to text admits only the plain spelling. With a count of 3, "Account2" goes,
    // while "Account3" is out of range and "Account02" stays because 2 turns back into "2".
    if (std::stoi(number) < count && std::to_string(std::stoi(number)) == number) doomed.push_back(key);
  }
  for (const std::string &key : doomed) WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str());
  WritePrivateProfileStringA(section.c_str(), "AccountCount", "0", file.c_str());
  if (Commands.clearAccountBox) Commands.clearAccountBox();
}

void TMFrame::O3Click(TObject *) {
  const int market = PickMarket(*this);
  TMarketData *data = market >= 0 ? GetMarketData(market) : nullptr;
  if (!data) return;
  data->marketState = 2;
  // The market index sits above the low byte: market 3 gives 0x10302. Being posted, the notice is
  // handled after this handler has returned.
  PostMessageA(Handle(), WM_QUOTE_NOTIFY, 3, static_cast<LPARAM>(0x10002 + 256 * market));
  // The next Timer1 tick then schedules the name tables that are due with a countdown of 3,
  // without waiting for its sixtieth tick.
  NameTableForce = 1;
}

void TMFrame::N111Click(TObject *) {
  const int market = PickMarket(*this);
  TMarketData *data = market >= 0 ? GetMarketData(market) : nullptr;
  if (!data) return;
  // The day is stepped back on a copy and handed over through SetMarketTime, not changed in place.
  CDateTime time = data->marketTime;
  time.PrevDay();
  data->SetMarketTime(time);
  NameTableForce = 1;
}

void TMFrame::KH1Click(TObject *) {
  KH1->Checked = !KH1->Checked;
  BarsHalfCount = KH1->Checked;
}

void TMFrame::T2Click(TObject *) {
  T2->Checked = !T2->Checked;
  BarsFromHistoryOnly = T2->Checked;
}

void TMFrame::N84Click(TObject *) {
  N84->Checked = !N84->Checked;
  // While N84 is checked the mode items are greyed, and OnAvgCalcModeClick refuses as well. Their
  // check marks stay, so the earlier mode is still marked when N84 is cleared.
  for (TMenuItem *mode : AvgModeItems) mode->Enabled = !N84->Checked;
}

void TMFrame::OnAvgCalcModeClick(TObject *sender) {
  if (N84->Checked) return;
  // Comparing with the sender marks the clicked mode and clears the others in one pass.
  for (TMenuItem *mode : AvgModeItems) mode->Checked = mode == sender;
}

void TMFrame::S3Click(TObject *) { TimeRecorder::Instance()->Start(); }
void TMFrame::T4Click(TObject *) { TimeRecorder::Instance()->Stop(); }
void TMFrame::V2Click(TObject *) { TimeRecorder::Instance()->SaveCsv(".\\SpeedTest"); }

void TMFrame::R4Click(TObject *) {
  if (RealTimeClientExists()) ClearLatencyLog();
}

void TMFrame::V3Click(TObject *) {
  if (RealTimeClientExists()) SaveLatencyLog();
}
