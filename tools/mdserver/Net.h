// POSIX socket helpers of the stand-ins: loopback only, and every wait
// bounded by a stop signal and a time-out. Internal: the stand-ins' public
// headers stay free of the POSIX socket headers, so that tests can include
// them beside the terminal's own Windows-style ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mdserver::net {

// A pipe that every wait of a service also watches; once signalled, every
// wait ends at once.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal &) = delete;
  StopSignal &operator=(const StopSignal &) = delete;
  void Raise();
  void Reset();
  int Fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

// Host-order IPv4 of a dotted text, or 0 when it is none.
uint32_t ParseAddress(const std::string &dotted);
std::string FormatAddress(uint32_t hostOrder);
inline bool IsLoopback(uint32_t hostOrder) { return (hostOrder >> 24) == 127; }

// A listening socket on a loopback address; -1 when it cannot be had.
int ListenLoopback(uint32_t hostOrder, uint16_t port);
uint16_t LocalPort(int fd);
// -1 when stopped or failed.
int AcceptConnection(int listenFd, const StopSignal &stop);
// Connects to a loopback address only; -1 otherwise or on failure.
int ConnectLoopback(uint32_t hostOrder, uint16_t port, int timeoutMs = 2000);

// Reads exactly n bytes; false at the peer's close, a stop or the time-out.
bool ReadExactly(int fd, void *buffer, size_t n, const StopSignal &stop, int timeoutMs);
// One read of at most n bytes: the count, 0 at the peer's close, -1 on stop, error or time-out.
long ReadSome(int fd, void *buffer, size_t n, const StopSignal &stop, int timeoutMs);
bool WriteAll(int fd, const void *data, size_t n);
void CloseFd(int fd);
// Ends a connection's reads and writes on both sides without closing it.
void ShutdownFd(int fd);
// Copies both ways until either side closes or the stop comes.
void Pump(int a, int b, const StopSignal &stop);

}  // namespace mdserver::net
