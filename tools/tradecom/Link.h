// The trader object's one connection to the broker server stand-in: the
// login request goes out when it connects, then requests; replies and
// pushes come back on the link's own event thread, which hands each to the
// object in order, one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/ComTypes.h"
#include "tools/mdserver/Net.h"

namespace tradecom {

class Link {
 public:
  // Called on the event thread: 201 once connected, 203 with each text,
  // 202 when the server closed the link.
  using Deliver = std::function<void(DISPID event, const std::string *text)>;
  explicit Link(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~Link() { Close(); }
  Link(const Link &) = delete;
  Link &operator=(const Link &) = delete;

  // Loopback addresses only; false when no connection could be had within
  // waitMs or the first text could not be written.
  bool Open(const std::string &address, long port, long waitMs, const std::string &first);
  // 0 sent, -1 when the link is down.
  long Send(const std::string &text);
  // Ends the link and its thread; nothing is delivered afterwards.
  void Close();

 private:
  void Run();

  Deliver deliver_;
  mdserver::net::StopSignal stop_;
  std::mutex lock_;
  int fd_ = -1;
  std::thread thread_;
};

}  // namespace tradecom
