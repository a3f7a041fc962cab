// The function tree: each entry's command (which may keep the selection
// where it is) and its page, by the canonical index of the entry; the
// programs of entries 8 and 10 start from the program folder, each value one
// argument, the trade password on the web order program's standard input.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/WipeText.h"
#include "netclient/LoginInfo.h"
#include "platform/win/windows.h"
#include "tradelists/SettleQuery.h"
#include "tradelists/TradingAreaCommands.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr const char *kConsign = "..\\cfg\\consign.ini";
constexpr const char *kUserSettings = "..\\cfg\\usersetting.ini";
constexpr uint8_t kTradingIni = 8;
// The condition orders' bit of the trading rights.
constexpr uint8_t kConditionOrderRight = 0x08;
constexpr int kTradingRightsByte = 2;

int SharedInt(const char *section, const char *key, int value) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, value, kConsign));
}

}  // namespace

// Entries 8 and 9 can be left out of the tree, which moves later ones up; this undoes the shift.
// With both hidden position 8 is entry 10; without the transfer entry 8 is 9 and 9 is 10; without
// the statistics entry 8 stays and 9 is 10.
int TradeTreeIndex(int position, bool showTransfer, bool showStatistics) {
  if (!showTransfer && !showStatistics) return position > 7 ? position + 2 : position;
  if (!showTransfer) return position > 7 ? position + 1 : position;
  if (!showStatistics) return position > 8 ? position + 1 : position;
  return position;
}

namespace {

// The two settings are read at each call, so they must still be the ones the tree was built with,
// or a click runs another entry's command.
int CanonicalIndex(int position) {
  return TradeTreeIndex(position, SharedInt("UI", "ShowTransfer", 1) != 0, SharedInt("UI", "ShowStatistics", 1) != 0);
}

// A function set in the link takes the place of the installed program's start. A null `input`
// means nothing is passed on standard input.
ProgramStart Start(const TradingAreaLink &link, const std::string &name, const std::vector<std::string> &arguments,
                   const std::string *input) {
  return link.startProgram ? link.startProgram(name, arguments, input)
                           : StartInstalledProgram(name, arguments, input);
}

}  // namespace

void TradingAreaCommands::StartFundora() {
  char argument[96];
  const HWND window = Link.mainWindow ? Link.mainWindow() : nullptr;
  // Both switches form one argument, such as "-H1234-U80001". The account is cut to 31 bytes, so
  // the text needs at most 46 and fits the buffer.
  std::snprintf(argument, sizeof argument, "-H%d-U%s", static_cast<int>(reinterpret_cast<intptr_t>(window)),
                p_.LoginAccount.substr(0, 31).c_str());
  if (Start(Link, "Fundora.exe", {argument}, nullptr) != ProgramStart::Started)
    MessageBoxA(nullptr, "Fundora.exe文件未找到或损坏  ", "错误", MB_ICONERROR);
}

void TradingAreaCommands::StartWebdeal() {
  char value[512] = {};
  GetPrivateProfileStringA("treeView", "treeItem1", "", value, sizeof value, kUserSettings);
  const int number = static_cast<int>(GetPrivateProfileIntA("treeView", "treeItem1T_M_ID", -1, kUserSettings));
  const std::string name = p_.ShortName();
  if (name != "GNNT" && name != "TALVORA" && name != "FORLINK") return;  // no command line for the others
  const std::string entry = value;
  // Only the first colon divides the entry, so an address may hold colons of its own. Without a
  // colon the whole entry is the caption and the address is empty.
  const size_t colon = entry.find(':');
  const std::string caption = entry.substr(0, colon), address = colon == std::string::npos ? "" : entry.substr(colon + 1);
  const int server = p_.XPListBox1 ? p_.XPListBox1->ItemIndex() : -1;
  char index[16], mark[16];
  // The server index has at least two digits, "-I03" for 3, and no selection counts as 0. The
  // number defaults to -1, which gives "-M-1".
  std::snprintf(index, sizeof index, "-I%02u", static_cast<unsigned>(server < 0 ? 0 : server));
  std::snprintf(mark, sizeof mark, "-M%i", number);
  // -P stays empty: the password goes on the program's standard input,
  // where no other user of the machine can read it.
  std::string password = p_.SessionPassword;
  const ProgramStart started =
      Start(Link, "Webdeal.exe", {"-L" + caption, "-A" + address, "-U" + p_.LoginAccount, "-P", mark, index}, &password);
  // The local copy is wiped before the message box, which would otherwise hold it in memory until
  // the user answers.
  WipeString(password);
  if (started != ProgramStart::Started) MessageBoxA(nullptr, "Webdeal.exe文件未找到或损坏  ", "错误", MB_ICONERROR);
}

