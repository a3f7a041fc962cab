// The views reach the order panel of the main window built as the program's
// start builds it, logged in to trading through the built plug-in: a quote
// row's click, a K-line chart's instrument change and a double click on an
// ask of its quote box; and the chart draws the position a fill opened, with
// its line and label, from the records of the installed marks source.
#include <cstring>
#include <string>
#include <vector>

#include "charts/QuoteBox.h"
#include "charts/TTechForm.h"
#include "foundation/FencedHeap.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UtilData.h"
#include "indicators/VxIndexEngine.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/IndicatorLibraryLink.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneDefaults.h"
#include "mainwindow/tests/Screenshots.h"
#include "mainwindow/tests/TraxilTradeFixture.h"
#include "indicators/VxIndex.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/display/Display.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/Grids.h"
#include "tools/mdserver/DataDesk.h"
#include "views/ViewAttr.h"

using namespace traxiltest;

namespace {

class TraxilViews : public TraxilTrade {
 public:
  void SetUp() override {
    TraxilTrade::SetUp();
    InstallIndicatorLibrary();  // as the program's start does, before WinMain
    // The record cap of the settings, which the start reads (an earlier test
    // of this program may have left another).
    LoadMaxDataRecords();
  }
  void TearDown() override {
    // Closed as the pane closes a view (its series given back), then freed.
    for (TTechForm *chart : charts_) {
      TCloseAction action = caHide;
      if (chart->OnClose) chart->OnClose(chart, action);
      delete chart;
    }
    charts_.clear();
    GrapPriceMode = 0;
    TraxilTrade::TearDown();
    SetIndexEngine(nullptr);
    SetIndicatorFlagsLookup(nullptr);
    IsMainChartIndicator = nullptr;
    SetIndicatorMenuSource(nullptr);
    SetQuoteOptionHost({});
  }
  // The futures market's two instruments: cu0000 trades as cu2409, cu0001
  // as al2409.
  static STKPTR Key(int i) { return STKPTR(&MarketDataList[GetMarketIndex(7000)]->stockInfo[i]); }
  static bool Same(const STKPTR &a, const STKPTR &b) { return static_cast<uint32_t>(a) == static_cast<uint32_t>(b); }
  // A day K-line chart of the instrument, shown, loaded, made the active
  // pane (as its page marks it) and clicked.
  TTechForm *Chart(const STKPTR &key, bool quoteBox) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.stock = KeyBytes{key.market, key.cls, key.index};
    attr.period = kPeriodDay;
    auto *data = new MVCDATA_16;
    data->chartPanes = 1;
    data->infoPanel = quoteBox ? 1 : 0;
    std::strcpy(data->paneIndicators[0], "K");
    auto *chart = new TTechForm(nullptr, &attr, data, nullptr, nullptr);
    charts_.push_back(chart);
    chart->SetBounds(0, 0, 800, 500);
    chart->Show();
    chart->Reload();
    chart->Active = true;
    chart->Activate();
    return chart;
  }
  std::vector<TTechForm *> charts_;
};

