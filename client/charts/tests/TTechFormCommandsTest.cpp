// The K-line chart's data requests, its commands and its overlays.
#include <gtest/gtest.h>

#include <thread>

#include "charts/OverlappedStock.h"
#include "charts/tests/TTechFormFixture.h"
#include "foundation/ThemeSettings.h"
#include "controls/XPRadioButton.h"
#include "quotelists/TSelStockDlg.h"

namespace techfix {
namespace {

// These tests call the chart's methods and menu handlers directly and read the effects from its
// fields, its paint count and the recorded slot log. A chart numbers its subscriptions from 10, so
// the log shows both which slots were taken or released and in what order. Tests clear the log
// after opening a chart to leave only the step under test. Dialogs are answered by queued message
// box replies or by a modal runner, and both have to be in place before the handler is called.
TEST_F(TechFormTest, SubscribingReleasesEachSlotFirst) {
  // Opening takes slots 10, 11 and 12, plus 13 when the volume setting is above 1. Subscribing
  // again then starts at 13 or 14. The slot of kind 7 is released first but taken again last,
  // while the others are each released just before their replacement is taken.
  struct Case {
    int bigOrderVolume;
    std::vector<std::string> log;
  } cases[] = {
      {0, {"U12", "U10", "S3/0=13", "U11", "S2/0=14", "S7/1=15"}},
      {1, {"U12", "U10", "S3/0=13", "U11", "S2/0=14", "S7/1=15"}},
      {2, {"U13", "U10", "S3/0=14", "U11", "S2/0=15", "U12", "S1/0=16", "S7/1=17"}},
  };
  for (const Case &c : cases) {
    // The settings are written and read again before the chart opens, since they decide whether it
    // takes the fourth slot.
    Shipped("defui.ini", "[UI]\nBVEnabled=1\nBigVol=" + std::to_string(c.bigOrderVolume) + "\n");
    ConfigureMgr::Instance()->Init();
    // Earlier charts stay open until TearDown. Each has its own recorder in a deque, whose
    // elements keep their addresses as it grows, so the log references stay valid and numbering
    // restarts at 10.
    TestTechForm *chart = OpenChart(PaneData({"K"}));
    ASSERT_EQ(chart->log.size(), c.bigOrderVolume > 1 ? 4u : 3u);
    chart->log.clear();
    chart->SubscribeData(0, true);
    EXPECT_EQ(chart->log, c.log) << c.bigOrderVolume;
    // With the extra slot, the subscription of kind 1 is the third one made after 13, hence 16;
    // without it the field holds -1.
    EXPECT_EQ(chart->tickSlot, c.bigOrderVolume > 1 ? 16 : -1);
    EXPECT_STREQ(chart->tableCode, "ab1205");
    EXPECT_STREQ(chart->instrumentCode, "AB1205");
  }
}

TEST_F(TechFormTest, MarketReloadFindsTheInstrumentByItsCode) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_EQ(chart->Attr.stock.index, 0);
  using fixtures::ClassSpec;
  std::vector<std::pair<uint16_t, uint16_t>> day = {{900, 1130}, {1330, 1500}};
  // The new table lists the chart's instrument last, so its index moves from 0 to 2 while its code
  // stays the same.
  fixtures::WriteNameTable("fut", {fixtures::MakeStock(0, "zz01", "丙"), fixtures::MakeStock(0, "cd12", "乙"),
                                   fixtures::MakeStock(0, "ab1205", "甲")});
  fixtures::WriteTradingCodes("fut", {"ZZ01", "CD12", "AB1205"});
  fixtures::LoadMarkets({fixtures::MakeMarket(2200, 1, "fut", 8, 10, 900, 1500, {ClassSpec{100, "F", day}})});
  // The stored index is stale after the reload; this call looks the instrument up by the code the
  // chart kept.
  chart->RestoreBlockNames();
  EXPECT_EQ(chart->Attr.stock.index, 2);
  EXPECT_STREQ(chart->instrumentCode, "AB1205");
}

TEST_F(TechFormTest, ZoomLevelsOutsideTheTablesAreRefused) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_EQ(chart->zoomLevel, 16);
  // Valid levels run from 0 to 28, so 29 is the first one past the end. 16 is valid but already
  // set, and must not cause a repaint either.
  for (int bad : {29, 40, -1, -100, 16}) {
    const int paints = chart->paints;
    chart->SetZoomLevel(bad);
    EXPECT_EQ(chart->zoomLevel, 16);
    EXPECT_EQ(chart->paints, paints) << bad;
  }
  chart->SetZoomLevel(0);
  EXPECT_EQ(chart->zoomLevel, 0);
  chart->SetZoomLevel(28);
  EXPECT_EQ(chart->zoomLevel, 28);
}

