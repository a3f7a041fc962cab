// The outside programs and addresses of the help, tools and trading items:
// the FAQ page, the online service, the configuration program, the user
// folder and the trading login panel's account opening page.
#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UserPath.h"
#include "foundation/UtilData.h"
#include "mainwindow/DataMenus.h"
#include "foundation/ProgramFolder.h"
#include "mainwindow/TMFrame.h"
#include "netclient/NormalClntPtr.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr const char *kFaqDefault = "https://www.vexon.example/faq/";

void ErrorBox(HWND owner, const char *text) { MessageBoxA(owner, text, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST); }

bool Started(const std::string &program, const std::vector<std::string> &arguments) {
  return StartInstalledProgram(program, arguments) == ProgramStart::Started;
}

}  // namespace

// As the web slots open a link.
void TMFrame::N66Click(TObject *) {
  if (!OpenWebLink(ConfigureMgr::Instance()->ReadString(7, "Help", "FAQURL", kFaqDefault)))
    ErrorBox(Handle(), "无法启动浏览器。  ");
}

void TMFrame::N64Click(TObject *) {
  switch (OnlineSrvMode) {
    case 0: {
      if (!pNormalClnt) return;
      char user[sizeof AccountUser + 1] = {};
      std::memcpy(user, AccountUser, sizeof AccountUser);
      // The result is not looked at.
      Started("..\\Kindlink\\Kindlink.exe", {std::string("-HIDE-") + user, "1"});
      return;
    }
    case 1: {
      const std::string program = OnlineServiceProgram();
      if (program.empty()) ErrorBox(Handle(), "未提供在线支持程序。  ");
      else if (!Started(program, {})) ErrorBox(Handle(), "启动在线支持程序失败。  ");
      return;
    }
    case 2:
      if (!Started(".\\Talkboard.exe", {})) ErrorBox(Handle(), "Talkboard.exe文件未找到或损坏  ");
      return;
    default:
      return;
  }
}

void TMFrame::ToolButton18Click(TObject *) { N64Click(OnlineServiceItem); }

void TMFrame::N67Click(TObject *) {
  char window[32], message[32], theme[32];
  std::snprintf(window, sizeof window, "HWND:%d", static_cast<int>(reinterpret_cast<intptr_t>(Handle())));
  std::snprintf(message, sizeof message, "MSG:%d", 2128);
  std::snprintf(theme, sizeof theme, "THEME:%d", static_cast<int>(CurrentTheme));
  if (!Started(".\\Prefkit.exe", {window, message, theme})) ErrorBox(Handle(), "启动配置程序失败。  ");
}

// The user folder, this user's own, as the opener's one argument.
void TMFrame::N30Click(TObject *) {
  if (reinterpret_cast<INT_PTR>(platform::ShellOpenUserFolder(UserPath)) <= 32)
    ErrorBox(Handle(), "无法打开用户配置文件所在的目录。  ");
}

// Read straight from the file; opened only as an http or https address.
void TMFrame::XPButton28Click(TObject *) {
  char address[1024] = {};
  GetPrivateProfileStringA("OpenAccountOnNet", "web", "", address, sizeof address, "..\\cfg\\usersetting.ini");
  if (address[0]) OpenWebLink(address);
}
