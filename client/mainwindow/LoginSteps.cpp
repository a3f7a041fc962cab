/*
 * Brings up the two network clients on the calling thread: the information client connects and
 * logs in first, then the real-time client is created and the information client turns
 * asynchronous. Both are handed to shared slots through the Replace functions, and failures reach
 * the progress window as posted messages.
 */
#include "mainwindow/LoginSteps.h"

#include <cstring>
#include <new>

#include "analytics/DataCenter.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TDataIO.h"
#include "netclient/LoginHost.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "netclient/Startup.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/windows.h"

namespace {

// The heap copy outlives this call, as a posted message is handled later, when the client that
// held the text has already been replaced.
int Fail(HWND progress, const char *text, int result) {
  const size_t n = std::strlen(text) + 1;
  char *copy = new char[n];
  std::memcpy(copy, text, n);
  PostMessageA(progress, WM_LOGIN_FAILED, reinterpret_cast<WPARAM>(copy), result);
  return result;
}

}  // namespace

int ConnectInfoServerStep(HWND progress, bool relogin) {
  TNormalClnt *client = new (std::nothrow) TNormalClnt;
  if (!client) return Fail(progress, "系统初始化失败", 1);
  ReplaceNormalClnt(client);
  // Blocking mode: the client is this thread's until it turns asynchronous.
  int result = client->ConnectAndLogin(progress);
  if (result == 0) {
    PostMessageA(progress, WM_RELOGIN_DONE, 0, 0);
    if (relogin) {
      client->SyncNameTableHeads(false);
      return 0;
    }
    result = RunStartupDownloads(*client, progress);
    if (result == 0) return 0;
  }
  Fail(progress, client->Message(), result);
  ReplaceNormalClnt(nullptr);
  return result;
}

int StartRealTimeStep(HWND progress, bool relogin, TDataIO *&tables) {
  if (!relogin) {
    if (!tables) {
      tables = new (std::nothrow) TDataIO(progress);
      if (!tables) return 0;
    }
    bool client;
    {
      ClientsLock lock;
      client = pNormalClnt != nullptr;
    }
    // Here 0 means not started and 1 started, whereas ConnectInfoServerStep returns 0 for success.
    if (MarketLoadError != 0 || !client) return 0;
    DataCenter::Init(progress);
  }
  ReplaceRealDataClnt(new (std::nothrow) TRealDataClnt);
  StartNormalClntAsync();
  return 1;
}
