// The socket table and the calls on open sockets, over non-blocking host
// descriptors. A blocking call waits in poll beside the socket's cancel
// descriptor, so that closesocket on another thread ends it at once.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "platform/win/SockInternal.h"

namespace platform::sock {
namespace {

constexpr int32_t kFionread = 0x4004667F;
// The cast makes this constant negative. A 32-bit command with its top bit set arrives in
// IoControl sign-extended to `long`, and would not equal a positive 0x8004667E there.
constexpr int32_t kFionbio = static_cast<int32_t>(0x8004667EU);
constexpr int kSolSocket = 0xFFFF;
constexpr int kIpprotoTcp = 6;

// `mutex` guards the map, the next handle and the start count. It is held only for short table
// work and never during a wait; the changing state of a single socket is under that socket's own
// mutex.
struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, SocketPtr> sockets;
  uintptr_t next = 0x1000;
  int starts = 0;
};

Table &TheTable() {
  static Table *table = new Table;  // outlives every static that might close a socket at exit
  return *table;
}

// Lets a failing call store its error and return -1 in one statement.
int Fail(int error) {
  SetError(error);
  return -1;
}

// Waits until the descriptor shows `events`: 1 ready, 0 time-out, -1 when
// the socket was closed meanwhile. A time-out of 0 waits for ever.
int WaitFor(Socket &s, short events, uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so that waits interrupted by signals use up the same time span instead of starting
  // it again.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (s.closed.load()) return -1;
    int wait = -1;
    if (timeoutMs) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return 0;
      wait = static_cast<int>(left);
    }
    // The cancel descriptor is polled but not read here, so one write from Close leaves it
    // readable and wakes every waiter on the socket.
    pollfd fds[2] = {{s.fd, events, 0}, {s.cancelFd, POLLIN, 0}};
    int n = poll(fds, 2, wait);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // Closing wins over readiness: a socket that is both ready and closed gives -1.
    if (fds[1].revents || s.closed.load()) return -1;
    // Ready can also mean an error or a hang-up. The callers then repeat their host call or query
    // the socket error, which yields the real outcome.
    if (n > 0) return 1;
  }
}

// Copies the address out of the caller's memory, taking only the first sizeof(sockaddr_in) bytes
// of a longer one. It sets no error and does not look at the family; both are left to the caller.
bool ToHost(const void *address, int length, sockaddr_in *out) {
  if (!address || length < static_cast<int>(sizeof(sockaddr_in))) return false;
  std::memcpy(out, address, sizeof *out);
  std::memset(out->sin_zero, 0, sizeof out->sin_zero);
  return true;
}

// A null `address` or `length` counts as success, because accept and recvfrom may be called
// without wanting the peer. Callers that must deliver a name have to refuse null themselves first.
int FromHost(const sockaddr_in &in, void *address, int *length) {
  if (!address || !length) return 0;
  if (*length < static_cast<int>(sizeof(sockaddr_in))) return Fail(kEFault);
  sockaddr_in copy = in;
  copy.sin_family = kAfInet;
  std::memcpy(address, &copy, sizeof copy);
  *length = sizeof copy;
  return 0;
}

int AvailableBytes(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

}  // namespace

