// One order's round trip through the built trading plug-in: Traxil.so with
// the broker's component stand-in (TradeCOM.so) beside it in a private
// program folder, logged in to the broker server stand-in on 127.0.0.1,
// which accepts a limit order at once. Each order is timed from the call of
// OrderInsert to its return with the reference (the 2001 reply), and to its
// event 21 in the window's queue (a blocking GetMessage, no polling). In
// turn with each order, the floor: one request and its reply over a bare
// connection to the same broker (a request before a login, which it
// answers at once), so that the ratio says what the plug-in and the
// component add to the loopback and the broker. Medians and 99th
// percentiles are counters of the one run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/RunTree.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinWindow.h"
#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"
#include "tools/broker/BrokerServer.h"
#include "tools/broker/Wire.h"
#include "tools/mdserver/Net.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void Write(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A connection of its own to the broker; each Ask is one frame out and one
// back.
class BareLink {
 public:
  explicit BareLink(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ok_ = connect(fd_, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
  }
  ~BareLink() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ask() {
    std::string reply;
    return ok_ && broker::wire::WriteFrame(fd_, "<Req ID=\"3003\"/>") &&
           broker::wire::ReadFrame(fd_, stop_, &reply) == broker::wire::Read::kFrame;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  mdserver::net::StopSignal stop_;
};

void BM_OrderRoundTrip(benchmark::State &state) {
  const fs::path root = benchsupport::MakeRunTree() / "order";
  fs::create_directories(root / "bin");
  fs::current_path(root / "bin");
  fs::copy_file(VEXON_TRAXIL, "Traxil.so", fs::copy_options::overwrite_existing);
  fs::remove("TradeCOM.so");
  fs::create_symlink(VEXON_TRADECOM, "TradeCOM.so");

  broker::Options options;
  options.accounts = {{"8001", "secret", "F8001"}};
  options.contracts = {{"cu2409", "沪铜2409", 5, 10, 70000}};
  options.fill = broker::Fill::kNever;
  broker::Server server(options);
  if (!server.Start(0)) return state.SkipWithError("the broker stand-in does not listen");
  Write(root / "CFG" / "Consign.ini",
        "[TALVORA]\r\nGroup1=主站\r\nGroup1s1=127.0.0.1\r\nGroup1s1Port=" + std::to_string(server.Port()) + "\r\n");

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "OrderBench";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "OrderBench", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HMODULE plugin = LoadLibraryA("Traxil.dll");
  if (!window || !plugin) return state.SkipWithError("the plug-in does not load");
  auto get = [&](const char *name) { return GetProcAddress(plugin, name); };
  auto initialize = reinterpret_cast<decltype(::TradeInitialize) *>(get("TradeInitialize"));
  auto finalize = reinterpret_cast<decltype(::TradeFinalize) *>(get("TradeFinalize"));
  auto insert = reinterpret_cast<decltype(::OrderInsert) *>(get("OrderInsert"));
  auto release = reinterpret_cast<decltype(::TraderDllFree) *>(get("TraderDllFree"));
  if (initialize(window, WM_TRADE_EVENT, 0, "8001", "secret", "", "..\\user\\Consign.ini") != 0)
    return state.SkipWithError("the login failed");
  MSG m;
  while (PeekMessageA(&m, window, WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE))
    if (m.lParam) release(reinterpret_cast<void *>(m.lParam));

  BareLink bare(server.Port());
  std::vector<double> toReturn, toEvent, floor;
  toReturn.reserve(static_cast<size_t>(state.max_iterations));
  toEvent.reserve(static_cast<size_t>(state.max_iterations));
  floor.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    char reply[48] = {}, error[256] = {};
    const auto start = Clock::now();
    const int32_t r = insert("cu2409", "EFAF", 70010, 1, '0', '0', '1', '0', reply, error);
    const auto returned = Clock::now();
    if (r != 0 || !reply[0]) return state.SkipWithError(("an order was not accepted: " + std::string(error)).c_str());
    bool got = false;
    while (!got && GetMessageA(&m, window, WM_TRADE_EVENT, WM_TRADE_EVENT) > 0) {
      got = TradeEventCodeOf(m.wParam) == TEV_ORDER_RETURN;
      if (m.lParam) release(reinterpret_cast<void *>(m.lParam));
    }
    const auto evented = Clock::now();
    toReturn.push_back(std::chrono::duration<double, std::micro>(returned - start).count());
    toEvent.push_back(std::chrono::duration<double, std::micro>(evented - start).count());
    const auto asked = Clock::now();
    if (!bare.Ask()) return state.SkipWithError("the bare link failed");
    floor.push_back(std::chrono::duration<double, std::micro>(Clock::now() - asked).count());
  }
  finalize();
  FreeLibrary(plugin);
  DestroyWindow(window);
  server.Stop();

  const double floorMedian = Percentile(floor, 0.5);
  state.counters["return_p50_us"] = Percentile(toReturn, 0.5);
  state.counters["return_p99_us"] = Percentile(toReturn, 0.99);
  state.counters["event_p50_us"] = Percentile(toEvent, 0.5);
  state.counters["event_p99_us"] = Percentile(toEvent, 0.99);
  state.counters["floor_p50_us"] = floorMedian;
  state.counters["floor_p99_us"] = Percentile(floor, 0.99);
  state.counters["return/floor"] = floorMedian > 0 ? Percentile(toReturn, 0.5) / floorMedian : 0;
  state.counters["event/floor"] = floorMedian > 0 ? Percentile(toEvent, 0.5) / floorMedian : 0;
}
BENCHMARK(BM_OrderRoundTrip)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
