// One server's speed test on a thread of its own; the result goes to the
// form by WM_SPEED_TEST_RESULT (ms or negative, server index).
#pragma once

#include "foundation/MyThread.h"
#include "netclient/ServerList.h"

class TNormalClnt;

class NetSpeedTestThread : public MyThread {
 public:
  NetSpeedTestThread(HWND window, int index, const ServerEntry &server);
  ~NetSpeedTestThread() override;
  void Run() override;
  // Clears the running flag, closes the test client's socket (which ends a
  // connect or a pause in progress), waits for the thread and deletes the
  // client.
  void Stop() override;

 private:
  TNormalClnt *client_;
  HWND window_;
  ServerEntry server_;
  int index_;
};
