// The information panel's pages under test: the chart fixture's markets
// plus a kind-5 market "k5" and a futures market "nt" with a night session,
// the test font for every font, a colour table whose entry n is RGB(n, n, n)
// (so that COLORnn is RGB(nn, nn, nn)), day ticks put into the chart's
// all-ticks agent, and the modal dialogs answered by a scripted step.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "charts/tests/DrawViewFixture.h"
#include "foundation/FencedHeap.h"
#include "marketdata/DataAgent.h"
#include "marketdata/tests/DataFixtures.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinMessageBox.h"

namespace infofix {

constexpr uint8_t kK5 = 4;
constexpr uint8_t kNight = 5;  // 21:00 to 15:00 of the next day
inline COLORREF Colour(int n) { return RGB(n, n, n); }

// What the scripted dialog step does with the dialog before it is ended
// with the result it returns.
inline int &DialogRuns() {
  static int runs = 0;
  return runs;
}
inline std::function<int(TForm &)> &DialogStep() {
  static std::function<int(TForm &)> step;
  return step;
}
inline int RunDialogStep(TForm &dialog) {
  ++DialogRuns();
  return DialogStep() ? DialogStep()(dialog) : mrCancel;
}

class InfoPanelTest : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{900, 1130}, {1330, 1500}};
    fixtures::WriteNameTable("k5", {MakeStock(0, "K1", "订一")});
    fixtures::WriteNameTable("nt", {MakeStock(0, "au12", "金")});
    fixtures::LoadMarkets({MakeMarket(2200, 1, "fut", 8, 10, 900, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(1100, 0, "opt", 8, 10, 900, 1500, {ClassSpec{110, "O", day}}),
                           MakeMarket(7000, 0, "idx", 8, 10, 900, 1500, {ClassSpec{10, "I", day}}),
                           MakeMarket(8000, 4, "ff", 8, 10, 900, 1500, {ClassSpec{130, "A", day}}),
                           MakeMarket(5000, 5, "k5", 8, 10, 900, 1500, {ClassSpec{204, "K", day}}),
                           MakeMarket(2300, 1, "nt", 8, 10, 2100, 3900,
                                      {ClassSpec{100, "F", {{2100, 2630}, {3300, 3900}}}})});
    ASSERT_EQ(MarketCount, 6);
    for (int n = 1; n <= kThemeColorCount; ++n) ThemeColors[n - 1] = Colour(n);
    DialogStep() = nullptr;
    DialogRuns() = 0;
    TDrawView::SetModalRunner(RunDialogStep);
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    TDrawView::SetModalRunner(nullptr);
    DialogStep() = nullptr;
    // The agents outlive the charts' windows otherwise.
    for (drawfix::TestChart *chart : charts_)
      for (int *slot : {&chart->tickSlot, &chart->latestTickSlot})
        if (*slot != -1) {
          UnsubscribeDataAgent(*slot, reinterpret_cast<intptr_t>(chart->Handle()), 0);
          *slot = -1;
        }
    platform::HeadlessMessageBoxes().Clear();
    DrawViewTest::TearDown();
  }

  // The day's ticks of the chart's instrument, as its all-ticks agent holds
  // them (subscribed when the chart has not yet).
  static void Feed(drawfix::TestChart *chart, const std::vector<TICKREC> &ticks) {
    if (chart->tickSlot == -1) {
      const STKPTR key(chart->Attr.stock.market, chart->Attr.stock.cls, chart->Attr.stock.index);
      chart->tickSlot = SubscribeDataAgent(key, 1, 0, reinterpret_cast<intptr_t>(chart->Handle()), 0);
    }
    CDataAgent *agent = GetDataAgent(chart->tickSlot);
    ASSERT_NE(agent, nullptr);
    MemFree(agent->records);
    agent->records = static_cast<uint8_t *>(MemAlloc(sizeof(TICKREC) * (ticks.size() + 1)));
    ASSERT_NE(agent->records, nullptr);
    if (!ticks.empty()) std::memcpy(agent->records, ticks.data(), sizeof(TICKREC) * ticks.size());
    agent->recordSize = sizeof(TICKREC);
    agent->count = static_cast<int32_t>(ticks.size());
  }
  static TICKREC At(int hour, int minute, int second, uint8_t side, int32_t price, double volume,
                    uint32_t interest = 0) {
    return fixtures::Tick(MakePackedTickTime(3, 10, hour, minute, second), side, price, volume, interest);
  }

  platform::gdi::ScopedTestFont font_;
};

}  // namespace infofix
