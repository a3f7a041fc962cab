/*
 * Calls the chart view's helper routines one at a time on charts opened by the shared fixture and
 * compares the fields, grids, pixels or notifications they leave behind. Most tests first prepare
 * what a helper reads, such as settings files, blocks or option quotes, and then open a chart.
 * That order matters where opening itself does the reading, as with the price-volume settings and
 * the trade marks. OptionSortState and the source of the trade marks are global, so the tests that
 * set them put them back before they end.
 */
#include <algorithm>
#include <cstring>

#include "charts/tests/DrawViewFixture.h"
#include "marketdata/BlockFiles.h"
#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Grids.h"

using drawfix::Key;
using drawfix::kFf;
using drawfix::kFut;
using drawfix::kIdx;
using drawfix::kOpt;

namespace {

class DrawViewHelpers : public drawfix::DrawViewTest {
 protected:
  BLOCK *MakeBlock(const char *name, uint8_t kind, int count) {
    BLOCK *b = AllocBlock();
    SetBlockName(b->name, name);
    b->kind = kind;
    for (int i = 0; i < count; ++i) AddBlockMember(b, Key(kOpt, static_cast<uint16_t>(i)));
    return b;
  }
};

// Captured marks: the codes the chart asked the trading side for.
std::vector<std::string> g_asked;
// Stands in for the trading side. Setting the first count to 1 leaves a trace that shows the chart
// handed over its own positionMarks.
void RecordMarks(const char *code, const char *shortCode, LinkPosition *positions, int, LinkPosition *, int,
                 const STKPTR &) {
  g_asked.push_back(std::string(code) + "/" + shortCode);
  positions[0].count = 1;
}

TEST_F(DrawViewHelpers, DisplayParametersComeOnlyForKindFourMarketsWithTheirCurrencyRate) {
  Shipped("forfur.ini", "[PARAM]\r\nGC= 2.5 | 盎司 |克| 3 | USD \r\nSI=|元\r\n");
  Shipped("forex.ini", "[FOREX]\r\nUSD=6.5\r\n");
  struct Case {
    STKPTR key;
    double factor;
    const char *unit, *unit2;
    int decimals;
  };
  // GC multiplies its own factor by the USD rate, 2.5 * 6.5 = 16.25, and loses the blanks around
  // its fields. SI leaves the factor empty and names no currency, so it gets 1.0, no second unit
  // and 0 decimals.
  for (const Case &c : {Case{Key(kFf, 0), 2.5 * 6.5, "盎司", "克", 3}, Case{Key(kFf, 1), 1.0, "元", "", 0},
                        Case{Key(kFut, 0), 1.0, "", "", 7}}) {
    drawfix::TestChart *chart = Open(c.key);
    // Stale values show what a load overwrites: on the futures chart the old unit is emptied, but
    // the 7 decimals stay.
    chart->displayDecimals = 7;
    std::strcpy(chart->displayUnit, "旧");
    chart->LoadDisplayParams();
    EXPECT_DOUBLE_EQ(chart->displayFactor, c.factor) << c.key.market << "," << c.key.index;
    EXPECT_STREQ(chart->displayUnit, c.unit);
    EXPECT_STREQ(chart->displayUnit2, c.unit2);
    EXPECT_EQ(chart->displayDecimals, c.decimals);
  }
}

TEST_F(DrawViewHelpers, DamagedSettingsAreBoundedWhereTheyAreRead) {
  // Decimals a printf precision cannot take; price-volume settings past what
  // the settings dialog allows (a window stepped back minute by minute).
  Shipped("forfur.ini", "[PARAM]\r\nGC=1|a|b|100000000\r\nSI=1|a|b|-3\r\n");
  Shipped("defui.ini", "[PVStatistic]\r\nVolLimit=2147483647\r\nTimeLimit=1\r\nTimeParam1=2147483647\r\n"
                       "TimeParam2=-5\r\n");
  drawfix::TestChart *gold = Open(Key(kFf, 0));
  gold->LoadDisplayParams();
  EXPECT_EQ(gold->displayDecimals, 9);
  drawfix::TestChart *silver = Open(Key(kFf, 1));
  silver->LoadDisplayParams();
  EXPECT_EQ(silver->displayDecimals, 0);
  EXPECT_EQ(gold->pvVolLimit, 32767);
  EXPECT_EQ(gold->pvTimeMode, 1);
  EXPECT_EQ(gold->pvTimeParam1, 1440);
  EXPECT_EQ(gold->pvTimeParam2, 0);
  // No load call follows the next Open, so opening a chart is what reads this section. A TimeLimit
  // of 7 falls back to mode 0, and there TimeParam1 may reach 2879, while mode 1 above stopped it
  // at 1440.
  Shipped("defui.ini", "[PVStatistic]\r\nTimeLimit=7\r\nTimeParam1=99999\r\nVolLimit=-4\r\n");
  drawfix::TestChart *other = Open(Key(kFf, 1));
  EXPECT_EQ(other->pvTimeMode, 0);
  EXPECT_EQ(other->pvTimeParam1, 2879);
  EXPECT_EQ(other->pvVolLimit, 0);
}

TEST_F(DrawViewHelpers, TradeMarksAskForTheContractAndItsShortCode) {
  SetTradeMarksSource(RecordMarks);
  g_asked.clear();
  drawfix::TestChart *chart = Open(Key(kFut, 0));  // AB1205
  Open(Key(kFut, 1));                               // CD12: no short code
  Open(Key(kIdx, 0));                               // not a futures contract
  SetTradeMarksSource(nullptr);
  // AB1205 is shortened by dropping the first of its four digits. CD12 has only two and is asked
  // for with an empty short code, and the index chart asks for nothing.
  EXPECT_EQ(g_asked, (std::vector<std::string>{"AB1205/AB205", "CD12/"}));
  EXPECT_EQ(+chart->positionMarks[0].count, 1);
  chart->LoadTradeMarks();
  EXPECT_EQ(+chart->positionMarks[0].count, 0);  // cleared, nothing to ask
}

TEST_F(DrawViewHelpers, AddingToABlockAppendsOnceAndAlwaysTellsTheViews) {
  BLOCK *mine = MakeBlock("我的", kBlockUser, 2);
  drawfix::TestChart *chart = Open(Key(kOpt, 3));
  // The first round appends option 3 at position 2; the second finds it there and leaves the count
  // at 3, yet sends the same notification. The log is cleared each time so that one round cannot
  // pass on the other's entry.
  for (int round = 0; round < 2; ++round) {
    frame_.Log.clear();
    chart->AddToBlock(mine->id);
    ASSERT_EQ(+mine->memberCount, 3) << round;
    const BLKSTKPTR &added = mine->members[2];
    EXPECT_EQ(+added.market, kOpt);
    EXPECT_EQ(+added.index, 3);
    EXPECT_EQ(+added.position, 2);
    EXPECT_EQ(frame_.Log, (std::vector<std::string>{"Notify10," + std::to_string(mine->id)}));
  }
}

TEST_F(DrawViewHelpers, RestoredBlockNamesCompactTheIdsOfTheListEntryAttributesAndPaneData) {
  BLOCK *a = MakeBlock("甲", kBlockUser, 1);
  BLOCK *b = MakeBlock("乙", kBlockUser, 1);
  BLOCK *c = MakeBlock("丙", kBlockUser, 1);
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  VIEW_ATTR_15 list;
  list.kind = kViewQuoteList;
  list.tabCount = 3;
  list.tabIds[0] = a->id;
  list.tabIds[1] = b->id;
  list.tabIds[2] = c->id;
  list.currentBlock = b->id;
  VIEW_ATTR_15 other;
  other.kind = kViewIntraday;
  chart->History->Add(list);
  // Added after the list entry, so the names have to come from the entry of the quote list kind
  // and not simply from the newest one.
  chart->History->Add(other);
  chart->SaveBlockNames();
  EXPECT_EQ(chart->savedBlockNames, (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_EQ(chart->savedCurrentBlockName, "乙");

  // The reload renames 乙 and moves 丙 to another id.
  SetBlockName(b->name, "新");
  // Made while the old block of that name is still in use, so it gets an id of its own.
  BLOCK *moved = MakeBlock("丙", kBlockUser, 1);
  c->inUse = 0;
  chart->RestoreBlockNames();
  const VIEW_ATTR_15 &entry = chart->History->GetAt(0);
  // The braced list needs three tuples of one type, hence the casts. All three copies shrink from
  // three tabs to two: the renamed block drops out and the id of the moved one closes the gap.
  for (const auto &[count, ids, current] :
       {std::tuple{entry.tabCount, const_cast<uint16_t *>(entry.tabIds), static_cast<int>(entry.currentBlock)},
        std::tuple{chart->Attr.tabCount, chart->Attr.tabIds, static_cast<int>(chart->Attr.currentBlock)},
        std::tuple{chart->Data->tabCount, chart->Data->tabIds, static_cast<int>(chart->Data->currentBlock)}}) {
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ids[0], a->id);
    EXPECT_EQ(ids[1], moved->id);
  }
  EXPECT_EQ(entry.currentBlock, b->id);  // its name is gone: it stays as it was
}

TEST_F(DrawViewHelpers, OptionsWithoutPricesOrEntriesSortLastBothWays) {
  // O1 300, O2 no price, O3 100, and a key whose instrument index is past the table.
  Real(Key(kOpt, 0)).last = 300;
  Real(Key(kOpt, 2)).last = 100;
  Real(Key(kOpt, 0)).preClose = 200;
  Real(Key(kOpt, 2)).preClose = 200;
  const STKPTR none(kOpt, 0, 999);
  struct Case {
    int column;
    bool ascending;
    std::vector<uint16_t> order;
  };
  // In columns 1 to 3 the option without a price stays third, whichever direction is tested.
  // Column 0 puts it first going up, so it needs no price there; only the key with index 999 is
  // last in every case.
  for (const Case &c : {Case{1, true, {2, 0, 1, 999}}, Case{1, false, {0, 2, 1, 999}},
                        Case{2, true, {2, 0, 1, 999}}, Case{3, false, {0, 2, 1, 999}},
                        Case{0, true, {1, 2, 0, 999}}, Case{0, false, {0, 2, 1, 999}}}) {
    OptionSortState = {c.column, c.ascending};
    // Each rotation starts std::sort from another order. The sort needs a consistent strict
    // ordering, and a comparison that broke it could give results that depend on the start.
    for (int start = 0; start < 4; ++start) {
      std::vector<STKPTR> keys = {Key(kOpt, 0), Key(kOpt, 1), Key(kOpt, 2), none};
      std::rotate(keys.begin(), keys.begin() + start, keys.end());
      std::sort(keys.begin(), keys.end(), CompareOptions);
      std::vector<uint16_t> order;
      for (const STKPTR &k : keys) order.push_back(k.index);
      EXPECT_EQ(order, c.order) << "column " << c.column << (c.ascending ? " up" : " down") << " from " << start;
    }
    EXPECT_FALSE(CompareOptions(none, Key(kOpt, 0)));
    EXPECT_TRUE(CompareOptions(Key(kOpt, 1), none));
  }
  OptionSortState = {};
}

TEST_F(DrawViewHelpers, TabsFollowTheViewKindTheClassAndTheOptions) {
  struct Case {
    STKPTR key;
    int16_t kind;
    int flag;
    std::vector<std::string> tabs;
    int optionRows;
  };
  // 价 needs both the flag and the intraday view. 权 comes with the futures contract, whose three
  // options plus one extra row make the 4 grid rows; the other charts are left with 2.
  for (const Case &c : {Case{Key(kFut, 0), kViewIntraday, 1, {"笔", "价", "权"}, 4},
                        Case{Key(kFut, 0), kViewIntraday, 0, {"笔", "权"}, 4},
                        Case{Key(kFut, 0), kViewKLine, 1, {"笔", "权"}, 4},
                        Case{Key(kOpt, 0), kViewKLine, 1, {"笔", "资"}, 2},
                        Case{Key(kIdx, 0), kViewKLine, 1, {"笔"}, 2}}) {
    drawfix::TestChart *chart = Open(c.key, c.kind);
    chart->BuildInfoTabs(c.flag);
    std::vector<std::string> tabs;
    for (int i = 0; i < chart->TabChooser->Tabs()->Count(); ++i) tabs.push_back(chart->TabChooser->Tabs()->Strings(i));
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(chart->TabChooser->TabIndex(), 0);
    EXPECT_EQ(chart->StringGrid2->RowCount(), c.optionRows);
  }
}

TEST_F(DrawViewHelpers, GridTextPlacesByAlignmentAndStarsWhatDoesNotFit) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
  SelectObject(dc, bitmap);
  SIZE wide{};
  GetTextExtentPoint32A(dc, "12345", 5, &wide);
  SIZE stars{};
  GetTextExtentPoint32A(dc, "***", 3, &stars);
  struct Case {
    int width, alignment, x;
    bool fits;
  };
  // The widths come from the measured text, so the cases do not depend on the font in the context.
  // A cell exactly as wide as the text already counts as too narrow and gets the stars.
  for (const Case &c : {Case{100, 0, 0, true}, Case{100, 1, 0, true}, Case{100, 2, 0, true}, Case{100, 9, -50, true},
                        Case{wide.cx - 2, 0, 0, false}, Case{wide.cx, 2, 0, false}}) {
    RECT clear{0, 0, 200, 40};
    FillRect(dc, &clear, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT cell{10, 5, 10 + c.width, 25};
    TDrawView::DrawGridText(dc, cell, "12345", c.alignment, c.x);
    // The leftmost and rightmost columns with ink. Starting right at -1 lets the assertion below
    // catch a cell in which nothing was drawn.
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 40; ++y)
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0);
    const int ink = right - left + 1;
    if (c.fits) EXPECT_GT(ink, stars.cx) << c.alignment;
    else EXPECT_LE(ink, stars.cx) << c.width;
    if (!c.fits) {
      EXPECT_LE(left, 10 + 2);
    }
    if (c.alignment == 9) {
      EXPECT_LE(left, 10 + 9);
    }
  }
  // The context goes first because a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(DrawViewHelpers, TheCrossHairDrawnTwiceLeavesTheSurfaceAsItWas) {
  drawfix::TestChart *chart = Open(Key(kFut, 0), kViewKLine, false, 400);
  ThemeColors[15] = RGB(0, 200, 255);
  // Pending paints have to be finished before the copy is taken, or they would show up as a
  // difference made by the cross hair.
  Pump();
  HWND top = GetAncestor(chart->Handle(), GA_ROOT);
  auto surface = platform::display::WindowSurface(top);
  ASSERT_NE(surface, nullptr);
  auto bytes = [&] {
    return std::vector<uint8_t>(surface->Bits(), surface->Bits() + surface->Stride() * surface->Height());
  };
  const std::vector<uint8_t> before = bytes();
  chart->crossX = chart->crossY = -100;  // nothing drawn yet
  chart->DrawCrossHair(120, 80, false);
  EXPECT_NE(bytes(), before);
  chart->DrawCrossHair(120, 80, true);
  EXPECT_EQ(bytes(), before);
  // Moving draws the new cross and takes the old one away.
  chart->DrawCrossHair(50, 40, true);
  chart->DrawCrossHair(60, 70, false);
  chart->DrawCrossHair(60, 70, true);
  EXPECT_EQ(bytes(), before);
}

TEST_F(DrawViewHelpers, TheTickListRowMovesWithinItsRows) {
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  chart->StringGrid1->SetRowCount(4);
  chart->StringGrid1->SetRow(3);
  std::vector<int> rows;
  // From row 3 of 4, down has no effect, three steps up reach 0, a fourth stays there, left is
  // ignored and down gives 1. With only two rows, up leaves row 1 selected.
  for (WORD key : {VK_DOWN, VK_UP, VK_UP, VK_UP, VK_UP, VK_LEFT, VK_DOWN}) {
    chart->MoveTickListRow(key);
    rows.push_back(chart->StringGrid1->Row());
  }
  EXPECT_EQ(rows, (std::vector<int>{3, 2, 1, 0, 0, 0, 1}));
  chart->StringGrid1->SetRowCount(2);
  chart->StringGrid1->SetRow(1);
  chart->MoveTickListRow(VK_UP);
  EXPECT_EQ(chart->StringGrid1->Row(), 1);
}

}  // namespace
