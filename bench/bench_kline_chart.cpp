// The K-line chart following a forming bar: WM_AGENT_DATA with change 0 on
// the chart's bar slot, as every tick of its instrument sends it: the bar
// cache takes the changed tail and the main pane's indicator runs from two
// bars back (the chained and sub-pane indicators wait for the timer). The
// engine is a stand-in whose indicators are the close series. The cost
// should not grow with the history held.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "charts/TTechForm.h"
#include "charts/kline/KLineAgentSlots.h"
#include "charts/kline/KLineSeriesSource.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/PackedDateTime.h"
#include "foundation/UserPath.h"
#include "foundation/UtilData.h"
#include "formula/VxIndexEngine.h"
#include "formula/VxIndexManager.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataFileRecords.h"
#include "platform/vcl/vcl.h"
#include "views/ViewAttr.h"
#include "views/ViewPage.h"

namespace {

class CloseEngine final : public CVxIndexEngine {
 public:
  bool Compile(CVxIndex &index, const char *) override {
    index.vars.assign(1, CVxIndexVariable{});
    return true;
  }
  void Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override {
    std::vector<double> &v = index.vars[0].values;
    v.resize(input.count);
    for (uint32_t i = from; i < input.count; ++i) v[i] = input.bars[i].close;
  }
  bool UsesInstrument(const CVxIndex &, const STKPTR &) override { return false; }
  bool GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) override { return false; }
  void Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) override {}
};

// Day bars whose newest one changes; the change query answers as the agents do.
class TickingBars final : public KLineSeriesSource {
 public:
  explicit TickingBars(int count) {
    for (int i = 0; i < count; ++i) {
      KLINEDATA b;
      std::memset(&b, 0, sizeof b);
      b.time = MakePackedDateTime(1000 + static_cast<uint32_t>(i) / 336, 1 + (i / 28) % 12, 1 + i % 28, 0, 0);
      b.open = b.high = b.low = b.close = 1000 + i % 50;
      bars_.push_back(b);
    }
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
  char pattern[] = "/tmp/vexon-bench-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  for (const char *folder : {"bin", "cfg", "user"}) std::filesystem::create_directories(root / folder);
  if (chdir((root / "bin").c_str()) != 0) std::perror("chdir");
  std::strcpy(UserPath, "..\\user\\");
  ConfigureMgr::Instance()->Init();
}

void BM_FormingBarMessage(benchmark::State &state) {
  MakeTree();
  const int count = static_cast<int>(state.range(0));
  MaxRecords = count + 1000;  // "MaxDataRecords" raised
  CloseEngine engine;
  SetIndexEngine(&engine);
  for (const char *name : {"K", "MA", "VOL", "MACD"}) {
    auto *index = new CVxIndex;
    SetIndexName(index->name, name);
    index->flags = name[0] == 'K' ? 2 : name[1] == 'A' ? 1 : 0;
    IndexManager.AddIndex("bench", index);
  }
  {
    auto *main = new TForm(Application);
    main->SetBounds(0, 0, 1600, 900);
    auto *page = new Page(main);
    page->SetParent(main);
    TickingBars bars(count);
    NoAgents agents;
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.period = 8;
    auto *data = new MVCDATA_16;
    data->chartPanes = 3;
    std::strcpy(data->paneIndicators[0], "K");
    std::strcpy(data->paneIndicators[1], "VOL");
    std::strcpy(data->paneIndicators[2], "MACD");
    auto *chart = new TTechForm(page, &attr, data, nullptr, nullptr, &bars, &agents);
    chart->SetParent(page);
    chart->SetBounds(0, 0, 1600, 900);
    chart->barSlot = 0;
    chart->barCache.SetBarSlot(0);
    chart->LoadBars(false, true, 2);
    chart->ComputeIndicators(nullptr, false);
    int price = 0;
    for (auto _ : state) {
      bars.Tick(1000 + (++price % 7));
      SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, 0);
      // The timer's batch runs once a second, not once a tick: left out.
      chart->pendingCalc = chart->pendingFullCalc = 0;
    }
    state.counters["bars"] = chart->barCache.barCount();
    delete main;  // the page and the chart with it
  }
  IndexManager.Clear();
  SetIndexEngine(nullptr);
}
BENCHMARK(BM_FormingBarMessage)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
