// The quote box's tests: the chart fixture's markets and three more (an
// index-futures market "ZJS" of id 2300, a spot market of class 204, a
// stock market of id 1000 with a bond class), distinct theme colours, the
// test font, and a recording stand-in for the order panel.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "charts/QuoteBox.h"
#include "charts/tests/DrawViewFixture.h"
#include "foundation/UtilData.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"

namespace quotebox {

using drawfix::Key;
using drawfix::TestChart;
// The order must match the MakeMarket list in SetUp. Tests use these values in Key() and as
// indexes into MarketDataList, so a market added in only one of the two places shifts every later
// one.
enum : uint8_t { kFut = drawfix::kFut, kOpt, kIdx, kFf, kZjs, kSpot, kSse };

// Googletest builds a new fixture for each test, so the counts start at zero. Within a test they
// accumulate until the test clears them.
struct OrderPanelStandIn : QuoteBoxHost {
  struct Pick {
    STKPTR key;
    double price;
  };
  void SetOrderFromChartPrice(const STKPTR &instrument, double price) override { picks.push_back({instrument, price}); }
  void SubmitOrderFromChart() override { ++submits; }
  void HideToolTip() override { ++tipHides; }
  std::vector<Pick> picks;
  int submits = 0, tipHides = 0;
};

// Colour codes as the box draws them: ThemeColors[code].
constexpr COLORREF kDownColour = RGB(0, 160, 0), kFlatColour = RGB(90, 90, 90), kUpColour = RGB(220, 0, 0),
                   kNeutralColour = RGB(200, 200, 0), kLabelColour = RGB(0, 0, 200), kHeadColour = RGB(10, 20, 30),
                   kUnitRowColour = RGB(40, 40, 40);
// COLOR33 is both the neutral figures' colour and the hover underline's.
constexpr COLORREF kHoverColour = kNeutralColour;

class QuoteBoxTest : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{900, 1130}, {1330, 1500}};
    STKINFO contract = MakeStock(0, "0401A", "股指");
    // One decimal makes a raw 123400 read "1234.0", which the settlement test tells apart from the
    // two-decimal "1234.56".
    contract.decimals = 1;
    fixtures::WriteNameTable("ZJS", {contract});
    fixtures::WriteNameTable("spot", {MakeStock(0, "T204", "现货")});
    fixtures::WriteNameTable("sse", {MakeStock(0, "600000", "浦发"), MakeStock(1, "010107", "国债")});
    fixtures::LoadMarkets({MakeMarket(2200, 1, "fut", 8, 10, 900, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(1100, 0, "opt", 8, 10, 900, 1500, {ClassSpec{110, "O", day}}),
                           MakeMarket(7000, 0, "idx", 8, 10, 900, 1500, {ClassSpec{10, "I", day}}),
                           MakeMarket(8000, 4, "ff", 8, 10, 900, 1500, {ClassSpec{130, "A", day}}),
                           MakeMarket(2300, 1, "ZJS", 8, 10, 900, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(9000, 5, "spot", 8, 10, 900, 1500, {ClassSpec{204, "S", day}}),
                           MakeMarket(1000, 0, "sse", 8, 10, 930, 1500,
                                      {ClassSpec{1, "A", day}, ClassSpec{202, "B", day}})});
    // A wrong count would leave the enum pointing at other markets, so this is fatal and the test
    // body does not run.
    ASSERT_EQ(MarketCount, 7);
    // No two of these colours are equal, so comparing ThemeColors[code] with a constant shows
    // which code was chosen.
    ThemeColors[13] = RGB(128, 128, 128);
    ThemeColors[18] = kDownColour;
    ThemeColors[19] = kFlatColour;
    ThemeColors[20] = kUpColour;
    ThemeColors[23] = kHeadColour;
    ThemeColors[30] = kLabelColour;
    ThemeColors[32] = kNeutralColour;
    ThemeColors[63] = kUnitRowColour;
    // The title table is global and settings can overwrite it, so its bytes are kept for TearDown.
    std::memcpy(savedTitles_, QuoteTitleTable, sizeof savedTitles_);
    SetQuoteBoxHost(&panel_);
    GrapPriceMode = 0;
    QuoteHover = QuoteHoverLine{};
  }
  void TearDown() override {
    // The host is a member of this fixture, so the global pointer must be dropped before the
    // fixture is destroyed.
    SetQuoteBoxHost(nullptr);
    GrapPriceMode = 0;
    QuoteHover = QuoteHoverLine{};
    std::memcpy(QuoteTitleTable, savedTitles_, sizeof savedTitles_);
    // A test may have installed a scripted yield function, which would otherwise carry over into
    // later tests.
    if (BondsCalculator *calc = BondsCalculator::Get()) calc->SetYieldPricing(nullptr);
    DrawViewTest::TearDown();
  }

  // An empty list keeps the items the chart opened with.
  TestChart *OpenBox(STKPTR key, std::vector<uint8_t> items = {}, int16_t kind = kViewKLine) {
    TestChart *chart = Open(key, kind, true, 500);
    if (!items.empty()) SetItems(chart, items);
    return chart;
  }
  // List codes are one above the index Item() takes: code 3 shows the change, which is Item index
  // 2. Codes beyond the array's size are dropped.
  static void SetItems(TestChart *chart, const std::vector<uint8_t> &items) {
    std::memset(chart->Attr.infoItems, 0, sizeof chart->Attr.infoItems);
    for (size_t i = 0; i < items.size() && i < sizeof chart->Attr.infoItems; ++i)
      chart->Attr.infoItems[i] = static_cast<char>(items[i]);
  }
  // A five-level book around 100.00: asks 100.10 .. 100.50, bids 99.90 .. 99.50.
  static void FiveLevels(STKREAL &r, int levels = 5) {
    // Raw prices are in hundredths: at i = 4 the ask is 10050 (100.50) with volume 15, the bid
    // 9950 with volume 25. Levels past the count keep their old contents.
    for (int i = 0; i < levels; ++i) {
      r.ask[i] = PRICEVOLUME{10010 + 10 * i, static_cast<uint32_t>(11 + i)};
      r.bid[i] = PRICEVOLUME{9990 - 10 * i, static_cast<uint32_t>(21 + i)};
    }
  }
  // The two references differ on purpose of the checks: a future's change is 100.00 - 99.50 =
  // 0.50, a stock's 100.00 - 99.00 = 1.00. The settlement price and the book are left untouched.
  static void Quote(STKREAL &r) {
    r.preClose = 9900;
    r.preSettle = 9950;
    r.open = 9960;
    r.high = 10100;
    r.low = 9800;
    r.last = 10000;
    r.limitUp = 10900;
    r.limitDown = 8900;
    r.volume = 1234;
    r.openInterest = 5678;
    r.amount = 123456789.0;
    r.lastVolume = 7;
  }
  // Paints the box and gives the calls it made.
  static platform::gdi::DrawRecorder Paint(TestChart *chart) {
    // The recorder is declared before the scope that feeds it, so it outlives the recording. Tests
    // reading hotRects or quoteBoxHeight paint first.
    platform::gdi::DrawRecorder recorder;
    platform::gdi::ScopedDrawRecording on(recorder);
    chart->PaintQuoteBox();
    return recorder;
  }
  static std::vector<std::string> TextsOf(const platform::gdi::DrawRecorder &recorder) {
    std::vector<std::string> out;
    for (const platform::gdi::DrawRecord *r : recorder.Texts()) out.push_back(r->text);
    return out;
  }
  // The colour handed back is an index into ThemeColors, not a COLORREF.
  static std::string Item(TestChart *chart, int index, int *colour = nullptr) {
    char text[64];
    int c = 0;
    chart->FormatQuoteItem(text, sizeof text, c, index);
    if (colour) *colour = c;
    return text;
  }

  // As a member it is in force before SetUp opens anything and until after TearDown, which keeps
  // the pixel positions in the tests fixed.
  platform::gdi::ScopedTestFont font_;
  OrderPanelStandIn panel_;
  char savedTitles_[kQuoteTitleCount][32] = {};
};

}  // namespace quotebox
