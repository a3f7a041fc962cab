// The K-line chart's bar data grid, its context menu's preparation and its
// small menu commands.
#include <gtest/gtest.h>

#include <string>

#include "charts/TTechForm.h"
#include "charts/tests/TTechFormFixture.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/StockLookup.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/Grids.h"
#include "charts/OverlappedStock.h"

namespace techfix {
namespace {

using klinefixtures::Day;

// The tests check what the bar grid shows, how it is painted, and how the context menu follows the
// chart's state. ChartOver loads a chart over given bars and Cell asks it for one cell's text and
// colour. Grid row 0 is the header and row n shows bar n - 1. Menu tests call the popup handler
// again after each change, since it sets the items from the state it finds at that moment.
class TechFormGridTest : public TechFormTest {
 protected:
  // A chart of `shown` in period `period` over the given bars.
  TestTechForm *ChartOver(STKPTR shown, int period, const std::vector<KLINEDATA> &bars) {
    // The chart is opened unloaded so that instrument, period and bars are all in place when
    // Reload uses them. Slot 12 is where the chart's bar subscription lands.
    TestTechForm *chart = OpenChart(PaneData({"K"}), false);
    chart->Attr.stock = drawfix::Bytes(shown);
    chart->Attr.period = static_cast<uint8_t>(period);
    series_.Of(12) = bars;
    series_.Shifted(12);
    chart->Reload();
    // An ASSERT would not compile here, as it returns without a value; a wrong count is reported
    // and the test goes on.
    EXPECT_EQ(chart->barCache.barCount(), bars.size());
    return chart;
  }
  static std::string Cell(const TTechForm &chart, int column, int row, int *colour = nullptr) {
    char text[64];
    int c = -1;
    if (!chart.FormatGridCell(column, row, text, sizeof text, c)) return "<none>";
    if (colour) *colour = c;
    return text;
  }
  // High and low are taken from open and close, so the bar is always consistent; the volume is
  // fixed at 1500.
  static KLINEDATA Bar(PackedDateTime time, int32_t open, int32_t close, float amount, int32_t openInterest) {
    KLINEDATA b = klinefixtures::Bar(time, close, 1500);
    b.open = open;
    b.high = std::max(open, close);
    b.low = std::min(open, close);
    b.amount = amount;
    b.openInterest = openInterest;
    return b;
  }
};

TEST_F(TechFormGridTest, CellsByColumnMarketKindAndPeriod) {
  // A scale of 100 makes a stored 1000 read 10.00. It is set on the instrument's record before any
  // chart is opened over it.
  GetStockInfo(Key(kFut, 0))->priceScale = 100;
  GetStockInfo(Key(drawfix::kOpt, 0))->priceScale = 100;
  const std::vector<KLINEDATA> bars = {Bar(Day(2008, 5, 12, 14, 35), 1000, 1010, 1234567.0f, 4321),
                                       Bar(Day(2008, 5, 13, 9, 5), 1020, 1005, 0.0f, 4400)};
  // Column 6 depends on the market kind: open interest for kinds 1 and 4, the amount for kind 0.
  // An amount of 1234567 is shown as 123.46, right-aligned in eight characters. Day and week rows
  // show the date alone, minute rows the month, day and time.
  struct Case {
    STKPTR shown;
    int period;
    int column, row;
    std::string text;
  } cases[] = {
      {Key(kFut, 0), kPeriodDay, 6, 0, "持仓量"},           // futures (kind 1)
      {Key(drawfix::kFf, 0), kPeriodDay, 6, 0, "持仓量"},   // kind 4
      {Key(drawfix::kOpt, 0), kPeriodDay, 6, 0, "成交额(万)"},  // kind 0
      {Key(kFut, 0), kPeriodDay, 0, 0, "时间"},
      {Key(kFut, 0), kPeriodDay, 6, 1, "4321"},
      {Key(drawfix::kOpt, 0), kPeriodDay, 6, 1, "  123.46"},  // the amount in 10,000s
      {Key(kFut, 0), kPeriodDay, 0, 1, "2008-05-12"},
      {Key(kFut, 0), kPeriodWeek, 0, 2, "2008-05-13"},
      {Key(kFut, 0), 4, 0, 1, "05-12 14:35"},  // 5 minutes
      {Key(kFut, 0), kPeriodDay, 1, 1, "10.00   "},
      {Key(kFut, 0), kPeriodDay, 4, 2, "10.05   "},
      {Key(kFut, 0), kPeriodDay, 5, 1, "    1500"},
      {Key(kFut, 0), kPeriodDay, 1, 3, "<none>"},  // past the last bar
  };
  // Each case opens another chart with its own recorder, so its bars are again in slot 12 and take
  // the place of the previous case's.
  for (const Case &c : cases) {
    TestTechForm *chart = ChartOver(c.shown, c.period, bars);
    EXPECT_EQ(Cell(*chart, c.column, c.row), c.text) << c.column << "," << c.row << " period " << c.period;
  }
}

TEST_F(TechFormGridTest, PricesColouredAgainstThePreviousClose) {
  TestTechForm *chart = ChartOver(Key(kFut, 0), kPeriodDay,
                                  {Bar(Day(2008, 5, 12), 1000, 1010, 0, 1), Bar(Day(2008, 5, 13), 1020, 1005, 0, 1),
                                   Bar(Day(2008, 5, 14), 1000, 1005, 0, 1)});
  struct Case {
    int column, row, colour;
  } cases[] = {
      {1, 1, kColorUnchanged},  // the first row has no previous close
      {3, 1, kColorUnchanged},
      {1, 2, kColorRising},     // 1020 over 1010
      {4, 2, kColorFalling},    // 1005 under 1010
      {4, 3, kColorUnchanged},  // 1005 again
      {5, 2, 30},               // volume and the rest in COLOR31
      {0, 0, 21},               // the header in COLOR22
  };
  for (const Case &c : cases) {
    // Reset for each case, so a refused cell cannot pass with the colour of the one before.
    int colour = -1;
    Cell(*chart, c.column, c.row, &colour);
    EXPECT_EQ(colour, c.colour) << c.column << "," << c.row;
  }
}

TEST_F(TechFormGridTest, TheDataPageShowsEveryBarAndHidesTheAnalysisMenus) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}), false);
  FillBars(12, 40);
  chart->Reload();
  chart->Attr.period = kPeriodWeek;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_TRUE(chart->Nanaly->Visible);
  EXPECT_TRUE(chart->N6->Visible);
  EXPECT_TRUE(chart->N13->Checked);
  EXPECT_FALSE(chart->D1->Visible);  // no overlays
  EXPECT_TRUE(chart->P1->Visible);

  chart->ShowDataPage(28);
  EXPECT_TRUE(chart->DrawGrid1->Visible());
  // Forty bars and the header row.
  EXPECT_EQ(chart->DrawGrid1->RowCount(), 41);
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->Nanaly->Visible);
  EXPECT_FALSE(chart->N6->Visible);
}

