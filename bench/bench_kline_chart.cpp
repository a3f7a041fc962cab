// The K-line chart following quotes through the real data agents: a quote
// that moves the day chart's forming bar, and one that opens a new bar of a
// one-minute chart; the cost should not grow with the history held (1,000
// and 200,000 stored bars timed alternately, the median ratio reported). And the full repaint of a
// full-screen chart. The indicators are the shipped library's, calculated
// and painted by the program's formula engine.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/support/RunTree.h"
#include "marketdata/FindBarByTime.h"
#include "charts/TTechForm.h"
#include "charts/kline/KLineAgentSlots.h"
#include "charts/kline/KLineSeriesSource.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/PackedDateTime.h"
#include "foundation/UserPath.h"
#include "foundation/UtilData.h"
#include "indicators/FormulaEngine.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/vcl.h"
#include "views/ViewAttr.h"
#include "views/ViewPage.h"
#include "support/BarAgentMarket.h"
#include "support/PairedRatio.h"

namespace {

// Day bars whose newest one changes; the change query answers as the agents do.
class TickingBars final : public KLineSeriesSource {
 public:
  explicit TickingBars(int count) {
    for (int i = 0; i < count; ++i) {
      KLINEDATA b;
      std::memset(&b, 0, sizeof b);
      b.time = MakePackedDateTime(1000 + static_cast<uint32_t>(i) / 336, 1 + (i / 28) % 12, 1 + i % 28, 0, 0);
      // A slow swing with a day's noise: each bar spans a few pixels of
      // the view, as on a chart of some years.
      b.open = Price(i - 1);
      b.close = Price(i);
      b.high = std::max(b.open, b.close) + 15;
      b.low = std::min(b.open, b.close) - 15;
      b.volume = 100 + i % 30;
      bars_.push_back(b);
    }
  }
  // The same swing every 1,000 bars, so that the newest bars look alike at
  // any length of history.
  static int32_t Price(int i) {
    const int j = (i + 1000) % 1000;
    return 10000 + static_cast<int32_t>(3000 * std::sin(j / 160.0)) + (j * 7919) % 61 - 30;
  }
  void Tick(int price) {
    ++revision_;
    bars_.back().close = price;
  }
  const KLINEDATA *Records(int, int &count) override {
    count = static_cast<int>(bars_.size());
    return bars_.data();
  }
  int ChangedSince(int, uint32_t &revision) override {
    const bool known = revision != 0;
    revision = revision_;
    return known ? static_cast<int>(bars_.size()) - 1 : -1;
  }
  void RequestHistory(int) override {}

 private:
  std::vector<KLINEDATA> bars_;
  uint32_t revision_ = 1;
};

class NoAgents final : public KLineAgentSlots {
 public:
  int Subscribe(const STKPTR &, int, uint32_t, HWND) override { return -1; }
  void Unsubscribe(int, HWND) override {}
  void Reload(int) override {}
};

class Page final : public TForm, public CViewPage {
 public:
  explicit Page(TComponent *owner) : TForm(owner) { SetBorderStyle(bsNone); }
  TWinControl *PageControl() override { return this; }
  void SetActiveChild(TMultiViewChild *) override {}
};

void MakeTree() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::filesystem::path root = benchsupport::MakeRunTree();
  for (const char *folder : {"bin", "cfg", "user"}) std::filesystem::create_directories(root / folder);
  if (chdir((root / "bin").c_str()) != 0) std::perror("chdir");
  std::strcpy(UserPath, "..\\user\\");
  ConfigureMgr::Instance()->Init();
}