// A constructor cannot return an error, so a failed eventfd shows only as a negative `cancelFd`.
Socket::Socket(uintptr_t h, int f, int t) : handle(h), fd(f), type(t) {
  cancelFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// Runs when the last SocketPtr goes. Until then the host cannot give the descriptor number to
// another file while a call on some thread still uses it.
Socket::~Socket() {
  if (fd >= 0) ::close(fd);
  if (cancelFd >= 0) ::close(cancelFd);
}

void SetError(int error) { SetLastError(static_cast<DWORD>(error)); }

// Turns a host errno into the Windows number. Several host errors can share one result, for
// example EPIPE and ECONNRESET, and an errno without a case becomes kEInval. Zero stays zero,
// which GetOption needs when no error is pending.
int FromErrno(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return kEIntr;
    case EBADF:
    case ENOTSOCK: return kENotSock;
    case EACCES:
    case EPERM: return 10013;
    case EFAULT: return kEFault;
    case EMFILE:
    case ENFILE: return kEMFile;
    // EWOULDBLOCK has the same value as EAGAIN on Linux, so it is covered here and a second case
    // for it would not compile.
    case EAGAIN: return kEWouldBlock;
    case EINPROGRESS: return kEInProgress;
    case EALREADY: return kEAlready;
    case EMSGSIZE: return kEMsgSize;
    case ENOPROTOOPT: return kENoProtoOpt;
    case EPROTONOSUPPORT: return kEProtoNoSupport;
    case EOPNOTSUPP: return kEOpNotSupp;
    case EAFNOSUPPORT: return kEAfNoSupport;
    case EADDRINUSE: return kEAddrInUse;
    case EADDRNOTAVAIL: return kEAddrNotAvail;
    case ENETDOWN: return kENetDown;
    case ENETUNREACH: return kENetUnreach;
    case ENETRESET: return 10052;
    case ECONNABORTED: return kEConnAborted;
    case ECONNRESET:
    case EPIPE: return kEConnReset;
    case ENOBUFS:
    case ENOMEM: return kENoBufs;
    case EISCONN: return kEIsConn;
    case ENOTCONN: return kENotConn;
    case ESHUTDOWN: return kEShutdown;
    case ETIMEDOUT: return kETimedOut;
    case ECONNREFUSED: return kEConnRefused;
    case EHOSTUNREACH: return kEHostUnreach;
    default: return kEInval;
  }
}

bool Started() {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.starts > 0;
}

int Startup(WORD version) {
  // The low byte is the major version and the high byte the minor one: 0x0101 is 1.1 and passes,
  // while 0x0001 is 1.0 and is refused. A refused version leaves the start count alone.
  const int major = version & 0xFF, minor = version >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return 10092;  // WSAVERNOTSUPPORTED
  {
    Table &t = TheTable();
    std::lock_guard lock(t.mutex);
    ++t.starts;
  }
  PrepareThreadForSelect();
  return 0;
}

// Each successful Startup needs its own Cleanup; Open works until the count is back at zero. One
// call too many fails and does not take the count below zero.
int Cleanup() {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  if (t.starts == 0) return Fail(kNotInitialised);
  --t.starts;
  return 0;
}

// Returns a share in the socket, not a bare pointer. If another thread closes the handle
// meanwhile, the object and its descriptors live on until the caller drops its share.
SocketPtr Find(uintptr_t handle) {
  Table &t = TheTable();
  {
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(handle);
    if (it != t.sockets.end()) return it->second;
  }
  SetError(kENotSock);
  return nullptr;
}

namespace {

uintptr_t Enter(int fd, int type) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  // Handles go up in steps of 4 from 0x1000 and skip those in use. After 0x7FFFFFEC the count
  // returns to 0x1000, so a closed handle's number is not given out again soon and a stale handle
  // is likely to fail in Find.
  uintptr_t handle = t.next;
  while (t.sockets.count(handle)) handle += 4;
  t.next = handle + 4 >= 0x7FFFFFF0 ? 0x1000 : handle + 4;
  auto s = std::make_shared<Socket>(handle, fd, type);
  if (s->cancelFd < 0) return ~static_cast<uintptr_t>(0);
  t.sockets.emplace(handle, std::move(s));
  return handle;
}

}  // namespace