TEST_F(TraxilViews, AQuoteRowAChartAndItsQuoteBoxHandTheirInstrumentToTheOrderPanel) {
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(ContractCount, 2);
  TradingPanel &panel = *frame->Trading;
  ASSERT_EQ(panel.OrderEntryMode(), 0);
  ASSERT_EQ(GetQuoteBoxHost(), frame->OrdersFromViews.get());

  // A row of the quote row, through its own click handler.
  BLOCK *block = AllocBlock();
  std::strcpy(block->name, "行排");
  for (int i = 0; i < 2; ++i) {
    block->members[i] = BLKSTKPTR{};
    block->members[i].market = Key(i).market;
    block->members[i].cls = Key(i).cls;
    block->members[i].index = static_cast<int16_t>(i);
  }
  block->memberCount = 2;
  frame->QuoteRowBlock = block;
  frame->QuoteRowBlockId = block->id;
  frame->QuoteRowColumns = 1;
  frame->QuoteRowRows = 2;
  frame->DrawGrid1->SetColCount(1);
  frame->DrawGrid1->SetRowCount(2);
  frame->DrawGrid1->SetCol(0);
  frame->DrawGrid1->SetRow(1);
  frame->DrawGrid1Click(frame->DrawGrid1);
  EXPECT_TRUE(Same(panel.OrderContract, Key(1)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "al2409");

  // The chart loaded on cu0000, then switched to cu0001 and back.
  TTechForm *chart = Chart(Key(0), true);
  EXPECT_TRUE(Same(panel.OrderContract, Key(0)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "cu2409");
  chart->Notify(1, Key(1), 0, 0);
  EXPECT_TRUE(Same(panel.OrderContract, Key(1)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "al2409");

  // A double click on the first ask of the quote box: the instrument and
  // that price.
  STKREAL &real = *GetStockRealData(Key(1));
  real.last = 1900000;
  for (int i = 0; i < 5; ++i) {
    real.ask[i] = PRICEVOLUME{1901000 + 500 * i, static_cast<uint32_t>(3 + i)};
    real.bid[i] = PRICEVOLUME{1899500 - 500 * i, static_cast<uint32_t>(4 + i)};
  }
  chart->Notify(1, Key(0), 0, 0);
  chart->Notify(1, Key(1), 0, 0);
  chart->PaintQuoteBox();
  const RECT ask = chart->hotRects[4];
  ASSERT_LT(ask.left, ask.right) << "the first ask's cell";
  POINT at{(ask.left + ask.right) / 2, (ask.top + ask.bottom) / 2};
  ClientToScreen(chart->Panel1->Handle(), &at);
  SetCursorPos(at.x, at.y);
  panel.XPEdit1002->SetText("");
  GrapPriceMode = 0;
  chart->MsgPage->OnDblClick(chart->MsgPage);
  EXPECT_TRUE(Same(panel.OrderContract, Key(1)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "al2409");
  const int decimals = GetStockInfo(Key(1))->decimals;
  char price[300];
  std::snprintf(price, sizeof price, "%.*f", decimals, 19010.0);
  EXPECT_EQ(panel.XPEdit1002->Text(), price);
  ClearBlockTables(true);
}

// The pixels of a colour on a row of the chart's main pane.
int RowPixels(TTechForm &chart, int y, COLORREF colour) {
  const RECT &pane = chart.paneRect[0];
  int n = 0;
  for (int x = pane.left; x < pane.right; ++x) n += chart.offscreen.GetPixel(x, y) == colour;
  return n;
}

TEST_F(TraxilViews, TheChartDrawsThePositionAFillOpenedFromTheInstalledSource) {
  // Thirty day bars of cu0000 about 70000.
  mdserver::DataDesk desk;
  std::vector<mdserver::DeskBar> bars;
  for (uint32_t i = 0; i < 30; ++i) {
    const int32_t close = 6990000 + static_cast<int32_t>(i % 5) * 5000;
    bars.push_back({2024u << 20 | 5u << 16 | (1 + i) << 11, close, 100, close - 2000, close + 4000, close - 4000});
  }
  desk.SetBars(7000, "cu0000", bars);
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  mdserver::ScopedDataAnswerer answering(server_, [&desk](const mdserver::Frame &f) { return desk.Answer(f); });
  ASSERT_EQ(PositionVolume("cu2409", '2'), 0);

  // A theme of distinct colours on a black ground, the positions' line
  // orange.
  COLORREF saved[kThemeColorCount];
  std::memcpy(saved, ThemeColors, sizeof saved);
  for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(40 + 3 * i, 220 - 3 * i, 60 + 2 * i);
  ThemeColors[0] = RGB(0, 0, 0);
  ThemeColors[44] = RGB(255, 150, 0);
  struct Restore {
    COLORREF *saved;
    ~Restore() { std::memcpy(ThemeColors, saved, sizeof(COLORREF) * kThemeColorCount); }
  } restore{saved};

  TTechForm *chart = Chart(Key(0), false);
  ASSERT_TRUE(PumpUntil([&] { return chart->barCache.barCount() >= 30; }, 5000));
  PumpUntil([] { return false; }, 300);
  chart->PaintChart();
  const COLORREF line = ThemeColors[44], background = ThemeColors[0];
  ASSERT_NE(line, background) << "the line's colour must show on the chart";
  const RECT pane = chart->paneRect[0];
  ASSERT_GT(pane.bottom - pane.top, 100);
  ASSERT_GT(pane.right - pane.left, 300);
  // Without the position: no row of the pane is in the line's colour, and
  // the pane is painted (its background and the candles).
  std::vector<int> before;
  int painted = 0;
  for (int y = pane.top; y < pane.bottom; ++y) {
    before.push_back(RowPixels(*chart, y, line));
    for (int x = pane.left; x < pane.right; x += 7) painted += chart->offscreen.GetPixel(x, y) != background;
  }
  EXPECT_GT(painted, 500) << "the candles are drawn";
  EXPECT_EQ(chart->positionMarks[0].code[0], 0);

  // A buy of 2 fills at once: the position of cu2409 at 70010.
  events.clear();
  ASSERT_FALSE(Order("cu2409", 70010, 2, '0', '0').empty());
  ASSERT_TRUE(PumpUntil([] { return PositionVolume("cu2409", '2') == 2; }, 5000));

  // The same chart loaded again takes the records of the installed source.
  chart->Reload();
  ASSERT_TRUE(PumpUntil([&] { return chart->barCache.barCount() >= 30; }, 5000));
  PumpUntil([] { return false; }, 300);
  EXPECT_STREQ(chart->positionMarks[0].code, "cu2409");
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    chart->PaintChart();
  }
  const int width = pane.right - pane.left;
  int lineRows = 0, firstRow = -1;
  for (int y = pane.top; y < pane.bottom; ++y) {
    const int now = RowPixels(*chart, y, line);
    if (now < width / 2) continue;
    ++lineRows;
    if (firstRow < 0) firstRow = y;
    EXPECT_LT(before[static_cast<size_t>(y - pane.top)], width / 10) << "row " << y << " before the fill";
  }
  EXPECT_GE(lineRows, 2) << "the position's line, two pixels thick";
  EXPECT_LE(lineRows, 4);
  const platform::gdi::DrawRecord *label = nullptr;
  for (const platform::gdi::DrawRecord *r : recorder.Texts())
    if (r->text.find("买2手") != std::string::npos) label = r;
  ASSERT_NE(label, nullptr) << recorder.Dump().substr(0, 3000);
  EXPECT_EQ(label->text.rfind("70010", 0), 0u) << label->text;
  EXPECT_EQ(label->textColor, line);
  EXPECT_NEAR(label->points[0].y, firstRow, 20) << "beside its line";
  platform::display::SaveWindowScreenshot(chart->Handle(), BesideTheProgram("chart-position.png").string());
}

}  // namespace
