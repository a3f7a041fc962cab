/*
 * Gives the fuzz targets a small world of their own: a temporary folder tree, a manual clock,
 * sockets that can look up only loopback, and a fixture of two markets. Init must run first,
 * because it makes g_root and moves the current folder into its bin, where the relative paths used
 * here start. ResetTree puts that tree back in shape between inputs. The fixture functions write
 * name tables into it and load them, and agents subscribed on the loaded markets stay listed in
 * g_agents until UnsubscribeAgents releases them.
 */
#include "fuzz/support/FuzzSupport.h"

#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/UserPath.h"
#include "marketdata/DataAgent.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/ESockWnd.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/ProgramArgs.h"
#include "platform/win/WinProtect.h"
#include "platform/win/WinTime.h"
#include "tools/mdserver/LzwEncoder.h"

namespace fuzz {
namespace {

std::filesystem::path g_root;

// Leaves the tree before deleting it. The error-code forms are used because this runs from atexit,
// where an escaping exception would end the process through std::terminate.
void RemoveRoot() {
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(g_root, ec);
}

std::vector<MKTINFO> FixtureMarkets() {
  using fixtures::MakeMarket;
  return {MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1130}, {1300, 1500}}}, {2, "B", {{930, 1500}}}}),
          MakeMarket(1001, 1, "sz", 8, 100, 900, 1500, {{1, "F", {{900, 1130}, {1330, 1500}}}})};
}

}  // namespace

// For a line such as "Threads:", a tab and "12", the label is eight characters long and atoi skips
// the tab to give 12. If the file cannot be read the result is 0, and WaitThreadsDownTo then
// returns at once.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 8, "Threads:") == 0) return std::atoi(line.c_str() + 8);
  return 0;
}

void WaitThreadsDownTo(int count) {
  for (int i = 0; i < 2000 && ThreadCount() > count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  // 2024-03-15 10:00 at the exchanges (UTC+8), a Friday in a session.
  static platform::ManualClock clock(100000, 1710468000LL * 1000000, -480);
  // Both objects are static, so the clock stays installed for every input and not just until Init
  // returns.
  static platform::ScopedClock installed(clock);
  // In memory when the machine offers it: the stores write whole files and
  // wait for the disk, which would bound every input of theirs.
  char shared[] = "/dev/shm/vexon-fuzz-XXXXXX", pattern[] = "/tmp/vexon-fuzz-XXXXXX";
  // mkdtemp writes the chosen name into the array it gets, so the patterns are arrays and not
  // string literals.
  const char *made = mkdtemp(shared);
  if (!made) made = mkdtemp(pattern);
  if (!made) std::abort();
  g_root = made;
  std::atexit(RemoveRoot);
  std::filesystem::create_directories(g_root / "1/2/3/bin");
  std::filesystem::current_path(g_root / "1/2/3/bin");
  // A server end written to after the client closed fails quietly.
  signal(SIGPIPE, SIG_IGN);
  WSADATA data;
  WSAStartup(0x0202, &data);
  platform::SetProtectionKeyFolder((g_root / "keys").string());
  // No name server: only the loopback address is known.
  platform::SetNameResolver([](const std::string &name, ULONG *address) {
    if (name != "127.0.0.1") return false;
    *address = htonl(INADDR_LOOPBACK);
    return true;
  });
  SetProgramArgs({});
  CreateSocketWindow();
  ResetTree();
}

// "bin" is emptied but not removed here, as it is normally the current folder. Higher up, folders
// named "2" and "3" are kept because the tree's own path runs through them.
void ResetTree() {
  const std::filesystem::path tree = g_root / "1/2/3";
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(tree, ec))
    if (entry.path().filename() != "bin") std::filesystem::remove_all(entry.path(), ec);
  for (const auto &entry : std::filesystem::directory_iterator(tree / "bin", ec))
    std::filesystem::remove_all(entry.path(), ec);
  // What a climb out of the data folder could reach, emptied too.
  for (const char *up : {"1/2", "1"})
    for (const auto &entry : std::filesystem::directory_iterator(g_root / up, ec))
      if (entry.is_regular_file() || (entry.path().filename() != "2" && entry.path().filename() != "3"))
        std::filesystem::remove_all(entry.path(), ec);
  // A path that climbed out of the data folder may have taken the current
  // folder with it.
  std::filesystem::create_directories(tree / "bin", ec);
  // A process whose current folder was deleted does not move into a new folder of the same name,
  // so it is entered again. The "../" paths below depend on it.
  std::filesystem::current_path(tree / "bin", ec);
  std::filesystem::create_directories("../cfg/Block");
  std::filesystem::create_directories("../user");
  std::filesystem::create_directories("../data/sh");
  std::filesystem::create_directories("../data/sz");
  std::strcpy(UserPath, "..\\user\\");
}

void Write(const std::string &path, const uint8_t *data, size_t size) {
  Write(path, std::string(reinterpret_cast<const char *>(data), size));
}

