// The quote box: what it paints for each kind of instrument, the items'
// texts and colours, the row layout, the hot cells with the price pick,
// and the unit row.
#include <algorithm>
#include <cmath>

#include "charts/tests/QuoteBoxFixture.h"
#include "views/FrameMessages.h"
#include "marketdata/DataAgent.h"
#include "marketdata/tests/DataFixtures.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinInput.h"

namespace quotebox {
namespace {

using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;

bool Has(const std::vector<std::string> &texts, const std::string &t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Test font: "卖一" is 24 wide and 12 high, "0" 6 wide; the panel is 206
// wide. So m 5, E = 5 + 24 + 60 = 89, rows R = R1 = 16, the heading 12.
constexpr int kW = 206, kE = 89, kR = 16;

TEST_F(QuoteBoxTest, WhatIsPaintedFollowsTheInstrument) {
  struct Case {
    const char *what;
    STKPTR key;
    void (*fill)(STKREAL &);
    std::vector<uint8_t> items;
    std::vector<std::string> shown, notShown;
  } cases[] = {
      {"five-level future", Key(kFut, 0), [](STKREAL &r) { Quote(r), FiveLevels(r); }, {},
       {"甲(AB1205)", "卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买五", "100.50", "99.50", "15"},
       {"买入", "卖出"}},
      {"book empty in levels 2-5", Key(kFut, 0), [](STKREAL &r) { Quote(r), FiveLevels(r, 1); }, {},
       {"买入", "卖出", "100.10", "99.90"}, {"买一", "卖一", "买二", "卖二", "买五"}},
      {"data only in levels 2-3", Key(kFut, 0),
       [](STKREAL &r) {
         Quote(r), FiveLevels(r, 3);
       },
       {}, {"买一", "卖一", "买二", "买三", "卖二", "卖三"}, {"买四", "买五", "卖四", "卖五", "买入"}},
      {"option: the code alone", Key(kOpt, 0), [](STKREAL &r) { Quote(r); }, {}, {"O1"}, {"购一(O1)"}},
      {"index of kind 0: nine rows whatever the list", Key(kIdx, 0), [](STKREAL &r) { Quote(r); }, {17, 27, 39},
       {"指数(I1)", "最新指数", "指数涨跌", "涨跌幅度", "昨日收盘", "今日开盘", "今日最高", "今日最低", "总成交量",
        "总成交额", "1.23亿"},
       {"买入", "卖出", "买均"}},
      {"class 204", Key(kSpot, 0), [](STKREAL &r) { Quote(r); }, {1, 4, 7, 9, 11, 12},
       {"现价", "前均", "总量", "现量", "订货量", "订货差"}, {"最新", "昨结", "总手"}},
      {"items 38-41 and the averages", Key(kFut, 0), [](STKREAL &r) { Quote(r); }, {39, 40},
       {"买均", "卖均", "---"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Real(c.key) = STKREAL{};
    c.fill(Real(c.key));
    TestChart *chart = OpenBox(c.key, c.items);
    const std::vector<std::string> texts = TextsOf(Paint(chart));
    for (const std::string &t : c.shown) EXPECT_TRUE(Has(texts, t)) << t;
    for (const std::string &t : c.notShown) EXPECT_FALSE(Has(texts, t)) << t;
  }
}

TEST_F(QuoteBoxTest, IndexLayoutPlacesNineRowsWithTheirColours) {
  Quote(Real(Key(kIdx, 0)));
  TestChart *chart = OpenBox(Key(kIdx, 0), {1});
  const DrawRecorder drawn = Paint(chart);
  const DrawRecord *first = drawn.FindText("最新指数");
  const DrawRecord *last = drawn.FindText("总成交额");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->points[0].x, 5);
  EXPECT_EQ(first->textColor, kLabelColour);
  EXPECT_EQ(last->points[0].y - first->points[0].y, 8 * kR);
  // The last price, 100.00 over a reference of 99.00: up, ending at 2Lw + 2m + D10.
  const DrawRecord *value = drawn.FindText("100.00");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->textColor, kUpColour);
  EXPECT_EQ(value->points[0].x, 2 * 24 + 10 + 60 - 6 * 6);
  EXPECT_EQ(chart->quoteBoxHeight, 17 + 9 * kR + 1);
}

TEST_F(QuoteBoxTest, ItemTextsAndColours) {
  STKREAL &fut = Real(Key(kFut, 0));
  Quote(fut);
  fut.settle = 9980;
  TestChart *chart = OpenBox(Key(kFut, 0));
  struct Case {
    int index;
    const char *text;
    COLORREF colour;
  } cases[] = {
      {0, "100.00", kUpColour},   {1, "99.80", kUpColour},    {2, "0.50", kUpColour},
      {3, "99.50", kFlatColour},  {4, "0.50%", kUpColour},      {6, "1234", kNeutralColour},
      {7, "101.00", kUpColour},   {9, "98.00", kDownColour},    {10, "5678", kNeutralColour},
      {12, "0", kUpColour},       {13, "0", kDownColour},       {14, "---", kFlatColour},
      {38, "---", kFlatColour},   {39, "---", kFlatColour},     {40, "---", kFlatColour},
      {41, "---", kFlatColour},   {42, "99.00", kDownColour},   {46, "99.80", kUpColour},
      {47, "---", kNeutralColour}, {51, "1.23亿", kNeutralColour}, {52, "---", kFlatColour},
  };
  for (const Case &c : cases) {
    int colour = -1;
    EXPECT_EQ(Item(chart, c.index, &colour), c.text) << c.index;
    EXPECT_EQ(ThemeColors[colour], c.colour) << c.index;
  }
  // Without a last price the price figures have no value.
  fut.last = 0;
  for (int index : {0, 1, 2, 4}) EXPECT_EQ(Item(chart, index), "---") << index;
  // The invalid marker counts as no price.
  fut.last = static_cast<int32_t>(0x80000000u);
  EXPECT_EQ(Item(chart, 0), "---");
}

TEST_F(QuoteBoxTest, AmountsSwitchUnitAtExactBounds) {
  TestChart *chart = OpenBox(Key(kSse, 0));
  struct Case {
    double amount;
    const char *text;
  } cases[] = {{9999.99, "9999.99"}, {10000, "1.00万"},          {99999999, "10000.00万"},
               {1e8, "1.00亿"},       {999999999999.0, "10000.00亿"}, {1e12, "1.00万亿"}};
  for (const Case &c : cases) {
    Real(Key(kSse, 0)).amount = c.amount;
    EXPECT_EQ(Item(chart, 51), c.text) << c.amount;
    EXPECT_EQ(Item(chart, 10), c.text) << c.amount;  // a stock market: the amount
  }
}

TEST_F(QuoteBoxTest, IndexFuturesSettlementAndTheDayAverage) {
  STKREAL &r = Real(Key(kZjs, 0));
  Quote(r);
  r.preSettle = r.preClose = 100000;
  r.last = 123500;
  r.settle = 123456;  // not whole hundreds: the estimated delivery price to the cent
  TestChart *chart = OpenBox(Key(kZjs, 0));
  EXPECT_EQ(chart->GetQuoteItemTitle(1), "交割(估)");
  EXPECT_EQ(Item(chart, 1), "1234.56");
  r.settle = 123400;
  EXPECT_EQ(chart->GetQuoteItemTitle(1), "结算");
  EXPECT_EQ(Item(chart, 1), "1234.0");
  EXPECT_EQ(chart->GetQuoteItemTitle(10), "持仓");

  // Item 46 of a "ZJS" market is the quote agent's day average.
  EXPECT_EQ(Item(chart, 46), "---");
  // The day's minutes through the agent's own loader, the market open on
  // their day: the server's average of 1234.5 in the last minute.
  TMarketData *zjs = MarketDataList[kZjs];
  zjs->SetMarketTime(CDateTime(2010, 3, 10, 10, 0, 0));
  zjs->tradeDayDate = CDateTime(2010, 3, 10);
  zjs->marketState = 2;
  TRENDHEAD head = fixtures::TrendHead(fixtures::FileTime(2010, 3, 10, 9, 30), 100000, 100000);
  head.updateCount = 4;
  fixtures::WriteTrendFile("ZJS", "0401A", head,
                           {fixtures::Minute(123000, 10, 0), fixtures::Minute(123450, 20, 0)});
  const HWND window = chart->Handle();
  const int slot = SubscribeDataAgent(Key(kZjs, 0), 3, 0, reinterpret_cast<intptr_t>(window), 0);
  ASSERT_GE(slot, 0);
  CDataAgent *agent = GetDataAgent(slot);
  ASSERT_GT(agent->count, 0);
  agent->outerVolume = 300;
  agent->innerVolume = 200;
  chart->quoteSlot = slot;
  int colour = -1;
  EXPECT_EQ(Item(chart, 46, &colour), "1234.5");
  EXPECT_EQ(ThemeColors[colour], kUpColour);
  EXPECT_EQ(Item(chart, 12), "300");
  EXPECT_EQ(Item(chart, 13), "200");
  // Elsewhere item 46 is the average of item 1.
  TestChart *other = OpenBox(Key(kFut, 0));
  Quote(Real(Key(kFut, 0)));
  Real(Key(kFut, 0)).settle = 9980;
  other->quoteSlot = slot;
  EXPECT_EQ(Item(other, 1), "99.80");
  EXPECT_EQ(Item(other, 46), "99.80");
  other->quoteSlot = chart->quoteSlot = -1;
  UnsubscribeDataAgent(slot, reinterpret_cast<intptr_t>(window), 0);
}

TEST_F(QuoteBoxTest, StockFiguresAndBondYields) {
  TMarketData *sse = MarketDataList[kSse];
  ASSERT_TRUE(sse->finance);
  sse->finance[0].earningsPerShare = 0.5f;
  sse->finance[0].netAssetsPerShare = 4.0f;
  sse->finance[0].tradableShares = 100.0f;
  Quote(Real(Key(kSse, 0)));
  TestChart *stock = OpenBox(Key(kSse, 0));
  EXPECT_EQ(Item(stock, 43), "200.00");
  EXPECT_EQ(Item(stock, 44), "25.00");
  EXPECT_EQ(Item(stock, 45), "0.12%");
  sse->finance[0].earningsPerShare = 0;
  EXPECT_EQ(Item(stock, 43), "---");

  const STKPTR bondKey(kSse, 1, 1);
  STKREAL &r = Real(bondKey);
  r.preClose = 10000;
  r.last = 10050;
  TestChart *bond = OpenBox(bondKey);
  // Without bond data there is no figure.
  for (int index : {47, 48, 49, 50}) EXPECT_EQ(Item(bond, index), "---") << index;
  BondData data{};
  data.accruedInterest = 1.25;
  BondsDataCenter::Get()->SetBondData(bondKey, data);
  // Without a pricing there is no yield either.
  EXPECT_EQ(Item(bond, 47), "---");
  EXPECT_EQ(Item(bond, 48), "1.25");
  EXPECT_EQ(Item(bond, 49), "101.75");
  // A scripted pricing: 3% at 100.00, falling a basis point per 0.01.
  BondsCalculator::Get()->SetYieldPricing(
      [](const BondData &, double price, bool) { return 0.03 - (price - 100.0) * 0.01; });
  int colour = -1;
  EXPECT_EQ(Item(bond, 47), "2.5000");
  EXPECT_EQ(Item(bond, 50, &colour), "-50.000");
  EXPECT_EQ(ThemeColors[colour], kDownColour);
  r.last = 10000;
  EXPECT_EQ(Item(bond, 50, &colour), "0.000");
  EXPECT_EQ(ThemeColors[colour], kFlatColour);
}

TEST_F(QuoteBoxTest, TitlesFromTheSettingsOverrideTheBuiltIn) {
  Shipped("usersetting.ini", "[TDview]\r\nTitle0=现\r\nTitle42=前收\r\n");
  TestChart *chart = OpenBox(Key(kSse, 0));
  EXPECT_EQ(chart->GetQuoteItemTitle(0), "现");
  EXPECT_EQ(chart->GetQuoteItemTitle(42), "前收");
  EXPECT_EQ(chart->GetQuoteItemTitle(2), "涨跌");
}

TEST_F(QuoteBoxTest, HalfRowsEndAtTheLastItemAndAtAGroupChange) {
  Quote(Real(Key(kSse, 0)));
  struct Case {
    std::vector<uint8_t> items;
    int height;
  } cases[] = {
      // Heading 12 + 4, a line: rows start at 17.
      {{1, 3}, 17 + kR + 1},
      {{1, 3, 5}, 17 + 2 * kR + 1},      // the last item in a left cell ends its row
      {{1, 39}, 17 + kR + 1 + kR + 1},   // the group change ends the half row before its line
      {{1, 3, 5, 39}, 17 + 2 * kR + 1 + kR + 1},
  };
  for (const Case &c : cases) {
    TestChart *chart = OpenBox(Key(kSse, 0), c.items);
    const DrawRecorder drawn = Paint(chart);
    EXPECT_EQ(chart->quoteBoxHeight, c.height) << c.items.size();
    EXPECT_EQ(chart->MsgPage->Height(), c.height);
  }
  // A right cell's title and value.
  TestChart *chart = OpenBox(Key(kSse, 0), {1, 3});
  const DrawRecorder drawn = Paint(chart);
  const DrawRecord *right = drawn.FindText("涨跌");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->points[0].x, kW - 5 - 24 - 60 - 10);
  const DrawRecord *value = drawn.FindText("1.00");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->points[0].x, kW - 5 - 4 * 6);
}

TEST_F(QuoteBoxTest, NothingIsPaintedUnderThePriceVolumeTab) {
  Quote(Real(Key(kFut, 0)));
  TestChart *chart = OpenBox(Key(kFut, 0), {}, kViewIntraday);
  const int tab = chart->TabChooser->Tabs()->IndexOf("价");
  ASSERT_GE(tab, 0);
  chart->TabChooser->SetTabIndex(tab);
  EXPECT_TRUE(Paint(chart).records.empty());
  chart->TabChooser->SetTabIndex(0);
  EXPECT_FALSE(Paint(chart).Texts().empty());
}

TEST_F(QuoteBoxTest, AQuoteDrawsAgainOnlyTheCellsThatChanged) {
  STKREAL &r = Real(Key(kFut, 0));
  Quote(r);
  FiveLevels(r);
  TestChart *chart = OpenBox(Key(kFut, 0));
  chart->PaintQuoteBox();
  platform::gdi::DrawRecorder recorder;
  auto update = [&] {
    recorder = platform::gdi::DrawRecorder();
    platform::gdi::ScopedDrawRecording on(recorder);
    chart->UpdateQuoteBox();
    return TextsOf(recorder);
  };
  EXPECT_TRUE(update().empty()) << "nothing changed, nothing drawn";
  // A new last price: its cells (the price, the change and its ratio), not
  // the heading, the labels or the order book, each copied to the panel
  // alone.
  r.last = 10070;
  const std::vector<std::string> drawn = update();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Item(chart, 0)), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Item(chart, 2)), drawn.end());
  for (const char *same : {"卖五", "买一", "100.50", "甲(AB1205)"})
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), same), drawn.end()) << same;
  EXPECT_LT(drawn.size(), 12u);
  int copies = 0;
  for (const platform::gdi::DrawRecord &d : recorder.records)
    if (d.op == "BitBlt") {
      ++copies;
      EXPECT_LE(d.rect.bottom - d.rect.top, kR) << "a cell, not the box";
    }
  EXPECT_GE(copies, 3);
  // Another layout (a new instrument's book without depth): the whole box.
  for (int i = 1; i < 5; ++i) r.bid[i] = r.ask[i] = {0, 0};
  update();
  bool whole = false;
  for (const platform::gdi::DrawRecord &d : recorder.records)
    whole |= d.op == "BitBlt" && d.rect.top == 0 && d.rect.bottom - d.rect.top > 4 * kR;
  EXPECT_TRUE(whole) << recorder.Dump();
}

