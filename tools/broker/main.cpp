// vexon-broker: the broker server stand-in for a demo run. Port 0 takes a
// free port; "broker server on 127.0.0.1:<port>" is printed once listening.
// A scenario file gives the trade date and the accounts, each with the
// environment variable that holds its password (a command line is anyone's
// to read):
//   SysDate 20240603
//   account <investor> <FirmID> <VARIABLE>
//
// --data serves the demo market's futures contracts and trading day
// (DemoAccount.h), replayed from --clock HH:MM as the market-data stand-in
// is, and prints "demo contract <code>" after the first line: the contract
// a demo run buys (DemoOrderContract); --hostile turns every part of the
// hostile mode on.
//
//   vexon-broker [--port N] [--scenario FILE] [--account-env USER VARIABLE] [--delay MS] [--journal FILE]
//                [--data [--clock HH:MM]] [--hostile] [--seconds N]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/broker/BrokerServer.h"
#include "tools/broker/DemoAccount.h"
#include "tools/mdserver/DemoClock.h"

namespace {

volatile std::sig_atomic_t stopping = 0;
void OnSignal(int) { stopping = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: vexon-broker [--port N] [--scenario FILE] [--account-env USER VARIABLE] [--delay MS] "
               "[--journal FILE] [--data [--clock HH:MM]] [--hostile] [--seconds N]\n");
  return 2;
}

bool ParseNumber(const char *text, long limit, long *out) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || end == text || *end || value < 0 || value > limit) return false;
  *out = value;
  return true;
}

bool ReadScenario(const char *path, broker::Options *options) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    if (key == "SysDate") {
      words >> options->sysDate;
    } else if (key == "account") {
      broker::Account a;
      std::string variable;
      if (!(words >> a.investor >> a.firmId >> variable)) return false;
      const char *password = std::getenv(variable.c_str());
      if (!password || !*password) return false;
      a.password = password;
      options->accounts.push_back(a);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  broker::Options options;
  long port = 0, delay = 0, seconds = 0;
  bool data = false;
  int replayMinute = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data") {
      data = true;
    } else if (arg == "--hostile") {
      options.hostile = broker::Hostile::All();
    } else if (arg == "--clock" && i + 1 < argc && (replayMinute = mdserver::ParseClockText(argv[i + 1])) >= 0) {
      ++i;
    } else if (arg == "--port" && i + 1 < argc && ParseNumber(argv[i + 1], 65535, &port)) {
      ++i;
    } else if (arg == "--delay" && i + 1 < argc && ParseNumber(argv[i + 1], 60000, &delay)) {
      options.replyDelayMs = static_cast<int>(delay);
      ++i;
    } else if (arg == "--seconds" && i + 1 < argc && ParseNumber(argv[i + 1], 7 * 24 * 3600, &seconds)) {
      ++i;
    } else if (arg == "--journal" && i + 1 < argc) {
      options.journalPath = argv[++i];
    } else if (arg == "--scenario" && i + 1 < argc) {
      if (!ReadScenario(argv[++i], &options)) return Usage();
    } else if (arg == "--account-env" && i + 2 < argc) {
      const char *password = std::getenv(argv[i + 2]);
      if (!password || !*password) return Usage();
      options.accounts.push_back({argv[i + 1], password, ""});
      i += 2;
    } else {
      return Usage();
    }
  }
  if (data) broker::ApplyDemoData(replayMinute, &options);
  broker::Server server(options);
  if (!server.Start(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "vexon-broker: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  std::printf("broker server on 127.0.0.1:%u\n", server.Port());
  if (data) std::printf("demo contract %s\n", broker::DemoOrderContract(options).c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!stopping && (seconds == 0 || std::chrono::steady_clock::now() < end))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
