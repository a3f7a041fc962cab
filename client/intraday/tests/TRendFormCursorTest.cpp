// Over the painted intraday chart: the cross-hair and its labels, the
// title-strip links and the overlay legend; and pictures of both charts for
// a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TRendFormPaintFixture.h"
#include "analytics/DataCenter.h"
#include "analytics/OptionsDataCenter.h"
#include "foundation/PackedDateTime.h"
#include "intraday/IntradayOwner.h"
#include "marketdata/TMarketData.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/display/Display.h"
#include "platform/vcl/ExtCtrls.h"
#include "quotelists/QuoteOptions.h"

using namespace painttest;
using rendtest::Key;
using rendtest::TestRend;

namespace {

// Taken before any test moves into its private folder.
const std::filesystem::path kBuildFolder = std::filesystem::current_path();

const STKPTR kStock = Key(0, 0);    // 600000: unit 1000, 2 decimals
const STKPTR kOverlay = Key(0, 2);  // 000999 "other"
const STKPTR kFuture = Key(1, 0);   // IF1005 "if"

// Window pixels under the view's own child controls read invalid; the
// rest must match.
::testing::AssertionResult SameWhereShown(const std::vector<COLORREF> &window, const std::vector<COLORREF> &buffer) {
  if (window.size() != buffer.size()) return ::testing::AssertionFailure() << "sizes";
  size_t shown = 0;
  for (size_t i = 0; i < window.size(); ++i) {
    if (window[i] == CLR_INVALID) continue;
    ++shown;
    if (window[i] != buffer[i]) return ::testing::AssertionFailure() << "pixel " << i;
  }
  if (shown < window.size() * 9 / 10) return ::testing::AssertionFailure() << "mostly hidden";
  return ::testing::AssertionSuccess();
}

class RendCursorTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    std::vector<int32_t> prices;
    for (int i = 0; i < 200; ++i) prices.push_back(10000 + (i % 40) * 10 - (i / 40) * 15);
    WriteMinutes("SH", "600000", prices, 10000);
    intraday_test::SetTraded(kStock, 10000, 9800, 10400);
    intraday_test::Real(kStock).last = 10100;
    std::vector<int32_t> other;
    for (int i = 0; i < 200; ++i) other.push_back(5000 + (i % 25) * 8);
    WriteMinutes("SH", "000999", other, 5000);
    intraday_test::SetTraded(kOverlay, 5000);
    intraday_test::Real(kOverlay).last = 5123;
  }
  void TearDown() override {
    OverlayAxisAbsolute = false;
    DataCenter::ReleaseAll();
    PaintTest::TearDown();
  }
};

TEST_F(RendCursorTest, TheCrossIsDrawnOnceAndErasedPixelForPixel) {
  TestRend *view = Painted(kStock);
  const RECT area = view->chartArea;
  const std::vector<COLORREF> before = Pixels(view, area, true);
  const std::vector<COLORREF> beforeBuffer = Pixels(view, area, false);
  ASSERT_TRUE(SameWhereShown(before, beforeBuffer));
  const RECT plot = view->trend.GetPlotRect();
  const int x = (plot.left + plot.right) / 2, y = (plot.top + plot.bottom) / 2;
  auto original = [&](int px, int py) {
    return before[static_cast<size_t>((py - area.top) * (area.right - area.left) + (px - area.left))];
  };

  // No labels here: the cross alone.
  view->MoveCrossHair(x - 40, y + 30, "", "", area.right, plot.bottom);
  view->MoveCrossHair(x, y, "", "", area.right, plot.bottom);
  view->MoveCrossHair(x, y, "", "", area.right, plot.bottom);  // the same point again: still one cross
  EXPECT_EQ(view->crossHairX, x);
  EXPECT_EQ(view->crossHairY, y);
  for (bool window : {true, false}) {
    SCOPED_TRACE(window);
    auto at = [&](int px, int py) { return window ? WindowPixel(view, px, py) : Pixel(view, px, py); };
    // On the lines each pixel is XOR-ed once with COLOR16; elsewhere, and
    // where the earlier crosses were, nothing changed.
    for (int px : {plot.left + 1, x - 7, x + 11, plot.right - 2}) EXPECT_EQ(at(px, y), original(px, y) ^ Colour(16));
    for (int py : {plot.top + 1, y - 9, y + 13, plot.bottom - 2}) EXPECT_EQ(at(x, py), original(x, py) ^ Colour(16));
    for (auto [px, py] : {std::pair{x - 40, y + 60}, std::pair{x + 20, y + 30}, std::pair{x + 5, y + 5}})
      EXPECT_EQ(at(px, py), original(px, py)) << px << "," << py;
  }

  view->DrawCursorLabels(x, y, "10.25", "10:45", area.right, plot.bottom);
  view->EraseCrossHair();
  EXPECT_EQ(view->crossHairX, 0);
  EXPECT_EQ(view->crossHairY, 0);
  EXPECT_TRUE(SameWhereShown(Pixels(view, area, true), before));
  EXPECT_EQ(Pixels(view, area, false), beforeBuffer);
}