uintptr_t Open(int af, int type, int protocol) {
  const uintptr_t invalid = ~static_cast<uintptr_t>(0);
  // The comma runs Fail for its stored error and then returns `invalid`, since Fail's own result
  // is an int.
  if (!Started()) return Fail(kNotInitialised), invalid;
  if (af != kAfInet) return Fail(kEAfNoSupport), invalid;
  if (type != kStream && type != kDgram) return Fail(kESockTNoSupport), invalid;
  if (protocol != 0 && protocol != (type == kStream ? IPPROTO_TCP : IPPROTO_UDP))
    return Fail(kEProtoNoSupport), invalid;
  // The host descriptor is non-blocking whatever mode the program asked for. Blocking is imitated
  // with WaitFor, because a thread stuck inside a host call could not be woken by Close.
  int fd = ::socket(AF_INET, (type == kStream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(FromErrno(errno)), invalid;
  uintptr_t handle = Enter(fd, type);
  if (handle == invalid) {
    ::close(fd);
    Fail(kENoBufs);
  }
  return handle;
}

int Close(uintptr_t handle) {
  SocketPtr s;
  {
    Table &t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.sockets.find(handle);
    if (it == t.sockets.end()) return Fail(kENotSock);
    // Leaving the table comes first, so no new call can find the socket while the running ones are
    // being woken. A second Close of the handle fails with kENotSock.
    s = std::move(it->second);
    t.sockets.erase(it);
  }
  // Set before the wake-up write, so a thread woken through the cancel descriptor, or one just
  // about to wait, sees the socket as closed.
  s->closed.store(true);
  uint64_t one = 1;
  if (write(s->cancelFd, &one, sizeof one) < 0) {
  }  // a full counter still wakes every waiter
  Unselect(*s);
  return 0;  // the descriptor closes with the last holder
}

int Shutdown(uintptr_t handle, int how) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  // `how` indexes kHow below, so the range has to be checked first.
  if (how < 0 || how > 2) return Fail(kEInval);
  static const int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (::shutdown(s->fd, kHow[how]) != 0) return Fail(FromErrno(errno));
  return 0;
}

int Bind(uintptr_t handle, const void *address, int length) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  sockaddr_in in{};
  if (!ToHost(address, length, &in)) return Fail(kEFault);
  // The family is compared in Windows numbering and then replaced by the host's constant for the
  // bind.
  if (in.sin_family != kAfInet) return Fail(kEAfNoSupport);
  in.sin_family = AF_INET;
  if (::bind(s->fd, reinterpret_cast<sockaddr *>(&in), sizeof in) != 0) return Fail(FromErrno(errno));
  return 0;
}

int Listen(uintptr_t handle, int backlog) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (s->type != kStream) return Fail(kEOpNotSupp);
  if (::listen(s->fd, backlog) != 0) return Fail(FromErrno(errno));
  {
    std::lock_guard lock(s->mutex);
    // Accept refuses a socket without this flag, and Receive refuses one that has it.
    s->listening = true;
    s->acceptArmed = true;
  }
  // Called after the block above has released the socket's mutex, as at every other Rearm call
  // here.
  Rearm(*s);
  return 0;
}

uintptr_t Accept(uintptr_t handle, void *address, int *length) {
  const uintptr_t invalid = ~static_cast<uintptr_t>(0);
  SocketPtr s = Find(handle);
  if (!s) return invalid;
  // Checked before a connection is taken from the queue. Found out later, a short buffer would
  // cost the caller a connection already accepted.
  if (address && (!length || *length < static_cast<int>(sizeof(sockaddr_in)))) return Fail(kEFault), invalid;
  bool listening, nonBlocking;
  {
    // The mode is copied once, so a change through IoControl affects the next call and not one
    // that is already waiting.
    std::lock_guard lock(s->mutex);
    listening = s->listening;
    nonBlocking = s->nonBlocking;
  }
  if (!listening) return Fail(kEInval), invalid;
  for (;;) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // On Linux an accepted descriptor does not inherit the listener's non-blocking flag, so it is
    // asked for again here.
    int fd = ::accept4(s->fd, reinterpret_cast<sockaddr *>(&peer), &peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0 || errno != EAGAIN) {
      {
        std::lock_guard lock(s->mutex);
        s->acceptArmed = true;
      }
      Rearm(*s);
    }
    if (fd >= 0) {
      uintptr_t accepted = Enter(fd, kStream);
      if (accepted == invalid) {
        ::close(fd);
        return Fail(kENoBufs), invalid;
      }
      // Enter returns only the handle, so the socket is looked up again; the result is null if
      // another thread has closed it already.
      if (SocketPtr a = Find(accepted)) {
        std::lock_guard lock(a->mutex);
        a->connected = true;
      }
      if (FromHost(peer, address, length) != 0) return invalid;
      return accepted;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN) return Fail(FromErrno(errno)), invalid;
    if (nonBlocking) {
      {
        std::lock_guard lock(s->mutex);
        s->acceptArmed = true;
      }
      Rearm(*s);
      return Fail(kEWouldBlock), invalid;
    }
    // With no time-out the only failure is a close. After a wake-up the loop calls accept again,
    // because another thread may have taken the connection first.
    if (WaitFor(*s, POLLIN, 0) < 0) return Fail(kEIntr), invalid;
  }
}

