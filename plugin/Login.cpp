/*
 * Takes the plug-in from loaded to logged in and back. Initialize gets hold of the component,
 * registers it and prepares the investor's folder, then fills the shared PluginState, opens the
 * pool and the log and creates the client that sends the login. It then waits on the request gate
 * for the reply, whose result it reads from the state. A good reply ends in the login event posted
 * to the host; once the pool is open, a failed login is undone by Finalize, so the next attempt
 * starts from a clean state.
 */
#include "plugin/Login.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinVersion.h"
#include "platform/win/WinWindow.h"
#include "plugin/InvestorFolder.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/RequestGate.h"
#include "plugin/Services.h"
#include "plugin/TradeComClient.h"
#include "plugin/TradeLogger.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

constexpr const char *kServerList = "..\\CFG\\Consign.ini";

// Copies at most size - 1 bytes and zero-fills the rest.
void Store(char *field, size_t size, const char *text) {
  // The field is cleared before the copy, so text must not point into it. A null text leaves the
  // field empty.
  std::memset(field, 0, size);
  if (text) std::memcpy(field, text, strnlen(text, size - 1));
}

// Starts the component's registration; true only when something started.
// Registration belongs to the installation: the shell refuses to elevate,
// so a login never runs a program with raised rights.
bool RegisterTradeCom(const char *program, const char *parameters) {
  const VexonLayerServices *layer = Services();
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (layer->GetVersionExA(&version) && version.dwMajorVersion > 5) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "runas";
    info.lpFile = program;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    return layer->ShellExecuteExA(&info) != FALSE;
  }
  // ShellExecuteA reports success by a value above 32; lower values are error codes.
  return reinterpret_cast<INT_PTR>(layer->ShellExecuteA(nullptr, "open", program, parameters, nullptr,
                                                        SW_SHOWNORMAL)) > 32;
}

// Builds the component's path from the folder of the running program: C:\Host\app.exe gives the
// parameters "/S C:\Host\TradeCOM.dll". Without any slash in the path the bare file name is used.
void Register() {
  char path[MAX_PATH] = {};
  Services()->GetModuleFileNameA(nullptr, path, sizeof path);
  char *slash = std::strrchr(path, '\\');
  if (!slash) slash = std::strrchr(path, '/');
  if (slash) slash[1] = '\0';
  else path[0] = '\0';
  const std::string parameters = std::string("/S ") + path + "TradeCOM.dll";
  // The wait gives a started registration its time; nothing started, nothing to wait for.
  if (RegisterTradeCom("regsvr32", parameters.c_str())) Services()->Sleep(500);
}

void Folders(const char *iniPath, const char *investor) {
  PluginState &s = State();
  const std::string ini = iniPath ? iniPath : "";
  const std::string typed(investor ? investor : "", investor ? strnlen(investor, 15) : 0);
  const size_t slash = ini.rfind('\\');
  const std::string config = slash == std::string::npos ? std::string() : ini.substr(0, slash + 1);
  const std::string folder = slash == std::string::npos ? ".\\" + typed + "\\" : config + typed + "\\";
  Store(s.configFolder, sizeof s.configFolder, config.c_str());
  Store(s.investorFolder, sizeof s.investorFolder, folder.c_str());
}

// The host counts servers from 0, the list from 1: index 0 reads Group1s1 and Group1s1Port. A
// missing address comes back empty, a missing port as 51000.
void ServerAddress(int32_t serverIndex, char *address, size_t size, int32_t *port) {
  const unsigned n = static_cast<unsigned>(serverIndex) + 1;
  char key[32];
  std::snprintf(key, sizeof key, "Group%us%u", n, 1u);
  Services()->GetPrivateProfileStringA("TALVORA", key, "", address, static_cast<DWORD>(size), kServerList);
  TrimText(address);
  std::snprintf(key, sizeof key, "Group%us%uPort", n, 1u);
  *port = static_cast<int32_t>(Services()->GetPrivateProfileIntA("TALVORA", key, 51000, kServerList));
}

// Between the 500 ms steps of the wait the host's window keeps working.
void PumpMessages() {
  MSG msg;
  while (Services()->PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) Services()->DispatchMessageA(&msg);
}

// The log line has to come before Finalize, which closes the trade log.
int32_t Fail(HWND owner, const char *log, const char *text, const char *caption) {
  WriteTradeLogLine(0, log);
  Services()->MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST);
  Finalize();
  return trader::kLoginFailed;
}

// The second half of a successful login. Without a block for the event the whole login is undone,
// since the host could not be told of it.
int32_t LoggedIn() {
  PluginState &s = State();
  auto *field = static_cast<CVexoLoginField *>(TakeBlock());
  if (!field) {
    WriteTradeLogLine(0, "2|登录交易时内存不足");
    Finalize();
    return trader::kOutOfResources;
  }
  std::memset(field, 0, sizeof *field);
  field->LoginState[0] = '0';
  field->LoginState[1] = '1';
  std::snprintf(field->MessageFile, sizeof field->MessageFile, ".\\%s.txt", s.investor);
  // The gate is signalled and the state marked open before the event is posted, so both already
  // hold when the host handles it.
  Services()->SetEvent(s.requestGate);
  s.open = true;
  PostEvent(TEV_LOGIN_DONE, reinterpret_cast<LPARAM>(field));
  return trader::kDone;
}

}  // namespace

