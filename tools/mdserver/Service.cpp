/*
 * Listens on several addresses at one port, with a single accept thread and a worker thread per
 * connection. Start binds the sockets and launches AcceptLoop, which gives every accepted
 * descriptor to Serve on a new worker. Stop joins the acceptor first, so no worker can be added
 * while it collects them. The mutex guards open_ and workers_.
 */
#include "tools/mdserver/Service.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace mdserver {

Service::~Service() { Stop(); }

bool Service::Start(const std::vector<std::string> &addresses, uint16_t port) {
  Stop();
  stop_.Reset();
  for (int attempt = 0; attempt < 20; ++attempt) {
    uint16_t chosen = port;
    bool ok = true;
    for (const std::string &text : addresses) {
      const uint32_t address = net::ParseAddress(text);
      int fd = net::ListenLoopback(address, chosen);
      if (fd < 0) {
        ok = false;
        break;
      }
      // With port 0 the first socket picks the port and later addresses must bind the same one; if
      // one can't, all are closed and another attempt begins.
      if (chosen == 0) chosen = net::LocalPort(fd);
      listening_.push_back(fd);
      addresses_.push_back(address);
    }
    if (ok && !listening_.empty()) {
      port_ = chosen;
      acceptor_ = std::thread([this] { AcceptLoop(); });
      return true;
    }
    for (int fd : listening_) net::CloseFd(fd);
    listening_.clear();
    addresses_.clear();
    if (port != 0) break;  // a fixed port that is taken stays taken
  }
  return false;
}

void Service::Stop() {
  stop_.Raise();
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    for (int fd : open_) net::ShutdownFd(fd);
    workers.swap(workers_);
  }
  // Joined with the lock released, because each worker takes it to finish.
  for (std::thread &t : workers) t.join();
  for (int fd : listening_) net::CloseFd(fd);
  listening_.clear();
  addresses_.clear();
}

void Service::AcceptLoop() {
  std::vector<pollfd> fds;
  for (int fd : listening_) fds.push_back(pollfd{fd, POLLIN, 0});
  fds.push_back(pollfd{stop_.Fd(), POLLIN, 0});
  for (;;) {
    for (pollfd &p : fds) p.revents = 0;
    int n = poll(fds.data(), fds.size(), -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds.back().revents) return;
    for (size_t i = 0; i + 1 < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      int fd = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const uint32_t local = addresses_[i];
      ++connections_;
      std::lock_guard lock(mutex_);
      open_.push_back(fd);
      workers_.emplace_back([this, fd, local] {
        Serve(fd, local);
        std::lock_guard done(mutex_);
        // Removal and close share one lock, so Stop can't shut down a descriptor number already
        // reused.
        open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
        net::CloseFd(fd);
      });
    }
  }
}

}  // namespace mdserver