TEST_F(RendCursorTest, DragLinesAreXoredAndTheSecondNeedsBothEnds) {
  TestRend *view = Painted(kStock);
  const RECT area = view->chartArea;
  const std::vector<COLORREF> before = Pixels(view, area, false);
  auto original = [&](int px, int py) {
    return before[static_cast<size_t>((py - area.top) * (area.right - area.left) + (px - area.left))];
  };
  const POINT a1{100, 120}, a2{400, 120}, b1{100, 200}, b2{400, 0}, b3{400, 200};
  view->DrawDragLines(a1, a2, b1, b2);  // an end at y 0: the first line only
  EXPECT_EQ(Pixel(view, 250, 120), original(250, 120) ^ Colour(16));
  EXPECT_EQ(WindowPixel(view, 250, 120), Pixel(view, 250, 120));
  EXPECT_EQ(Pixel(view, 250, 200), original(250, 200));
  view->DrawDragLines(a1, a2, b1, b2);  // drawn again: gone
  EXPECT_EQ(Pixels(view, area, false), before);
  view->DrawDragLines(a1, a2, b1, b3);
  EXPECT_EQ(Pixel(view, 250, 200), original(250, 200) ^ Colour(16));
  EXPECT_EQ(WindowPixel(view, 250, 200), Pixel(view, 250, 200));
}

TEST_F(RendCursorTest, LabelsRestoreWhatThePreviousLabelsCovered) {
  TestRend *view = Painted(kStock);
  const RECT area = view->chartArea;
  const RECT plot = view->trend.GetPlotRect();
  const int row = plot.bottom, right = area.right;
  const int margin = view->trend.marginRight;
  const int x1 = plot.left + 100, y1 = plot.top + 60;
  view->MoveCrossHair(x1, y1, "10.25", "10:45", right, row);
  // Test font: "10.25" is 30 by 12 pixels, the box 34 by 16, framed in
  // white on the blue of a dark background, the text white.
  const int left = right - margin;
  EXPECT_EQ(WindowPixel(view, left, y1 - 1), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixel(view, left + 1, y1 - 15), RGB(0, 97, 255));
  EXPECT_EQ(WindowPixel(view, left + 33, y1 - 2), RGB(255, 255, 255));
  EXPECT_NE(WindowPixel(view, left + 34, y1 - 2), RGB(0, 97, 255));
  // The time label: 30 + 4 by 12 + 3 at x under the row.
  EXPECT_EQ(WindowPixel(view, x1 + 1, row + 2), RGB(0, 97, 255));
  EXPECT_EQ(WindowPixel(view, x1, row + 15), RGB(255, 255, 255));

  const int x2 = plot.left + 300, y2 = plot.top + 150;
  view->MoveCrossHair(x2, y2, "10.05", "11:20", right, row);
  const RECT oldValue{left, y1 - 16, left + 34, y1};
  const RECT oldTime{x1, row + 1, x1 + 34, row + 16};
  EXPECT_EQ(Pixels(view, oldValue, true), Pixels(view, oldValue, false));
  EXPECT_EQ(Pixels(view, oldTime, true), Pixels(view, oldTime, false));
  EXPECT_EQ(WindowPixel(view, left + 1, y2 - 15), RGB(0, 97, 255));
  // A time label near the right edge ends four pixels before it.
  view->DrawCursorLabels(right - 10, y2, "10.05", "11:20", right, row);
  EXPECT_EQ(WindowPixel(view, right - 5, row + 2), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixel(view, right - 38, row + 2), RGB(255, 255, 255));
}

