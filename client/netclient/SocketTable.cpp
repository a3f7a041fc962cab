/*
 * Routes socket notifications to their ESock objects through one table and one bounded queue.
 * QueueSocketEvent stores a notification, DrainSocketEvents takes the whole batch, and
 * DispatchSocketEvent finds the socket by handle and calls the matching handler. The table and
 * queue are guarded by SocketLock, which a drain holds while the handlers run, so other threads'
 * table calls wait for them.
 */
#include "netclient/SocketTable.h"

#include <algorithm>
#include <atomic>

#include "foundation/MyLock.h"
#include "netclient/ESock.h"
#include "netclient/NetMessages.h"

namespace {

struct SocketEvent {
  UINT message;
  WPARAM handle;
  LPARAM eventWord;
};

// Atomic because it is read and written without SocketLock.
std::atomic<int32_t> g_locking{1};
ESock *g_sockets[kMaxSockets];
int32_t g_socketCount = 0;
SocketEvent g_events[kMaxSocketEvents];
int32_t g_eventCount = 0;

}  // namespace

MyMutex &SocketLock() {
  static MyMutex *lock = new MyMutex;  // lives to process exit, past every socket's destructor
  return *lock;
}

void EnableSocketLocking() { g_locking.store(1); }
void DisableSocketLocking() { g_locking.store(0); }
int32_t SocketLockingEnabled() { return g_locking.load(); }

bool AddSocket(ESock *sock) {
  MyLock lock(&SocketLock(), 1);
  if (g_socketCount >= kMaxSockets) return false;
  g_sockets[g_socketCount++] = sock;
  return true;
}

void RemoveSocket(ESock *sock) {
  MyLock lock(&SocketLock(), 1);
  ESock **end = g_sockets + g_socketCount;
  ESock **found = std::find(g_sockets, end, sock);
  // Removing a socket that is not in the table changes nothing.
  if (found == end) return;
  std::copy(found + 1, end, found);  // later entries move up, keeping their order
  --g_socketCount;
}

int SocketCount() {
  MyLock lock(&SocketLock(), 1);
  return g_socketCount;
}

// The lock is released on return, so a caller stepping through indexes must hold SocketLock itself
// to keep the places from shifting between calls.
ESock *SocketAt(int index) {
  MyLock lock(&SocketLock(), 1);
  return index >= 0 && index < g_socketCount ? g_sockets[index] : nullptr;
}

ESock *FindSocket(int32_t handle) {
  MyLock lock(&SocketLock(), 1);
  for (int i = 0; i < g_socketCount; ++i)
    if (g_sockets[i]->Handle() == handle) return g_sockets[i];
  return nullptr;
}

void QueueSocketEvent(UINT message, WPARAM handle, LPARAM eventWord) {
  MyLock lock(&SocketLock(), 1);
  if (g_eventCount >= kMaxSocketEvents) return;
  g_events[g_eventCount++] = SocketEvent{message, handle, eventWord};
}

void DrainSocketEvents() {
  MyLock lock(&SocketLock(), 1);
  // Taken out first: a handler that pumps messages drains again, and must
  // see only what came meanwhile.
  SocketEvent taken[kMaxSocketEvents];
  const int32_t count = g_eventCount;
  std::copy(g_events, g_events + count, taken);
  g_eventCount = 0;
  for (int32_t i = 0; i < count; ++i)
    if (taken[i].message == WM_SOCKET_NOTIFY) DispatchSocketEvent(taken[i].handle, taken[i].eventWord);
}

void DispatchSocketEvent(WPARAM handle, LPARAM eventWord) {
  if (handle == 0 && eventWord == 0) return;
  ESock *sock = FindSocket(static_cast<int32_t>(handle));
  // The socket may have left the table since the event was queued, for example when an earlier
  // handler in the same batch closed it.
  if (!sock) return;
  // The event word holds the error in its high half and the FD_ code in its low half.
  int error = HIWORD(static_cast<DWORD_PTR>(eventWord));
  switch (LOWORD(static_cast<DWORD_PTR>(eventWord))) {
    case FD_READ: {
      ULONG waiting = 0;
      if (!sock->IoCtl(FIONREAD, &waiting)) error = sock->GetLastError();
      // An earlier receive may already have taken the data this notification announced. With
      // nothing waiting and no error the handler is not called; a failed IoCtl still reaches it
      // with the error.
      if (waiting == 0 && error == 0) return;
      sock->OnReceive(error);
      return;
    }
    case FD_WRITE: sock->OnSend(error); return;
    case FD_OOB: sock->OnOutOfBand(error); return;
    case FD_ACCEPT: sock->OnAccept(error); return;
    case FD_CONNECT: sock->OnConnect(error); return;
    case FD_CLOSE: sock->OnClose(error); return;
    default: return;
  }
}
