#include "mainwindow/SettleQueryLinks.h"

#include <strings.h>

#include "mainwindow/TradingHelpersProcs.h"
#include "platform/win/WinMessageBox.h"

bool OpenWebPage(HWND owner, const std::string &url) {
  const bool web = strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
  if (web && url.size() > 8) {
    OpenNoticeLink(owner, url.c_str());
    return true;
  }
  MessageBoxA(owner, "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
  return false;
}
