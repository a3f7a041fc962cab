// The quote road through the main window: 5-level quotes cut out of the
// real-time client's receive buffer, walked record by record into STKREAL,
// notified and fanned out by the main window to an open quote list, per
// quote. The same stream into a window that only counts the notification
// is the bare record walk the road is compared with; plain bodies keep
// decompression out of both (the zlib pair measures it apart).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/QuoteStream.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"

namespace {

using namespace benchsupport;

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

// Runs the stream into `window`, rated per quote; allocations are the
// operator new calls (support/CountNew.cpp).
void Stream(benchmark::State &state, HWND window, bool zlib) {
  const double quotes = RunStream(state, window, zlib);
  state.counters["ns/quote"] = benchmark::Counter(quotes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BareWalk(benchmark::State &state, bool zlib) {
  MakeMarket();
  HWND window = CountingWindow("BenchQuoteCounter");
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