void Write(const std::string &path, const std::string &bytes) { platform::testing::TempDir::Write(path, bytes); }

std::string MarketFileImage() { return fixtures::MarketFileImage(FixtureMarkets(), 2); }

std::string NameTableImage(int market) {
  using fixtures::MakeStock;
  if (market == 0)
    return fixtures::NameTableImage({MakeStock(0, "600000", "A"), MakeStock(1, "600001", "B"), MakeStock(200, "600002", "C")});
  return fixtures::NameTableImage({MakeStock(0, "000001", "D")});
}

// The name tables are written before the markets load. The folders "../data/sh" and "../data/sz"
// come from ResetTree, so Init must have run.
void LoadMarketFixture() {
  Write("../data/sh/nametbl.vx", NameTableImage(0));
  Write("../data/sz/nametbl.vx", NameTableImage(1));
  fixtures::LoadMarkets(FixtureMarkets());
}

// The flag is not cleared by UnloadMarkets or ResetTree. A harness that uses either and needs the
// fixture again has to call LoadMarketFixture.
void LoadMarketFixtureOnce() {
  static bool loaded = false;
  if (!loaded) LoadMarketFixture();
  loaded = true;
}

void UnloadMarkets() { fixtures::MarketTableScope::DeleteMarkets(); }

namespace {
// A window handle no window has: what the agents post to it is dropped.
constexpr intptr_t kSubscriber = 0x7F00;
std::vector<int> g_agents;
}  // namespace

// At most three instruments of a market are taken, each with all seven kinds: the fixture's three
// and one make up to 28 subscriptions. Negative results are not recorded, so there is nothing to
// release for them.
void SubscribeAgents() {
  struct Kind {
    int kind;
    uint32_t period;
  };
  static const Kind kKinds[] = {{1, 0}, {2, 0}, {3, 0}, {6, 1}, {6, 5}, {7, 1}, {8, 1}};
  for (int m = 0; m < MarketCount; ++m) {
    TMarketData *market = MarketDataList[m];
    if (!market) continue;
    for (int i = 0; i < market->loadedCount && i < 3; ++i)
      for (const Kind &k : kKinds) {
        const int agent = SubscribeDataAgent(STKPTR(static_cast<uint8_t>(m), 0, static_cast<uint16_t>(i)), k.kind,
                                             k.period, kSubscriber, 0);
        if (agent >= 0) g_agents.push_back(agent);
      }
  }
}

void UnsubscribeAgents() {
  for (int agent : g_agents) UnsubscribeDataAgent(agent, kSubscriber, 0);
  g_agents.clear();
}

// Clamps to what is left: with 10 bytes of input and 8 taken, Bytes(5) gives 2. Unlike U8 it does
// not pad with zeros. at_ never passes size_, so the subtraction cannot wrap.
std::string Input::Bytes(size_t n) {
  n = std::min(n, size_ - at_);
  std::string out(reinterpret_cast<const char *>(data_ + at_), n);
  at_ += n;
  return out;
}

// The port is left at 0 so that the system picks a free one, and getsockname then tells which. A
// client can connect before Accept is called, since the listening socket queues it.
Loopback::Loopback() {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) std::abort();
  int length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (listen(listener_, 8) != 0) std::abort();
}

Loopback::~Loopback() { closesocket(listener_); }

SOCKET Loopback::Accept() { return accept(listener_, nullptr, nullptr); }

// send may take only part of the bytes, so the loop goes on from where it stopped. A closed or
// failed connection ends it quietly, and the caller is not told.
void SendAll(SOCKET s, const std::string &bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const int n = send(s, bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

// The header holds the body's length in 16 bits, so keep bodies at 65535 bytes or less. The flags
// are only stored: a caller that marks a body as compressed passes it through Lzw or Zlib first.
std::string Frame(uint8_t type, uint8_t index, uint8_t count, const std::string &body, uint8_t flags, uint8_t marker) {
  const InfoFrameHeader h{marker, type, count, index, static_cast<uint16_t>(body.size()), 0, flags, 0};
  return std::string(reinterpret_cast<const char *>(&h), sizeof h) + body;
}

std::string Lzw(const std::string &bytes) {
  const std::vector<uint8_t> out = mdserver::LzwEncode(bytes);
  return std::string(out.begin(), out.end());
}

std::string Zlib(const std::string &bytes) {
  // compressBound gives the worst-case size. compress then replaces n with the size really used,
  // and the string is cut to that.
  uLongf n = compressBound(bytes.size());
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef *>(&out[0]), &n, reinterpret_cast<const Bytef *>(bytes.data()), bytes.size());
  out.resize(n);
  return out;
}

}  // namespace fuzz

// The fuzzed code is the program's: its text is GBK, two bytes a character.
static_assert(sizeof("提示") == 5, "the fuzz build compiles the sources transcoded to GB18030");
