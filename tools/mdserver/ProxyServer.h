// Stand-ins of the proxies between the terminal and its servers: SOCKS4,
// SOCKS5 (RFC 1928, with RFC 1929 user and password), HTTP CONNECT (with
// Basic authentication) and the relay, which takes the fixed
// "CONNECT 127.0.0.1:80" and tunnels to its one upstream server. Tunnels
// lead to loopback addresses only; a name is known only when mapped.
//
// Each answer of a handshake can be replaced by exact bytes (a short
// answer, wrong bytes), optionally followed by a close; the steps are
// SOCKS5: 0 method, 1 authentication, 2 connect; the others: 0.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/mdserver/Service.h"

namespace mdserver {

enum class ProxyKind { kSocks4, kSocks5, kHttp, kRelay };

struct ProxyAnswer {
  std::string bytes;
  bool close = true;
};

class ProxyServer : public Service {
 public:
  explicit ProxyServer(ProxyKind kind);
  ~ProxyServer() override;

  void RequireAuth(const std::string &user, const std::string &password);
  // SOCKS5: answer this method whatever the client offered.
  void ForceMethod(uint8_t method);
  void Override(int step, ProxyAnswer answer);
  // The relay's server.
  void SetUpstream(const std::string &address, uint16_t port);
  void MapName(const std::string &name, const std::string &address);

  // Per connection, every byte received before the tunnel opened.
  std::vector<std::string> Handshakes() const;
  // "address:port" of each tunnel whose upstream side was connected (listed
  // before the answer goes out, so that a client that got it finds it here).
  std::vector<std::string> Tunnels() const;

 protected:
  void Serve(int fd, uint32_t localAddress) override;

 private:
  // Sends the step's answer (or its replacement); false when the connection is to end.
  bool Answer(int fd, int step, const std::string &normal);
  // Host-order address of a target, 0 when unknown or not loopback.
  uint32_t Resolve(const std::string &host) const;
  // Lists a tunnel; called before the answer that opens it.
  void NoteTunnel(uint32_t address, uint16_t port);
  void Record(size_t connection, const std::string &bytes);
  bool ReadRecorded(int fd, size_t connection, void *buffer, size_t n);
  bool ReadHttpHead(int fd, size_t connection, std::string *head);
  void ServeSocks5(int fd, size_t connection);
  void ServeSocks4(int fd, size_t connection);
  void ServeHttp(int fd, size_t connection, bool relay);

  const ProxyKind kind_;
  mutable std::mutex mutex_;
  bool auth_ = false;
  std::string user_, password_;
  int forcedMethod_ = -1;
  std::map<int, ProxyAnswer> overrides_;
  uint32_t upstream_ = 0;
  uint16_t upstreamPort_ = 0;
  std::map<std::string, uint32_t> names_;
  std::vector<std::string> handshakes_;
  std::vector<std::string> tunnels_;
};

}  // namespace mdserver
