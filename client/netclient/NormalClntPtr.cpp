#include "netclient/NormalClntPtr.h"

#include "netclient/RealDataClnt.h"
#include "netclient/SocketTable.h"
#include "netclient/TNormalClnt.h"

TNormalClnt *pNormalClnt = nullptr;

// The socket table's own lock: the socket window runs every handler under
// it, and closing or selecting a socket takes it, so a second lock could be
// taken in the opposite order by the GUI thread and a login thread.
MyMutex &ClientsMutex() { return SocketLock(); }

TNormalClnt *AsyncNormalClnt() { return pNormalClnt && pNormalClnt->IsAsync() ? pNormalClnt : nullptr; }

void ReplaceNormalClnt(TNormalClnt *client) {
  ClientsLock lock;
  TNormalClnt *old = pNormalClnt;
  pNormalClnt = client;
  if (old && old != client) {
    old->Close();
    delete old;
  }
}

void ReplaceRealDataClnt(TRealDataClnt *client) {
  ClientsLock lock;
  TRealDataClnt *old = pRealDataClnt;
  pRealDataClnt = client;
  if (old && old != client) {
    old->Close();
    delete old;
  }
}

int StartNormalClntAsync() {
  ClientsLock lock;
  return pNormalClnt ? pNormalClnt->StartAsync() : 0;
}

void CloseClientSockets() {
  ClientsLock lock;
  if (pNormalClnt) pNormalClnt->Close();
  if (pRealDataClnt) pRealDataClnt->Close();
}

void DeleteClients() {
  ClientsLock lock;
  ReplaceRealDataClnt(nullptr);
  if (pNormalClnt && pNormalClnt->IsAsync()) ReplaceNormalClnt(nullptr);
}
