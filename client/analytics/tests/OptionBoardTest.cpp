/*
 * Checks the option board and the option filter window on a small chain: a call and a put at 3.8
 * and a call at 4.0. The fixture loads markets, centres, chain and column settings, in that order,
 * before a test opens a window. Painting is checked through a recorder that keeps the drawn texts
 * and their boxes, so positions can be compared without reading pixels. Keys and clicks are sent
 * as window messages, and the current option is read back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/CalcCenter.h"
#include "analytics/DataCenter.h"
#include "analytics/OptionBoardColumns.h"
#include "analytics/TOptionFilterForm.h"
#include "analytics/TReportTStl.h"
#include "client/analytics/tests/OptionChainFixture.h"
#include "client/views/tests/PaneFixture.h"
#include "foundation/ThemeSettings.h"
#include "platform/gdi/DrawRecorder.h"
#include "foundation/FencedHeap.h"
#include "views/ColumnFigures.h"
#include "views/QuoteColumns.h"
#include "views/ViewFonts.h"

using namespace chain;
using platform::gdi::DrawRecorder;

namespace {

class OptionBoard : public panetest::PaneTest {
 protected:
  // The order matters: the centres left by an earlier test go first, Init then runs with the
  // markets in place, and LoadChain fills the option centre after that. The column settings are
  // written before ConfigureMgr reads them, and the option tables' remembered columns are dropped
  // last so that the new ones count.
  void SetUp() override {
    PaneTest::SetUp();
    SetDay(clock_, 3);
    chain::LoadMarkets();
    DataCenter::ReleaseAll();
    CalcCenter::Instance()->ReleaseAll();
    DataCenter::Init(nullptr);  // the start-up load, the quote columns' figures with it
    LoadChain();
    RecreateViewFonts();
    ResetColumnNames();
    // Calls: last price, implied volatility; puts: last price, delta.
    Shipped("Setting.ini", "[OpCTableDef]\r\nCount=2\r\nId=6,85\r\nColWidth=8,8\r\n"
                           "[OpPTableDef]\r\nCount=2\r\nId=6,86\r\nColWidth=8,8\r\n");
    ConfigureMgr::Instance()->Init();
    ForgetOptionTableColumns();
  }
  void TearDown() override {
    // The column figures are unhooked before the centres are released and the markets deleted.
    SetColumnFigures(nullptr);
    DataCenter::ReleaseAll();
    CalcCenter::Instance()->ReleaseAll();
    fixtures::MarketTableScope::DeleteMarkets();
    PaneTest::TearDown();
  }
  TReportTStl *Open(const STKPTR &shown) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewOptionBoard;
    attr.stock = KeyBytes{shown.market, shown.cls, shown.index};
    auto *board = new TReportTStl(page_, &attr, nullptr, nullptr, nullptr);
    board->SetBounds(0, 0, 700, 300);
    return board;
  }
  // The texts the board paints, in paint order.
  static std::vector<std::string> Texts(TReportTStl *board, std::vector<RECT> *where = nullptr) {
    DrawRecorder recorder;
    HDC dc = CreateCompatibleDC(nullptr);
    platform::gdi::AttachRecorder(dc, &recorder);
    board->PaintBoard(dc, RECT{0, 0, 700, 300});
    DeleteDC(dc);
    std::vector<std::string> out;
    for (const platform::gdi::DrawRecord *t : recorder.Texts()) {
      out.push_back(t->text);
      if (where) where->push_back(t->textBox);
    }
    return out;
  }
};

TEST_F(OptionBoard, CallsLeftPutsRightByStrikeWithTheirFigures) {
  TReportTStl *board = Open(Key(0, 0));
  ASSERT_EQ(board->Expiries.size(), 1u);
  ASSERT_EQ(board->Expiries[0].rows.size(), 2u);
  EXPECT_EQ(board->Options.size(), 3u) << "call and put at 3.8, a call at 4.0";
  std::vector<RECT> at;
  const std::vector<std::string> texts = Texts(board, &at);
  // Gives the index of the first text that matches, or -1; the indexes are checked with ASSERT_GE
  // before they are used on the boxes.
  auto find = [&](const std::string &text) {
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == text) return static_cast<int>(i);
    return -1;
  };
  // Prices are stored as integers with a scale of 10000: the call's 1650 is painted as 0.1650 and
  // the put's 420 as 0.0420.
  const int strike = find("3.8000"), call = find("0.1650"), put = find("0.0420");
  ASSERT_GE(strike, 0);
  ASSERT_GE(call, 0);
  ASSERT_GE(put, 0);
  EXPECT_LT(at[call].right, at[strike].left) << "the call left of its strike";
  EXPECT_GT(at[put].left, at[strike].right) << "the put right of it";
  EXPECT_EQ(at[call].top, at[strike].top);
  // The call's implied volatility, in percent, beside its price.
  double iv = 0;
  ASSERT_TRUE(GetColumnValue(Key(0, 1), 85, &iv));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", iv);
  EXPECT_GE(find(text), 0);
  EXPECT_GE(find("2025-03-26 到期  剩余23天"), 0);
  // The 4.0 call has no trade: "---" for its price and its volatility.
  const int far = find("4.0000");
  ASSERT_GE(far, 0);
  // Only dashes in the row of the 4.0 strike and left of it count, because the empty put side of
  // that row may show dashes too.
  int dashes = 0;
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == "---" && at[i].top == at[far].top && at[i].right <= at[far].left) ++dashes;
  EXPECT_EQ(dashes, 2);
}

TEST_F(OptionBoard, OpenedOnAnOptionItIsCurrentAndKeysAndClicksMoveIt) {
  TReportTStl *board = Open(Key(0, 2));  // the put
  EXPECT_EQ(board->Underlying.index, 0);
  // Options runs by strike with the call before the put: 0 is the 3.8 call, 1 the 3.8 put, 2 the
  // 4.0 call.
  ASSERT_EQ(board->CurrentOption, 1);
  int32_t position = -1;
  PagingList *list = TReportTStl::GetStockList(board, position);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(+list->count, 3);
  EXPECT_EQ(position, 1);
  // The list belongs to the caller, who frees it with MemFree.
  MemFree(list);
  // There is no put at 4.0, so moving down from the 3.8 put lands on that strike's call.
  SendMessageA(board->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(board->CurrentOption, 2) << "a strike down: the 4.0 call";
  SendMessageA(board->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(board->CurrentOption, 1);
  // A click on the first strike's call side picks the call.
  std::vector<RECT> at;
  const std::vector<std::string> texts = Texts(board, &at);
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == "0.1650") {
      // Two pixels in from the corner of the painted price, so the click falls inside its cell.
      SendMessageA(board->Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(at[i].left + 2, at[i].top + 2));
      break;
    }
  EXPECT_EQ(board->CurrentOption, 0);
  // The board's attributes follow the selection: the 3.8 call has index 1 in its market.
  EXPECT_EQ(+board->Attr.stock.index, 1);
}

TEST_F(OptionBoard, AnInstrumentWithoutOptionsShowsThatAndListsNothing) {
  TReportTStl *board = Open(Key(1, 0));
  EXPECT_TRUE(board->Options.empty());
  const std::vector<std::string> texts = Texts(board);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "没有期权"), texts.end());
  // Starts at 5 to show that the position is set to 0 even when no list is returned.
  int32_t position = 5;
  EXPECT_EQ(TReportTStl::GetStockList(board, position), nullptr);
  EXPECT_EQ(position, 0);
}

}  // namespace

namespace {

// Cells takes the column first and then the row, and row 0 holds the titles. Column 3 is the
// strike, 5 the last price and 6 the implied volatility.
TEST_F(OptionBoard, TheFilterWindowListsTheOptionsWithTheirFigures) {
  auto *form = new TOptionFilterForm(main_);
  TStringGrid *grid = form->OptionGrid;
  ASSERT_EQ(grid->RowCount(), 4) << "a title row and the three options";
  EXPECT_EQ(grid->Cells(0, 1), "10008001");
  EXPECT_EQ(grid->Cells(2, 2), "认沽");
  EXPECT_EQ(grid->Cells(3, 3), "4.0000");
  EXPECT_EQ(grid->Cells(5, 1), "0.1650");
  double iv = 0;
  ASSERT_TRUE(GetColumnValue(Key(0, 1), 85, &iv));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", iv);
  EXPECT_EQ(grid->Cells(6, 1), text);
  EXPECT_EQ(grid->Cells(6, 3), "---") << "no trade: no implied volatility";
  // Shown again, it reads the prices as they are then.
  Real(0, 3).last = 300;
  // The changed price reaches the grid through this call. 300 at a scale of 10000 is 0.0300, and
  // with a trade the 4.0 call gets an implied volatility as well.
  form->LoadOptions();
  EXPECT_EQ(grid->Cells(5, 3), "0.0300");
  EXPECT_NE(grid->Cells(6, 3), "---");
}

}  // namespace