TEST_F(TechFormTest, ReversingSubPanesAsksToTurnReversalOn) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ReverseSub = false;
  auto &boxes = platform::HeadlessMessageBoxes();
  boxes.Clear();
  // The reply is queued first because the box appears, and is answered, inside the click handler.
  // Answering no declines only the general reversal (N37); the sub-pane setting is still switched
  // on and saved.
  boxes.QueueAnswer(IDNO);
  chart->N39Click(chart->N39);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "坐标反转尚未启用。是否现在启用？  ");
  EXPECT_EQ(boxes.Boxes()[0].caption, "提示");
  EXPECT_TRUE(ReverseSub);
  EXPECT_TRUE(chart->N39->Checked);
  EXPECT_FALSE(chart->N37->Checked);
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(5, "Parameter", "ReverseSub", 0), 1);

  boxes.Clear();
  chart->N39Click(chart->N39);  // off again: no question
  EXPECT_TRUE(boxes.Boxes().empty());
  boxes.QueueAnswer(IDYES);
  // Turning it on again while N37 is unchecked asks once more, and this time yes checks N37 too.
  chart->N39Click(chart->N39);
  EXPECT_TRUE(chart->N37->Checked);
}

TEST_F(TechFormTest, IndicatorManagerHoldsTheLibraryLockWhileOpen) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  // The runner captures nothing, so it can reach these only as statics. They are set again on each
  // run because statics outlive the test and the frame belongs to the current fixture.
  static bool lockedElsewhere = false;
  static bool flagsSet = false;
  static panetest::FrameStandIn *frame;
  frame = &frame_;
  lockedElsewhere = false;
  TDrawView::SetModalRunner([](TForm &) {
    // The probe needs a thread of its own: a critical section lets its owning thread enter again,
    // so trying from this one would succeed even while it is held.
    std::thread other([] {
      const bool got = TryEnterCriticalSection(&IndexManager.lock);
      if (got) LeaveCriticalSection(&IndexManager.lock);
      lockedElsewhere = !got;
    });
    // Joined before the runner returns, so the probe finishes while the dialog still counts as
    // open and its result can be read without a race.
    other.join();
    flagsSet = frame->hotKeysSuspended && frame->dialogShowing;
    return 2;
  });
  chart->N30Click(chart->N30);
  TDrawView::SetModalRunner(nullptr);
  EXPECT_TRUE(lockedElsewhere);
  EXPECT_TRUE(flagsSet);
  EXPECT_FALSE(frame_.dialogShowing);
  EXPECT_TRUE(TryEnterCriticalSection(&IndexManager.lock));
  LeaveCriticalSection(&IndexManager.lock);
}

TEST_F(TechFormTest, ChangedViewAttributesByTheirBits) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  chart->log.clear();
  const int paints = chart->paints;
  Shipped("defui.ini", "[UI]\nProperty=16400\n");  // 0x4010: day-only minutes, no position lines
  ConfigureMgr::Instance()->Init();
  chart->ApplyViewAttributes();
  EXPECT_EQ(chart->Attr.uiFlags & 0x4010u, 0x4010u);
  // 0x10 reloads every series, 0x4000 repaints.
  EXPECT_EQ(chart->log, (std::vector<std::string>{"R11", "R12"}));
  EXPECT_GE(chart->paints, paints + 2);

  chart->log.clear();
  const RECT before = chart->plotRect;
  // 16464 is 16400 plus 64. Bits 0x10 and 0x4000 keep their values, so only the axis bit counts as
  // changed and no series is reloaded.
  Shipped("defui.ini", "[UI]\nProperty=16464\n");  // and 0x40: the axis on the right
  ConfigureMgr::Instance()->Init();
  chart->ApplyViewAttributes();
  EXPECT_TRUE(chart->log.empty());
  EXPECT_EQ(chart->plotRect.right, before.right);  // laid out again
}

