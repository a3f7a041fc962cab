// The stand-in for the web service that gives a trading login its user id:
// a loopback HTTP server answering GET <path><account>. Its replies by the
// path's first part: "/quoted/" the text id="<account>-id" (a value in
// double quotes), "/plain/" a text without quotes, "/error/" status 404,
// "/slow/" the quoted reply after the delay. It keeps the paths asked for.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace userid {

class UserIdServer {
 public:
  explicit UserIdServer(int slowMs = 2000);
  ~UserIdServer();
  UserIdServer(const UserIdServer &) = delete;
  UserIdServer &operator=(const UserIdServer &) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string Base() const;
  std::vector<std::string> Paths();

 private:
  void Serve();
  void Answer(int client);

  int listener_ = -1, port_ = 0, slowMs_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

}  // namespace userid
