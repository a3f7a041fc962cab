/*
 * Runs logins off the GUI thread. LoginThread leaves the work to the installed LoginHost, while
 * ReLoginThread builds a new pair of clients itself and swaps them in only when both are logged
 * in. Until that swap it owns them, and its mutex guards the two pointers against Abort, which
 * closes their sockets to end a blocking call.
 */
#include "netclient/LoginThread.h"

#include <atomic>
#include <new>

#include "marketdata/TDataIO.h"
#include "netclient/LoginHost.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "netclient/TNormalClnt.h"
#include "netclient/login/TClientRight.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinWindow.h"

namespace {
// Set on the GUI thread, read by the login threads.
std::atomic<LoginHost *> g_host{nullptr};
}  // namespace

LoginHost *GetLoginHost() { return g_host.load(); }
void SetLoginHost(LoginHost *host) { g_host.store(host); }

uint8_t ModalDialogOpen = 0;

// Restores the earlier value instead of 0, so closing a nested form leaves the flag set for the
// outer one.
int ShowModalFlagged(TCustomForm *form) {
  const uint8_t before = ModalDialogOpen;
  ModalDialogOpen = 1;
  const int result = form->ShowModal();
  ModalDialogOpen = before;
  return result;
}

LoginThread::LoginThread(TClientRight *window) : window_(window->Handle()), relogin_(window->ReloginMode()) {}

void LoginThread::Run() {
  LoginHost *host = GetLoginHost();
  if (!host) {
    PostMessageA(window_, WM_LOGIN_FAILED, 0, 1);
    return;
  }
  // On failure the host has already posted WM_LOGIN_FAILED; posting here would report it twice.
  if (host->ConnectInfoServer(window_, relogin_) != 0) return;
  const int started = host->StartRealTimeData(window_, relogin_);
  // An aborted login reports nothing more: the window is going.
  if (!running_.load()) return;
  if (started)
    PostMessageA(window_, WM_LOGIN_DONE, 0, 0);
  else
    PostMessageA(window_, WM_LOGIN_FAILED, 0, 2);
}

void LoginThread::Abort() {
  // A client the thread makes after a pass is closed by the next one.
  StopUnblocking(CloseClientSockets);
}

ReLoginThread::ReLoginThread() {
  // Without a host the name stays empty.
  if (LoginHost *host = GetLoginHost()) user_ = host->AccountUserName().substr(0, 16);
}

ReLoginThread::~ReLoginThread() {
  delete real_;
  delete normal_;
}

void ReLoginThread::Run() {
  const bool done = Relogin();
  if (HWND main = GetMainWindowHandle()) PostMessageA(main, done ? WM_RELOGIN_DONE : WM_LOGIN_FAILED, 0, 0);
}

bool ReLoginThread::Relogin() {
  if (!Going()) return false;
  TNormalClnt *normal = new (std::nothrow) TNormalClnt;
  if (!normal) return false;
  {
    // Published before connecting, so that Abort can reach the socket ConnectAndLogin may be
    // blocked on.
    MyLock lock(&mutex_, 1);
    normal_ = normal;
  }
  // A failed step takes the client back under the mutex, so that an Abort
  // never closes a deleted one.
  auto dropNormal = [this] {
    // Taking the pointer out under the mutex makes this thread the sole owner, so Close and delete
    // can run unlocked. Returns false so that a failed step can return its result directly.
    TNormalClnt *c;
    {
      MyLock lock(&mutex_, 1);
      c = normal_;
      normal_ = nullptr;
    }
    if (c) c->Close();
    delete c;
    return false;
  };
  if (!Going() || normal->ConnectAndLogin(nullptr) != 0) return dropNormal();
  if (!Going() || normal->SyncNameTableHeads(false) < 0) return dropNormal();
  if (!Going()) return dropNormal();
  normal->StartAsync();

  // From here a failure leaves the first client in normal_, and the destructor deletes it.
  if (!Going()) return false;
  TRealDataClnt *real = new (std::nothrow) TRealDataClnt;
  if (!real) return false;
  {
    MyLock lock(&mutex_, 1);
    real_ = real;
  }
  // Success is 1 here, but 0 for the information client above.
  if (!Going() || real->ConnectAndLogin(user_.c_str()) != 1) {
    {
      MyLock lock(&mutex_, 1);
      real_ = nullptr;
    }
    real->Close();
    delete real;
    return false;
  }
  BeforeInstall();
  MyLock lock(&mutex_, 1);
  // Checked again with the mutex held through the handover. Once the pointers are null, neither
  // Abort nor the destructor can touch the installed clients.
  if (!Going()) return false;
  ReplaceNormalClnt(normal_);
  ReplaceRealDataClnt(real_);
  normal_ = nullptr;
  real_ = nullptr;
  return true;
}

void ReLoginThread::Abort() {
  StopUnblocking([this] {
    MyLock lock(&mutex_, 1);
    if (normal_) normal_->Close();
    if (real_) real_->Close();
  });
}