TEST_F(RendCursorTest, WithTheCrossHairAMouseMoveShowsTheValueAndTheTimeLabels) {
  TestRend *view = Painted(kStock);
  const RECT plot = view->trend.GetPlotRect();
  const int right = view->chartArea.right, row = view->chartArea.bottom - view->trend.marginBottom;
  const int valueLeft = right - view->trend.marginRight;
  view->FormDblClick(view);
  ASSERT_TRUE(view->crossHairOn);
  // Over a minute of the price pane: the cross, its price label at the
  // right axis and its time label under the time axis (blue boxes).
  const int x = plot.left + 50, y = plot.top + 40;
  view->FormMouseMove(view, TShiftState(), x, y);
  EXPECT_EQ(view->crossHairX, x);
  EXPECT_EQ(WindowPixel(view, valueLeft + 1, y - 3), RGB(0, 97, 255));
  EXPECT_EQ(WindowPixel(view, x + 1, row + 3), RGB(0, 97, 255));
  // Past the day's last minute there is no time: no time box, the old one
  // restored from the picture.
  const int later = plot.right - 20;
  view->FormMouseMove(view, TShiftState(), later, y);
  EXPECT_EQ(view->crossHairX, later);
  EXPECT_EQ(WindowPixel(view, valueLeft + 1, y - 3), RGB(0, 97, 255));
  for (int px : {x + 1, std::min(later, right - 40) + 1})
    EXPECT_EQ(WindowPixel(view, px, row + 3), Pixel(view, px, row + 3)) << px;
}

TEST_F(RendCursorTest, TheVolumeUnderTheCursorIsInLotsWithTheCrossHairOrWithout) {
  TestRend *view = Painted(kStock);
  RECT volume{};
  view->trend.Days().front()->GetVolumeRect(volume);
  const int x = view->trend.GetPlotRect().left + 30, y = (volume.top + volume.bottom) / 2;
  const unsigned lots = static_cast<unsigned>(view->trend.YToVolume(y));
  ASSERT_GT(lots, 0u);  // not a hundredth of it
  for (bool cross : {false, true}) {
    view->crossHairOn = cross;
    platform::gdi::DrawRecorder recorder;
    {
      platform::gdi::ScopedDrawRecording on(recorder);
      view->FormMouseMove(view, TShiftState(), x, y);
    }
    EXPECT_NE(recorder.FindText(std::to_string(lots)), nullptr) << cross << "\n" << recorder.Dump();
  }
}

TEST_F(RendCursorTest, TheDataWindowNamesTheAmountWhereItShowsOne) {
  struct Case {
    STKPTR key;
    int kind;
    const char *caption;
  } cases[] = {{kStock, 0, "金额"}, {Key(4, 0), 2, "金额"}, {Key(4, 0), 3, "金额"}, {kFuture, 1, "持仓"}};
  for (const Case &c : cases) {
    TestRend *view = Open(c.key);
    TMarketData *market = GetMarketData(c.key.market);
    const uint8_t saved = market->info.kind;
    market->info.kind = static_cast<uint8_t>(c.kind);
    view->UpdateDataWindow(10, static_cast<const MinutePoint *>(nullptr), false);
    EXPECT_EQ(view->Label11->Caption(), c.caption) << c.kind;
    market->info.kind = saved;
  }
}

TEST_F(RendCursorTest, LinksStandByThePanelAndTheOptions) {
  struct Case {
    bool panel;
    uint32_t flags;
    bool options;
    int overlayOffset, optionOffset;  // from the area's right; 0: no link
  } cases[] = {
      {false, 0, true, 200, 140},
      {true, 0, true, 180, 120},
      {true, kFlagInfoLeft, true, 200, 140},
      {false, 0, false, 140, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.panel) + " " + std::to_string(c.flags) + " " + std::to_string(c.options));
    DataCenter::ReleaseAll();
    if (c.options) OptionsDataCenter::Get()->SetUnderlying(Key(5, 1), kStock);
    TestRend *view = Open(kStock, 0, 2, 800, 400, c.panel);
    view->Attr.uiFlags = c.flags;
    DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
    const int right = view->chartArea.right;
    EXPECT_EQ(view->overlayLinkRect.left, right - c.overlayOffset);
    EXPECT_EQ(view->overlayLinkRect.top, 3);
    EXPECT_EQ(view->overlayLinkRect.right - view->overlayLinkRect.left, 48);
    EXPECT_EQ(view->overlayLinkRect.bottom, 15);
    EXPECT_EQ(view->optionLinkRect.left, c.optionOffset ? right - c.optionOffset : 0);
    const DrawRecord *link = r.FindText("商品叠加");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->underline);
    EXPECT_EQ(link->textColor, RGB(127, 191, 255));
    EXPECT_EQ(r.FindText("查看期权") != nullptr, c.options);

    // Left of where the title strip's text may end, a link is hidden.
    view->titleSpace = view->overlayLinkRect.left - view->chartArea.left - 143 + 1;
    view->DrawOverlayLink(nullptr);
    EXPECT_EQ(view->overlayLinkRect.left, 0);
    EXPECT_EQ(view->overlayLinkRect.right, 0);
    Close(view);
  }
  // A light background takes the dark link colour.
  ThemeColors[0] = RGB(250, 250, 250);
  TestRend *view = Open(kStock, 0, 2, 800, 400);
  DrawRecorder r = Record([&] { ASSERT_TRUE(view->Redraw(true)); });
  ASSERT_NE(r.FindText("商品叠加"), nullptr);
  EXPECT_EQ(r.FindText("商品叠加")->textColor, RGB(11, 95, 135));
}

