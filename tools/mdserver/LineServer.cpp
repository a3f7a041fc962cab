/*
 * Answers one line per connection: Serve gathers bytes up to a newline, stores the line for Lines
 * and writes back what answer_ makes of it. SendLineFromOtherProcess acts as a client in a forked
 * child.
 */
#include "tools/mdserver/LineServer.h"

#include <sys/wait.h>
#include <unistd.h>

namespace mdserver {

LineServer::~LineServer() { Stop(); }

std::vector<std::string> LineServer::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LineServer::Serve(int fd, uint32_t) {
  std::string line;
  char c = 0;
  while (net::ReadExactly(fd, &c, 1, StopSignal(), 5000)) {
    if (c == '\n') {
      {
        // Stored before the answer goes out, so a client that has its answer can already find the
        // line in Lines.
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
      }
      const std::string answer = answer_(line);
      net::WriteAll(fd, answer.data(), answer.size());
      // Bounded, so that a peer that never closes cannot keep it forever.
      for (int waited = 0; hold_ && waited < 30000; waited += 100)
        if (net::ReadSome(fd, &c, 1, StopSignal(), 100) == 0) break;
      return;
    }
    line += c;
  }
}

bool SendLineFromOtherProcess(uint16_t port, const std::string &line) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int fd = net::ConnectLoopback(net::ParseAddress("127.0.0.1"), port);
    const bool sent = fd >= 0 && net::WriteAll(fd, line.data(), line.size());
    if (fd >= 0) {
      char c;
      (void)!read(fd, &c, 1);  // until the relay closes us
      net::CloseFd(fd);
    }
    // _exit skips the exit handlers and stdio buffers the child inherited from its parent; the
    // status carries the result back.
    _exit(sent ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace mdserver
