// The one information-server client of the process, null while there is
// none (offline, or after the connection was lost), and the lock that both
// client pointers share.
//
// A login thread installs a new client and then logs it in and runs the
// start-up transfers on it in blocking mode without holding the lock; until
// the client turns asynchronous no other thread sends on it or deletes it.
// Every replacement or deletion of pNormalClnt or pRealDataClnt, and every
// use of them from another thread, holds the lock.
#pragma once

#include "foundation/MyLock.h"

class TNormalClnt;
class TRealDataClnt;

extern TNormalClnt *pNormalClnt;

// The process-wide lock of pNormalClnt and pRealDataClnt (the socket
// table's lock); the thread that holds it may take it again. Never held
// over a blocking call.
MyMutex &ClientsMutex();

class ClientsLock : public MyLock {
 public:
  ClientsLock() : MyLock(&ClientsMutex(), 1) {}
};

// With the lock held: the information client when the GUI thread may use
// it (in asynchronous mode), else null.
TNormalClnt *AsyncNormalClnt();
// Under the lock: the client becomes pNormalClnt (or pRealDataClnt); the
// one it replaces is closed and deleted.
void ReplaceNormalClnt(TNormalClnt *client);
void ReplaceRealDataClnt(TRealDataClnt *client);
// Under the lock: switches pNormalClnt to asynchronous mode; 0 when there
// is none or the switch failed.
int StartNormalClntAsync();
// Closes the sockets of both clients, when they exist; a blocking call on
// another thread then fails at once.
void CloseClientSockets();
// After a lost connection, on the GUI thread: closes and deletes both
// clients. An information client that a login thread is still logging in
// (not yet asynchronous) stays with that thread.
void DeleteClients();