class QuoteBoxHotCells : public QuoteBoxTest {
 protected:
  // A five-level future with the listed figures, painted, its pane active.
  TestChart *Book() {
    STKREAL &r = Real(Key(kFut, 0));
    Quote(r);
    FiveLevels(r);
    TestChart *chart = OpenBox(Key(kFut, 0), {31, 30, 29, 28, 27, 17, 18, 19, 20, 21, 4, 6, 8, 10, 37, 38, 43});
    Paint(chart);
    page_->SetActiveChild(chart);
    return chart;
  }
  // Puts the pointer on the middle of a hot cell.
  static POINT PointAt(TestChart *chart, int cell) {
    const RECT &r = chart->hotRects[cell];
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = p;
    ClientToScreen(chart->Panel1->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    return p;
  }
  static void Click(TestChart *chart, POINT p, TMouseButton button = mbLeft) {
    TPaintBox *box = chart->MsgPage;
    TMouseEvent handler = box->OnMouseDown;
    handler(box, button, TShiftState(), p.x, p.y);
  }
  static void DoubleClick(TestChart *chart) {
    TPaintBox *box = chart->MsgPage;
    TNotifyEvent handler = box->OnDblClick;
    handler(box);
  }
};

TEST_F(QuoteBoxHotCells, CellsAndThePricesTheyPass) {
  TestChart *chart = Book();
  // The left column's cells lie under its numbers, which end at E + 10:
  // the level-1 prices in the big font, levels 2 to 5 and the left cells.
  for (int cell : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 16}) EXPECT_EQ(chart->hotRects[cell].right, kE + 10) << cell;
  for (int cell : {11, 12, 15}) EXPECT_EQ(chart->hotRects[cell].right, kW - 5) << cell;
  EXPECT_EQ(chart->hotRects[5].right - chart->hotRects[5].left, 5 * 6);
  // The price is raw / unit, without the display factor.
  chart->displayConverted = true;
  chart->displayFactor = 3.0;
  const double expected[17] = {100.5, 100.4, 100.3, 100.2, 100.1, 99.9, 99.8, 99.7, 99.6,
                               99.5,  99.5,  98.0,  99.6,  101.0, 109.0, 89.0, 99.0};
  for (int cell = 0; cell < 17; ++cell) {
    const RECT &r = chart->hotRects[cell];
    ASSERT_LT(r.left, r.right) << cell;
    panel_.picks.clear();
    PointAt(chart, cell);
    chart->PickQuotePrice();
    ASSERT_EQ(panel_.picks.size(), 1u) << cell;
    EXPECT_NEAR(panel_.picks[0].price, expected[cell], 1e-9) << cell;
    EXPECT_EQ(panel_.picks[0].key.index, 0);
  }
  // Off every cell, and in a pane that is not active: nothing.
  panel_.picks.clear();
  POINT screen{2, 2};
  ClientToScreen(chart->Panel1->Handle(), &screen);
  SetCursorPos(screen.x, screen.y);
  chart->PickQuotePrice();
  PointAt(chart, 3);
  page_->SetActiveChild(nullptr);
  chart->PickQuotePrice();
  EXPECT_TRUE(panel_.picks.empty());
}

