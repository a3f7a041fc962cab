// A K-line chart's live state as the page keeps it: collected into the
// pane data, written to a page file and read back, it builds the same
// chart again.
#include <memory>
#include <string>
#include <vector>

#include "charts/OverlappedStock.h"
#include "charts/tests/TTechFormFixture.h"
#include "views/PageFile.h"
#include "views/PageSession.h"
#include "views/TMultiViewMain.h"

using techfix::TechFormTest;
using techfix::TestTechForm;

namespace {

class PaneStateTest : public TechFormTest {
 protected:
  // The chart's records through the page window's collection and a page
  // file, then a chart made of what the file gave back.
  TestTechForm *ThroughAPageFile(TestTechForm *chart) {
    TMultiViewMain window(main_, kPageEmptyPane, "");
    window.CollectPaneState(chart);
    RecordContext &context = DefaultRecordContext();
    PaneNode top;
    top.pane = std::make_unique<PaneRecords>(context);
    top.pane->attr = chart->Attr;
    top.pane->data = *chart->Data;
    const char name[64] = "页";
    std::unique_ptr<PaneNode> back;
    EXPECT_EQ(ReadPageBytes(PageFileBytes(name, PageBody(top, context)), context, back), PageRead::kOk);
    if (!back || !back->pane) return nullptr;
    slots_.emplace_back();
    auto *again =
        new TestTechForm(page_, back->pane->attr, new MVCDATA_16(back->pane->data), &series_, &slots_.back());
    techCharts_.push_back(again);
    again->SetParent(page_);
    again->SetBounds(0, 0, 600, 400);
    again->Show();
    Pump();
    return again;
  }
  static std::vector<int> OverlayIndexes(const TTechForm &chart) {
    std::vector<int> out;
    for (const COverlappedStock *o = chart.overlays; o; o = o->next) out.push_back(o->stkptr.index);
    return out;
  }
};

}  // namespace

// The pane indicators, their shares, the information panel; then what pane
// 0 carries: indicators chained over it, overlays, or an arbitrage leg.
TEST_F(PaneStateTest, AChartComesBackFromItsPageFileAsItWas) {
  struct Case {
    const char *what;
    std::vector<int> overlays;
    bool arbitrage;
  };
  for (const Case &c : {Case{"chained indicators", {}, false}, Case{"two overlays", {1, 2}, false},
                        Case{"an arbitrage leg", {2}, true}}) {
    SCOPED_TRACE(c.what);
    TestTechForm *a = OpenChart(PaneData({"K", "VOL", "MACD"}), false);
    a->SetIndicator("EXPMA", 0);
    for (int i : c.overlays) {
      const STKPTR key = drawfix::Key(drawfix::kOpt, static_cast<uint16_t>(i));
      if (c.arbitrage) a->StartArbitrage(key, 3, 1, false);
      else a->AddOverlay(key, false, false);
    }
    a->paneRatio[0] = 0.5, a->paneRatio[1] = 0.3, a->paneRatio[2] = 0.2;
    a->Panel1->SetVisible(true);

    TestTechForm *b = ThroughAPageFile(a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PaneNames(*b), (std::vector<std::string>{"K", "VOL", "MACD"}));
    EXPECT_NEAR(b->paneRatio[0], 0.5, 1e-6);
    EXPECT_NEAR(b->paneRatio[1], 0.3, 1e-6);
    EXPECT_NEAR(b->paneRatio[2], 0.2, 1e-6);
    EXPECT_TRUE(b->Panel1->Visible());
    EXPECT_EQ(OverlayIndexes(*b), c.overlays);
    EXPECT_EQ(b->InArbitrage(), c.arbitrage);
    if (c.arbitrage) {
      EXPECT_EQ(b->overlays->dataItem, 3);
      EXPECT_EQ(+b->overlays->mode, 1);
    } else if (c.overlays.empty()) {
      EXPECT_EQ(Chain(b->paneIndex[0]), Chain(a->paneIndex[0]));
      EXPECT_EQ(Chain(b->paneIndex[0]).back(), "EXPMA");
    } else {
      EXPECT_EQ(+b->overlays->mode, 0);
    }
  }
}