TEST_F(TechFormGridTest, OverlayAxisAndPercentAxisFollowTheOverlays) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), true, true));
  // Written straight into the overlay, without the R2 command, to show that the checks come from
  // its mode and not from the last item clicked.
  chart->overlays->mode = 0;  // absolute
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_TRUE(chart->D1->Visible);
  EXPECT_FALSE(chart->R1->Checked);
  EXPECT_TRUE(chart->R2->Checked);
  EXPECT_TRUE(chart->P1->Visible);

  chart->StartArbitrage(Key(kFut, 1), 3, 1, true);
  ASSERT_TRUE(chart->InArbitrage());
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->P1->Visible);
  // The leg is kept in the overlay list as well, yet D1, shown for an ordinary overlay, is hidden
  // during arbitrage.
  EXPECT_FALSE(chart->D1->Visible);
}

TEST_F(TechFormGridTest, AxisModeItemsByTag) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  // V1 is clicked last, when the checks after L1 have just shown it unchecked, so its click is a
  // real change of mode.
  for (TMenuItem *item : {chart->P1, chart->L1, chart->V1}) {
    const int paints = chart->paints;
    item->Click();
    EXPECT_TRUE(item->Checked) << item->Name;
    for (TMenuItem *other : {chart->V1, chart->P1, chart->L1})
      if (other != item) {
        EXPECT_FALSE(other->Checked) << other->Name;
      }
    EXPECT_EQ(chart->paints, paints + 1);
  }
}

TEST_F(TechFormGridTest, CellsPaintedOnTheGridsOwnBackground) {
  TestTechForm *chart = ChartOver(Key(kFut, 0), kPeriodDay,
                                  {Bar(Day(2008, 5, 12), 1000, 1010, 0, 1), Bar(Day(2008, 5, 13), 1020, 1005, 0, 1),
                                   Bar(Day(2008, 5, 14), 1000, 1005, 0, 1)});
  // The red part is the entry's index, so a pixel tells which theme colour filled it: 33 is the
  // header, 63 the current row, 62 an even row and 16 an odd one.
  for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(i, 1, 2);
  chart->ShowDataPage(28);
  chart->DrawGrid1->SetRow(1);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  platform::gdi::DrawRecorder recorder;
  ASSERT_TRUE(platform::gdi::AttachRecorder(dc, &recorder));
  // The draw handler paints on the grid's own canvas, so that is pointed at the memory DC to
  // capture its output.
  chart->DrawGrid1->Canvas()->SetHandle(dc);
  struct Case {
    int row, column;
    COLORREF fill;
    bool rightAligned;
  } cases[] = {{0, 0, RGB(33, 1, 2), false},  // header
               {1, 1, RGB(63, 1, 2), true},   // the current row
               {2, 1, RGB(62, 1, 2), true},   // even
               {3, 0, RGB(16, 1, 2), false}};
  for (const Case &c : cases) {
    // Without this the texts of earlier cells would add up and the count of one would fail.
    recorder.Clear();
    chart->DrawGrid1DrawCell(chart->DrawGrid1, c.column, c.row, RECT{0, 0, 120, 30}, 0);
    // A RECT's right edge is exclusive, so the cell ends at pixel 119 and pixel 120 is the extra
    // one; 121 must stay unfilled.
    EXPECT_EQ(GetPixel(dc, 120, 15), c.fill) << c.row;  // one pixel wider than the cell
    EXPECT_NE(GetPixel(dc, 121, 15), c.fill) << c.row;
    const auto texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 1u) << recorder.Dump();
    if (c.rightAligned) {
      // Right-aligned text stops 3 pixels short of the cell's edge at 120.
      EXPECT_EQ(texts[0]->textBox.right, 117) << recorder.Dump();
    } else {
      // Other cells are centred: the middle of 0 to 120 is 60, with one pixel allowed for
      // rounding.
      EXPECT_NEAR((texts[0]->textBox.left + texts[0]->textBox.right) / 2, 60, 1) << recorder.Dump();
    }
  }
  // The canvas lets go of the DC before it is deleted, as the grid outlives this test body. The
  // old bitmap goes back in first too, since GDI does not delete one still selected into a DC.
  chart->DrawGrid1->Canvas()->SetHandle(nullptr);
  platform::gdi::AttachRecorder(dc, nullptr);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
}  // namespace techfix