TEST_F(RendCursorTest, TheLegendStopsAtTheFirstEntryThatDoesNotFit) {
  TestRend *view = Painted(kStock, 2, 800);
  ASSERT_TRUE(view->AddOverlay(kOverlay, true));
  ASSERT_TRUE(view->AddOverlay(kFuture, true));
  ASSERT_TRUE(view->HasOverlays());
  // Test font: "叠加" ends at 224; "[other 价差:------]" needs 114 from
  // 230; the second entry, "[if 价差:------]" of 96, would start at 339.
  struct Case {
    bool absolute;
    std::vector<std::string> texts;
  } cases[] = {{false, {"叠加", "[other 价格:", "5.12", "]"}}, {true, {"叠加", "[other 价差:", "4.98", "]"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.absolute);
    OverlayAxisAbsolute = c.absolute;
    view->overlayLinkRect = {400, 3, 448, 15};
    DrawRecorder r = Record([&] { view->DrawOverlayLegend(nullptr, 200, 3); });
    std::vector<std::string> texts;
    for (const DrawRecord *d : r.Texts()) texts.push_back(d->text);
    EXPECT_EQ(texts, c.texts);
    const DrawRecord *value = r.FindText(c.texts[2]);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->points[0].x, 303);
    EXPECT_EQ(value->textColor, Colour(21));  // the main instrument is above
    EXPECT_EQ(r.FindText(c.texts[1])->textColor, Colour(6));
    // Room for both: the second entry follows in its own colour.
    view->overlayLinkRect = {600, 3, 648, 15};
    r = Record([&] { view->DrawOverlayLegend(nullptr, 200, 3); });
    const DrawRecord *second = r.FindText(c.absolute ? "[if 价差:" : "[if 价格:");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->points[0].x, 339);
    EXPECT_EQ(second->textColor, Colour(7));
  }
}

TEST_F(RendCursorTest, PicturesOfBothChartsForAPerson) {
  // The true fonts and a dark theme, as a person sees the charts.
  platform::gdi::SetTestFontDefault(false);
  ThemeColors[0] = RGB(0, 0, 0);
  ThemeColors[11] = RGB(90, 0, 0);
  ThemeColors[13] = RGB(200, 0, 0);
  ThemeColors[15] = RGB(200, 200, 200);
  ThemeColors[43] = RGB(255, 255, 255);
  ThemeColors[44] = RGB(255, 255, 0);
  ThemeColors[50] = RGB(255, 0, 255);
  ThemeColors[5] = RGB(0, 255, 255);
  ThemeColors[6] = RGB(255, 128, 0);
  main_->SetBounds(0, 0, 900, 500);
  page_->SetBounds(0, 0, 900, 500);
  TestRend *view = Open(kStock, 0, 2, 900, 500);
  ASSERT_TRUE(view->AddOverlay(kOverlay, true));
  ASSERT_TRUE(view->Redraw(true));
  const RECT plot = view->trend.GetPlotRect();
  const int x = plot.left + 250, y = plot.top + 120;
  view->MoveCrossHair(x, y, "10.12", "11:40", view->chartArea.right, plot.bottom);
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(main_->Handle(), (kBuildFolder / "intraday_trend.png").string()));

  std::vector<TICKREC> ticks;
  for (int i = 0; i < 150; ++i)
    ticks.push_back(TICKREC{MakePackedTickTime(3, 10, 10, static_cast<uint32_t>(i / 6), static_cast<uint32_t>(i % 6 * 10)),
                            static_cast<uint8_t>(1 + i % 2), 10000 + (i % 30) * 7 - i, 5.0 + i % 7, 0});
  view->N15Click(nullptr);
  view->Attr.flags = ModeTickChart;
  ASSERT_TRUE(view->tick.SetTicks(ticks.data(), static_cast<int>(ticks.size()), view->Attr));
  ASSERT_TRUE(view->Redraw(false));
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(main_->Handle(), (kBuildFolder / "intraday_tick.png").string()));
}

}  // namespace
