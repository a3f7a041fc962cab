// A stream of 5-level quotes through the real-time client: frame cutting,
// zlib decoding, the record walk, the quote handler's update of the
// market table and the synchronous notification of a window, per quote.
// Allocations (malloc, calloc, realloc and operator new) are counted per
// quote as well.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/MainWindowLink.h"
#include "netclient/RealDataClnt.h"
#include "platform/win/WinWindow.h"

namespace {
std::atomic<long> Allocations{0};
}

// Every allocation counts, zlib's included: malloc, calloc and realloc are
// replaced for the whole program (glibc lets a program replace them) and
// forward to glibc's own; operator new goes through malloc.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);

void *malloc(size_t size) {
  ++Allocations;
  return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
  ++Allocations;
  return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size) {
  ++Allocations;
  return __libc_realloc(p, size);
}
void free(void *p) { __libc_free(p); }
}

// The replaced pair below forwards to malloc; GCC cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kInstruments = 32;
constexpr int kQuotesPerFrame = 50;  // 50 x 149 bytes: well inside a frame's decoded size

long Notified = 0;
LRESULT CALLBACK Receiver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    ++Notified;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One market of id 2000 with the instruments "c00" to "c31".
void MakeMarket() {
  ClearMarketTable();
  MKTINFO &info = MarketInfo[0];
  std::memset(&info, 0, sizeof info);
  info.id = 2000;
  info.kind = 1;
  std::strcpy(info.folder, "BM");
  info.capacity = kInstruments;
  info.classCount = 1;
  info.openTime = 540;
  info.closeTime = 900;
  MarketCount = 1;
  TMarketData *m = new TMarketData(0, info);
  for (int i = 0; i < kInstruments; ++i) {
    std::snprintf(m->stockInfo[i].code, sizeof m->stockInfo[i].code, "c%02d", i);
    m->stockInfo[i].index = static_cast<uint16_t>(i);
  }
  m->loadedCount = kInstruments;
  MarketDataList[0] = m;
}

std::string QuoteRecord(int instrument, int step) {
  std::string r(147, '\0');
  auto put = [&](size_t at, auto v) { std::memcpy(&r[at], &v, sizeof v); };
  put(0, uint16_t{2000});
  put(2, uint32_t{93000 + static_cast<uint32_t>(step % 60)});
  const int32_t last = 35000 + step % 7;
  put(6, last + 10);
  put(10, last - 10);
  put(14, last);
  put(18, 1000.0 + step);
  put(26, uint32_t(5000));
  put(30, 3.5e7 + step);
  put(38, 2.0f);
  std::snprintf(&r[42], 21, "c%02d", instrument);
  for (int l = 0; l < 5; ++l) {
    put(67 + 8 * l, last - 1 - l);
    put(71 + 8 * l, uint32_t(10 + (step + l) % 5));
    put(107 + 8 * l, last + 1 + l);
    put(111 + 8 * l, uint32_t(20 + (step + l) % 3));
  }
  const uint16_t prefix = static_cast<uint16_t>(147 << 6 | 2);
  return std::string(reinterpret_cast<const char *>(&prefix), 2) + r;
}

// Frames of zlib-compressed bodies, each of kQuotesPerFrame quotes.
std::vector<std::string> Frames(int count) {
  std::vector<std::string> frames;
  int step = 0;
  for (int f = 0; f < count; ++f) {
    std::string body;
    for (int q = 0; q < kQuotesPerFrame; ++q, ++step) body += QuoteRecord(step % kInstruments, step);
    uLongf n = compressBound(body.size());
    std::string packed(n, '\0');
    compress(reinterpret_cast<Bytef *>(&packed[0]), &n, reinterpret_cast<const Bytef *>(body.data()), body.size());
    packed.resize(n);
    const InfoFrameHeader h{'&', 8, 1, 0, static_cast<uint16_t>(n), 0, kFrameCompressed, 0};
    frames.push_back(std::string(reinterpret_cast<const char *>(&h), sizeof h) + packed);
  }
  return frames;
}

class BenchClient : public TRealDataClnt {
 public:
  bool Feed(const std::string &bytes) {
    std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
    m_nRecvCount += static_cast<int32_t>(bytes.size());
    return MakeFrame();
  }
};

void BM_QuoteStream(benchmark::State &state) {
  MakeMarket();
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = Receiver;
  wc.lpszClassName = "BenchQuoteReceiver";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchQuoteReceiver", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SetMainWindowHandle(window);
  const std::vector<std::string> frames = Frames(64);
  BenchClient client;
  client.Feed(frames[0]);  // settles the unpack method
  Notified = 0;
  const long before = Allocations.load();
  size_t next = 0;
  for (auto _ : state) {
    if (!client.Feed(frames[next])) state.SkipWithError("stream broken");
    next = (next + 1) % frames.size();
  }
  const double quotes = static_cast<double>(state.iterations()) * kQuotesPerFrame;
  state.counters["quotes/s"] = benchmark::Counter(quotes, benchmark::Counter::kIsRate);
  state.counters["allocs/quote"] = static_cast<double>(Allocations.load() - before) / quotes;
  state.counters["notified/quote"] = static_cast<double>(Notified) / quotes;
  SetMainWindowHandle(nullptr);
  DestroyWindow(window);
  delete MarketDataList[0];
  MarketDataList[0] = nullptr;
  ClearMarketTable();
}
BENCHMARK(BM_QuoteStream);

}  // namespace

BENCHMARK_MAIN();
