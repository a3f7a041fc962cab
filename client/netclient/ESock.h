// One Windows Sockets socket, and the base of both market-data clients. In
// blocking mode a worker thread connects, sends and reads; after Select the
// socket's events reach the six handlers on the GUI thread through the
// socket window. Every open socket is listed in the socket table.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/WinSock.h"

class ESock {
 public:
  ESock();
  virtual ~ESock();
  ESock(const ESock &) = delete;
  ESock &operator=(const ESock &) = delete;

  // Stores the accepted socket in `target` (not entered in the table); 0
  // with the thread's last error set when none could be taken.
  virtual int Accept(ESock &target, sockaddr *address, int *addressLength);
  // Leaves the table and closes; nothing for a closed socket. Another
  // thread may call it to end a blocking call at once.
  virtual void Close();
  virtual int Receive(void *buffer, int size, int flags);
  virtual int Send(const void *data, int length, int flags);

  // The handlers of a selected socket's events; `error` came with the event.
  virtual void OnReceive(int error) = 0;
  virtual void OnSend(int error) = 0;
  virtual void OnOutOfBand(int error) = 0;
  virtual void OnAccept(int error) = 0;
  virtual void OnConnect(int error) = 0;
  virtual void OnClose(int error) = 0;

  // Opens a socket and lists the object; 0 without a socket window, with 64
  // sockets open, or when no socket can be had.
  int Create(int type = SOCK_STREAM, int protocol = 0, int family = AF_INET);
  // Resolves (three attempts, 500 ms apart, given up as soon as the socket
  // is closed) and connects; the address is stored through `resolved`
  // before connecting. 1 when connected.
  int ConnectHost(const char *host, unsigned port, ULONG *resolved = nullptr);
  int ConnectAddr(const sockaddr *address, int length);
  int IoCtl(LONG command, ULONG *argument);
  int GetLastError();
  // Asynchronous notification of `events` through the socket window.
  int Select(LONG events);

  int32_t Handle() const { return m_hSocket.load(); }
  bool IsOpen() const { return m_hSocket.load() != -1; }

 protected:
  // -1 while closed. Read by other threads, which may close the socket.
  std::atomic<int32_t> m_hSocket{-1};
};