int Connect(uintptr_t handle, const void *address, int length) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  sockaddr_in in{};
  if (!ToHost(address, length, &in)) return Fail(kEFault);
  if (in.sin_family != kAfInet) return Fail(kEAfNoSupport);
  in.sin_family = AF_INET;
  bool nonBlocking;
  {
    std::lock_guard lock(s->mutex);
    // A non-blocking connect is still under way, so a second one is refused.
    if (s->connecting) return Fail(kEAlready);
    nonBlocking = s->nonBlocking;
  }
  int rc;
  do {
    rc = ::connect(s->fd, reinterpret_cast<sockaddr *>(&in), sizeof in);
  } while (rc != 0 && errno == EINTR);
  int error = rc == 0 ? 0 : errno;
  if (error == EINPROGRESS && s->type == kStream) {
    if (nonBlocking) {
      {
        std::lock_guard lock(s->mutex);
        s->connecting = true;
      }
      Rearm(*s);
      // An attempt that has started is reported as kEWouldBlock, as Windows does, and not as the
      // kEInProgress that FromErrno would give.
      return Fail(kEWouldBlock);
    }
    if (WaitFor(*s, POLLOUT, 0) < 0) return Fail(kEIntr);
    // Becoming writable only says that the attempt has ended. SO_ERROR tells how: 0 for a
    // connection, otherwise the errno of the failure.
    socklen_t size = sizeof error;
    if (getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  }
  if (error) return Fail(FromErrno(error));
  {
    std::lock_guard lock(s->mutex);
    s->connected = true;
    s->writeArmed = true;
  }
  Rearm(*s);
  return 0;
}

int Send(uintptr_t handle, const char *data, int length, int flags, const void *to, int toLength) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (length < 0 || (length > 0 && !data)) return Fail(kEFault);
  sockaddr_in in{};
  const sockaddr *target = nullptr;
  socklen_t targetLength = 0;
  // A target address counts only for datagram sockets; on a stream it is ignored and the data goes
  // to the connected peer.
  if (to && s->type == kDgram) {
    if (!ToHost(to, toLength, &in)) return Fail(kEFault);
    in.sin_family = AF_INET;
    target = reinterpret_cast<sockaddr *>(&in);
    targetLength = sizeof in;
  }
  bool nonBlocking;
  uint32_t timeout;
  {
    std::lock_guard lock(s->mutex);
    nonBlocking = s->nonBlocking;
    timeout = s->sendTimeoutMs;
  }
  // Without MSG_NOSIGNAL, sending on a broken stream would raise SIGPIPE, which ends the process
  // by default. With it the send fails with EPIPE, which becomes kEConnReset.
  const int hostFlags = MSG_NOSIGNAL | MSG_DONTWAIT | ((flags & kMsgOob) ? MSG_OOB : 0);
  int sent = 0;
  for (;;) {
    ssize_t n = ::sendto(s->fd, data + sent, static_cast<size_t>(length - sent), hostFlags, target, targetLength);
    if (n >= 0) {
      // If the host takes 600 of 1000 bytes, a non-blocking send returns 600, while a blocking
      // stream send goes round again with the remaining 400.
      sent += static_cast<int>(n);
      // A blocking stream send hands over every byte, as Windows does.
      if (nonBlocking || s->type == kDgram || sent >= length) return sent;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return Fail(FromErrno(errno));
    if (nonBlocking) {
      if (sent > 0) return sent;
      {
        std::lock_guard lock(s->mutex);
        s->writeArmed = true;
      }
      Rearm(*s);
      return Fail(kEWouldBlock);
    }
    // The time-out applies to each wait separately, so a long send that keeps making progress may
    // take longer than that in total.
    int ready = WaitFor(*s, POLLOUT, timeout);
    if (ready < 0) return Fail(kEIntr);
    if (ready == 0) return Fail(kETimedOut);
  }
}

