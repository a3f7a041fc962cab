// A stand-in's listening side: loopback addresses sharing one port, one
// thread per connection, and a Stop that ends every wait and joins every
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/mdserver/Net.h"

namespace mdserver {

class Service {
 public:
  Service() = default;
  virtual ~Service();
  Service(const Service &) = delete;
  Service &operator=(const Service &) = delete;

  // Listens on each loopback address at one port (0: a free one, the same
  // for all). False when an address is not loopback or a port cannot be had.
  bool Start(const std::vector<std::string> &addresses = {"127.0.0.1"}, uint16_t port = 0);
  // Ends every connection and joins the threads. Derived classes call it
  // first thing in their destructor.
  void Stop();
  uint16_t Port() const { return port_; }
  int Connections() const { return connections_.load(); }

 protected:
  // Runs on the connection's own thread; the descriptor is closed after it.
  virtual void Serve(int fd, uint32_t localAddress) = 0;
  const net::StopSignal &StopSignal() const { return stop_; }

 private:
  void AcceptLoop();

  net::StopSignal stop_;
  std::vector<int> listening_;
  std::vector<uint32_t> addresses_;
  uint16_t port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<int> open_;
  std::atomic<int> connections_{0};
};

}  // namespace mdserver
