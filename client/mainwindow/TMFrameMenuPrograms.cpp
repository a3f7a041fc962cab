// The outside programs and addresses of the menus: trading programs, help,
// feedback, calculator, network diagnosis, updater (the web entries are
// DataMenusWeb.cpp's); and the dialogs of user information, block settings and period order.
#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "foundation/ProgramFolder.h"
#include "mainwindow/TMFrame.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr const char *kTradingIni = "..\\CFG\\TRADING.INI";
constexpr const char *kManualDefault = "https://www.vexon.example/manual/";
constexpr const char *kMailDefault = "mailto:support@vexon.example";

void ErrorBox(HWND owner, const char *text, const char *caption = "错误") {
  MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// An address of a setting in the desktop's browser: http and https only,
// as one argument of the opener (the browser program by name is the same
// call).
void OpenBrowser(HWND owner, const std::string &address) {
  if (!OpenWebAddress(address)) ErrorBox(owner, "无法启动浏览器。  ");
}

void StartOrSay(HWND owner, const char *program, const std::vector<std::string> &arguments, const char *failure,
                const char *caption = "错误") {
  if (StartInstalledProgram(program, arguments) != ProgramStart::Started) ErrorBox(owner, failure, caption);
}

}  // namespace

void TMFrame::MenuItem142Click(TObject *sender) {
  auto *item = dynamic_cast<TMenuItem *>(sender);
  const int a = item ? static_cast<int>(item->Tag) - 1 : 0;
  if (a < 0) return;
  char key[16], path[260] = {}, name[64] = {};
  std::snprintf(key, sizeof key, "Exe%d", a);
  GetPrivateProfileStringA("CONSIGN", key, "", path, sizeof path, kTradingIni);
  std::snprintf(key, sizeof key, "Name%d", a);
  GetPrivateProfileStringA("CONSIGN", key, "", name, sizeof name, kTradingIni);
  if (!path[0]) return;
  char text[160];
  switch (StartInstalledProgram(path, {})) {
    case ProgramStart::Started:
      return;
    case ProgramStart::Refused:
      std::snprintf(text, sizeof text, "无法运行下单程序 %s ，安装路径太深。  ", name);
      break;
    case ProgramStart::Failed:
      std::snprintf(text, sizeof text, "无法运行下单程序 %s 。  ", name);
      break;
  }
  ErrorBox(Handle(), text);
}

void TMFrame::MenuItem167Click(TObject *) {
  OpenBrowser(Handle(), ConfigureMgr::Instance()->ReadString(7, "Help", "ManualURL", kManualDefault));
}

void TMFrame::F1Click(TObject *) {
  const std::string address = ConfigureMgr::Instance()->ReadString(7, "Help", "MailURL", kMailDefault);
  if (reinterpret_cast<INT_PTR>(platform::ShellOpenMailAddress(address.c_str())) <= 32)
    ErrorBox(Handle(), "无法启动邮件编辑程序。  ");
}

void TMFrame::MenuItem170Click(TObject *) {
  if (!Commands.userInfoBox) return;
  char user[17] = {};
  std::memcpy(user, AccountUser, sizeof AccountUser);
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  Commands.userInfoBox(GetNetClientState(), user, static_cast<int>(LoginAccountDate));
  HotKeysSuspended = 0;
  SetDialogShowing(false);
}

void TMFrame::N21Click(TObject *) { StartOrSay(Handle(), "Calcpad.exe", {}, "无法启动计算器。   "); }

void TMFrame::MenuItemNetDetectClick(TObject *) {
  StartOrSay(Handle(), ".\\Netprobe.exe", {}, "无法启动网络诊断工具。   ");
}

// The terminal keeps running; the updater's handles are let go.
void TMFrame::N24Click(TObject *) {
  StartOrSay(Handle(), ".\\VXUpd.exe", {"-runbyvexo"}, "无法启动更新程序，升级失败。  ", "提示");
}

void TMFrame::MenuItem144Click(TObject *) {
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  if (Commands.blockListDialog) Commands.blockListDialog();
  if (Commands.rebuildMyBlocksMenu) Commands.rebuildMyBlocksMenu();
  HotKeysSuspended = 0;
  SetDialogShowing(false);
}

void TMFrame::Y1Click(TObject *) {
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  if (Commands.cycleOrderDialog) Commands.cycleOrderDialog();
  HotKeysSuspended = 0;
  SetDialogShowing(false);
}
