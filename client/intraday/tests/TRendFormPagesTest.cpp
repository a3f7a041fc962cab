// The trade-detail page's column groups and paging, the trades' natures and
// open and close figures, and the pages' titles.
#include <gtest/gtest.h>

#include <string>

#include "TRendFormInputFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/Grids.h"
#include "intraday/DetailColumns.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

using namespace rendtest;

namespace {

// Checks the trade list's layout and paging first as plain functions, then through an open view
// whose painted texts are recorded, and last the cell painters of the two grids, called directly
// on a memory bitmap. A page position is the index of the first trade shown, and -1 means that the
// list follows its end; the view keeps it in the Tag of OwnerDrawPanel1. RendPagesTest prepares a
// traded stock with two minutes, and RendCellTest adds a view and a bitmap to draw on. The painter
// tests run one paint under a ScopedDrawRecording and then search the recorded calls for texts or
// filled boxes.
TEST(DetailColumns, AGroupIsAsWideAsItsColumnsInEveryMarketKind) {
  struct Case {
    int kind;
    int count;
    // In pixels these are 217, 290 and 241.
    int width;  // digit 7, character 12: the nature column is 31
  } cases[] = {{0, 4, 31 * 7}, {1, 7, 37 * 7 + 31}, {5, 5, 30 * 7 + 31}};
  for (const Case &c : cases) {
    const DetailColumns d = MakeDetailColumns(7, 12, 12, 14, c.kind);
    int sum = 0;
    for (int i = 0; i < d.count; ++i) sum += d.widths[i];
    EXPECT_EQ(d.count, c.count) << c.kind;
    EXPECT_EQ(d.groupWidth, c.width) << c.kind;
    EXPECT_EQ(sum, d.groupWidth) << c.kind;
    EXPECT_EQ(d.rowHeight, 19);  // 14 x 1.4 truncated
  }
  // A panel narrower than a group, or lower than two rows, still shows one.
  const DetailScreen tiny = DetailScreenOf(MakeDetailColumns(7, 12, 12, 14, 0), 10, 10);
  // The group is 217 pixels wide and a row 19 high, so a panel of 10 by 10 holds neither. The
  // floor of one keeps a screenful from being zero trades, which would stop paging.
  EXPECT_EQ(tiny.groups, 1);
  EXPECT_EQ(tiny.rows, 1);
}

TEST(DetailColumns, PagingKeysAndThePainterAgreeOnTheFirstTrade) {
  // The first screen holds 4 x 10 = 40 trades, the second 3 x 20 = 60. The end starts on a whole
  // column: 130 trades less 60 is 70, which goes up to 80, so the last column is half full. Page
  // down from 20 reaches 60, the last start of 100 trades, and so becomes -1.
  const DetailScreen four{4, 10}, three{3, 20};
  struct Case {
    const char *what;
    int got, want;
  } cases[] = {
      {"last screenful", DetailLastStart(100, four), 60},
      {"page up from the end", DetailPageUp(-1, 100, four), 20},
      {"page up stops at 0", DetailPageUp(20, 100, four), 0},
      {"page down reaching the end follows it", DetailPageDown(20, 100, four), -1},
      {"page down", DetailPageDown(0, 100, four), 40},
      {"home", DetailHome(100, four), 0},
      {"home when one screen holds all", DetailHome(40, four), -1},
      {"following the end of 130", DetailFirstShown(-1, 130, three), 80},
      {"following the end of 50", DetailFirstShown(-1, 50, three), 0},
      {"a start kept", DetailFirstShown(20, 130, three), 20},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(DetailColumns, NaturesAndOpenCloseOfATrade) {
  // A change of 0 is an exchange, and a change equal to plus or minus the lots means both sides
  // opened or closed. Otherwise the sign picks opening or closing and the side picks long or
  // short: +4 on side 1 is 多开, -3 on side 1 is 空平. Kind 5 uses 订 and 转 where kind 1 uses 开 and 平.
  struct Nature {
    int change, lots, side, kind;
    const char *text;
  } natures[] = {
      {0, 10, 1, 1, "多换"},  {0, 10, 2, 1, "空换"},  {10, 10, 1, 1, "双开"}, {10, 10, 1, 5, "双订"},
      {-10, 10, 2, 1, "双平"}, {-10, 10, 2, 5, "双转"}, {-3, 10, 1, 1, "空平"}, {-3, 10, 2, 1, "多平"},
      {-3, 10, 1, 5, "空转"},  {-3, 10, 3, 5, "多转"},  {4, 10, 1, 1, "多开"},  {4, 10, 2, 1, "空开"},
      {4, 10, 1, 5, "多订"},   {4, 10, 2, 5, "空订"},
  };
  for (const Nature &n : natures)
    EXPECT_STREQ(DetailNatureText(n.change, n.lots, n.side, n.kind), n.text) << n.change << " " << n.side << " " << n.kind;
  struct OpenClose {
    int marketId;
    double open, close;
  } figures[] = {{2300, 14, 6}, {21004, 14, 6}, {2000, 7, 3}};
  // With 10 lots and a change of 4 the figures are 10 + 4 and 10 - 4. Market 2000 gets half of
  // each, 7 and 3, so that they add up to the 10 lots and not to 20.
  for (const OpenClose &f : figures) {
    double open = 0, close = 0;
    TradeOpenClose(10, 4, f.marketId, open, close);
    EXPECT_DOUBLE_EQ(open, f.open) << f.marketId;
    EXPECT_DOUBLE_EQ(close, f.close) << f.marketId;
  }
}

// Gives the page tests a stock that has traded and has two minutes written, before a view is
// opened on it.
class RendPagesTest : public RendInputTest {
 protected:
  void SetUp() override {
    RendInputTest::SetUp();
    intraday_test::SetTraded(Key(0, 0), 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010}, 10000);
  }
};

TEST_F(RendPagesTest, TitlesShowTheInstrumentOrTheProgress) {
  TestRend *view = Open(Key(0, 0));
  // At 100 the reading is complete and the caption names the instrument; a smaller number, as the
  // 40 below, puts the progress in its place.
  view->SetDetailTitle(100);
  EXPECT_EQ(view->Panel5->Caption(), " 成交明细－pf(600000)    PageUp 上翻、PageDown 下翻");
  view->SetDetailTitle(40);
  EXPECT_EQ(view->Panel5->Caption(), " 正在读取数据: 40%");
  view->SetDistributionTitle(100);
  EXPECT_EQ(view->Panel4->Caption(), " 价量分布－pf(600000)");
}

TEST_F(RendPagesTest, PageDownOnTheDetailPageKeepsTheListAtItsEnd) {
  TestRend *view = Open(Key(0, 0), ModeDetailPage);
  Pump();
  ASSERT_TRUE(view->Attr.flags & ModeDetailPage);
  // No trades: every key leaves the list following the end, Home included.
  for (WORD key : {VK_NEXT, VK_PRIOR, VK_HOME}) {
    view->ChartKeyDown(key, false);
    // Page up stores a start of 0, because one page before the last start is clamped there. Home
    // then turns that 0 into -1 again, since a list that fits on one screen has no start of its
    // own to hold.
    EXPECT_EQ(view->OwnerDrawPanel1->Tag, key == VK_PRIOR ? 0 : -1) << key;
  }
  EXPECT_FALSE(PagingKeyHeld);  // the list's paging is not instrument paging
}

// The time the painter writes for tick i of WriteTicks.
std::string TimeOf(int i) {
  char text[32];
  // Tick 0 reads 09:30:00 and tick 75 reads 09:31:15. With one second a tick the 100 ticks all
  // have different texts, so a text identifies its trade.
  std::snprintf(text, sizeof text, "09:%02d:%02d", (30 + i / 60) % 60, i % 60);
  return text;
}

TEST_F(RendPagesTest, ThePainterShowsTheFirstTradeThePagingKeysChose) {
  WriteTicks("SH", "600000", 100);
  TestRend *view = Open(Key(0, 0), ModeDetailPage, 0, 390, 290);
  Pump();
  TPanel *list = view->OwnerDrawPanel1;
  // The screen is measured from the panel's real size, so the expected starts follow the layout
  // and are not fixed numbers.
  const DetailScreen screen = MeasureDetailScreen(0, list->Width(), list->Height());
  // If all trades fitted on one screen, each key would show tick 0 and the checks below could not
  // tell them apart.
  ASSERT_LT(screen.Trades(), 100) << "the panel shows more than one screenful";
  auto firstPainted = [&] {
    platform::gdi::DrawRecorder recorder;
    {
      // Update paints at once, inside this block, so the calls land in the recorder; the recording
      // ends with the block, before the texts are read.
      platform::gdi::ScopedDrawRecording on(recorder);
      list->Invalidate();
      list->Update();
    }
    // A text of eight characters with colons at 2 and 5 is a trade's time. The first one recorded
    // belongs to the first trade painted.
    for (const platform::gdi::DrawRecord *r : recorder.Texts())
      if (r->text.size() == 8 && r->text[2] == ':' && r->text[5] == ':') return r->text;
    return std::string();
  };
  EXPECT_EQ(firstPainted(), TimeOf(DetailLastStart(100, screen)));  // following the end
  Press(view, VK_PRIOR);
  const int up = static_cast<int>(list->Tag);
  // The list was following its end, so page up counts from the last start and not from the -1 in
  // Tag.
  EXPECT_EQ(up, std::max(0, DetailLastStart(100, screen) - screen.Trades()));
  EXPECT_EQ(firstPainted(), TimeOf(up));
  Press(view, VK_HOME);
  EXPECT_EQ(list->Tag, 0);
  EXPECT_EQ(firstPainted(), TimeOf(0));
  Press(view, VK_END);
  // End stores -1 and not the index of the last start, so the list goes on following when trades
  // are added.
  EXPECT_EQ(list->Tag, -1);
  EXPECT_FALSE(PagingKeyHeld);
}

TEST_F(RendPagesTest, ThePriceVolumePageSizesItsGridsByMarketAndWidth) {
  // The base set-up gives trades to the stock only, so the index future gets its own here.
  intraday_test::SetTraded(Key(1, 0), 3000, 2900, 3100);
  struct Case {
    STKPTR shown;
    int width;
    // The three columns add up to 20 less than the view's width: 50 + 270 + 50 = 370 of 390, and
    // 20 + 110 + 20 = 150 of 170.
    int side, middle;
    bool natures;
  } cases[] = {
      {Key(1, 0), 390, 50, 270, true},   // index futures: the nine nature rows
      {Key(0, 0), 390, 50, 270, false},  // a stock: no natures
      {Key(0, 0), 170, 20, 110, false},  // a middle of 50 takes 30 from each side
  };
  for (const Case &c : cases) {
    TestRend *view = Open(c.shown, ModeDistributionPage, 0, c.width, 290);
    Pump();
    SCOPED_TRACE(c.width);
    // Both grids get the same widths, even when the nature grid is hidden.
    for (TDrawGrid *g : {view->DrawGrid2, view->DrawGrid3}) {
      EXPECT_EQ(g->ColWidths(0), c.side);
      EXPECT_EQ(g->ColWidths(1), c.middle);
      EXPECT_EQ(g->ColWidths(2), c.side);
    }
    EXPECT_EQ(view->DrawGrid3->Visible(), c.natures);
    EXPECT_EQ(view->DrawGrid3->RowCount(), c.natures ? 9 : 1);
    // A position of 0 means that the caption begins with this text; the instrument's name after it
    // differs by case.
    EXPECT_EQ(view->Panel4->Caption().rfind(" 价量分布－", 0), 0u);
  }
}

// Lets a test paint a single cell on a bitmap of its own, without a paint of the whole grid.
class RendCellTest : public RendPagesTest {
 protected:
  void SetUp() override {
    RendPagesTest::SetUp();
    view_ = Open(Key(0, 0));
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's DC because a new memory DC holds a monochrome bitmap,
    // and one made to match it would have no colours.
    bitmap_ = CreateCompatibleBitmap(screen, 400, 40);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    // The first bitmap goes back into the DC before the other is deleted, as GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    RendPagesTest::TearDown();
  }
  // Runs one paint and returns its calls. The recording object is declared after the recorder, so
  // it ends before the recorder goes away.
  template <class Paint>
  platform::gdi::DrawRecorder Record(Paint paint) {
    platform::gdi::DrawRecorder recorder;
    platform::gdi::ScopedDrawRecording on(recorder);
    paint();
    return recorder;
  }
  // The boxes filled inside a bar cell (2 pixels from its top), in order.
  static std::vector<RECT> BarFills(const platform::gdi::DrawRecorder &r) {
    std::vector<RECT> out;
    for (const platform::gdi::DrawRecord &d : r.records)
      if (d.op == "FillRect" && d.rect.top == 2) out.push_back(d.rect);
    return out;
  }
  // Measures one digit in the theme font at index 15. The bars begin ten such digits into the
  // cell, so the expected positions hold for whichever font is installed.
  static int EightWidth() {
    HDC dc = GetDC(nullptr);
    FontEntry &f = ThemeFonts[15];
    HFONT font = CreateFontA(-f.size, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, f.face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{};
    GetTextExtentPoint32A(dc, "8", 1, &s);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return s.cx;
  }

  TestRend *view_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  // The top of 0 is what lets BarFills know a bar by its top of 2. The width of 300 less 120
  // leaves 180 pixels for the longest bar.
  const RECT cell_{0, 0, 300, 16};
};

TEST_F(RendCellTest, ALevelShowsItsSellAndBuyBarsApartAndItsShares) {
  CDistributePrice &d = view_->distribution;
  // The first level has 300 sold and 100 bought. The second has no volume, so its share must come
  // out as 0.00% without a division by zero.
  d.levels = {PriceBar{10000, 300, 100, 1}, PriceBar{10010, 0, 0, 2}};
  d.maxLevelVolume = 400;
  d.totalVolume = 400;
  d.priceUnit = 1;
  const auto bar = Record([&] { view_->DrawDistributionCell(dc_, 1, 1, cell_); });
  const std::vector<RECT> fills = BarFills(bar);  // sell, then buy
  ASSERT_EQ(fills.size(), 2u) << bar.Dump();
  EXPECT_EQ(fills[0].left, 10 * EightWidth());
  EXPECT_EQ(fills[0].right - fills[0].left, 135);  // 300 / 400 of 300 - 120
  EXPECT_EQ(fills[1].left, fills[0].right + 2);
  // The bought 100 of 400 takes 45 of the 180 pixels, beginning two pixels after the sell bar.
  EXPECT_EQ(fills[1].right - fills[1].left, 45);
  EXPECT_NE(bar.FindText("100.00%"), nullptr) << bar.Dump();

  struct Text {
    int col, row;
    const char *text;
  } texts[] = {{2, 1, "25.00%"}, {2, 2, "0.00%"}, {0, 0, "成交价"}, {2, 0, "竞买率"}};
  // Row 0 is the heading, so row 1 shows levels[0] and row 2 levels[1]. Column 2 is the bought
  // part: 100 of 400 is 25.00%.
  for (const Text &t : texts) {
    const auto r = Record([&] { view_->DrawDistributionCell(dc_, t.col, t.row, cell_); });
    EXPECT_NE(r.FindText(t.text), nullptr) << t.text << "\n" << r.Dump();
  }
  const auto header = Record([&] { view_->DrawDistributionCell(dc_, 1, 0, cell_); });
  const platform::gdi::DrawRecord *most = header.FindText("最活跃");
  ASSERT_NE(most, nullptr) << header.Dump();
  // The heading stands where the longest bar would end: ten digits plus the full 180 pixels.
  EXPECT_EQ(most->points.at(0).x, 300 - 120 + 10 * EightWidth());
}

TEST_F(RendCellTest, ACounterpartLeavesAGapBeforeTheRestOfItsBar) {
  CDistributePrice &d = view_->distribution;
  d.totalVolume = 400;
  d.longOpen = 200;
  d.longOpenCounter = 50;
  d.bothOpen = 100;
  const auto open = Record([&] { view_->DrawNatureCell(dc_, 1, 5, cell_); });
  // The bar, the counterpart's part cleared, then filled short of it.
  const std::vector<RECT> fills = BarFills(open);
  ASSERT_EQ(fills.size(), 3u) << open.Dump();
  EXPECT_EQ(fills[0].right - fills[0].left, 90);  // 200 / 400 of 180
  EXPECT_EQ(fills[1].left, fills[0].left);
  // 22.5 is truncated to 22. The last fill is 20 wide, so pixels 20 and 21 stay clear between the
  // counterpart and the rest of the bar.
  EXPECT_EQ(fills[1].right - fills[1].left, 22);  // 50 / 400 of 180
  EXPECT_EQ(fills[2].left, fills[0].left);
  EXPECT_EQ(fills[2].right, fills[1].right - 2);
  EXPECT_NE(open.FindText("50.00%"), nullptr);
  // Without a counterpart the bar stays whole.
  const auto both = Record([&] { view_->DrawNatureCell(dc_, 1, 3, cell_); });
  EXPECT_EQ(BarFills(both).size(), 1u);
  const auto name = Record([&] { view_->DrawNatureCell(dc_, 0, 3, cell_); });
  EXPECT_NE(name.FindText("双开"), nullptr);
}

}  // namespace