// One futures market of one instrument, so that the chart has its name.
void MakeMarket() {
  if (MarketDataList[0]) return;
  ClearMarketTable();
  MKTINFO &info = MarketInfo[0];
  std::memset(&info, 0, sizeof info);
  info.id = 2000;
  info.kind = 1;
  std::strcpy(info.folder, "BM");
  info.capacity = 4;
  info.classCount = 1;
  info.openTime = 540;
  info.closeTime = 900;
  MarketCount = 1;
  auto *market = new TMarketData(0, info);
  std::strcpy(market->stockInfo[0].code, "ab1205");
  std::strcpy(market->stockInfo[0].name, "BENCH");
  market->stockInfo[0].priceScale = 100;
  market->stockInfo[0].decimals = 2;
  market->loadedCount = 1;
  MarketDataList[0] = market;
}

// The shipped system library, read as the main window reads it at start;
// false without the three panes' indicators.
bool LoadSystemLibrary() {
  const std::filesystem::path cfg = std::filesystem::current_path().parent_path() / "cfg";
  std::filesystem::copy_file(VEXON_SYSTEM_LIBRARY, cfg / "VxIndexS.dat",
                             std::filesystem::copy_options::overwrite_existing);
  IndexManager.Clear();
  IndexManager.Load();
  return IndexManager.FindIndex("K") && IndexManager.FindIndex("VOL") && IndexManager.FindIndex("MACD");
}

// Pane data of three panes ("K", "VOL", "MACD"), the information panel hidden.
MVCDATA_16 *ThreePanes() {
  auto *data = new MVCDATA_16;
  data->chartPanes = 3;
  data->infoPanel = 0;
  std::strcpy(data->paneIndicators[0], "K");
  std::strcpy(data->paneIndicators[1], "VOL");
  std::strcpy(data->paneIndicators[2], "MACD");
  return data;
}

// A shown chart of three panes ("K" with "MA", "VOL", "MACD") over the
// bars, `width` x `height`, the information panel hidden.
TTechForm *OpenChart(TForm *main, KLineSeriesSource &bars, KLineAgentSlots &agents, int width, int height) {
  main->SetBounds(0, 0, width, height);
  auto *page = new Page(main);
  page->SetParent(main);
  page->SetBounds(0, 0, width, height);
  VIEW_ATTR_15 attr;
  attr.kind = kViewKLine;
  attr.period = 8;
  MVCDATA_16 *data = ThreePanes();
  auto *chart = new TTechForm(page, &attr, data, nullptr, nullptr, &bars, &agents);
  chart->SetParent(page);
  chart->SetBounds(0, 0, width, height);
  chart->Panel1->SetVisible(false);
  main->Show();
  page->Show();
  chart->Show();
  chart->barSlot = 0;
  chart->barCache.SetBarSlot(0);
  chart->LoadBars(false, true, 2);
  chart->ComputeIndicators(nullptr, false);
  chart->RunDeferredCalc();
  chart->FormResize(chart);
  return chart;
}

// A chart of one of the scene's instruments in `period`, loaded as the
// page loads it (its own subscriptions to the data agents), 960 x 900 side
// by side with the other (so that neither hides the other's pixels), the
// information panel hidden and the data window shown.
TTechForm *OpenAgentChart(TForm *main, int period, int instrument) {
  main->SetBounds(0, 0, 1920, 900);
  auto *page = new Page(main);
  page->SetParent(main);
  page->SetBounds(960 * instrument, 0, 960, 900);
  VIEW_ATTR_15 attr;
  attr.kind = kViewKLine;
  attr.period = static_cast<uint8_t>(period);
  const STKPTR key = benchsupport::BarAgentMarket::Key(instrument);
  attr.stock = KeyBytes{key.market, key.cls, key.index};
  MVCDATA_16 *data = ThreePanes();
  auto *chart = new TTechForm(page, &attr, data, nullptr, nullptr);
  chart->SetParent(page);
  chart->SetBounds(0, 0, 960, 900);
  chart->Panel1->SetVisible(false);
  main->Show();
  page->Show();
  chart->Show();
  chart->Reload();
  chart->RunDeferredCalc();
  chart->Panel2->SetVisible(true);  // the data window follows the cursor bar
  chart->cursorBar = static_cast<int>(chart->barCache.timeCount()) - 1;
  return chart;
}

