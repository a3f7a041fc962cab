// The quote road through the main window: 5-level quotes cut out of the
// real-time client's receive buffer, walked record by record into STKREAL,
// notified and fanned out by the main window to an open quote list, per
// quote. The same stream into a window that only counts the notification
// is the bare record walk the road is compared with; plain bodies keep
// decompression out of both (the zlib pair measures it apart).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "bench/support/QuoteStream.h"
#include "netclient/MainWindowLink.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "news/TAlarm.h"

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

// One side of a paired run: a market of its own size with the frames that
// quote it, fed one frame a call into `window`.
struct StreamSide {
  StreamSide(int instruments, HWND window, bool zlib) : window(window) {
    MakeMarket(instruments);
    market = MarketDataList[0];
    MarketDataList[0] = nullptr;
    frames = Frames(64, zlib);
  }
  ~StreamSide() { delete market; }
  void operator()() {
    MarketDataList[0] = market;
    if (!client.Feed(frames[next])) std::abort();
    next = (next + 1) % frames.size();
  }
  HWND window;
  TMarketData *market;
  std::vector<std::string> frames;
  StreamClient client;
  size_t next = 0;
};

// A: 32 instruments, B: the argument's; each through the main window.
void BM_QuoteRoadByMarketSize(benchmark::State &state) {
  auto *frame = new TMFrame(Application);
  OnePage page;
  frame->PageWindow = &page;
  SetMainWindowHandle(frame->Handle());
  {
    StreamSide small(kInstruments, frame->Handle(), false), large(static_cast<int>(state.range(0)), frame->Handle(), false);
    RunPaired(state, small, large);
  }
  MarketDataList[0] = nullptr;
  ClearMarketTable();
  SetMainWindowHandle(nullptr);
  frame->PageWindow = nullptr;
  delete frame;
}
BENCHMARK(BM_QuoteRoadByMarketSize)->Arg(1000)->Arg(5000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The goal ratio: A the bare record walk, B the road through the main
// window, on one stream (32 instruments), plain or zlib bodies.
void BM_RoadOverWalk(benchmark::State &state) {
  const bool zlib = state.range(0) != 0;
  HWND counter = CountingWindow("BenchQuoteCounterPaired");
  auto *frame = new TMFrame(Application);
  OnePage page;
  frame->PageWindow = &page;
  {
    StreamSide walk(kInstruments, counter, zlib), road(kInstruments, frame->Handle(), zlib);
    RunPaired(
        state,
        [&] {
          SetMainWindowHandle(counter);
          walk();
        },
        [&] {
          SetMainWindowHandle(frame->Handle());
          road();
        });
  }
  MarketDataList[0] = nullptr;
  ClearMarketTable();
  SetMainWindowHandle(nullptr);
  frame->PageWindow = nullptr;
  delete frame;
  DestroyWindow(counter);
}
BENCHMARK(BM_RoadOverWalk)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The alert engine's share: A with no alert, B with 100 alerts on
// instruments the stream never quotes, through the main window with its
// alert switch on, in a market of 3,200 (the quoted ones 100 apart).
void BM_AlertsOnOtherInstruments(benchmark::State &state) {
  auto *frame = new TMFrame(Application);
  OnePage page;
  frame->PageWindow = &page;
  frame->AlarmSwitch->Checked = true;
  SetMainWindowHandle(frame->Handle());
  TAlarm *program = Alarm;
  {
    TAlarm none, hundred;
    none.Alerts.clear();
    hundred.Alerts.clear();
    for (uint16_t i = 0; hundred.Alerts.size() < 100; ++i) {
      if (i % 100 == 99) continue;  // quoted
      AlarmData alert;
      alert.key = STKPTR(0, 0, i);
      for (uint32_t &t : alert.thresholds) t = kAlarmUnset;
      alert.thresholds[kAlarmPriceAbove] = 1;
      hundred.AddAlert(alert);
    }
    StreamSide side(100 * kInstruments, frame->Handle(), false);
    RunPaired(
        state,
        [&] {
          Alarm = &none;
          side();
        },
        [&] {
          Alarm = &hundred;
          side();
        });
    for (const AlarmData &alert : hundred.Alerts)
      if (alert.fired) std::abort();  // none of them was quoted
  }
  Alarm = program;
  MarketDataList[0] = nullptr;
  ClearMarketTable();
  SetMainWindowHandle(nullptr);
  frame->PageWindow = nullptr;
  delete frame;
}
BENCHMARK(BM_AlertsOnOtherInstruments)->Iterations(1)->Unit(benchmark::kMillisecond);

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
