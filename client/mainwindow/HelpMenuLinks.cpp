// The help boxes' links.
#include "mainwindow/DataMenus.h"
#include "mainwindow/HelpMenu.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/windows.h"

TLabel *StyleAsLink(TLabel *label) {
  label->Font()->SetColor(clBlue);
  label->Font()->SetStyle(fsUnderline);
  label->Cursor = crHandPoint;
  return label;
}

bool OpenHelpLink(HWND owner, const std::string &address) {
  // The shell starts no program and passes no parameters, so the browser
  // by name never sees the address; the desktop's opener takes only web
  // addresses, as one argument.
  if (reinterpret_cast<INT_PTR>(
          ShellExecuteA(owner, "open", "IEXPLORE.EXE", address.c_str(), nullptr, SW_SHOWNORMAL)) > 32)
    return true;
  if (OpenWebLink(address)) return true;
  MessageBoxA(owner, "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
  return false;
}