// Setting `allow` to false keeps the tree's selection where it was. Entries below a parent have no
// command, and entries without a case leave `allow` as the caller set it.
void TradingAreaCommands::RunTradeTreeCommand(TObject *, TTreeNode *parent, int position, bool &allow) {
  if (parent) return;
  switch (CanonicalIndex(position)) {
    case 4:
      if ((UserRightsBlock[kTradingRightsByte] & kConditionOrderRight) == 0) {
        MessageBoxA(nullptr, "您没有使用条件单的权限。  ", "警告", MB_ICONWARNING);
        allow = false;
        p_.ClickTradeArea();
      }
      break;
    case 6:
      allow = false;
      if (Link.preferencesDialog) Link.preferencesDialog();
      break;
    case 8:
      allow = false;
      // Three ways, tested in this order: the funds password setting, the external transfer
      // program, then the bank's web address. `allow` becomes true for the program, and for an
      // empty address, where SelectTradePage has page 17 to show.
      if (ConfigureMgr::Instance()->ReadInt(kTradingIni, "Option", "IOfundpwd", 0) != 0) {
        if (Link.fundsPassword) Link.fundsPassword();
        p_.Panel7Resize();
        p_.ClickTradeArea();
      } else if (SharedInt("UI", "FundsTransfer", 0) != 0) {
        allow = true;
        StartFundora();
        p_.ClickTradeArea();
      } else {
        const std::string address = ConfigureMgr::Instance()->ReadString(kTradingIni, "Option", "BankSecuWeb", "");
        if (address.empty()) {
          allow = true;
        } else if (!(Link.openWebAddress ? Link.openWebAddress(address) : OpenWebAddress(address))) {
          MessageBoxA(nullptr, "无法启动浏览器。  ", "错误", MB_ICONERROR);
        }
      }
      break;
    case 9:
      allow = false;
      if (Link.tradeReport) Link.tradeReport();
      break;
    case 10:
      allow = false;
      StartWebdeal();
      break;
    default: break;
  }
}

// Turns the entry into a page code and stores it; 12 to 15 and 22 are the codes
// TradingPageLayout::Panel4Resize arranges. A `code` still at -1 changes no page.
void TradingAreaCommands::SelectTradePage(TObject *, TTreeNode *parent, int position) {
  if (parent) return;
  int code = -1;
  switch (CanonicalIndex(position)) {
    case 0:
      code = 12;
      if (Link.showAllOrdersButton) Link.showAllOrdersButton(::OrderEntryMode != 2);
      break;
    case 1:
      code = 13;
      if (Link.showAllOrdersButton) Link.showAllOrdersButton(true);
      break;
    case 2: code = 14; break;
    case 3: code = 15; break;
    case 4:
      if (p_.XPTabControl4 && p_.XPTabControl4->Tabs()->Count() > 0) {
        p_.XPTabControl4->SetTabIndex(0);
        // The handler is called by hand so that the first tab's content is brought up even if tab
        // 0 was already selected.
        if (p_.XPTabControl4->OnChange) p_.XPTabControl4->OnChange(p_.XPTabControl4);
      }
      code = 22;
      break;
    case 5:
      if (Query) {
        // With no tab selected there is nothing to query, so the input controls give way to
        // Label6; otherwise the current tab is set up again.
        if (Query->XPTabControl2->TabIndex() < 0) {
          for (TControl *c : {static_cast<TControl *>(Query->Panel15), static_cast<TControl *>(Query->XPEdit3),
                              static_cast<TControl *>(Query->Label16), static_cast<TControl *>(Query->XPEdit11),
                              static_cast<TControl *>(Query->XPRadioButton6),
                              static_cast<TControl *>(Query->XPRadioButton7), static_cast<TControl *>(Query->Panel17)})
            c->SetVisible(false);
          Query->Label6->SetVisible(true);
        } else {
          Query->XPTabControl2Change(Query->XPTabControl2);
        }
      }
      code = 16;
      break;
    case 7: code = 19; break;
    case 8:
      // Tests the same setting as RunTradeTreeCommand: with the external program in use there is
      // no page to show, so `code` stays -1 and only the layout is refreshed.
      if (SharedInt("UI", "FundsTransfer", 0) == 0) {
        if (Link.resetBankPage) Link.resetBankPage();
        code = 17;
      }
      if (code < 0) p_.Panel7Resize();
      break;
    default: return;  // the dialogs and programs change no page
  }
  if (code < 0) return;
  // The code is stored before the resize, because the layout of the lists area is chosen from
  // LoginStep.
  p_.SetLoginStep(code);
  p_.Panel7Resize();
}

void TradingAreaCommands::Lock() { p_.Lock(); }
