// What the socket sources share. The Windows-named calls (SockApi.cpp) see
// only WinSock.h; the sources that talk to the host (SockCore.cpp,
// SockSelect.cpp, SockResolve.cpp) see only this header and the POSIX ones,
// since the two sets of declarations cannot meet in one source file.
// Addresses cross as the 16 bytes of an IPv4 sockaddr_in, whose layout is
// the same on both sides.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win/WinTypes.h"

namespace platform::sock {

// The Windows values the host sources need without WinSock.h.
constexpr int kAfInet = 2;
constexpr int kStream = 1;
constexpr int kDgram = 2;
constexpr int kMsgOob = 0x1;
constexpr int kMsgPeek = 0x2;
constexpr long kFdRead = 0x01, kFdWrite = 0x02, kFdAccept = 0x08, kFdConnect = 0x10, kFdClose = 0x20;
constexpr int kEIntr = 10004, kEFault = 10014, kEInval = 10022, kEMFile = 10024, kEWouldBlock = 10035,
              kEInProgress = 10036, kEAlready = 10037, kENotSock = 10038, kEMsgSize = 10040, kENoProtoOpt = 10042,
              kEProtoNoSupport = 10043, kESockTNoSupport = 10044, kEOpNotSupp = 10045, kEAfNoSupport = 10047,
              kEAddrInUse = 10048, kEAddrNotAvail = 10049, kENetDown = 10050, kENetUnreach = 10051,
              kEConnAborted = 10053, kEConnReset = 10054, kENoBufs = 10055, kEIsConn = 10056, kENotConn = 10057,
              kEShutdown = 10058, kETimedOut = 10060, kEConnRefused = 10061, kEHostUnreach = 10065,
              kNotInitialised = 10093, kHostNotFound = 11001;

// One socket. The host descriptor is always non-blocking; blocking calls
// wait in poll beside the cancel descriptor, which closesocket signals. The
// descriptor is closed when the last holder lets go, so that a call still
// waiting on another thread never sees a reused descriptor.
struct Socket {
  Socket(uintptr_t handle, int fd, int type);
  ~Socket();
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;

  const uintptr_t handle;
  const int fd;
  const int type;
  int cancelFd = -1;
  std::atomic<bool> closed{false};

  std::mutex mutex;  // guards everything below
  bool nonBlocking = false;
  bool listening = false;
  bool connecting = false;  // a non-blocking connect in progress
  bool connected = false;
  uint32_t receiveTimeoutMs = 0;
  uint32_t sendTimeoutMs = 0;
  // Asynchronous selection.
  HWND window = nullptr;
  UINT message = 0;
  long events = 0;
  int watchId = 0;  // -1 while the window's thread has yet to take the watch
  DWORD watchThread = 0;
  bool readArmed = true;
  bool writeArmed = true;
  bool acceptArmed = true;
  bool closePosted = false;
  bool hupSeen = false;  // the host reported a hang-up or an error
};

using SocketPtr = std::shared_ptr<Socket>;

// The table of open sockets (SockCore.cpp).
bool Started();
int Startup(WORD version);
int Cleanup();
SocketPtr Find(uintptr_t handle);  // null and WSAENOTSOCK when not open
uintptr_t Open(int af, int type, int protocol);
int Close(uintptr_t handle);

// Calls on open sockets: -1 with the thread's last error set on failure.
int Shutdown(uintptr_t handle, int how);
int Bind(uintptr_t handle, const void *address, int length);
int Listen(uintptr_t handle, int backlog);
uintptr_t Accept(uintptr_t handle, void *address, int *length);
int Connect(uintptr_t handle, const void *address, int length);
int Send(uintptr_t handle, const char *data, int length, int flags, const void *to, int toLength);
int Receive(uintptr_t handle, char *buffer, int length, int flags, void *from, int *fromLength);
int IoControl(uintptr_t handle, long command, uint32_t *argument);
int SetOption(uintptr_t handle, int level, int name, const char *value, int length);
int GetOption(uintptr_t handle, int level, int name, char *value, int *length);
int LocalName(uintptr_t handle, void *address, int *length);
int PeerName(uintptr_t handle, void *address, int *length);

// Asynchronous selection (SockSelect.cpp). Select registers or cancels;
// Rearm recomputes what the loop waits for after a call changed the
// socket's state; Unselect ends the watch of a closing socket.
int Select(uintptr_t handle, HWND window, UINT message, long events);
void Rearm(Socket &socket);
void Unselect(Socket &socket);
// Readies the calling thread's loop for selections made from other threads.
void PrepareThreadForSelect();

// Name resolution (SockResolve.cpp): true with the address in network order.
bool Resolve(const std::string &name, uint32_t *address);
void SetResolver(std::function<bool(const std::string &, ULONG *)> resolver);

void SetError(int error);
// A host errno as its Windows number.
int FromErrno(int error);

}  // namespace platform::sock