TEST_F(QuoteBoxHotCells, PickModes) {
  TestChart *chart = Book();
  // Mode 0: a single click passes no price, a double click does.
  POINT p = PointAt(chart, 13);
  Click(chart, p);
  EXPECT_TRUE(panel_.picks.empty());
  DoubleClick(chart);
  ASSERT_EQ(panel_.picks.size(), 1u);
  EXPECT_DOUBLE_EQ(panel_.picks[0].price, 101.0);
  EXPECT_EQ(panel_.submits, 0);
  // Mode 1: a single click passes it, a double click submits.
  GrapPriceMode = 1;
  panel_.picks.clear();
  p = PointAt(chart, 0);
  Click(chart, p);
  ASSERT_EQ(panel_.picks.size(), 1u);
  EXPECT_DOUBLE_EQ(panel_.picks[0].price, 100.5);
  DoubleClick(chart);
  EXPECT_EQ(panel_.submits, 1);
  EXPECT_EQ(panel_.picks.size(), 1u);
}

TEST_F(QuoteBoxHotCells, HoverUnderlinesTheCellAndHidesTheTip) {
  TestChart *chart = Book();
  const RECT cell = chart->hotRects[12];
  TPaintBox *box = chart->MsgPage;
  TMouseMoveEvent move = box->OnMouseMove;
  move(box, TShiftState(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(QuoteHover.x1, cell.left);
  EXPECT_EQ(QuoteHover.x2, cell.right);
  EXPECT_EQ(QuoteHover.y, cell.bottom - 1);
  EXPECT_TRUE(QuoteHover.shown);
  EXPECT_EQ(panel_.tipHides, 1);
  // The next paint draws it again in COLOR33.
  const DrawRecorder drawn = Paint(chart);
  bool underline = false;
  for (const DrawRecord &r : drawn.records)
    underline |= r.op == "LineTo" && r.penColor == kHoverColour && r.points.back().y == cell.bottom - 1;
  EXPECT_TRUE(underline) << drawn.Dump();
  move(box, TShiftState(), 1, 1);
  EXPECT_EQ(QuoteHover.x1, 0);
  EXPECT_FALSE(QuoteHover.shown);
}

class QuoteBoxUnitRow : public QuoteBoxHotCells {
 protected:
  TestChart *Units() {
    Shipped("forfur.ini", "[PARAM]\r\nGC=2|盎司|克|3\r\n");
    STKREAL &r = Real(Key(kFf, 0));
    Quote(r);
    FiveLevels(r);
    TestChart *chart = OpenBox(Key(kFf, 0), {1, 27, 17});
    chart->LoadDisplayParams();
    Paint(chart);
    page_->SetActiveChild(chart);
    return chart;
  }
  // The first column of the check mark: seven columns of three pixels.
  static int MarkX(TestChart *chart) {
    const DrawRecorder drawn = Paint(chart);
    std::vector<const DrawRecord *> columns;
    for (const DrawRecord &r : drawn.records)
      if (r.op == "LineTo" && r.penColor == kHeadColour) columns.push_back(&r);
    if (columns.size() != 7) return -1;
    const int tick[] = {0, 1, 2, 1, 0, -1, -2};
    const int x0 = columns[0]->points[0].x, y0 = columns[0]->points[0].y;
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(columns[k]->points[0].x, x0 + k);
      EXPECT_EQ(columns[k]->points[0].y, y0 + tick[k]);
      EXPECT_EQ(columns[k]->points.back().y, y0 + tick[k] + 3);  // the end point is not drawn
    }
    return x0;
  }
};

TEST_F(QuoteBoxUnitRow, TogglesConvertedPricesAndMovesTheMark) {
  TestChart *chart = Units();
  const DrawRecorder drawn = Paint(chart);
  ASSERT_TRUE(drawn.FindText("单位"));
  ASSERT_TRUE(drawn.FindText("盎司"));
  EXPECT_EQ(drawn.FindText("克")->points[0].x, kE - 12);
  EXPECT_EQ(Item(chart, 0), "100.00");
  const int raw = MarkX(chart);
  EXPECT_EQ(raw, kW - 5 - 24 - 14);

  const RECT unit = chart->hotRects[kUnitRowCell];
  ASSERT_LT(unit.left, unit.right);
  Posted(main_->Handle(), WM_ACTIVE_CHART_REFRESH, WM_ACTIVE_CHART_REFRESH);
  Click(chart, POINT{unit.left, unit.top});  // the bounds belong to the row
  EXPECT_TRUE(chart->displayConverted);
  EXPECT_EQ(Posted(main_->Handle(), WM_ACTIVE_CHART_REFRESH, WM_ACTIVE_CHART_REFRESH).size(), 1u);
  EXPECT_EQ(Item(chart, 0), "200.000");  // factor 2, three decimals
  EXPECT_EQ(MarkX(chart), kE - 12 - 14);
  Click(chart, POINT{unit.right, unit.bottom});
  EXPECT_FALSE(chart->displayConverted);
  EXPECT_EQ(MarkX(chart), raw);
}

TEST_F(QuoteBoxUnitRow, TheUnitRowPicksNoPrice) {
  TestChart *chart = Units();
  for (int mode : {0, 1}) {
    GrapPriceMode = mode;
    POINT p = PointAt(chart, kUnitRowCell);
    Click(chart, p);
    DoubleClick(chart);
    chart->PickQuotePrice();
  }
  EXPECT_TRUE(panel_.picks.empty());
}

}  // namespace
}  // namespace quotebox