TEST_F(TechFormTest, OverlaysAndTheArbitrageLeg) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  EXPECT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
  // The same instrument is refused a second time even with a different second argument, and the
  // list keeps its one entry.
  EXPECT_FALSE(chart->AddOverlay(Key(kFut, 1), false, true));
  ASSERT_NE(chart->overlays, nullptr);
  EXPECT_EQ(chart->overlays->next, nullptr);
  EXPECT_STREQ(chart->overlays->code, "CD12");

  chart->StartArbitrage(Key(kFut, 1), 3, 1, true);
  ASSERT_TRUE(chart->InArbitrage());
  COverlappedStock *leg = chart->overlays;
  chart->log.clear();
  // Adding an overlay during arbitrage ends the arbitrage and reuses the leg's object instead of
  // allocating another.
  EXPECT_TRUE(chart->AddOverlay(Key(kFut, 0), true, true));
  EXPECT_FALSE(chart->InArbitrage());
  EXPECT_EQ(chart->overlays, leg);  // the former leg carries the new instrument
  EXPECT_EQ(leg->stkptr.index, 0);
  EXPECT_EQ(leg->mode, 1);
  EXPECT_STREQ(chart->paneIndex[0]->name, "K");
  ASSERT_GE(chart->log.size(), 2u);
  EXPECT_EQ(chart->log[0].substr(0, 1), "U");  // its old slot given back first
}

TEST_F(TechFormTest, OverlayColoursCycleFromColour5) {
  // The markets first: the chart keeps its instrument's record.
  fixtures::WriteNameTable("idx", {fixtures::MakeStock(0, "I1", "一"), fixtures::MakeStock(0, "I2", "二"),
                                   fixtures::MakeStock(0, "I3", "三"), fixtures::MakeStock(0, "I4", "四"),
                                   fixtures::MakeStock(0, "I5", "五"), fixtures::MakeStock(0, "I6", "六"),
                                   fixtures::MakeStock(0, "I7", "七"), fixtures::MakeStock(0, "I8", "八")});
  fixtures::LoadMarkets({fixtures::MakeMarket(2200, 1, "fut", 8, 10, 900, 1500, {fixtures::ClassSpec{100, "F", {{900, 1500}}}}),
                         fixtures::MakeMarket(1100, 0, "opt", 8, 10, 900, 1500, {fixtures::ClassSpec{110, "O", {{900, 1500}}}}),
                         fixtures::MakeMarket(7000, 0, "idx", 8, 10, 900, 1500, {fixtures::ClassSpec{10, "I", {{900, 1500}}}})});
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  // The red part equals the colour's index, so a colour tells which entry it came from. COLOR
  // names count from 1, which makes COLOR05 entry 4.
  for (int i = 0; i < 68; ++i) ThemeColors[i] = RGB(i, 0, 0);
  for (uint16_t i = 0; i < 8; ++i) ASSERT_TRUE(chart->AddOverlay(Key(drawfix::kIdx, i), false, true));
  std::vector<COLORREF> colours;
  for (COverlappedStock *o = chart->overlays; o; o = o->next)
    colours.push_back(static_cast<CVxIndex *>(o->index)->vars[0].color);
  ASSERT_EQ(colours.size(), 8u);
  // Overlay i takes entry 4 + i up to entry 10; the eighth starts over at entry 4, a cycle of
  // seven.
  EXPECT_EQ(colours[3], ThemeColors[7]);  // COLOR08
  EXPECT_EQ(colours[7], ThemeColors[4]);  // COLOR05 again
}

