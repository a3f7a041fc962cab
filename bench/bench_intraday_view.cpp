// One minute update through an open intraday chart view: the minute agent
// changed its last minute (or added one) and tells the view by 2559; the
// view's 250 ms timer then takes the changed tail into its series, lays it
// out and copies its picture. It must cost the same on a 241-minute day, a
// 1,441-minute day and ten days side by side.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/IntradayMarket.h"
#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"
#include "intraday/TRendForm.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/vcl.h"
#include "views/ViewAttr.h"

namespace {

using benchsupport::Bytes;
using platform::testing::TempDir;

constexpr int kMinutes[2] = {241, 1441};

// Market "SH" (kind 0): class 0 trades 09:30-11:30 and 13:00-15:00 (241
// minutes), class 1 all day (1,441); one instrument of each, unit 1000,
// each with a day of minutes on file but its last.
class ViewScene {
 public:
  ViewScene() {
    for (int cls = 0; cls < 2; ++cls) WriteMinutes(cls ? "long" : "short", kMinutes[cls] - 1);
    market_ = benchsupport::LoadTwoClassMarket(2400, 2);
    market_->SetMarketTime(CDateTime(2010, 3, 10, 16, 0, 0));
    market_->tradeDayDate = CDateTime(2010, 3, 10);
    for (int i = 0; i < 2; ++i) {
      STKREAL &real = market_->realData[i];
      real.preClose = real.preSettle = real.last = 10000;
      real.low = 9000;  // a wide day: the minutes' moves stay inside the scale
      real.high = 11000;
    }
    Application = new TApplication(nullptr);
    host_ = new TForm(Application);
    host_->SetBorderStyle(bsNone);
    host_->SetBounds(0, 0, 1920, 1080);
    host_->Show();
  }
  ~ViewScene() {
    delete Application;
    Application = nullptr;
    delete market_;
    MarketDataList[0] = nullptr;
    ClearMarketTable();
  }
  ViewScene(const ViewScene &) = delete;
  ViewScene &operator=(const ViewScene &) = delete;

  TRendForm *Open(int instrument) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewIntraday;
    attr.stock = {0, static_cast<uint8_t>(instrument), static_cast<uint16_t>(instrument)};
    auto *view = new TRendForm(nullptr, &attr, nullptr, nullptr, nullptr);
    view->SetParent(host_);
    view->SetBounds(0, 0, 1920, 1080);
    view->Show();
    view->Reload();
    view->Timer1->SetEnabled(false);  // the benchmark runs its redraws
    return view;
  }

 private:
  static void WriteMinutes(const char *code, int count) {
    TRENDHEAD head;
    std::memset(&head, 0, sizeof(head));
    head.begun = FILEDATETIME{0, 0, 0, 10, 3, 2010};
    head.preClose = head.preSettle = 10000;
    std::string image = Bytes(head);
    for (int i = 0; i < count; ++i) {
      TRENDDATA r;
      std::memset(&r, 0, sizeof(r));
      r.price = r.open = r.high = r.low = r.average = 10000 + (i * 7919) % 400 - 200;
      // Cumulative; the opening minute trades most, so that the growing
      // last minute stays inside the volume scale.
      r.volume = 1e6 + 10.0 * i;
      r.amount = r.volume * r.price;
      image += Bytes(r);
    }
    TempDir::Write(std::string("../data/SH/trend/") + code + ".tr4", image);
  }

  TempDir dir_;
  TMarketData *market_ = nullptr;
  TForm *host_ = nullptr;
};

TRENDDATA *AgentMinutes(int slot, int &count) {
  CDataAgent *agent = GetDataAgent(slot);
  count = agent ? agent->count : 0;
  return agent ? reinterpret_cast<TRENDDATA *>(agent->records) : nullptr;
}

// One update as the agent makes it and the view takes it: with `paint`
// the timer's whole redraw, else its data side only.
void Update(TRendForm *view, int from, bool paint) {
  NoteAgentChange(view->quoteSlot, from);
  SendMessageA(view->Handle(), WM_AGENT_DATA, 0, view->quoteSlot);
  if (paint) {
    view->Timer1Timer(nullptr);
  } else {
    view->redrawPending = 0;
    benchmark::DoNotOptimize(view->TakeMinutesAndLayout());
  }
}