int Receive(uintptr_t handle, char *buffer, int length, int flags, void *from, int *fromLength) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (length < 0 || (length > 0 && !buffer)) return Fail(kEFault);
  // Checked before receiving, since afterwards the datagram would already be gone from the queue.
  if (from && s->type == kDgram && (!fromLength || *fromLength < static_cast<int>(sizeof(sockaddr_in))))
    return Fail(kEFault);
  bool nonBlocking;
  uint32_t timeout;
  {
    std::lock_guard lock(s->mutex);
    if (s->listening) return Fail(kENotConn);
    nonBlocking = s->nonBlocking;
    timeout = s->receiveTimeoutMs;
  }
  int hostFlags = MSG_DONTWAIT | ((flags & kMsgPeek) ? MSG_PEEK : 0) | ((flags & kMsgOob) ? MSG_OOB : 0);
  // Makes the host return a datagram's full length even if it did not fit, which is what the size
  // test below relies on. It must stay off for streams, where Linux would discard the data instead
  // of copying it.
  if (s->type == kDgram) hostFlags |= MSG_TRUNC;
  for (;;) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    ssize_t n = ::recvfrom(s->fd, buffer, static_cast<size_t>(length), hostFlags,
                           reinterpret_cast<sockaddr *>(&peer), &peerLength);
    // Saved at once, because the locking and Rearm below may change errno.
    const int error = n < 0 ? errno : 0;
    if (error == EINTR) continue;
    if (n >= 0 || error != EAGAIN || nonBlocking) {
      // Every receive, even a failed one, enables the next read notification.
      {
        std::lock_guard lock(s->mutex);
        s->readArmed = true;
        if (s->type == kDgram) s->hupSeen = false;
      }
      Rearm(*s);
    }
    if (n >= 0) {
      if (s->type == kDgram) {
        // The sender is filled in before the size test, so the caller learns it for a cut-off
        // datagram too. A 500-byte datagram read into 100 bytes gives n = 500, leaves the first
        // 100 in the buffer and fails with kEMsgSize.
        if (from) FromHost(peer, from, fromLength);
        if (n > length) return Fail(kEMsgSize);  // the rest of the datagram is lost, as on Windows
      }
      return static_cast<int>(n);
    }
    if (error != EAGAIN) return Fail(FromErrno(error));
    if (nonBlocking) return Fail(kEWouldBlock);
    int ready = WaitFor(*s, POLLIN, timeout);
    if (ready < 0) return Fail(kEIntr);
    if (ready == 0) return Fail(kETimedOut);
  }
}

int IoControl(uintptr_t handle, long command, uint32_t *argument) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (!argument) return Fail(kEFault);
  if (command == kFionread) {
    *argument = static_cast<uint32_t>(AvailableBytes(s->fd));
    return 0;
  }
  if (command == kFionbio) {
    std::lock_guard lock(s->mutex);
    if (*argument == 0 && s->events != 0) return Fail(kEInval);  // a selected socket stays non-blocking
    // Only this flag changes; the host descriptor stays non-blocking in both modes.
    s->nonBlocking = *argument != 0;
    return 0;
  }
  return Fail(kEInval);
}

