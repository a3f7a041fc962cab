/*
 * Wraps one Winsock handle, kept in an atomic so that one thread can test or close a socket on
 * which another is blocked. Create opens the socket and enters the object in the socket table,
 * ConnectHost or ConnectAddr connects it, and Close takes it out again. Create, Select and Close
 * hold the socket lock, which must be re-entrant because Create calls Close while holding it.
 * Sending, receiving and connecting take no lock, so a blocking call does not keep Close waiting.
 */
#include "netclient/ESock.h"

#include "foundation/MyLock.h"
#include "netclient/ESockWnd.h"
#include "netclient/NetMessages.h"
#include "netclient/SocketTable.h"

ESock::ESock() = default;

ESock::~ESock() { ESock::Close(); }

int ESock::Accept(ESock &target, sockaddr *address, int *addressLength) {
  SOCKET s = accept(static_cast<SOCKET>(Handle()), address, addressLength);
  if (s == INVALID_SOCKET) {
    SetLastError(static_cast<DWORD>(WSAGetLastError()));
    return 0;
  }
  target.m_hSocket.store(static_cast<int32_t>(s));
  return 1;
}

void ESock::Close() {
  MyLock lock(&SocketLock(), 1);
  const int32_t handle = m_hSocket.load();
  if (handle == -1) return;
  RemoveSocket(this);
  // The handle reads -1 before the socket is closed, so a thread whose blocking call ends here
  // already finds IsOpen false.
  m_hSocket.store(-1);
  closesocket(static_cast<SOCKET>(handle));
}

int ESock::Receive(void *buffer, int size, int flags) {
  return recv(static_cast<SOCKET>(Handle()), static_cast<char *>(buffer), size, flags);
}

int ESock::Send(const void *data, int length, int flags) {
  return send(static_cast<SOCKET>(Handle()), static_cast<const char *>(data), length, flags);
}

int ESock::Create(int type, int protocol, int family) {
  MyLock lock(&SocketLock(), 1);
  Close();  // an object is listed once
  if (!GetSocketWindow() || SocketCount() >= kMaxSockets) return 0;
  SOCKET s = socket(family, type, protocol);
  // Winsock is started on demand: only this error leads to WSAStartup (version 2.2) and a second
  // try.
  if (s == INVALID_SOCKET && WSAGetLastError() == WSANOTINITIALISED) {
    WSADATA data;
    WSAStartup(0x0202, &data);
    s = socket(family, type, protocol);
  }
  if (s == INVALID_SOCKET) return 0;
  m_hSocket.store(static_cast<int32_t>(s));
  if (!AddSocket(this)) {
    // Resetting the handle keeps a later Close from closing the same number again.
    m_hSocket.store(-1);
    closesocket(s);
    return 0;
  }
  return 1;
}

int ESock::ConnectHost(const char *host, unsigned port, ULONG *resolved) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr(host ? host : "");
  if (address.sin_addr.s_addr == INADDR_NONE) {
    hostent *entry = nullptr;
    for (int attempt = 0; attempt < 3 && !entry; ++attempt) {
      // Ten steps of 50 ms make up the pause, so a Close is noticed within about one step.
      if (attempt > 0) {
        // Another thread cancels by closing the socket.
        for (int step = 0; step < 10 && IsOpen(); ++step) Sleep(50);
      }
      if (!IsOpen()) return 0;
      entry = gethostbyname(host ? host : "");
    }
    if (!entry || !entry->h_addr_list[0]) {
      WSASetLastError(WSAEINVAL);
      return 0;
    }
    address.sin_addr.s_addr = *reinterpret_cast<const ULONG *>(entry->h_addr_list[0]);
  }
  if (resolved) *resolved = address.sin_addr.s_addr;
  address.sin_port = htons(static_cast<USHORT>(port));
  return ConnectAddr(reinterpret_cast<const sockaddr *>(&address), sizeof address);
}

int ESock::ConnectAddr(const sockaddr *address, int length) {
  return connect(static_cast<SOCKET>(Handle()), address, length) == 0 ? 1 : 0;
}

int ESock::IoCtl(LONG command, ULONG *argument) {
  return ioctlsocket(static_cast<SOCKET>(Handle()), command, argument) == 0 ? 1 : 0;
}

int ESock::GetLastError() { return WSAGetLastError(); }

int ESock::Select(LONG events) {
  MyLock lock(&SocketLock(), 1);
  ESockWnd *window = GetSocketWindow();
  if (!window || !IsOpen()) return 0;
  // WSAAsyncSelect also makes the socket non-blocking, so Receive and Send can then fail with
  // WSAEWOULDBLOCK.
  return WSAAsyncSelect(static_cast<SOCKET>(Handle()), window->GetHandle(), WM_SOCKET_NOTIFY, events) == 0 ? 1 : 0;
}