// range(0): 0 a 241-minute day, 1 a 1,441-minute day, 2 ten 241-minute days;
// range(1): 0 the last minute changes, 1 a new minute; range(2): 1 the whole
// redraw with the picture of a 1920 x 1080 view, 0 the data side.
void BM_ViewMinuteUpdate(benchmark::State &state) {
  ViewScene scene;
  const int shape = static_cast<int>(state.range(0));
  const bool newMinute = state.range(1) != 0;
  const bool paint = state.range(2) != 0;
  TRendForm *view = scene.Open(shape == 1 ? 1 : 0);
  if (shape == 2) {
    int n = 0;
    const TRENDDATA *day = AgentMinutes(view->quoteSlot, n);
    for (int d = 0; d < 9; ++d) view->trend.AddHistoryDay(day, n, view->Attr);
    view->Redraw(false);
  }
  int n = 0;
  TRENDDATA *minutes = AgentMinutes(view->quoteSlot, n);
  CDataAgent *agent = GetDataAgent(view->quoteSlot);
  const int base = n;
  minutes[base] = minutes[base - 1];  // the minute to come
  int step = 0;
  for (auto _ : state) {
    if (newMinute) {
      state.PauseTiming();
      agent->count = base;
      Update(view, -1, paint);
      state.ResumeTiming();
      agent->count = base + 1;
      minutes[base].volume = minutes[base - 1].volume + 1;
      Update(view, base, paint);
    } else {
      TRENDDATA &last = minutes[agent->count - 1];
      last.price = 10000 + (++step % 50);
      last.volume += 1;
      last.amount += last.price;
      Update(view, agent->count - 1, paint);
    }
  }
  state.counters["days"] = static_cast<double>(view->trend.Days().size());
  state.counters["minutes"] = static_cast<double>(view->trend.Days().back()->MinuteCount());
  TCloseAction action = caHide;
  view->OnClose(view, action);
  delete view;
}
BENCHMARK(BM_ViewMinuteUpdate)
    ->ArgNames({"day", "new", "paint"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The quote box after a quote moved the last price and the volume: range(0)
// 1 the agent message's update (only the cells that changed drawn and
// copied), 0 the whole box drawn and copied as a display change does.
void BM_ViewQuoteBox(benchmark::State &state) {
  ViewScene scene;
  TRendForm *view = scene.Open(0);
  if (!view->Panel1->Visible()) view->N5Click(view->N5);
  view->PaintQuoteBox();
  STKREAL &real = *GetStockRealData(STKPTR(0, 0, 0));
  const bool update = state.range(0) != 0;
  int step = 0;
  for (auto _ : state) {
    real.last = 10000 + (++step % 50);
    real.volume += 1;
    if (update) {
      SendMessageA(view->Handle(), WM_AGENT_DATA, 0, view->quoteSlot);
      view->redrawPending = 0;
    } else {
      view->PaintQuoteBox();
    }
  }
  state.counters["panel"] = view->Panel1->Visible() ? 1 : 0;
  TCloseAction action = caHide;
  view->OnClose(view, action);
  delete view;
}
BENCHMARK(BM_ViewQuoteBox)->ArgNames({"update"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A full redraw of a 1920 x 1080 view with unchanged series: the layout, the
// paint of every pane, line, label and title into the back buffer, and its
// copy to the window. range(0) as above; range(1): 1 the tick chart of the
// day's minutes as ticks, 2 the minute trend's paint alone (no layout, no
// copy).
void BM_ViewFullRedraw(benchmark::State &state) {
  ViewScene scene;
  const int shape = static_cast<int>(state.range(0));
  TRendForm *view = scene.Open(shape == 1 ? 1 : 0);
  int n = 0;
  const TRENDDATA *day = AgentMinutes(view->quoteSlot, n);
  if (shape == 2)
    for (int d = 0; d < 9; ++d) view->trend.AddHistoryDay(day, n, view->Attr);
  std::vector<TICKREC> ticks;
  if (state.range(1) == 1) {
    for (int i = 0; i < n; ++i)
      ticks.push_back(TICKREC{MakePackedTickTime(3, 10, static_cast<uint32_t>(9 + i / 60), static_cast<uint32_t>(i % 60), 0),
                              static_cast<uint8_t>(1 + i % 2), day[i].price, 5.0, 0});
    view->Attr.flags = ModeTickChart;
    view->tick.zoom = 1;
    view->tick.SetTicks(ticks.data(), static_cast<int>(ticks.size()), view->Attr);
  }
  view->Redraw(false);
  if (state.range(1) == 2) {
    for (auto _ : state) view->PaintTrend();
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(view->Redraw(false));
  }
  state.counters["days"] = static_cast<double>(view->trend.Days().size());
  TCloseAction action = caHide;
  view->OnClose(view, action);
  delete view;
}
BENCHMARK(BM_ViewFullRedraw)
    ->ArgNames({"day", "tick"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
