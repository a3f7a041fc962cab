// The session's events and the post-login chain: login failed (1) and
// completed (9), the connection state (2), the statement while logging in
// (4) and its confirmation (5), the broker notice (28), the session notice
// (30) and the transfer limit (36), which ends the banks' steps. The login
// step, the Tag of Panel11, is the chain's position.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/ProgramFolder.h"
#include "foundation/UserPath.h"
#include "foundation/WipeText.h"
#include "netclient/NormalClntPtr.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "trading/ContractTable.h"
#include "trading/Shortcuts.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

// Shared with other threads' code through ClientsLock; read it only while that lock is held.
extern TRealDataClnt *pRealDataClnt;

namespace {

// What the plug-in may name for the terminal to show: a text page.
constexpr size_t kTextFileLimit = 4 * 1024 * 1024;
constexpr uint8_t kUserSettingIni = 7;

// The lock covers just the comparison, so the answer can be outdated once it is returned. It
// serves only as a flag in the trade log.
bool RealTimeClientPresent() {
  ClientsLock lock;
  return pRealDataClnt != nullptr;
}

// Turns control bytes into question marks so that a name cannot break a log line: "a\nb" becomes
// "a?b". The unsigned cast matters, because bytes of Chinese text may be negative as plain char
// and would be replaced too.
std::string ControlsVisible(const std::string &text) {
  std::string out = text;
  for (char &c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return out;
}

// Builds the date as one number, so dates compare as integers: 2024, 1 and 31 give 20240000 + 100
// + 31 = 20240131.
int Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

}  // namespace

// The block holds a file name at the offset, not the text itself. After a successful read the file
// is deleted, so its text can be loaded once. If the read fails, the page keeps what it showed,
// and a refused name is logged.
void TradingPanel::LoadNamedTextFile(const char *block, size_t offset) {
  const std::string name = TradeBlockText(block, offset);
  std::string text;
  bool refused = false;
  if (ReadPluginTextFile(name, kTextFileLimit, text, refused)) {
    XPRichEdit1->BringToFront();
    XPRichEdit1->Lines()->Clear();
    XPRichEdit1->Lines()->SetText(text);
    DeleteFileA(name.c_str());
  } else if (refused && !name.empty()) {
    host_.WriteTradeLog(0, ("2|拒绝的文件: " + ControlsVisible(name)).c_str());
  }
}

void TradingPanel::OnLoginFailed(void *block) {
  MessageBoxA(host_.MainWindow(), TradeBlockText(block).c_str(), "登录交易失败", MB_ICONERROR | MB_TOPMOST);
  ReturnTradeBlock(block);
}

// The block is needed until late, for the login state and the page's file name, so each early exit
// returns it itself. A missing block counts as a failure even when ok is set.
void TradingPanel::OnLoginDone(bool ok, void *block) {
  if (!ok || !block) {
    const std::string text = FailureText(block, "查询投资者信息失败。");
    ReturnTradeBlock(block);
    return LogOutWith(text);
  }
  char name[33] = {}, investor[17] = {};
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(name, investor, nullptr);
  // The buffers have 32 and 16 characters plus a terminator, which is enforced here whatever the
  // plug-in wrote.
  name[32] = investor[16] = 0;
  // The online-support client, from an argument vector in its own folder.
  StartInstalledProgram("..\\Kindlink\\Kindlink.exe", {std::string("-HIDE-") + investor, "2"});
  Label14->SetCaption(name);
  Label28->SetCaption(investor);
  LoadOptionShortcuts();
  const std::string title = ConfigureMgr::Instance()->ReadString(kUserSettingIni, "AppTitle", "Title", "Orvik");
  Application->Title = title + " " + name;
  const std::string date = PluginTradeDate();
  host_.PurgeOldTradeLogs(std::atoi(date.c_str()));
  // Without a trade log the setup stops here, before the step moves to 2.
  if (!host_.OpenTradeLog(investor, std::atoi(date.c_str()))) return ReturnTradeBlock(block);
  host_.WriteTradeLog(3072, RealTimeClientPresent() ? "1|1|" : "1|0|");
  host_.LogDiskFreeSpace();
  RenewDailyFiles(date.c_str());
  if (TraderApi.QueryCFMMC && GetPrivateProfileIntA("UI", "CFMMC", 1, "..\\cfg\\Consign.ini") != 0) {
    const std::string consign = InvestorFile("consign.ini");
    char last[16] = {};
    if (!consign.empty()) GetPrivateProfileStringA("Config", "LASTCFMMC", "", last, sizeof last, consign.c_str());
    // Asks at most once per trading date. The date is stored before the call, so a query that
    // fails is not repeated that day.
    if (!consign.empty() && std::strncmp(last, date.c_str(), 8) != 0) {
      WritePrivateProfileStringA("Config", "LASTCFMMC", date.c_str(), consign.c_str());
      TraderApi.QueryCFMMC();
    }
  }
  const uint32_t v = host_.ProgramVersion();
  char version[48];
  // Splits the packed number: 20030045 gives 2, then 30045 / 10000 = 3, then 45, written as
  // "2.3.45".
  std::snprintf(version, sizeof version, "0|%u.%u.%u", v / 10000000, v % 10000000 / 10000, v % 10000);
  host_.WriteTradeLog(3002, version);
  TradingReady = 0;
  for (int code : {3008, 3009, 3010}) host_.WriteTradeLog(code, "3|");
  SetupTradePanel(1);
  host_.UpdateFastOrderCaptions();
  // The boxes are declared as plain controls, so the cast filters out other kinds. An empty list
  // has no item 0 to select.
  for (TWinControl *box : {XPComboBoxF9, XPComboBoxF10})
    if (auto *combo = dynamic_cast<TComboBox *>(box); combo && combo->Items()->Count() > 0) combo->SetItemIndex(0);
  SetLoginStep(2);
  Panel7Resize();
  const auto *login = static_cast<const CVexoLoginField *>(block);
  const int a = login->LoginState[0] - '0', b = login->LoginState[1] - '0';
  // Packs both digits into one Tag, a in the low half and b in the high half: 1 and 2 give
  // 0x00020001. The 16-bit casts keep a negative a from spilling into b's half.
  XPRichEdit1->Tag = static_cast<int32_t>(static_cast<uint16_t>(a) | static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16);
  LoadNamedTextFile(static_cast<const char *>(block), offsetof(CVexoLoginField, MessageFile));
  if (XPRichEdit1->CanFocus()) XPRichEdit1->SetFocus();
  ReturnTradeBlock(block);
  // Uses the copies a and b, because the block has already gone back. In these cases the chain
  // goes on without waiting for the user at the page.
  if (AutoReloginActive || (TradeSystemKind() == 0 && (a == 0 || b != 0))) XPButton19Click();
}

// Keeps both files limited to one trading date, so that a stored insert time cannot be matched
// with an order reference reused on another day. A missing file reads as an empty date and is
// created with the new one.
void TradingPanel::RenewDailyFiles(const char *date) {
  for (const char *name : {"ordrtime.ini", "scriptorder.ini"}) {
    const std::string path = InvestorFile(name);
    if (path.empty()) continue;
    char stored[17] = {};
    GetPrivateProfileStringA("General", "Date", "", stored, sizeof stored, path.c_str());
    if (std::strncmp(stored, date, 8) == 0) continue;
    DeleteFileA(path.c_str());
    WritePrivateProfileStringA("General", "Date", date, path.c_str());
  }
}

// The parameter has two meanings: for IsWxbxgSystem a failure carries a block to be returned,
// while for other systems it is a signed state number and must not be treated as a pointer.
void TradingPanel::OnConnectionState(bool ok, intptr_t lParam) {
  XPButton4->Tag = 0;
  if (IsWxbxgSystem) {
    if (ok) return;
    SetLoginStep(0);
    void *block = reinterpret_cast<void *>(lParam);
    const std::string text = FailureText(block, "已断开与交易服务器的连接。");
    ReturnTradeBlock(block);
    LogOutWith(text);
    MessageBoxA(host_.MainWindow(), text.c_str(), "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  if (LoginStep() < 12) return;
  const int32_t state = static_cast<int32_t>(lParam);
  TSplitter *splitter = host_.AreaSplitter();
  // The splitter's Tag keeps the previous state. Going from -1 to 1 counts as a reconnection and
  // refreshes the lists; 1 to 1 or -1 to 0 does not.
  const bool reconnected = splitter->Tag < 0 && state > 0;
  splitter->Tag = state;
  if (!DockedAtBottom()) Panel7->Repaint();
  splitter->SetHeight(state < 0 ? 22 : 10);
  splitter->Repaint();
  if (reconnected) {
    LastQueryTick = 0;
    host_.XPButton4Click(XPButton4);
  }
  if (state != -1) return;
  const int today = Today();
  const std::string consign = InvestorFile("Consign.ini");
  // The notice appears once a day, remembered as a number such as 20240131. Without an investor
  // file it is skipped, as it could not be remembered.
  if (consign.empty() || static_cast<int>(GetPrivateProfileIntA("Config", "lndw", 0, consign.c_str())) >= today) return;
  char text[16];
  std::snprintf(text, sizeof text, "%u%02u%02u", today / 10000, today / 100 % 100, today % 100);
  // Stored before the box opens, because the box pumps messages and another disconnection could
  // arrive meanwhile.
  WritePrivateProfileStringA("Config", "lndw", text, consign.c_str());
  MessageBoxA(host_.MainWindow(),
              "与交易服务器的网络连接已断开，正在重新连接。网络断开期间，止损止盈、条件单等功能将不可用。  \n\n"
              "要提高网络的可靠性，登录交易时应选择与您网络类型对应的交易站点，即电信用户登录电信站点、\n"
              "联通用户登录联通站点。交易期间，请勿运行占用网络带宽大的程序。\n\n本信息每日仅提示一次。",
              "警告", MB_ICONWARNING | MB_TOPMOST);
}

void TradingPanel::OnLoginStatement(bool ok, void *block) {
  if (!ok || !block) {
    Label10->SetCaption(FailureText(block, "查询结算单失败，系统内存不足。"));
    ReturnTradeBlock(block);
    // The chain goes on without a statement.
    return PostTradeEvent(TEV_SETTLEMENT_CONFIRMED);
  }
  SetLoginStep(1);
  Panel7Resize();
  XPRichEdit1->Lines()->Clear();
  XPRichEdit1->Font()->SetSize(12);
  LoadNamedTextFile(static_cast<const char *>(block), 0);
  if (XPRichEdit1->CanFocus()) XPRichEdit1->SetFocus();
  ReturnTradeBlock(block);
}

// Old contracts and the boxes that list them are cleared before the new query, so nothing from an
// earlier session mixes with its answers.
void TradingPanel::OnStatementConfirmed(bool ok, void *block) {
  if (!ok) {
    const std::string text = FailureText(block, "确认结算单失败，系统内存不足。");
    ReturnTradeBlock(block);
    return LogOutWith(text);
  }
  ReturnTradeBlock(block);
  InstallContractTable(nullptr, 0);
  for (TWinControl *box : {ComboBox1, ComboBox1001, XPComboBoxF1, XPComboBox8})
    if (auto *combo = dynamic_cast<TComboBox *>(box)) combo->Items()->Clear();
  // A plug-in without this function yields -1 and takes the same way out as a query that fails to
  // start.
  const int32_t r = TraderApi.QueryContract ? TraderApi.QueryContract() : -1;
  if (r != 0) {
    char text[48];
    std::snprintf(text, sizeof text, "查询商品失败 (%i) ", r);
    return LogOutWith(text);
  }
  Label10->SetCaption("更新商品列表...");
  SetLoginStep(0);
  Panel7Resize();
  XPRichEdit1->Lines()->Clear();
}

void TradingPanel::OnBrokerNotice(bool ok, void *block) {
  std::string text;
  bool refused = false;
  // The notice comes from a fixed file, so the block can go back at once.
  ReturnTradeBlock(block);
  if (!ok || !ReadPluginTextFile(".\\BrokerNote.txt", kTextFileLimit, text, refused)) {
    // A failed answer or an unreadable file does not stop the chain: the step is set to 8 and the
    // page is passed over.
    SetLoginStep(8);
    return XPButton19Click();
  }
  XPRichEdit1->Lines()->Clear();
  XPRichEdit1->SetWordWrap(true);
  XPRichEdit1->Paragraph()->SetAlignment(taCenter);
  XPRichEdit1->Lines()->SetText(text);
  SetLoginStep(8);
  Panel7Resize();
  if (XPRichEdit1->CanFocus()) XPRichEdit1->SetFocus();
  if (AutoReloginActive) XPButton19Click();
}

// Zero asks for a new login. Other values hold the kind in the low 16 bits and the exchange in the
// high 16: 0x00030001 is kind 1 for exchange 3.
void TradingPanel::OnSessionNotice(intptr_t number) {
  const uint32_t value = static_cast<uint32_t>(number);
  if (value == 0) {
    if (LoginStep() < 12) return;
    host_.WriteTradeLog(3016, "0|");
    char investor[17] = {};
    std::string password(64, '\0');
    // The login data is fetched before the trade session is closed, as it is needed to fill the
    // login fields afterwards.
    if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, investor, password.data());
    investor[16] = 0;
    password.resize(strnlen(password.data(), password.size()));
    AutoReloginActive = 1;
    host_.OnTradeCloseClick();
    AccountCombo->SetText(investor);
    PasswordEdit->SetText(password);
    // Clears this local copy once the edit box has its own text.
    WipeString(password);
    if (!host_.TradingItemChecked()) host_.N37Click();
    // Set again just before the login, so the flag is on whatever the calls above did to it.
    AutoReloginActive = 1;
    XPButton5Click();
    return;
  }
  const uint32_t kind = value & 0xFFFF, exchange = value >> 16;
  if (kind == 3) {
    MessageBoxA(host_.MainWindow(), "身份不合法,请重新登录。", "登录断线", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  if ((kind != 1 && kind != 2) || !TraderApi.GetExchangeID) return;
  char id[64] = {};
  TraderApi.GetExchangeID(static_cast<int32_t>(exchange), id);
  id[sizeof id - 1] = 0;
  host_.WriteTradeLog(3016, ((kind == 1 ? "1|" : "2|") + std::string(id)).c_str());
  // Kind 2 is only logged; kind 1 also releases the orders waiting for this exchange.
  if (kind != 1) return;
  host_.SendPendingOrdersAtOpen(id);
  host_.FireOpenConditionOrders(id);
}

// A failed answer leaves the limit at 0 and the chain still goes on. Active automatic orders stop
// it at step 9 with a check list, except during an automatic relogin.
void TradingPanel::OnTransferLimit(bool ok, void *block) {
  int32_t limit = 0;
  if (ok && block) std::memcpy(&limit, block, sizeof limit);
  PanelBank->Tag = limit;
  ReturnTradeBlock(block);
  if (AutoReloginActive || !host_.HasActiveAutoOrders()) return host_.XPButton50Click();
  host_.FillLoginCheckList();
  SetLoginStep(9);
  Panel7Resize();
}
