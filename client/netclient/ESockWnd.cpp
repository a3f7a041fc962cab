/*
 * Holds the process's socket window pointer under the socket lock, and sends each WM_SOCKET_NOTIFY
 * through the event queue before dispatch, leaving other messages to EWnd.
 */
#include "netclient/ESockWnd.h"

#include "foundation/MyLock.h"
#include "netclient/NetMessages.h"
#include "netclient/SocketTable.h"

namespace {

ESockWnd *g_socketWindow = nullptr;

}  // namespace

LRESULT ESockWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SOCKET_NOTIFY) return EWnd::WindowProc(message, wParam, lParam);
  QueueSocketEvent(message, wParam, lParam);
  DrainSocketEvents();
  return 0;
}

void CreateSocketWindow() {
  MyLock lock(&SocketLock(), 1);
  if (g_socketWindow) return;
  auto *window = new ESockWnd;
  if (!window->Create(0, 0, 0, 0, 0, 0, nullptr)) {
    MessageBoxA(nullptr, "网络窗口初始化失败。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    delete window;
    return;
  }
  g_socketWindow = window;
}

ESockWnd *GetSocketWindow() {
  MyLock lock(&SocketLock(), 1);
  return g_socketWindow;
}

void DestroySocketWindow() {
  // The pointer is cleared under the lock but the window is deleted outside it, so its destruction
  // does not hold up threads waiting for the lock.
  ESockWnd *window;
  {
    MyLock lock(&SocketLock(), 1);
    window = g_socketWindow;
    g_socketWindow = nullptr;
  }
  delete window;
}
