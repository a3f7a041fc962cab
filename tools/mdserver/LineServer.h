// Stand-in of the operator's login server that the account library talks
// to: one request line in, one "|"-separated answer line out, per
// connection. Also a client in another process, to show that the local
// relay turns away every program but the terminal.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/mdserver/Service.h"

namespace mdserver {

class LineServer : public Service {
 public:
  // The answer to a request line (without its line end), sent as it is.
  using Answerer = std::function<std::string(const std::string &line)>;
  explicit LineServer(Answerer answer) : answer_(std::move(answer)) {}
  ~LineServer() override;
  std::vector<std::string> Lines() const;
  // After its answer (which may be empty) the connection stays open until
  // the peer closes it or the server stops: a server that falls silent.
  void HoldOpen(bool hold) { hold_ = hold; }

 protected:
  void Serve(int fd, uint32_t localAddress) override;

 private:
  Answerer answer_;
  std::atomic<bool> hold_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Connects from a child process to 127.0.0.1:port and sends `line`; true
// when the child could send it all.
bool SendLineFromOtherProcess(uint16_t port, const std::string &line);

}  // namespace mdserver
