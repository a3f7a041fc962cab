// The K-line chart's tests: the chart base view's markets and panes, an
// indicator library of a few definitions, a recording engine whose every
// indicator is the close series, and a chart whose subscriptions are
// numbered stand-ins over a series source the test changes.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "charts/TTechForm.h"
#include "charts/tests/DrawViewFixture.h"
#include "charts/tests/KLineBarsFixtures.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinMessageBox.h"

namespace techfix {

using drawfix::Key;
using drawfix::kFut;

struct Run {
  std::string name;
  uint32_t from;
  uint32_t count;
};

// Each indicator is one output line, the bars' closes.
class RecordingEngine : public CVxIndexEngine {
 public:
  bool Compile(CVxIndex &index, const char *) override {
    index.vars.assign(1, CVxIndexVariable{});
    return true;
  }
  bool Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override {
    runs.push_back({index.name, from, input.count});
    if (index.vars.empty()) return true;
    CVxIndexVariable &v = index.vars[0];
    v.values.resize(input.count);
    for (uint32_t i = from; i < input.count; ++i) v.values[i] = input.bars[i].close;
    return true;
  }
  bool UsesInstrument(const CVxIndex &, const STKPTR &) override { return false; }
  bool GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) override { return false; }
  void Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) override {}

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Run &r : runs) out.push_back(r.name);
    return out;
  }
  std::vector<Run> runs;
};

// Numbered subscriptions: "S<kind>/<period>=<slot>", "U<slot>", "R<slot>"
// in order.
class RecordingSlots : public KLineAgentSlots {
 public:
  int Subscribe(const STKPTR &key, int kind, uint32_t period, HWND) override {
    const int slot = nextSlot++;
    log.push_back("S" + std::to_string(kind) + "/" + std::to_string(period) + "=" + std::to_string(slot));
    keys.push_back(key);
    return slot;
  }
  void Unsubscribe(int slot, HWND) override { log.push_back("U" + std::to_string(slot)); }
  void Reload(int slot) override { log.push_back("R" + std::to_string(slot)); }
  std::vector<std::string> log;
  std::vector<STKPTR> keys;
  int nextSlot = 10;
};

class TestTechForm : public TTechForm {
 public:
  TestTechForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, KLineSeriesSource *source,
               RecordingSlots *slots)
      : TTechForm(page, &attr, data, nullptr, nullptr, source, slots), log(slots->log), nextSlot(slots->nextSlot) {}
  void PaintChart() override { ++paints; }
  int paints = 0;
  // The refresh's deletions and the information client, recorded.
  void DeleteDataFile(const char *path) override { deleted.push_back(path); }
  bool HasInfoClient() const override { return infoClient; }
  std::vector<std::string> deleted;
  bool infoClient = true;
  std::vector<std::string> &log;
  int &nextSlot;
};

// The library: name, kind and flags.
struct Definition {
  const char *name;
  uint32_t flags;
};

class TechFormTest : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    KLineMode = -1;
    std::memset(UserRightsBlock, 0, sizeof UserRightsBlock);
    SetIndexEngine(&engine_);
    const Definition library[] = {{"K", 2},      {"BAR", 2},  {"MA", 1},   {"VOL", 0},  {"MACD", 0},
                                  {"AMOUNT", 0}, {"RSI", 0},  {"DMA", 0},  {"JZBD", 0}, {"FULL", 0x400},
                                  {"EXPMA", 1}};
    for (const Definition &d : library) {
      auto *index = new CVxIndex;
      SetIndexName(index->name, d.name);
      index->flags = d.flags;
      IndexManager.AddIndex(d.flags & 3 ? "主图" : "副图", index);
    }
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // Closed as the pane closes a view, then freed.
    for (TestTechForm *c : techCharts_) {
      TCloseAction action = caHide;
      if (c->OnClose) c->OnClose(c, action);
      delete c;
    }
    techCharts_.clear();
    SetIndexEngine(nullptr);
    IndexManager.Clear();
    platform::HeadlessMessageBoxes().Clear();
    DrawViewTest::TearDown();
  }

  // Fresh pane data: no overlays, no saved shares.
  static MVCDATA_16 *PaneData(std::vector<const char *> names) {
    auto *data = new MVCDATA_16;
    data->chartPanes = static_cast<uint32_t>(names.size());
    for (size_t i = 0; i < names.size() && i < 6; ++i) std::strncpy(data->paneIndicators[i], names[i], 15);
    return data;
  }

  // A chart of the first future, `height` high, without the information
  // panel; constructed, and loaded unless `reload` is false.
  TestTechForm *OpenChart(MVCDATA_16 *data, bool reload = true, int width = 600, int height = 400) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.stock = drawfix::Bytes(Key(kFut, 0));
    attr.period = kPeriodDay;
    data->infoPanel = 0;
    slots_.emplace_back();
    auto *chart = new TestTechForm(page_, attr, data, &series_, &slots_.back());
    techCharts_.push_back(chart);
    chart->SetParent(page_);
    chart->SetBounds(0, 0, width, height);
    chart->Show();
    if (reload) chart->Reload();
    Pump();
    return chart;
  }

  // `n` day bars of closes 100, 101, ... into the slot, reported as changed.
  void FillBars(int slot, uint32_t n) {
    auto &bars = series_.Of(slot);
    bars.clear();
    for (uint32_t i = 0; i < n; ++i)
      bars.push_back(klinefixtures::Bar(klinefixtures::Day(2000 + i / 300, 1 + i / 25 % 12, 1 + i % 25),
                                        static_cast<int32_t>(100 + i)));
    series_.Shifted(slot);
  }

  static std::vector<std::string> PaneNames(const TTechForm &chart) {
    std::vector<std::string> out;
    for (int i = 0; i < chart.PaneCount(); ++i) out.push_back(chart.Attr.paneIndicators[i]);
    return out;
  }
  static std::vector<std::string> Chain(const CVxIndex *head) {
    std::vector<std::string> out;
    for (const CVxIndex *c = head; c; c = c->next) out.push_back(c->name);
    return out;
  }

  RecordingEngine engine_;
  klinefixtures::FakeSeries series_;
  std::vector<TestTechForm *> techCharts_;
  std::deque<RecordingSlots> slots_;
};

}  // namespace techfix