// The component, the registration and the folders come before the check of the arguments, so they
// are dealt with even in a call that is then refused.
int32_t Initialize(HWND window, UINT message, int32_t serverIndex, const char *investor, const char *password,
                   const char *thirdText, const char *iniPath) {
  const VexonLayerServices *layer = Services();
  PluginState &s = State();
  // Only the program's own folder is looked in, never the library path. The
  // plug-in holds its own reference, loaded already or not: the objects'
  // classes are found in the libraries loaded by name.
  if (!s.component) s.component = layer->LoadLibraryA("TradeCOM.dll");
  if (!s.component) {
    layer->MessageBoxA(nullptr, "没有找到TradeCOM.dll", "登录", MB_OK);
    return trader::kComponentMissing;
  }
  Register();
  char server[16];
  std::snprintf(server, sizeof server, "%u", static_cast<unsigned>(serverIndex));
  // The index is saved as the host gave it, counted from 0, unlike the keys of the server list.
  if (iniPath) layer->WritePrivateProfileStringA("TALVORA", "server", server, iniPath);
  Folders(iniPath, investor);
  PrepareInvestorFolder(s.investorFolder);
  SeedInvestorFolder(s.configFolder, s.investorFolder);

  // A client that exists means a login is under way or in force; Finalize must run before the next
  // one.
  if (s.client || !window || message == 0 || !password || !*password) return trader::kAlreadyOrBadArgument;
  if (!OpenPool()) return trader::kOutOfResources;
  s.window = window;
  s.message = message;
  Store(s.investor, sizeof s.investor, investor);
  Store(s.password, sizeof s.password, password);
  Store(s.thirdText, sizeof s.thirdText, thirdText);
  // The log is optional: a logger that does not load does not stop the login.
  if (LoadTradeLogger()) OpenTradeLog(s.investorFolder);
  s.client = new (std::nothrow) CTradeComClient;
  if (!s.client) {
    Finalize();
    return trader::kOutOfResources;
  }

  char address[256] = {};
  int32_t port = 0;
  ServerAddress(serverIndex, address, sizeof address, &port);
  // The reply fields and the gate are reset before Login is called. Later, the reset could wipe
  // out a reply that had already come; left out, an old signal would end the wait at once with an
  // old result.
  s.loginState = 0;
  s.replyOk = 0;
  s.replyText[0] = '\0';
  s.pendingCancel = 0;
  ForgetRequests();
  if (s.requestGate) layer->ResetEvent(s.requestGate);
  WriteTradeLogLine(0, "0|开始登录交易");
  s.client->Login(address, port, investor, password);

  if (!s.requestGate) return Fail(window, "2|登录交易时出错", "系统资源不足。  ", "登录交易失败");
  // At most 120 waits of 500 ms, so 60 seconds, plus whatever time the host's messages take in
  // between.
  for (int step = 0; step < 120; ++step) {
    const DWORD waited = layer->WaitForSingleObject(s.requestGate, 500);
    if (waited == WAIT_OBJECT_0) {
      // The gate opens for a refusal as well as for a success; replyOk tells them apart, and
      // replyText holds what the box shows.
      if (s.replyOk) return LoggedIn();
      return Fail(window, "1|登录交易失败", s.replyText, "交易登录失败");
    }
    if (waited != WAIT_TIMEOUT) return Fail(window, "2|登录交易时出错", "内部错误。  ", "登录交易失败");
    if (step < 119) {
      PumpMessages();
      // The host finalised while its messages ran.
      if (!s.client) return trader::kLoginFailed;
    }
  }
  return Fail(window, "1|登录交易超时", "无法连接交易服务器。  ", "登录超时");
}

// Each step also works when its part was never set up, so a login that failed halfway can be
// undone here. The client goes before the pool that supplies the blocks for events.
void Finalize() {
  PluginState &s = State();
  if (s.client) {
    WriteTradeLogLine(0, "0|退出交易");
    s.client->Close();
    delete s.client;
    s.client = nullptr;
  }
  // The blocks the host has not given back go with the pool; their count is
  // logged, so that a host that loses events can be told.
  if (const CMsgBufferPool *p = CurrentPool()) {
    char line[64];
    // Blocks in all less blocks free: 400 and 397 log 3. This must be read before ClosePool.
    std::snprintf(line, sizeof line, "0|未归还的缓冲块 %u", p->TotalBlocks() - p->FreeBlocks());
    WriteTradeLogLine(0, line);
  }
  ClosePool();
  ForgetRequests();
  if (s.requestGate) Services()->ResetEvent(s.requestGate);
  s.open = false;
  std::memset(s.investor, 0, sizeof s.investor);
  std::memset(s.password, 0, sizeof s.password);
  std::memset(s.thirdText, 0, sizeof s.thirdText);
  s.window = nullptr;
  s.message = 0;
  // The log closes last, because the steps above still write to it.
  CloseTradeLog();
}

}  // namespace traxil
