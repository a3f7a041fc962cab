// The K-line chart's side of the zone statistics: the dialog opened over the
// visible bars, the stretch it reports drawn from the chart's own copy, the
// bars read afresh after a reload while it is open.
#include <gtest/gtest.h>

#include <memory>

#include "charts/TZoneStatDlg.h"
#include "charts/tests/TTechFormFixture.h"
#include "marketdata/DataAgent.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/DisplayInput.h"

namespace techfix {
namespace {

class TechFormZoneTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    script_ = std::make_unique<platform::testing::ModalScript>(Application);
  }
  void TearDown() override {
    script_.reset();
    TechFormTest::TearDown();
  }
  static void Click(TWinControl *c, POINT p) {
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
    Pump();
  }
  std::unique_ptr<platform::testing::ModalScript> script_;
};

TEST_F(TechFormZoneTest, TheDialogOverTheVisibleBarsAndItsBand) {
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  FillBars(12, 30);
  chart->Reload();
  ASSERT_EQ(chart->barCache.barCount(), 30u);
  const uint32_t first = chart->barCache.FirstVisibleBar(chart->Viewport());
  ASSERT_LT(first, 29u);
  const uint32_t firstTime = chart->barCache.bars()[first].time;
  char count[16];
  std::snprintf(count, sizeof count, "共%u个", 30 - first);

  script_->Start(chart->Handle(), {
      [&] {
        ASSERT_NE(TheZoneStatDlg, nullptr);
        EXPECT_EQ(TheZoneStatDlg->Label14->Caption(), count);
        chart->NZoneStatClick(chart->NZoneStat);  // one dialog at a time
        Pump();
        ASSERT_NE(chart->zoneFirstTime, nullptr);
        EXPECT_EQ(*chart->zoneFirstTime, firstTime);
        EXPECT_EQ(*chart->zoneLastTime, chart->barCache.bars()[29].time);
        // New bars while it is open: the arrow reaches them through the
        // reloaded cache.
        FillBars(12, 31);
        SendMessageA(chart->Handle(), WM_AGENT_DATA, 100, 12);
        ASSERT_EQ(chart->barCache.barCount(), 31u);
        Click(TheZoneStatDlg->XPUpDown2, POINT{TheZoneStatDlg->XPUpDown2->Width() / 2, 4});
        EXPECT_EQ(TheZoneStatDlg->EndIndex(), 30);
        EXPECT_EQ(*chart->zoneLastTime, chart->barCache.bars()[30].time);
      },
      [&] {
        TWinControl *button = TheZoneStatDlg->XPButton1;
        Click(button, POINT{button->Width() / 2, button->Height() / 2});
      },
  });
  const int paints = chart->paints;
  chart->NZoneStatClick(chart->NZoneStat);
  EXPECT_TRUE(script_->Done());
  EXPECT_FALSE(ZoneStatDialogOpen());
  EXPECT_EQ(chart->zoneFirstTime, nullptr);
  EXPECT_EQ(chart->zoneLastTime, nullptr);
  EXPECT_GT(chart->paints, paints);

  // A report still queued after the dialog closed draws no band.
  PostMessageA(chart->Handle(), WM_ZONE_RANGE, firstTime, firstTime);
  Pump();
  EXPECT_EQ(chart->zoneFirstTime, nullptr);
}

TEST_F(TechFormZoneTest, ARangeOutsideTheAxisIsClampedOrRefused) {
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  FillBars(12, 10);
  chart->Reload();
  struct Case {
    int first, last;
    bool opens;
    const char *count;
  } cases[] = {{-5, 3, true, "共4个"}, {7, 99, true, "共3个"}, {6, 2, false, ""}};
  for (const Case &c : cases) {
    bool opened = false;
    std::string shown;
    script_->Start(chart->Handle(), {[&] {
      opened = TheZoneStatDlg != nullptr;
      if (!opened) return;
      shown = TheZoneStatDlg->Label14->Caption();
      TheZoneStatDlg->ModalResult = mrCancel;
    }});
    chart->OpenZoneStatistics(c.first, c.last);
    if (!c.opens) {
      Pump();  // the step finds no dialog
    }
    EXPECT_EQ(opened, c.opens) << c.first << ".." << c.last;
    if (c.opens) {
      EXPECT_EQ(shown, c.count) << c.first << ".." << c.last;
    }
  }
}

}  // namespace
}  // namespace techfix
