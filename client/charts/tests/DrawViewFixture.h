// The chart base view's tests: the panes' stand-ins, four markets (futures
// "fut" of id 2200, options "opt" on the first future, an index market
// "idx", a kind-4 market "ff", bonds and treasury futures "bnd") and a small chart made from attributes that
// records what it was told and which slots it gave back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analytics/DataCenter.h"
#include "analytics/OptionsDataCenter.h"
#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/BlockTables.h"
#include "marketdata/DataAgent.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/MarketRights.h"
#include "views/ViewFonts.h"
#include "views/tests/PaneFixture.h"

namespace drawfix {

enum : uint8_t { kFut, kOpt, kIdx, kFf, kBnd };
inline STKPTR Key(uint8_t market, uint16_t index) { return STKPTR(market, 0, index); }
inline KeyBytes Bytes(const STKPTR &k) { return KeyBytes{k.market, k.cls, k.index}; }

struct Told {
  int code;
  STKPTR key;
  int parameter;
};

class TestChart : public TDrawView {
 public:
  TestChart(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, const PagingRef &paging)
      : TDrawView(page, &attr, data, nullptr, nullptr, paging) {}
  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override {
    if (code != 0) told.push_back({code, instrument, parameter});
    return TDrawView::Notify(code, instrument, parameter, data);
  }
  void InfoPanelChanged() override { ++panelChanges; }
  std::vector<Told> told;
  std::vector<int> released;
  int panelChanges = 0;

 protected:
  void UnsubscribeSlot(int slot) override {
    released.push_back(slot);
    TDrawView::UnsubscribeSlot(slot);
  }
};

class DrawViewTest : public panetest::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{900, 1130}, {1330, 1500}};
    fixtures::WriteNameTable("fut", {MakeStock(0, "ab1205", "甲"), MakeStock(0, "cd12", "乙")});
    fixtures::WriteTradingCodes("fut", {"AB1205", "CD12"});
    fixtures::WriteNameTable("opt", {MakeStock(0, "O1", "购一"), MakeStock(0, "O2", "购二"), MakeStock(0, "O3", "购三"),
                                     MakeStock(0, "O4", "购四")});
    fixtures::WriteNameTable("idx", {MakeStock(0, "I1", "指数")});
    fixtures::WriteNameTable("ff", {MakeStock(0, "GC", "黄金"), MakeStock(0, "SI", "白银")});
    // A bond (class 202), then treasury futures (class 102).
    fixtures::WriteNameTable("bnd", {MakeStock(0, "B01", "国债"), MakeStock(1, "TF2403", "五债"),
                                     MakeStock(1, "TF2406", "五债"), MakeStock(1, "T2403", "十债"),
                                     MakeStock(1, "T2409", "十债")});
    fixtures::LoadMarkets({MakeMarket(2200, 1, "fut", 8, 10, 900, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(1100, 0, "opt", 8, 10, 900, 1500, {ClassSpec{110, "O", day}}),
                           MakeMarket(7000, 0, "idx", 8, 10, 900, 1500, {ClassSpec{10, "I", day}}),
                           MakeMarket(8000, 4, "ff", 8, 10, 900, 1500, {ClassSpec{130, "A", day}}),
                           MakeMarket(3000, 0, "bnd", 8, 10, 900, 1500,
                                      {ClassSpec{202, "B", day}, ClassSpec{102, "T", day}})});
    ASSERT_EQ(MarketCount, 5);
    std::memset(MarketRightsTable, 0, sizeof MarketRightsTable);
    MarketRightsTable[0] = {2200, 0xFFFFFFFFu};
    MarketRightsTable[1] = {1100, 0xFFFFFFFFu};
    // O1, O2 and O3 on the future ab1205; O4 on the second one.
    OptionsDataCenter *options = OptionsDataCenter::Get();
    for (uint16_t i = 0; i < 3; ++i) options->SetUnderlying(Key(kOpt, i), Key(kFut, 0));
    options->SetUnderlying(Key(kOpt, 3), Key(kFut, 1));
    for (int i = 2; i <= 4; ++i) ThemeFonts[i] = FontEntry{0, "宋体", 12};
    RecreateViewFonts();
    ClearBlockTables(true);
  }
  void TearDown() override {
    // A chart freed without its close leaves its series subscribed: give
    // them back, so that no agent outlives the test with its records.
    for (TestChart *c : charts_) {
      if (!c->HandleAllocated()) continue;
      const intptr_t window = reinterpret_cast<intptr_t>(c->Handle());
      for (int agent = 0; agent < DataAgents.GetCount(); ++agent)
        for (int tries = 0; tries < kAgentWindows; ++tries) {
          bool held = false;
          const CDataAgent *a = GetDataAgent(agent);
          for (uint32_t w = 0; a && w < a->windowCount; ++w)
            if (reinterpret_cast<intptr_t>(a->windows[w]) == window) held = true;
          if (!held) break;
          UnsubscribeDataAgent(agent, window, 0);
        }
    }
    for (TestChart *c : charts_) delete c;
    charts_.clear();
    ClearBlockTables(true);
    DataCenter::ReleaseAll();
    PaneTest::TearDown();
  }

  // A chart of the kind showing the instrument, placed `width` x 300,
  // loaded as the page loads a view.
  TestChart *Open(STKPTR shown, int16_t kind = kViewKLine, bool panel = true, int width = 500,
                  const PagingRef &paging = {}, uint32_t uiFlags = 0) {
    VIEW_ATTR_15 attr;
    attr.kind = kind;
    attr.stock = Bytes(shown);
    auto *data = new MVCDATA_16;
    data->infoPanel = panel ? 1 : 0;
    if (uiFlags) {
      attr.uiFlags = uiFlags;
      data->uiFlags = uiFlags;
    }
    auto *chart = new TestChart(page_, attr, data, paging);
    charts_.push_back(chart);
    chart->Attr.uiFlags |= uiFlags;
    chart->SetParent(page_);
    chart->SetBounds(0, 0, width, 300);
    chart->Show();
    chart->Reload();
    Pump();
    return chart;
  }
  // Closes the chart as the pane does, keeping the object for inspection.
  static void Close(TestChart *chart) {
    TCloseAction action = caHide;
    chart->OnClose(chart, action);
    EXPECT_EQ(action, caFree);
  }
  static STKREAL &Real(const STKPTR &key) { return *GetStockRealData(key); }

  fixtures::MarketTableScope markets_;
  std::vector<TestChart *> charts_;
};

}  // namespace drawfix
