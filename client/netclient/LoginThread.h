// The threads that connect to the market-data servers while the GUI thread
// goes on painting: LoginThread for the login window (the first login and a
// manual reconnection), ReLoginThread for the main window after a lost
// connection. Both report only by posted messages.
#pragma once

#include <string>

#include "foundation/MyLock.h"
#include "foundation/MyThread.h"
#include "platform/win/WinTypes.h"

class TClientRight;
class TNormalClnt;
class TRealDataClnt;

class LoginThread : public MyThread {
 public:
  // The window's handle and re-login flag are taken here, on its thread.
  explicit LoginThread(TClientRight *window);
  LoginThread(HWND window, bool relogin) : window_(window), relogin_(relogin) {}

  // The main window's connect and real-time steps; WM_LOGIN_DONE (2727) to
  // the window, or one WM_LOGIN_FAILED (2725).
  void Run() override;
  // Closes the clients' sockets until Run has returned.
  void Abort();

 private:
  HWND window_;
  bool relogin_;
};

class ReLoginThread : public MyThread {
 public:
  // The account's user name is read here, on the main window's thread.
  ReLoginThread();
  // Deletes the clients that were not handed over.
  ~ReLoginThread() override;

  // Relogin, then WM_RELOGIN_DONE (2733) to the main window, or
  // WM_LOGIN_FAILED (2725, 0, 0).
  void Run() override;
  // True when both new clients are connected and installed.
  bool Relogin();
  // Under the thread's mutex closes the sockets of the clients it is
  // building, until Run has returned.
  void Abort();

  // The clients still held (tests).
  TNormalClnt *HeldNormalClnt() const { return normal_; }
  TRealDataClnt *HeldRealDataClnt() const { return real_; }

 protected:
  // Between the steps: false once Stop cleared the running flag.
  bool Going() const { return running_.load() != 0; }
  // Called just before the clients are installed (tests hold the thread there).
  virtual void BeforeInstall() {}

 private:
  MyMutex mutex_;
  TNormalClnt *normal_ = nullptr;
  TRealDataClnt *real_ = nullptr;
  std::string user_;
};
