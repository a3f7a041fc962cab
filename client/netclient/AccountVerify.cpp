/*
 * Runs the account library's check before a login and turns its outcome into a yes or no, with the
 * message box that belongs to it. The route decides whether the library is given the login
 * server's own address or one supplied by ForwardLibraryLine. Both branches end in the same
 * ShowResult, and the password copy is overwritten before the answer goes back.
 */
#include "netclient/AccountVerify.h"

#include <cstring>

#include "netclient/RelayForward.h"
#include "platform/win/WinMessageBox.h"

namespace {

// By outcome of the forwarding (RelayForward.h).
const char *const kFailureTexts[] = {
    "",
    "网络初始化失败(1)，无法登录服务器。  ",
    "网络初始化失败(2)，无法登录服务器。  ",
    "网络错误，没有可用的端口。无法登录服务器。  ",
    "网络初始化失败(3)，无法登录服务器。  ",
    "网络初始化失败(4)，无法登录服务器。  ",
    "网络初始化失败(5)，无法登录服务器。  ",
    "网络初始化失败(6)，无法登录服务器。  ",
    "网络初始化失败(7)，无法登录服务器。  ",
    "网络初始化失败(8)，无法登录服务器。  ",
    "网络初始化失败(9)，无法登录服务器。  ",
    "网络初始化失败(9)，无法登录服务器。  ",
};
// The failure code indexes the table directly, so raising kForwardBadReply without adding a text
// stops the build.
static_assert(sizeof kFailureTexts / sizeof kFailureTexts[0] == kForwardBadReply + 1);

// The relay's port when "GCPort" is missing, as the connection takes it.
constexpr UINT kRelayPortDefault = 443;

bool ShowError(HWND owner, const char *text) {
  MessageBoxA(owner, text, "错误", MB_OK | MB_ICONERROR);
  return false;
}

// The verdict of a result with its text: refused, accepted with a notice,
// or accepted.
bool ShowResult(HWND owner, int result, const char *text) {
  if (result < 0) {
    MessageBoxA(owner, text, "登录失败", MB_OK | MB_ICONERROR);
    return false;
  }
  if (result > 0) MessageBoxA(owner, text, "提示", MB_OK | MB_ICONINFORMATION);
  return true;
}

// A null text becomes an empty string. strncpy adds no terminator when the text fills the buffer,
// hence the forced last byte; size must be at least 1.
void Copy(char *dest, size_t size, const char *text) {
  std::strncpy(dest, text ? text : "", size - 1);
  dest[size - 1] = 0;
}

}  // namespace

bool VerifyAccount(HWND owner, AKVerifyAccountProc verify, const char *user, const char *password) {
  char name[32], secret[32];
  Copy(name, sizeof name, user);
  Copy(secret, sizeof secret, password);
  const ForwardRoute route = ReadForwardRoute(kRelayPortDefault);
  bool ok;
  if (!route.Forwarding()) {
    char address[16];
    int port = 0;
    ReadLoginServer(address, port);
    char message[kRelayReplySize] = {};
    const int result = verify(message, name, secret, address, port, 8);
    message[kRelayReplySize - 1] = 0;
    ok = ShowResult(owner, result, message);
  } else {
    int result = 0;
    char text[kRelayReplySize];
    const int failure = ForwardLibraryLine(
        route, kRelayPortDefault,
        [&](const char *address, int port) {
          char message[kRelayReplySize] = {};
          // The return value and message are dropped because on this route the verdict comes from
          // result and text.
          verify(message, name, secret, address, port, 8);
        },
        result, text);
    ok = failure == kForwardDone ? ShowResult(owner, result, text) : ShowError(owner, kFailureTexts[failure]);
  }
  // Writing through volatile keeps the compiler from dropping stores to a buffer that is not read
  // again.
  volatile char *wipe = secret;
  for (size_t i = 0; i < sizeof secret; ++i) wipe[i] = 0;
  return ok;
}
