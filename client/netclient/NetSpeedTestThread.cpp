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
  // A close that came before the test made its socket would be missed.
  StopUnblocking([this] {
    if (client_) client_->Close();
  });
  delete client_;  // switches socket locking on again
  client_ = nullptr;
}
