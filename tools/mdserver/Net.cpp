/*
 * Wraps loopback TCP sockets in calls that report failure by return value. Reading and accepting
 * go through one poll helper that watches the socket together with the read end of the stop pipe,
 * so a raised signal ends them from another thread. Connecting and writing do not watch that pipe:
 * the first has its own time-out, the second blocks until the data is taken or the socket fails.
 * Callers own the descriptors they get, including those passed to the two-way copy.
 */
#include "tools/mdserver/Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mdserver::net {

StopSignal::StopSignal() {
  // Non-blocking on both ends: Raise must not hang on a full pipe, and Reset reads until the pipe
  // is empty. If no pipe can be had, both ends are -1, which poll ignores, so waits then end only
  // by data, time-out or error.
  if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
}

StopSignal::~StopSignal() {
  if (fds_[0] >= 0) close(fds_[0]);
  if (fds_[1] >= 0) close(fds_[1]);
}

void StopSignal::Raise() {
  char c = 1;
  if (fds_[1] >= 0 && write(fds_[1], &c, 1) < 0) {
  }  // already raised: the pipe is full, still readable
}

void StopSignal::Reset() {
  char buffer[64];
  while (fds_[0] >= 0 && read(fds_[0], buffer, sizeof buffer) > 0) {
  }
}

uint32_t ParseAddress(const std::string &dotted) {
  in_addr a{};
  if (inet_pton(AF_INET, dotted.c_str(), &a) != 1) return 0;
  return ntohl(a.s_addr);
}

std::string FormatAddress(uint32_t h) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", h >> 24, h >> 16 & 0xFF, h >> 8 & 0xFF, h & 0xFF);
  return text;
}

namespace {

sockaddr_in Address(uint32_t hostOrder, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(hostOrder);
  return a;
}

// 1 readable, 0 time-out, -1 stopped or failed.
int WaitReadable(int fd, const StopSignal &stop, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
  for (;;) {
    int n = poll(fds, 2, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    // The stop is tested before the socket, so it wins even when data is waiting.
    if (n < 0 || fds[1].revents) return -1;
    return n > 0 ? 1 : 0;
  }
}

}  // namespace

int ListenLoopback(uint32_t hostOrder, uint16_t port) {
  if (!IsLoopback(hostOrder)) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  // Lets a restarted server bind its port again while old connections still linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = Address(hostOrder, port);
  if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t LocalPort(int fd) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

int AcceptConnection(int listenFd, const StopSignal &stop) {
  for (;;) {
    int ready = WaitReadable(listenFd, stop, -1);
    if (ready < 0) return -1;
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return fd;
    }
    // These errors concern one connection attempt or an interrupted call, so the listener goes
    // back to waiting; any other error ends it.
    if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) return -1;
  }
}

int ConnectLoopback(uint32_t hostOrder, uint16_t port, int timeoutMs) {
  if (!IsLoopback(hostOrder)) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in a = Address(hostOrder, port);
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    if (errno != EINPROGRESS) {
      close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // Writability alone does not mean success: a refused connection also wakes poll, and SO_ERROR
    // tells the two apart.
    if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error) {
      close(fd);
      return -1;
    }
  }
  // Back to blocking mode, because WriteAll would take EAGAIN from a full send buffer for a
  // failure.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

bool ReadExactly(int fd, void *buffer, size_t n, const StopSignal &stop, int timeoutMs) {
  auto *p = static_cast<char *>(buffer);
  for (size_t got = 0; got < n;) {
    long r = ReadSome(fd, p + got, n - got, stop, timeoutMs);
    // Both the peer's close (0) and an error (-1) fail the whole read; bytes already received stay
    // in the buffer. Each chunk gets a fresh timeoutMs.
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

long ReadSome(int fd, void *buffer, size_t n, const StopSignal &stop, int timeoutMs) {
  if (WaitReadable(fd, stop, timeoutMs) <= 0) return -1;
  for (;;) {
    ssize_t r = recv(fd, buffer, n, 0);
    if (r < 0 && errno == EINTR) continue;
    return static_cast<long>(r);
  }
}

bool WriteAll(int fd, const void *data, size_t n) {
  auto *p = static_cast<const char *>(data);
  for (size_t sent = 0; sent < n;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE, which
    // would by default kill the process.
    ssize_t w = send(fd, p + sent, n - sent, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    sent += static_cast<size_t>(w);
  }
  return true;
}

void CloseFd(int fd) {
  if (fd >= 0) close(fd);
}

void ShutdownFd(int fd) {
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void Pump(int a, int b, const StopSignal &stop) {
  char buffer[16384];
  pollfd fds[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
  for (;;) {
    // Half a minute without data from either side gives n == 0 and ends the tunnel.
    int n = poll(fds, 3, 30000);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || fds[2].revents) return;
    for (int i = 0; i < 2; ++i) {
      if (!fds[i].revents) continue;
      ssize_t r = recv(fds[i].fd, buffer, sizeof buffer, 0);
      // 1 - i is the opposite side: data from a (0) goes to b (1) and the reverse.
      if (r <= 0 || !WriteAll(fds[1 - i].fd, buffer, static_cast<size_t>(r))) return;
    }
  }
}

}  // namespace mdserver::net
