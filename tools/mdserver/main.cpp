// vexon-mdserver: the market-data server stand-in for a demo run. It serves
// the information server's login on 127.0.0.1 and, when asked, the proxies
// and the relay in front of it, until it is interrupted (or, with
// --seconds, for that long). With --data it also serves the start-up
// transfers and runs the real-time server with a moving feed (DemoData.h):
// the demo market follows its own time (UTC+8) while a session is open,
// else replays the current trading day from --clock HH:MM (default 10:30);
// --control N opens a control line on 127.0.0.1 that steers a price
// ("price <code> <price>") or takes one down a tick a quote below a price
// ("lower <code> <price>"); --trading-rights grants the listed trading
// rights ("stop", "condition", "quick", "arbitrage", separated by commas) in
// the login's user rights. Port 0 takes a free port; the ports are printed
// once listening.
//
//   vexon-mdserver [--port N] [--account USER PASSWORD] [--account-env USER VARIABLE]
//                  [--socks4 N] [--socks5 N] [--http N] [--relay N]
//                  [--data [--real-port N] [--version V] [--clock HH:MM] [--control N]
//                   [--trading-rights LIST]] [--seconds N]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tools/mdserver/DemoData.h"
#include "tools/mdserver/InfoServer.h"
#include "tools/mdserver/LineServer.h"
#include "tools/mdserver/ProxyServer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vexon-mdserver [--port N] [--account USER PASSWORD] [--account-env USER VARIABLE] [--socks4 N] [--socks5 N] [--http N] "
               "[--relay N] [--data [--real-port N] [--version V] [--clock HH:MM] [--control N] [--trading-rights LIST]] [--seconds N]\n");
  return 2;
}

bool ParseCount(const char *text, long limit, long *out) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || end == text || *end || value < 0 || value > limit) return false;
  *out = value;
  return true;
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
  bool data = false;
  uint16_t realPort = 0, controlPort = 0;
  bool control = false;
  int replayMinute = -1;
  long version = 1021, seconds = 0;
  uint8_t tradingRights = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    uint16_t value;
    if (arg == "--port" && i + 1 < argc && ParsePort(argv[i + 1], &port)) {
      ++i;
    } else if (arg == "--data") {
      data = true;
    } else if (arg == "--real-port" && i + 1 < argc && ParsePort(argv[i + 1], &realPort)) {
      ++i;
    } else if (arg == "--clock" && i + 1 < argc && (replayMinute = mdserver::ParseClockText(argv[i + 1])) >= 0) {
      ++i;
    } else if (arg == "--control" && i + 1 < argc && ParsePort(argv[i + 1], &controlPort)) {
      control = true;
      ++i;
    } else if (arg == "--version" && i + 1 < argc && ParseCount(argv[i + 1], 0x7FFFFFFF, &version)) {
      ++i;
    } else if (arg == "--trading-rights" && i + 1 < argc && mdserver::ParseTradingRights(argv[i + 1], &tradingRights)) {
      ++i;
    } else if (arg == "--seconds" && i + 1 < argc && ParseCount(argv[i + 1], 7 * 24 * 3600, &seconds)) {
      ++i;
    } else if (arg == "--account-env" && i + 2 < argc) {
      // The password from the environment: a command line is anyone's to read.
      const char *password = std::getenv(argv[i + 2]);
      if (!password || !*password) return Usage();
      accounts.emplace_back(argv[i + 1], password);
      i += 2;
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

  // The demo market at its clock; its futures months follow the trading day.
  const mdserver::DemoInstant start =
      mdserver::DemoStartInstant(std::time(nullptr), replayMinute, mdserver::DemoMarkets(20240315));
  mdserver::DemoToday today(mdserver::DemoMarkets(start.date), start);
  const mdserver::Universe universe = data ? mdserver::DemoUniverse(today.Markets()) : mdserver::Universe::Small();
  mdserver::InfoServer server(universe);
  for (const auto &[user, password] : accounts) server.AddAccount(user, password);
  if (data && tradingRights) {
    mdserver::LoginGrant grant;
    grant.GrantTradingRights(tradingRights);
    server.SetGrant(grant);
  }
  mdserver::RealServer real(mdserver::LoginGrant{}.sessionId, universe);
  mdserver::DataDesk desk(universe);
  mdserver::DemoFeed feed(real, today, &desk);
  mdserver::LineServer controlLine([&today](const std::string &line) {
    return mdserver::DemoControlAnswer(today, line) + "\n";
  });
  if (data) {
    const mdserver::StartupData startup = mdserver::DemoStartup(today, static_cast<uint32_t>(version));
    today.AddHistory(desk);
    today.Rank(desk);
    // The start-up transfers first; today's trend and ticks from the day
    // as it goes on; the rest of the history from the desk.
    server.SetDataAnswerer([startup, &desk, &today](const mdserver::Frame &request) {
      std::vector<std::string> answer = mdserver::StartupAnswer(startup, request);
      if (answer.empty()) answer = today.Answer(request);
      return answer.empty() ? desk.Answer(request) : answer;
    });
  }
  if (!server.Start({"127.0.0.1"}, port)) {
    std::fprintf(stderr, "vexon-mdserver: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("information server on 127.0.0.1:%u\n", server.Port());
  if (data) {
    if (!real.Start({"127.0.0.1"}, realPort)) {
      std::fprintf(stderr, "vexon-mdserver: cannot listen on 127.0.0.1:%u\n", realPort);
      return 1;
    }
    feed.Start();
    std::printf("real-time server on 127.0.0.1:%u\n", real.Port());
    const mdserver::DemoMarketClock clock = today.ClockOf(0);
    std::printf("demo market: trading day %u, clock %02u:%02u\n", clock.tradingDay, clock.Hhmmss() / 10000,
                clock.Hhmmss() / 100 % 100);
    if (control) {
      if (!controlLine.Start({"127.0.0.1"}, controlPort)) {
        std::fprintf(stderr, "vexon-mdserver: cannot listen on 127.0.0.1:%u\n", controlPort);
        return 1;
      }
      std::printf("control line on 127.0.0.1:%u\n", controlLine.Port());
    }
  }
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
  // Ends on a signal or, with --seconds, by itself: the run that started it may be gone.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Each real-time login is told once (a run's second start logs in again).
  size_t toldLogins = 0;
  for (;;) {
    const timespec tick{0, 200'000'000};
    if (sigtimedwait(&signals, nullptr, &tick) > 0) break;
    for (const size_t logins = data ? real.Logins() : 0; toldLogins < logins; ++toldLogins) {
      std::printf("real-time login: %s\n", real.LoginUser().c_str());
      std::fflush(stdout);
    }
    if (seconds > 0 && std::chrono::steady_clock::now() >= end) break;
  }
  feed.Stop();
  controlLine.Stop();
  return 0;
}
