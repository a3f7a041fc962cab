// vexon-mdserver: the market-data server stand-in for a demo run. It serves
// the information server's login on 127.0.0.1 and, when asked, the proxies
// and the relay in front of it, until it is interrupted.
//
//   vexon-mdserver [--port N] [--account USER PASSWORD]
//                  [--socks4 N] [--socks5 N] [--http N] [--relay N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/mdserver/InfoServer.h"
#include "tools/mdserver/ProxyServer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vexon-mdserver [--port N] [--account USER PASSWORD] [--socks4 N] [--socks5 N] [--http N] "
               "[--relay N]\n");
  return 2;
}

bool ParsePort(const char *text, uint16_t *port) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end || value < 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  uint16_t port = 13792;
  std::vector<std::pair<std::string, std::string>> accounts;
  std::vector<std::pair<mdserver::ProxyKind, uint16_t>> proxies;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    uint16_t value;
    if (arg == "--port" && i + 1 < argc && ParsePort(argv[i + 1], &port)) {
      ++i;
    } else if (arg == "--account" && i + 2 < argc) {
      accounts.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else if ((arg == "--socks4" || arg == "--socks5" || arg == "--http" || arg == "--relay") && i + 1 < argc &&
               ParsePort(argv[i + 1], &value)) {
      const mdserver::ProxyKind kind = arg == "--socks4"   ? mdserver::ProxyKind::kSocks4
                                       : arg == "--socks5" ? mdserver::ProxyKind::kSocks5
                                       : arg == "--http"   ? mdserver::ProxyKind::kHttp
                                                           : mdserver::ProxyKind::kRelay;
      proxies.emplace_back(kind, value);
      ++i;
    } else {
      return Usage();
    }
  }
  if (accounts.empty()) accounts.emplace_back("demo", "demo");

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the service threads inherit the mask

  mdserver::InfoServer server;
  for (const auto &[user, password] : accounts) server.AddAccount(user, password);
  if (!server.Start({"127.0.0.1"}, port)) {
    std::fprintf(stderr, "vexon-mdserver: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("information server on 127.0.0.1:%u\n", server.Port());
  std::vector<std::unique_ptr<mdserver::ProxyServer>> running;
  for (const auto &[kind, proxyPort] : proxies) {
    auto proxy = std::make_unique<mdserver::ProxyServer>(kind);
    if (kind == mdserver::ProxyKind::kRelay) proxy->SetUpstream("127.0.0.1", server.Port());
    if (!proxy->Start({"127.0.0.1"}, proxyPort)) {
      std::fprintf(stderr, "vexon-mdserver: cannot listen on 127.0.0.1:%u\n", proxyPort);
      return 1;
    }
    std::printf("proxy on 127.0.0.1:%u\n", proxy->Port());
    running.push_back(std::move(proxy));
  }
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  return 0;
}
