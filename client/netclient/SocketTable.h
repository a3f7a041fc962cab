// The process-wide state of the socket layer: the table of open sockets (at
// most 64, in creation order), the queue of socket events that the socket
// window drains, the locking flag, and the lock over all of them.
//
// The lock is always taken. The flag still says whether the process is in
// its locking phase (a worker building clients beside the GUI thread), for
// those that read it, but an unlocked table shared with a worker would be a
// data race. The lock may be re-entered by its holder: a handler called
// from DrainSocketEvents may create, close or select sockets.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class ESock;
class MyMutex;

constexpr int kMaxSockets = 64;
constexpr int kMaxSocketEvents = 64;

MyMutex &SocketLock();

void EnableSocketLocking();
void DisableSocketLocking();
int32_t SocketLockingEnabled();

// Table operations, for ESock. False when the table is full.
bool AddSocket(ESock *sock);
void RemoveSocket(ESock *sock);
int SocketCount();
// The socket at that place of the table, or null.
ESock *SocketAt(int index);
ESock *FindSocket(int32_t handle);

// The socket window's handling of one notification: queue it, then
// dispatch everything queued. A full queue drops the notification.
void QueueSocketEvent(UINT message, WPARAM handle, LPARAM eventWord);
void DrainSocketEvents();
void DispatchSocketEvent(WPARAM handle, LPARAM eventWord);
