// The quote road through the main window: 5-level quotes cut out of the
// real-time client's receive buffer, walked record by record into STKREAL,
// notified and fanned out by the main window to an open quote list, per
// quote. The same stream into a window that only counts the notification
// is the bare record walk the road is compared with; plain bodies keep
// decompression out of both (the zlib pair measures it apart).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "mainwindow/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/MainWindowLink.h"
#include "netclient/RealDataClnt.h"
#include "platform/win/WinWindow.h"

namespace {
std::atomic<long> Allocations{0};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  ++Allocations;
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kInstruments = 32;
constexpr int kQuotesPerFrame = 50;

long Notified = 0;
LRESULT CALLBACK Receiver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    ++Notified;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// An open quote list: it marks the row the quote changed.
class QuoteListStandIn : public FrameView {
 public:
  int Kind() const override { return kViewQuoteList; }
  bool Loaded() const override { return true; }
  HWND Handle() override { return nullptr; }
  void Notify(int code, const STKPTR &key, intptr_t, intptr_t) override {
    if (code == 0) marked[key.index % kInstruments] = 1;
    ++Notified;
  }
  void CollectInstruments(EArray<STKMS> *) override {}
  uint8_t marked[kInstruments] = {};
};

class OnePage : public FramePage {
 public:
  int PaneCount() override { return 1; }
  FrameView *Pane(int) override { return &list; }
  FrameView *ActivePane() override { return &list; }
  std::string PagePath() override { return "x"; }
  bool HasEmptyPane() override { return false; }
  void SavePage(int) override {}
  QuoteListStandIn list;
};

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

void DropMarket() {
  delete MarketDataList[0];
  MarketDataList[0] = nullptr;
  ClearMarketTable();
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

std::vector<std::string> Frames(int count, bool zlib) {
  std::vector<std::string> frames;
  int step = 0;
  for (int f = 0; f < count; ++f) {
    std::string body;
    for (int q = 0; q < kQuotesPerFrame; ++q, ++step) body += QuoteRecord(step % kInstruments, step);
    uint8_t flags = 0;
    if (zlib) {
      uLongf n = compressBound(body.size());
      std::string packed(n, '\0');
      compress(reinterpret_cast<Bytef *>(&packed[0]), &n, reinterpret_cast<const Bytef *>(body.data()), body.size());
      packed.resize(n);
      body = packed;
      flags = kFrameCompressed;
    }
    const InfoFrameHeader h{'&', 8, 1, 0, static_cast<uint16_t>(body.size()), 0, flags, 0};
    frames.push_back(std::string(reinterpret_cast<const char *>(&h), sizeof h) + body);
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

// Runs the stream into `window`; `road` says whether the main window takes it.
void Stream(benchmark::State &state, HWND window, bool zlib) {
  SetMainWindowHandle(window);
  const std::vector<std::string> frames = Frames(64, zlib);
  BenchClient client;
  client.Feed(frames[0]);
  Notified = 0;
  const long before = Allocations.load();
  size_t next = 0;
  for (auto _ : state) {
    if (!client.Feed(frames[next])) state.SkipWithError("stream broken");
    next = (next + 1) % frames.size();
  }
  const double quotes = static_cast<double>(state.iterations()) * kQuotesPerFrame;
  state.counters["ns/quote"] = benchmark::Counter(quotes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/quote"] = static_cast<double>(Allocations.load() - before) / quotes;
  state.counters["notified/quote"] = static_cast<double>(Notified) / quotes;
  SetMainWindowHandle(nullptr);
}

void BareWalk(benchmark::State &state, bool zlib) {
  MakeMarket();
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = Receiver;
  wc.lpszClassName = "BenchQuoteCounter";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchQuoteCounter", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  Stream(state, window, zlib);
  DestroyWindow(window);
  DropMarket();
}

void MainWindowRoad(benchmark::State &state, bool zlib) {
  MakeMarket();
  auto *frame = new TMFrame(Application);
  OnePage page;
  frame->PageWindow = &page;
  Stream(state, frame->Handle(), zlib);
  frame->PageWindow = nullptr;
  delete frame;
  DropMarket();
}

void BM_BareRecordWalk(benchmark::State &state) { BareWalk(state, false); }
void BM_MainWindowQuoteRoad(benchmark::State &state) { MainWindowRoad(state, false); }
void BM_BareRecordWalkZlib(benchmark::State &state) { BareWalk(state, true); }
void BM_MainWindowQuoteRoadZlib(benchmark::State &state) { MainWindowRoad(state, true); }
BENCHMARK(BM_BareRecordWalk);
BENCHMARK(BM_MainWindowQuoteRoad);
BENCHMARK(BM_BareRecordWalkZlib);
BENCHMARK(BM_MainWindowQuoteRoadZlib);

}  // namespace

BENCHMARK_MAIN();
