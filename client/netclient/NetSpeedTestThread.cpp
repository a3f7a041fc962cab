#include "netclient/NetSpeedTestThread.h"

#include "netclient/NetMessages.h"
#include "netclient/SocketTable.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinWindow.h"

NetSpeedTestThread::NetSpeedTestThread(HWND window, int index, const ServerEntry &server)
    : client_(new TNormalClnt), window_(window), server_(server), index_(index) {}

NetSpeedTestThread::~NetSpeedTestThread() { Stop(); }

void NetSpeedTestThread::Run() {
  const int ms = client_->SpeedTest(server_.address, server_.port);
  PostMessageA(window_, WM_SPEED_TEST_RESULT, static_cast<WPARAM>(static_cast<LONG_PTR>(ms)),
               static_cast<LPARAM>(index_));
}

void NetSpeedTestThread::Stop() {
  running_.store(0);
  // Closed again until the thread has ended: a close that comes before the
  // test made its socket would otherwise be missed.
  while (thread_ && client_ && WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT) {
    client_->Close();
    WaitForSingleObject(thread_, 20);
  }
  Wait();
  delete client_;  // switches socket locking on again
  client_ = nullptr;
}
