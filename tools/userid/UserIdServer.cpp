/*
 * Runs a small HTTP server on a background thread and picks a canned reply by the prefix of the
 * request path. The constructor sets up the socket and starts the thread; Serve then takes one
 * connection at a time, Answer reads and replies, and Serve closes it. Request paths gather under
 * a mutex so other threads can copy the list, while an atomic flag ends the loops.
 */
#include "tools/userid/UserIdServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace userid {
namespace {

void Send(int client, const std::string &status, const std::string &body) {
  const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  size_t sent = 0;
  while (sent < reply.size()) {
    // MSG_NOSIGNAL turns a hung-up peer into an error return instead of a SIGPIPE that could end
    // the process.
    const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

UserIdServer::UserIdServer(int slowMs) : slowMs_(slowMs) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only
  ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
  ::listen(listener_, 8);
  // The port was left at zero, so the system picks a free one; getsockname reads it back.
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

UserIdServer::~UserIdServer() {
  stop_ = true;
  // Join before closing, since Serve still polls the listener until it sees stop_.
  thread_.join();
  ::close(listener_);
}

std::string UserIdServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> UserIdServer::Paths() {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void UserIdServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms timeout lets an idle loop notice stop_.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    Answer(client);
    ::close(client);
  }
}

void UserIdServer::Answer(int client) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  if (!StartsWith(request, "GET ")) return Send(client, "400 Bad Request", "");
  const size_t end = request.find(' ', 4);
  const std::string path = request.substr(4, end == std::string::npos ? std::string::npos : end - 4);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(path);
  }
  // For "/quoted/42" the second slash is at 7, giving "42"; with no second slash, npos + 1 wraps
  // to 0 and the whole path is kept.
  const std::string account = path.substr(path.find('/', 1) + 1);
  if (StartsWith(path, "/quoted/")) return Send(client, "200 OK", "id=\"" + account + "-id\"");
  if (StartsWith(path, "/plain/")) return Send(client, "200 OK", "no id for you");
  if (StartsWith(path, "/slow/")) {
    // Waits in short naps so shutdown can cut the delay short; other clients queue meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(slowMs_);
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Send(client, "200 OK", "id=\"late\"");
  }
  Send(client, "404 Not Found", "");
}

}  // namespace userid
