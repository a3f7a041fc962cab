// The K-line chart's refresh of its cached files, the pane shares the page
// stores while a pane is maximised, and what its close gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "charts/OverlappedStock.h"
#include "charts/tests/TTechFormFixture.h"
#include "indicators/VxIndex.h"
#include "views/FrameMessages.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinInput.h"

namespace techfix {
namespace {

class TechFormRefreshTest : public TechFormTest {
 protected:
  // The last refresh is remembered for the process: each test starts its
  // clock far past where the tests before it left theirs.
  void SetUp() override {
    TechFormTest::SetUp();
    static uint32_t start = 0;
    start += 10000000;
    clock_.Advance(start);
  }
  // The rebuilds of the real-time subscriptions posted to the main window.
  std::vector<WPARAM> Rebuilds() {
    std::vector<WPARAM> out;
    for (const MSG &m : Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS))
      out.push_back(m.wParam);
    return out;
  }
};

TEST_F(TechFormRefreshTest, DeletesTheFilesOfThePeriod) {
  const std::string root = "..\\data\\fut\\";
  struct Case {
    int period, n;
    std::string barFile;
  } cases[] = {
      {1, 1, "min1\\ab1205.m12"},   {2, 1, "min1\\ab1205.m12"},   {3, 90, "min5\\ab1205.mi2"},
      {3, 120, "min60\\ab1205.hr2"}, {3, 7, "min1\\ab1205.m12"},  {4, 1, "min5\\ab1205.mi2"},
      {6, 1, "min5\\ab1205.mi2"},   {7, 1, "min60\\ab1205.hr2"},  {14, 1, "min60\\ab1205.hr2"},
      {8, 1, "day\\ab1205.da2"},    {12, 3, "day\\ab1205.da2"},
  };
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  Rebuilds();
  for (const Case &c : cases) {
    clock_.Advance(2000);
    chart->Attr.period = static_cast<uint8_t>(c.period);
    chart->periodN = c.n;
    chart->deleted.clear();
    chart->RefreshData();
    const std::vector<std::string> want = {root + c.barFile, root + "trend\\ab1205.tr4", root + "tick\\ab1205.nt2"};
    EXPECT_EQ(chart->deleted, want) << c.period << "/" << c.n;
  }
  EXPECT_EQ(Rebuilds(), std::vector<WPARAM>(std::size(cases), 1));
}

TEST_F(TechFormRefreshTest, OverlaysLoseTrendAndTicksOnlyOnMinutePeriods) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
  struct Case {
    int period;
    std::vector<std::string> overlayFiles;
  } cases[] = {
      {kPeriodDay, {"..\\data\\fut\\day\\cd12.da2"}},
      {5, {"..\\data\\fut\\min5\\cd12.mi2", "..\\data\\fut\\trend\\cd12.tr4", "..\\data\\fut\\tick\\cd12.nt2"}},
  };
  for (const Case &c : cases) {
    clock_.Advance(2000);
    chart->Attr.period = static_cast<uint8_t>(c.period);
    chart->deleted.clear();
    chart->RefreshData();
    ASSERT_EQ(chart->deleted.size(), 3 + c.overlayFiles.size()) << c.period;
    EXPECT_EQ(std::vector<std::string>(chart->deleted.begin() + 3, chart->deleted.end()), c.overlayFiles);
  }
}

TEST_F(TechFormRefreshTest, OnceInTwoSecondsPerInstrumentEvenWhenRefused) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  TestTechForm *other = OpenChart(PaneData({"K"}));
  other->Attr.stock = drawfix::Bytes(Key(kFut, 1));
  Rebuilds();
  clock_.Advance(5000);
  chart->RefreshData();
  EXPECT_EQ(chart->deleted.size(), 3u);
  clock_.Advance(1000);
  chart->RefreshData();  // held back
  EXPECT_EQ(chart->deleted.size(), 3u);
  other->RefreshData();  // another instrument is not
  EXPECT_EQ(other->deleted.size(), 3u);
  chart->RefreshData();  // nor the first one after it
  EXPECT_EQ(chart->deleted.size(), 6u);
  EXPECT_EQ(Rebuilds().size(), 3u);

  // Offline: nothing deleted or reloaded, yet the next try waits 2 s.
  clock_.Advance(2000);
  chart->infoClient = false;
  const int paints = chart->paints;
  chart->RefreshData();
  chart->infoClient = true;
  clock_.Advance(1999);
  chart->RefreshData();
  EXPECT_EQ(chart->deleted.size(), 6u);
  EXPECT_EQ(chart->paints, paints);
  EXPECT_TRUE(Rebuilds().empty());
  clock_.Advance(1);
  chart->RefreshData();
  EXPECT_EQ(chart->deleted.size(), 9u);

  // A code from the server that is no plain name never becomes a path.
  clock_.Advance(2000);
  std::strcpy(GetStockInfo(Key(kFut, 0))->code, "..\\..\\x");
  chart->RefreshData();
  EXPECT_EQ(chart->deleted.size(), 9u);
}

TEST_F(TechFormRefreshTest, SharesStoredWhileMaximisedAreThoseFromBefore) {
  MVCDATA_16 *data = PaneData({"K", "VOL", "MACD"});
  data->ratios[0] = 0.5f;
  data->ratios[1] = 0.3f;
  TestTechForm *chart = OpenChart(data, false);
  chart->paneMaximised = 1;
  chart->paneRatio[0] = 0.1;
  chart->paneRatio[1] = 0.8;
  chart->paneRatio[2] = 0.1;
  float out[5] = {};
  ASSERT_EQ(chart->GetPaneRatio(out, 5), 2);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.3f);
  EXPECT_NEAR(chart->GetPaneRatio(2), 0.2, 1e-6);
  chart->paneMaximised = 0;
  EXPECT_DOUBLE_EQ(chart->GetPaneRatio(1), 0.8);
}

TEST_F(TechFormRefreshTest, CloseGivesEverythingBackAndReleasesTheMouse) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  FillBars(12, 30);
  chart->Reload();
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
  ASSERT_NE(chart->barCache.bars(), nullptr);
  const RECT area{10, 10, 50, 50};
  ClipCursor(&area);
  chart->rangeSelecting = 1;

  TCloseAction action = caHide;
  chart->OnClose(chart, action);
  EXPECT_EQ(action, caFree);
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_FALSE(clip.left == area.left && clip.right == area.right) << "the mouse is still held";
  // Every slot subscribed is given back as often as it was asked for.
  std::map<std::string, int> held;
  for (const std::string &entry : chart->log) {
    if (entry[0] == 'S') ++held[entry.substr(entry.find('=') + 1)];
    if (entry[0] == 'U') --held[entry.substr(1)];
  }
  for (const auto &[slot, count] : held) EXPECT_EQ(count, 0) << "slot " << slot;
  EXPECT_EQ(chart->barSlot, -1);
  EXPECT_EQ(chart->overlays, nullptr);
  EXPECT_EQ(chart->paneIndex[0], nullptr);
  EXPECT_EQ(chart->paneIndex[1], nullptr);
  EXPECT_EQ(chart->barCache.bars(), nullptr);
  EXPECT_EQ(chart->barCache.timeAxis(), nullptr);
}

}  // namespace
}  // namespace techfix