// Quotes of a chart's instrument through the data agents, as the real-time
// client hands them on: the trend merges each, the bar agent rebuilds its
// bars and tells the chart (WM_AGENT_DATA 0 on its bar slot), which takes
// the changed tail, runs the main pane's indicator from two bars back and
// repaints its picture, its screen and its data window; the quote box's and
// tick list's messages come with it. The chained and sub-pane indicators
// wait for the main window's timer (once a second, not a tick): left out.
// Two charts, over 1,000 and over 200,000 stored bars, timed alternately
// (PairedRatio). `newMinute`: one-minute charts, each quote a minute after
// the one before, opening a bar; else day charts whose forming bar moves.
void QuoteThroughAgents(benchmark::State &state, bool newMinute) {
  MakeTree();
  benchsupport::BarAgentMarket scene;
  SetIndexEngine(&FormulaEngine());
  if (!LoadSystemLibrary()) {
    state.SkipWithError("the shipped library has not the chart's indicators");
    return;
  }
  {
    auto *main = new TForm(Application);
    TTechForm *charts[2] = {OpenAgentChart(main, newMinute ? 1 : 8, 0), OpenAgentChart(main, newMinute ? 1 : 8, 1)};
    const int perSlice = newMinute ? 1 : 4;
    auto slice = [&](int instrument) {
      return [&, instrument] {
        for (int q = 0; q < perSlice; ++q) {
          scene.Quote(instrument);
          charts[instrument]->pendingCalc = charts[instrument]->pendingFullCalc = 0;
        }
      };
    };
    benchsupport::PairedRatio paired;
    for (auto _ : state) {
      if (newMinute) {
        if (scene.Minute() >= benchsupport::BarAgentMarket::kEndMinute) {
          // The day set back: the trends read again to the first minute.
          scene.SetClock(benchsupport::BarAgentMarket::kStartMinute);
          for (TTechForm *c : charts) {
            ReloadDataAgent(c->quoteSlot);
            c->RunDeferredCalc();
          }
        }
        scene.SetClock(scene.Minute() + 1);
      }
      paired.Round(state, slice(0), slice(1));
    }
    paired.Report(state, "1k_us", "200k_us", "200k/1k", perSlice);
    state.counters["bars"] = charts[1]->barCache.barCount();
    delete main;  // the pages and the charts with them
  }
  IndexManager.Clear();
  SetIndexEngine(nullptr);
}

void BM_QuoteFormingDayBar(benchmark::State &state) { QuoteThroughAgents(state, false); }
BENCHMARK(BM_QuoteFormingDayBar)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_QuoteNewMinuteBar(benchmark::State &state) { QuoteThroughAgents(state, true); }
BENCHMARK(BM_QuoteNewMinuteBar)->UseManualTime()->Unit(benchmark::kMicrosecond);

// PaintChart and UpdateScreen of a 1920 x 1080 chart showing 2,000 bars or
// more (zoom level 7: 0.89 pixels a bar) and their time labels.
void BM_FullRepaint(benchmark::State &state) {
  MakeTree();
  MakeMarket();
  MaxRecords = 10000;
  SetIndexEngine(&FormulaEngine());
  if (!LoadSystemLibrary()) {
    state.SkipWithError("the shipped library has not the chart's indicators");
    return;
  }
  {
    auto *main = new TForm(Application);
    TickingBars bars(3000);
    NoAgents agents;
    TTechForm *chart = OpenChart(main, bars, agents, 1920, 1080);
    chart->SetZoomLevel(7);
    for (auto _ : state) {
      chart->PaintChart();
      chart->UpdateScreen(true);
    }
    state.counters["visible"] = chart->barCache.VisibleBarCount(chart->Viewport());
    delete main;
  }
  IndexManager.Clear();
  SetIndexEngine(nullptr);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
