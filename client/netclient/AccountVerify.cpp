#include "netclient/AccountVerify.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/PipeField.h"
#include "foundation/UserPath.h"
#include "netclient/LocalRelay.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTime.h"

namespace {

constexpr const char *kServerIni = ".\\SERVER.INI";
constexpr int kReplySize = 512;
constexpr DWORD kPollMs = 10;

const char *const kStageTexts[] = {
    "",
    "网络初始化失败(1)，无法登录服务器。  ",
    "网络初始化失败(2)，无法登录服务器。  ",
    "网络错误，没有可用的端口。无法登录服务器。  ",
    "网络初始化失败(3)，无法登录服务器。  ",
    "网络初始化失败(4)，无法登录服务器。  ",
    "网络初始化失败(5)，无法登录服务器。  ",
};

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

void Copy(char *dest, size_t size, const char *text) {
  std::strncpy(dest, text ? text : "", size - 1);
  dest[size - 1] = 0;
}

struct Route {
  bool relay = false;
  bool proxy = false;
};

Route ConfiguredRoute() {
  const std::string userIni = std::string(UserPath) + "Server.ini";
  char relay[254] = {};
  GetPrivateProfileStringA("Server", "GC", "", relay, sizeof relay, kServerIni);
  const UINT relayPort = GetPrivateProfileIntA("Server", "GCPort", 443, kServerIni);
  Route route;
  route.relay = GetPrivateProfileIntA("ProxyServer", "GreenWay", 0, userIni.c_str()) != 0 && relay[0] && relayPort != 0;
  route.proxy = GetPrivateProfileIntA("ProxyServer", "UseProxy", 0, userIni.c_str()) != 0;
  return route;
}

// An address of at most 15 characters and its port from ".\SERVER.INI".
void ReadServer(const char *addressKey, const char *portKey, int defaultPort, char (&address)[16], int &port) {
  GetPrivateProfileStringA("Server", addressKey, "", address, sizeof address, kServerIni);
  port = static_cast<int>(GetPrivateProfileIntA("Server", portKey, defaultPort, kServerIni));
}

// Waits until the relay thread has reached `reached` or stored a stage.
template <typename Reached>
int32_t WaitForRelay(const LocalRelayBlock &block, Reached reached) {
  while (!reached() && block.stage.load() == 0) Sleep(kPollMs);
  return block.stage.load();
}

// Carries the library's line to the login server and reads its answer line.
bool CarryLine(HWND owner, const Route &route, const char *line, char (&reply)[kReplySize]) {
  char address[16];
  int port = 0;
  if (route.relay)
    ReadServer("GC", "GCPort", 443, address, port);
  else
    ReadServer("LoginServer", "LoginPort", 0, address, port);
  TNormalClnt client;
  if (!client.Create()) return ShowError(owner, "网络初始化失败(6)，无法登录服务器。  ");
  ULONG resolved = 0;
  if (client.Connect(address, static_cast<unsigned>(port), &resolved) != 0)
    return ShowError(owner, "网络初始化失败(7)，无法登录服务器。  ");
  const int length = static_cast<int>(std::strlen(line));
  if (client.Send(line, length, 0) != length) return ShowError(owner, "网络初始化失败(8)，无法登录服务器。  ");
  int received = 0;
  while (received == 0 || reply[received - 1] != '\n') {
    const int n = received < kReplySize - 1 ? client.Receive(reply + received, kReplySize - 1 - received, 0) : 0;
    if (n <= 0) return ShowError(owner, "网络初始化失败(9)，无法登录服务器。  ");
    received += n;
  }
  client.Close();
  reply[received] = 0;
  return true;
}

bool VerifyThroughRelay(HWND owner, AKVerifyAccountProc verify, const char *user, const char *password,
                        const Route &route) {
  LocalRelayBlock block{};
  HANDLE thread = CreateThread(nullptr, 0, LocalRelayThread, &block, 0, nullptr);
  if (!thread) return ShowError(owner, kStageTexts[kRelayNoSocket]);
  // The block lives here: whatever the outcome, the thread has ended
  // before it goes.
  struct Join {
    HANDLE thread;
    ~Join() {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
  } join{thread};

  int32_t stage = WaitForRelay(block, [&] { return block.port.load() != 0; });
  if (stage != 0) return ShowError(owner, kStageTexts[stage]);
  char message[kReplySize] = {};
  verify(message, user, password, "127.0.0.1", block.port.load(), 8);  // it only sends its line
  stage = WaitForRelay(block, [&] { return block.done.load() != 0; });
  if (stage != 0) return ShowError(owner, kStageTexts[stage]);

  char reply[kReplySize] = {};
  if (!CarryLine(owner, route, block.line, reply)) return false;
  char field[kReplySize];
  const char *next = ReadPipeField(reply, field, sizeof field);  // not used
  next = ReadPipeField(next, field, sizeof field);
  const int result = std::atoi(field);
  ReadPipeField(next, field, sizeof field);
  return ShowResult(owner, result, field);
}

}  // namespace

bool VerifyAccount(HWND owner, AKVerifyAccountProc verify, const char *user, const char *password) {
  char name[32], secret[32];
  Copy(name, sizeof name, user);
  Copy(secret, sizeof secret, password);
  const Route route = ConfiguredRoute();
  bool ok;
  if (!route.relay && !route.proxy) {
    char address[16];
    int port = 0;
    ReadServer("LoginServer", "LoginPort", 0, address, port);
    char message[kReplySize] = {};
    const int result = verify(message, name, secret, address, port, 8);
    message[kReplySize - 1] = 0;
    ok = ShowResult(owner, result, message);
  } else {
    ok = VerifyThroughRelay(owner, verify, name, secret, route);
  }
  volatile char *wipe = secret;
  for (size_t i = 0; i < sizeof secret; ++i) wipe[i] = 0;
  return ok;
}