namespace {

// Translates the options that are passed straight to the host. False means the option is not
// supported, and then the outputs must not be used.
bool HostOption(int level, int name, int *hostLevel, int *hostName) {
  if (level == kSolSocket) {
    *hostLevel = SOL_SOCKET;
    switch (name) {
      case 0x0004: *hostName = SO_REUSEADDR; return true;
      case 0x0008: *hostName = SO_KEEPALIVE; return true;
      case 0x0020: *hostName = SO_BROADCAST; return true;
      // Linux doubles the buffer sizes it is given to allow for its own overhead, so GetOption can
      // return more than SetOption was given.
      case 0x1001: *hostName = SO_SNDBUF; return true;
      case 0x1002: *hostName = SO_RCVBUF; return true;
      default: return false;
    }
  }
  if (level == kIpprotoTcp && name == 0x0001) {
    *hostLevel = IPPROTO_TCP;
    *hostName = TCP_NODELAY;
    return true;
  }
  return false;
}

}  // namespace

int SetOption(uintptr_t handle, int level, int name, const char *value, int length) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (!value || length < 4) return Fail(kEFault);
  uint32_t v;
  std::memcpy(&v, value, 4);
  // Time-outs are kept in the socket and applied by WaitFor in milliseconds, 0 meaning no limit.
  // The host's own time-out options would do nothing on a non-blocking descriptor.
  if (level == kSolSocket && (name == 0x1005 || name == 0x1006)) {
    std::lock_guard lock(s->mutex);
    (name == 0x1006 ? s->receiveTimeoutMs : s->sendTimeoutMs) = v;
    return 0;
  }
  int hostLevel, hostName;
  if (!HostOption(level, name, &hostLevel, &hostName)) return Fail(kENoProtoOpt);
  int hostValue = static_cast<int>(v);
  if (setsockopt(s->fd, hostLevel, hostName, &hostValue, sizeof hostValue) != 0) return Fail(FromErrno(errno));
  return 0;
}

int GetOption(uintptr_t handle, int level, int name, char *value, int *length) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (!value || !length || *length < 4) return Fail(kEFault);
  uint32_t v = 0;
  if (level == kSolSocket && (name == 0x1005 || name == 0x1006)) {
    std::lock_guard lock(s->mutex);
    v = name == 0x1006 ? s->receiveTimeoutMs : s->sendTimeoutMs;
  } else if (level == kSolSocket && name == 0x1007) {
    int error = 0;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it in the host, so a second query returns 0 unless a new error
    // has come up. The value is translated to the Windows number before it is handed out.
    if (getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return Fail(FromErrno(errno));
    v = static_cast<uint32_t>(FromErrno(error));
  } else if (level == kSolSocket && name == 0x1008) {
    v = static_cast<uint32_t>(s->type);
  } else {
    int hostLevel, hostName;
    if (!HostOption(level, name, &hostLevel, &hostName)) return Fail(kENoProtoOpt);
    int hostValue = 0;
    socklen_t size = sizeof hostValue;
    if (getsockopt(s->fd, hostLevel, hostName, &hostValue, &size) != 0) return Fail(FromErrno(errno));
    v = static_cast<uint32_t>(hostValue);
  }
  std::memcpy(value, &v, 4);
  *length = 4;
  return 0;
}

int LocalName(uintptr_t handle, void *address, int *length) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  // FromHost takes null pointers as "not wanted" and reports success, so they have to be refused
  // here.
  if (!address || !length) return Fail(kEFault);
  sockaddr_in in{};
  socklen_t size = sizeof in;
  if (getsockname(s->fd, reinterpret_cast<sockaddr *>(&in), &size) != 0) return Fail(FromErrno(errno));
  return FromHost(in, address, length);
}

int PeerName(uintptr_t handle, void *address, int *length) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  if (!address || !length) return Fail(kEFault);
  sockaddr_in in{};
  socklen_t size = sizeof in;
  // Without a connected peer the host reports ENOTCONN, which reaches the caller as kENotConn.
  if (getpeername(s->fd, reinterpret_cast<sockaddr *>(&in), &size) != 0) return Fail(FromErrno(errno));
  return FromHost(in, address, length);
}

}  // namespace platform::sock
