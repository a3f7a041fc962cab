/*
 * Changes the account password by one of two ways, chosen by whether the account library is
 * already loaded. Without it, the new password goes to the information client as a request. With
 * it, the texts are copied into local buffers and the library function is called, either straight
 * at the login server or through the forwarding route. A failure of the forwarding itself and an
 * answer from the library are told apart, each with its own message.
 */
#include "mainwindow/PasswordChange.h"

#include <cstring>

#include "netclient/RelayForward.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"

namespace {

// By outcome of the forwarding (RelayForward.h).
const char *const kFailureTexts[] = {
    "",
    "网络初始化失败(1)，无法修改密码。  ",
    "网络初始化失败(2)，无法修改密码。  ",
    "网络错误，没有可用的端口。无法修改密码。  ",
    "网络初始化失败(3)，无法修改密码。  ",
    "网络初始化失败(4)，无法修改密码。  ",
    "网络初始化失败(5)，无法修改密码。  ",
    "网络初始化失败(6)，无法修改密码。  ",
    "网络初始化失败(7)，无法修改密码。  ",
    "网络初始化失败(8)，无法修改密码。  ",
    "网络初始化失败(9)，无法修改密码。  ",
    "网络初始化失败(9)，无法修改密码。  ",
};
// The table is indexed by the forwarding outcome, so a new outcome needs its text here or the
// build stops.
static_assert(sizeof kFailureTexts / sizeof kFailureTexts[0] == kForwardBadReply + 1);

constexpr UINT kRelayPortDefault = 0;

void Show(HWND owner, const char *text, const char *caption, UINT icon) {
  MessageBoxA(owner, text, caption, MB_OK | icon | MB_TOPMOST);
}

// At 0 the library's text is ignored and a fixed message shown; on either side of 0 the text
// itself is shown.
void ShowResult(HWND owner, int result, const char *text) {
  if (result < 0) Show(owner, text, "修改密码失败", MB_ICONERROR);
  else if (result > 0) Show(owner, text, "修改密码成功", MB_ICONINFORMATION);
  else Show(owner, "修改密码成功，下次登录请使用新密码。  ", "提示", MB_ICONINFORMATION);
}

template <size_t N>
void Copy(char (&dest)[N], const char *text) {
  // A null text becomes an empty one. strncpy adds no terminator when the text fills the space, so
  // the last byte is set by hand.
  std::strncpy(dest, text ? text : "", N - 1);
  dest[N - 1] = 0;
}

template <size_t N>
void Wipe(char (&bytes)[N]) {
  // Through a volatile pointer the writes can't be dropped as stores to memory that is no longer
  // read.
  volatile char *p = bytes;
  for (size_t i = 0; i < N; ++i) p[i] = 0;
}

void ChangeThroughLibrary(HWND owner, AKModifyAccountPWProc modify, const char *user, const char *current,
                          const char *newPassword) {
  const ForwardRoute route = ReadForwardRoute(kRelayPortDefault);
  if (!route.Forwarding()) {
    char address[16];
    int port = 0;
    ReadLoginServer(address, port);
    char text[kRelayReplySize] = {};
    const int result = modify(text, user, current, newPassword, address, port, 8);
    // Ends the text within the buffer even if the library filled it to the last byte.
    text[kRelayReplySize - 1] = 0;
    ShowResult(owner, result, text);
    return;
  }
  int result = 0;
  char text[kRelayReplySize];
  const int failure = ForwardLibraryLine(
      route, kRelayPortDefault,
      [&](const char *address, int port) {
        // The library's own return value and text are dropped on this way; `result` and `text`
        // come from ForwardLibraryLine.
        char ignored[kRelayReplySize] = {};
        modify(ignored, user, current, newPassword, address, port, 8);
      },
      result, text);
  if (failure != kForwardDone) Show(owner, kFailureTexts[failure], "错误", MB_ICONERROR);
  else ShowResult(owner, result, text);
}

}  // namespace

void ChangeAccountPassword(HWND owner, const char *user, const char *current, const char *newPassword) {
  // Finds the library only if it is already loaded; it neither loads it nor adds a reference, so
  // there is nothing to free.
  HMODULE library = GetModuleHandleA(".\\Acctkit.dll");
  if (!library) {
    char request[16];
    Copy(request, newPassword);  // the request takes at most 11 of them
    TNormalClnt::RequestPasswordChange(request);
    Wipe(request);
    return;
  }
  auto modify = reinterpret_cast<AKModifyAccountPWProc>(GetProcAddress(library, "AKModifyAccountPW"));
  if (!modify) {
    Show(owner, "Acctkit.dll 不正确，无法修改密码。  ", "错误", MB_ICONERROR);
    return;
  }
  ChangeAccountPasswordWith(owner, modify, user, current, newPassword);
}

void ChangeAccountPasswordWith(HWND owner, AKModifyAccountPWProc modify, const char *user, const char *current,
                               const char *newPassword) {
  char name[32], secret[32], fresh[32];
  Copy(name, user);
  Copy(secret, current);
  Copy(fresh, newPassword);
  ChangeThroughLibrary(owner, modify, name, secret, fresh);
  Wipe(secret);
  Wipe(fresh);
}