TEST_F(TechFormTest, ArbitrageSeries) {
  // Opened without loading, so that the five closes 100 to 104 are in slot 12 before the first
  // Reload.
  TestTechForm *chart = OpenChart(PaneData({"K"}), false);
  FillBars(12, 5);
  chart->Reload();
  const std::vector<KLINEDATA> &bars = series_.Of(12);
  // The leg's series in the slot its subscription gets next; prices in
  // hundredths.
  auto start = [&](int mode, auto legClose) {
    // Read before StartArbitrage, whose subscription takes this number; the leg's bars must
    // already be there by then.
    const int slot = chart->nextSlot;
    std::vector<KLINEDATA> &leg = series_.Of(slot);
    leg = bars;
    for (size_t i = 0; i < leg.size(); ++i) leg[i].close = legClose(bars[i].close, i);
    series_.Shifted(slot);
    chart->StartArbitrage(Key(kFut, 1), 3, mode, true);
    // The lambda returns a copy, so an earlier result stays usable after the next start replaces
    // the pane's lines.
    return chart->paneIndex[0]->vars;
  };

  // The third leg price is 0, and its ratio is given as 0 instead of a division by zero. In the
  // first bar, 100 over 95, the hundredths cancel out.
  auto ratio = start(0, [](int32_t c, size_t i) { return i == 2 ? 0 : c - 5; });
  ASSERT_EQ(ratio[0].values.size(), 5u);
  EXPECT_DOUBLE_EQ(ratio[0].values[0], 100.0 / 95.0);
  EXPECT_EQ(ratio[0].values[2], 0);  // a leg price of 0

  auto spread = start(1, [](int32_t c, size_t) { return c - 5; });
  EXPECT_NEAR(spread[0].values[4], 0.05, 1e-12);

  start(2, [](int32_t c, size_t) { return c - 500; });  // a constant spread of 5
  EXPECT_DOUBLE_EQ(chart->spreadLow, 5.0);
  // A constant line would give a range of no height, so the upper bound is raised by 0.0001.
  EXPECT_DOUBLE_EQ(chart->spreadHigh, 5.0001);

  auto both = start(2, [](int32_t c, size_t) { return c * 2; });  // a constant ratio of 0.5
  EXPECT_NEAR(chart->ratioHigh, chart->ratioLow + 0.0001, 1e-12);
  ASSERT_EQ(both.size(), 2u);
  // The second line is the ratio, mapped from its own range onto that of the spread. A constant
  // ratio lies at the bottom of its range, so each value lands on spreadLow.
  for (double v : both[1].values) EXPECT_DOUBLE_EQ(v, chart->spreadLow);
}

TEST_F(TechFormTest, OverlayCoordinatesRemovalAndTheEndOfArbitrage) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  chart->AddOverlay(Key(kFut, 1), true, true);
  chart->AddOverlay(Key(drawfix::kIdx, 0), true, true);
  chart->R1Click(chart->R1);  // relative already: nothing
  EXPECT_EQ(chart->overlays->mode, 1);
  // One handler serves both items and goes by its sender; R2 switches every overlay in the list,
  // not just the first.
  chart->R1Click(chart->R2);
  EXPECT_EQ(chart->overlays->mode, 0);
  EXPECT_EQ(chart->overlays->next->mode, 0);

  chart->log.clear();
  EXPECT_EQ(chart->RemoveAllOverlays(), -1);  // an empty axis
  EXPECT_EQ(chart->overlays, nullptr);
  // The chart itself holds slots 10 to 12, so the two overlays have 13 and 14 and are released in
  // list order.
  EXPECT_EQ(chart->log, (std::vector<std::string>{"U13", "U14"}));

  chart->StartArbitrage(Key(kFut, 1), 3, 1, true);
  chart->EndArbitrage();
  EXPECT_EQ(chart->overlays, nullptr);
  EXPECT_STREQ(chart->paneIndex[0]->name, "K");
  EXPECT_EQ(Chain(chart->paneIndex[0]), (std::vector<std::string>{"K", "MA"}));
}

TEST_F(TechFormTest, PickerChoicesBecomeOverlayOrLeg) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  static int layout = 0;
  TDrawView::SetModalRunner([](TForm &form) {
    auto &picker = dynamic_cast<TSelStockDlg &>(form);
    layout = picker.Layout();
    picker.SetCurrentChoice(Key(kFut, 1));
    // The picker's layout tells which command opened it: 1 for a plain overlay, 2 for the
    // arbitrage leg. The choices are set as a user would leave them on closing with 1.
    if (layout == 2) {
      picker.RadioBoth->SetChecked(true);
      picker.RadioHigh->SetChecked(true);
    } else {
      picker.RadioAbsolute->SetChecked(true);
    }
    return 1;
  });
  chart->N29Click(chart->N29);
  EXPECT_EQ(layout, 1);
  ASSERT_NE(chart->overlays, nullptr);
  EXPECT_EQ(chart->overlays->mode, 0);  // absolute
  chart->N20Click(chart->N20);
  // The runner is set on the class, not on this chart, so it must be removed or later tests'
  // dialogs would still go to it.
  TDrawView::SetModalRunner(nullptr);
  EXPECT_EQ(layout, 2);
  ASSERT_TRUE(chart->InArbitrage());
  EXPECT_EQ(chart->overlays->mode, 2);
  EXPECT_EQ(chart->overlays->dataItem, 1);
}

}  // namespace
}  // namespace techfix
