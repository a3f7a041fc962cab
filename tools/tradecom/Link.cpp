/*
 * Runs one framed socket connection with a reader thread. Open connects, writes the first frame
 * and starts Run, which delivers 201, then 203 for each frame, then 202 if the peer closes. Close
 * raises the stop signal, which ends Run without a 202. Both threads share fd_ under lock_, and -1
 * in it makes Send fail.
 */
#include "tools/tradecom/Link.h"

#include "tools/broker/Wire.h"

namespace tradecom {

bool Link::Open(const std::string &address, long port, long waitMs, const std::string &first) {
  Close();
  const uint32_t host = mdserver::net::ParseAddress(address);
  if (!mdserver::net::IsLoopback(host) || port <= 0 || port > 65535) return false;
  const int wait = waitMs > 0 && waitMs < 10000 ? static_cast<int>(waitMs) : 10000;
  const int fd = mdserver::net::ConnectLoopback(host, static_cast<uint16_t>(port), wait);
  if (fd < 0) return false;
  // Written before the thread starts and before fd_ is set, so that no Send can put a frame ahead
  // of it.
  if (!broker::wire::WriteFrame(fd, first)) {
    mdserver::net::CloseFd(fd);
    return false;
  }
  // The Close above raised the signal; left raised, it would stop the new reader at once.
  stop_.Reset();
  {
    std::lock_guard<std::mutex> guard(lock_);
    fd_ = fd;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

long Link::Send(const std::string &text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (fd_ < 0) return -1;
  return broker::wire::WriteFrame(fd_, text) ? 0 : -1;
}

void Link::Close() {
  stop_.Raise();
  if (thread_.joinable()) {
    // An object released from inside its own event cannot wait for it.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
  std::lock_guard<std::mutex> guard(lock_);
  mdserver::net::CloseFd(fd_);
  fd_ = -1;
}

void Link::Run() {
  int fd;
  {
    std::lock_guard<std::mutex> guard(lock_);
    fd = fd_;
  }
  deliver_(201, nullptr);
  std::string text;
  for (;;) {
    const broker::wire::Read r = broker::wire::ReadFrame(fd, stop_, &text);
    // On a stop the descriptor is left for Close to close.
    if (r == broker::wire::Read::kStopped) return;
    if (r == broker::wire::Read::kClosed) break;
    deliver_(203, &text);
  }
  {
    // Sends fail from now on; the descriptor closes with the link.
    std::lock_guard<std::mutex> guard(lock_);
    mdserver::net::ShutdownFd(fd_);
    mdserver::net::CloseFd(fd_);
    fd_ = -1;
  }
  deliver_(202, nullptr);
}

}  // namespace tradecom
