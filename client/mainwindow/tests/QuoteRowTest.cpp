/*
 * Checks the panel of quote cells in the main window. The first three tests call the layout
 * arithmetic directly, with sizes given as plain numbers. The others use a fixture that loads one
 * market, creates the frame and points it at a block of instruments. They lay out the grid where
 * its shape matters, then draw, click or reload, and look at the recorded texts, the message the
 * window received or a log of reload steps. Several helpers are globals, because window procedures
 * and picker callbacks are plain function pointers.
 */
#include <cstring>
#include <string>
#include <vector>

#include "client/marketdata/tests/MarketFixtures.h"
#include "client/mainwindow/tests/FrameFixture.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "mainwindow/QuoteRowLayout.h"
#include "marketdata/BlockTables.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/Grids.h"
#include "quotelists/TReport.h"
#include "quotelists/TSelStockDlg.h"
#include "views/PagingList.h"

using namespace frametest;

namespace {

// With one decimal the tail is the last three characters, so "3456.5" gives "345" and "6.5". With
// two or four decimals it is the last two, so "100.25" leaves the point at the end of the head. A
// text no longer than the tail goes there whole and the head is empty.
TEST(QuoteRowLayout, PriceSplitsIntoLargeHeadAndSmallTail) {
  struct Case {
    const char *text;
    int decimals;
    const char *head, *tail;
  } cases[] = {
      {"3456.5", 1, "345", "6.5"}, {"1.2345", 4, "1.23", "45"}, {"12", 2, "", "12"},
      {"123", 1, "", "123"},       {"100.25", 2, "100.", "25"}, {"7", 0, "", "7"},
  };
  for (const Case &c : cases) {
    std::string head, tail;
    SplitQuotePrice(c.text, c.decimals, head, tail);
    EXPECT_EQ(head, c.head) << c.text;
    EXPECT_EQ(tail, c.tail) << c.text;
  }
}

// The height is 1.4 times the sum of the first, second and fifth heights and the larger of the
// third and fourth. For the first case that is 1.4 x (12 + 12 + 12 + 12) = 67.2, so 67. Its width
// is twice the fifth sample, 2 x 60 = 120, which beats 24 + 18 for the two price parts.
TEST(QuoteRowLayout, CellSizeFromTheFiveSamplesInSinglePrecision) {
  struct Case {
    QuoteRowSamples s;
    int width, height;
  } cases[] = {
      // The test font: every text 12 high; "L:00.0000 " 60 wide.
      {{{48, 12}, {48, 12}, {24, 12}, {18, 12}, {60, 12}}, 120, 67},
      // 1.4 x 12 = 16.8 rounds up; the cell is at least as wide as high.
      {{{10, 3}, {10, 3}, {5, 2}, {5, 3}, {5, 3}}, 17, 17},
      // 1.4 x 11 = 15.4 rounds down; head plus tail wins.
      {{{10, 2}, {10, 3}, {30, 3}, {20, 2}, {5, 3}}, 50, 15},
      // The larger of the two price heights counts.
      {{{40, 10}, {40, 10}, {20, 10}, {10, 20}, {30, 10}}, 70, 70},
  };
  for (const Case &c : cases) {
    const QuoteCellSize cell = QuoteRowCellSize(c.s);
    EXPECT_EQ(cell.width, c.width);
    EXPECT_EQ(cell.height, c.height);
  }
}

TEST(QuoteRowLayout, ColumnsAndRowsOfTheGrid) {
  const QuoteCellSize cell{100, 50};
  struct Case {
    const char *what;
    // When true, the column count is given and the width follows from it: 2 x 100 = 200. When
    // false, the width is given and the columns follow from it, held between 1 and 3. The rows are
    // the members divided by the columns, rounded up, then cut to what the height holds: 7 over 2
    // needs 4, but 150 / 50 allows 3.
    bool fit;
    // A member count of -1 stands for no block at all, while 0 is a block without members. Both
    // still give one row.
    int columns, width, height, members;
    int wantColumns, wantRows, wantWidth;
  } cases[] = {
      {"7 members, 2 columns, 3 cells high", true, 2, 0, 150, 7, 2, 3, 200},
      {"all rows fit", true, 2, 0, 500, 7, 2, 4, 200},
      {"no block: one row", true, 3, 0, 500, -1, 3, 1, 300},
      {"an empty block keeps a row", true, 1, 0, 500, 0, 1, 1, 100},
      {"lower than a cell keeps a row", true, 1, 0, 20, 5, 1, 1, 100},
      {"narrower than a cell: one column, one cell wide", false, 3, 60, 500, 4, 1, 4, 100},
      {"two and a half cells: two columns", false, 1, 250, 500, 4, 2, 2, 250},
      {"never more than three", false, 1, 1000, 500, 9, 3, 3, 1000},
  };
  for (const Case &c : cases) {
    const QuoteRowShape s = FitQuoteRow(c.fit, c.columns, c.width, c.height, cell, c.members);
    EXPECT_EQ(s.columns, c.wantColumns) << c.what;
    EXPECT_EQ(s.rows, c.wantRows) << c.what;
    EXPECT_EQ(s.width, c.wantWidth) << c.what;
  }
}

// A view that also records the calls of a name-table reload.
class ReloadView : public RecordingView {
 public:
  ReloadView(int kind, HWND window, int block, std::vector<std::string> &log)
      : RecordingView(kind, window), block_(block), log_(log) {}
  int CurrentBlock() const override { return block_; }
  void Notify(int code, const STKPTR &key, intptr_t a, intptr_t b) override {
    log_.push_back("notify " + std::to_string(Kind()) + " " + std::to_string(code) + " " + std::to_string(a));
  }
  void SaveBlockNames() override { log_.push_back("save names " + std::to_string(Kind())); }
  void RestoreBlockNames() override { log_.push_back("restore names " + std::to_string(Kind())); }

 private:
  int block_;
  // Borrowed from the test and shared with its step callbacks, so one list shows the order across
  // views and steps. It must outlive the views.
  std::vector<std::string> &log_;
};

// The main window's constructor alone, one market of four instruments and a
// block of them, drawn with the test font.
class QuoteRow : public FrameTest {
 public:
  // The order matters: the name table is written before the markets are loaded, and the markets
  // and theme colours are in place before the frame is created.
  void SetUp() override {
    FrameTest::SetUp();
    std::vector<STKINFO> stocks;
    for (int i = 0; i < 4; ++i) {
      const std::string code = "60000" + std::to_string(i);
      stocks.push_back(fixtures::MakeStock(0, code.c_str(), "浦发银行", 10));
    }
    // With one decimal, the raw price 34565 is shown as 3456.5, which splits into "345" and "6.5",
    // and the low 33001 as 3300.1.
    stocks[0].decimals = 1;
    fixtures::WriteNameTable("SH", stocks);
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "SH", 8, 8, 930, 1500, {{0, "A", {}}})});
    ASSERT_EQ(MarketCount, 1);
    STKREAL &r = MarketDataList[0]->realData[0];
    r.last = 34565;
    // Below the last price, so the first instrument is drawn in the rising colour.
    r.preSettle = 34000;
    r.low = 33001;
    r.high = 35002;
    // The time is packed with the hour from bit 12, the minute from bit 6 and the second in the
    // low six bits, here 09:31:05.
    SetRealTime(r, 9u << 12 | 31u << 6 | 5u);
    // All colours start out the same, so a band painted from a wrong index cannot match one of the
    // four set next.
    for (COLORREF &c : ThemeColors) c = RGB(1, 2, 3);
    ThemeColors[55] = RGB(0, 0, 200);   // name and price bands
    ThemeColors[61] = RGB(0, 200, 0);   // time and low-high bands
    ThemeColors[20] = RGB(255, 0, 0);   // rising
    ThemeColors[31] = RGB(90, 90, 90);  // frame
    ClearBlockTables(true);
    frame_ = new TMFrame(Application);
    // The fixture's members are built before SetUp runs, so the test font is already in force here
    // and the cells come out 120 x 67.
    frame_->MeasureQuoteRowCells();
    frame_->QuoteRowPanel->SetVisible(true);
  }
  // The picker is a global and would otherwise stay set for later tests. The frame goes before the
  // block tables are cleared, since it holds a pointer to one of their records.
  void TearDown() override {
    SetQuoteBlockPicker(nullptr);
    DestroyFrame();
    ClearBlockTables(true);
    FrameTest::TearDown();
  }
  // Adds a block whose members run through the four instruments in turn, so with 7 members,
  // members 4 to 6 are instruments 0 to 2 again. The record belongs to the block tables and
  // callers do not free it. The name is copied without a length check and must fit the field.
  BLOCK *Block(const char *name, int members) {
    BLOCK *block = AllocBlock();
    std::strcpy(block->name, name);
    for (int i = 0; i < members; ++i) {
      BLKSTKPTR &m = block->members[i];
      m = BLKSTKPTR{};
      m.market = 0;
      m.cls = 0;
      m.index = static_cast<int16_t>(i % 4);
    }
    block->memberCount = members;
    return block;
  }
  // Sets the pointer and the id together, with -1 for no block. It does not lay out the grid, so a
  // test that needs new rows or columns calls LayoutQuoteRow afterwards.
  void Show(BLOCK *block) {
    frame_->QuoteRowBlock = block;
    frame_->QuoteRowBlockId = block ? block->id : -1;
  }

  platform::gdi::ScopedTestFont font_;
  fixtures::MarketTableScope markets_;
};

TEST_F(QuoteRow, CellsMeasureTheFiveSampleStrings) {
  EXPECT_EQ(frame_->QuoteRowCell.width, 120);
  EXPECT_EQ(frame_->QuoteRowCell.height, 67);
  EXPECT_EQ(frame_->DrawGrid1->DefaultColWidth(), 120);
  EXPECT_EQ(frame_->DrawGrid1->DefaultRowHeight(), 67);
}

// A choice is taken only if columns times cell width is below 1026 - 30 = 996; otherwise the old
// count stays. Three cells of 331 make 993 and pass, three of 332 make exactly 996 and do not. The
// same limit holds for one column (995 against 996) and two (2 x 497 = 994 against 2 x 498 = 996).
TEST_F(QuoteRow, ThreeColumnsOnlyWhenTheyAreNarrowerThanTheWindowLessThirty) {
  frame_->SetBounds(0, 0, 1026, 600);
  ASSERT_EQ(frame_->Width(), 1026);
  struct Case {
    int cellWidth, start, item, want;
  } cases[] = {{332, 2, 3, 2}, {331, 2, 3, 3}, {995, 2, 1, 1}, {996, 2, 1, 2}, {497, 1, 2, 2}, {498, 1, 2, 1}};
  for (const Case &c : cases) {
    frame_->QuoteRowColumns = c.start;
    frame_->QuoteRowCell.width = c.cellWidth;
    frame_->N110Click(frame_->N110[c.item - 1]);
    EXPECT_EQ(frame_->QuoteRowColumns, c.want) << c.cellWidth << " " << c.item;
  }
  frame_->QuoteRowColumns = 3;
  // Opening the menu sets the check marks from the current column count, so the third item is
  // checked and the first is not.
  frame_->PopupMenu3Popup(frame_->PopupMenu3);
  EXPECT_TRUE(frame_->N110[2]->Checked);
  EXPECT_FALSE(frame_->N110[0]->Checked);
}

TEST_F(QuoteRow, TheSplitterNarrowingTheGridLeavesOneColumnOneCellWide) {
  Show(Block("行排", 4));
  frame_->QuoteRowColumns = 2;
  frame_->LayoutQuoteRow(true);
  EXPECT_EQ(frame_->QuoteRowPanel->Width(), 240);
  // 50 is less than one cell of 120, so moving the splitter has to raise the column count to 1 and
  // widen the panel back to a full cell.
  frame_->QuoteRowPanel->SetWidth(50);
  frame_->Splitter1Moved(frame_->QuoteRowSplitter);
  EXPECT_EQ(frame_->QuoteRowColumns, 1);
  EXPECT_EQ(frame_->QuoteRowPanel->Width(), 120);
  EXPECT_EQ(frame_->DrawGrid1->ColCount(), 1);
}

TEST_F(QuoteRow, ACellShowsNameTimePriceSplitAndLowHigh) {
  Show(Block("行排", 4));
  HDC screen = GetDC(nullptr);
  // A memory bitmap larger than the cell lets the test read the painted pixels back, while the
  // recorder attached to the same context collects the texts.
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
  HGDIOBJ old = SelectObject(dc, bitmap);
  platform::gdi::DrawRecorder rec;
  platform::gdi::AttachRecorder(dc, &rec);
  frame_->DrawGrid1DrawCell(dc, 0, 0, RECT{0, 0, 120, 67});
  platform::gdi::AttachRecorder(dc, nullptr);

  const auto *head = rec.FindText("345");
  const auto *tail = rec.FindText("6.5");
  ASSERT_NE(head, nullptr) << rec.Dump();
  ASSERT_NE(tail, nullptr);
  // 18 + 18 wide, centred together: the head ends at (120 - 36) / 2 + 18.
  EXPECT_EQ(head->rect.right, 60);
  EXPECT_EQ(tail->rect.left, 60);
  EXPECT_EQ(tail->textColor, RGB(255, 0, 0)) << "above the previous settlement";
  ASSERT_NE(rec.FindText("浦发银行"), nullptr);
  ASSERT_NE(rec.FindText("09:31:05"), nullptr);
  const auto *low = rec.FindText("L:3300.1");
  const auto *high = rec.FindText("H:3500.2");
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(low->rect.right, 60);
  EXPECT_EQ(high->rect.left, 60);
  // Four bands of 17 rows each: name, time, price, low and high.
  EXPECT_EQ(GetPixel(dc, 2, 5), RGB(0, 0, 200));
  // Row 25 lies in the second band, which covers rows 17 to 33. The other samples also stay clear
  // of band edges.
  EXPECT_EQ(GetPixel(dc, 2, 17 + 8), RGB(0, 200, 0));
  EXPECT_EQ(GetPixel(dc, 5, 34 + 8), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(dc, 5, 51 + 8), RGB(0, 200, 0));
  EXPECT_EQ(GetPixel(dc, 0, 30), RGB(90, 90, 90)) << "the frame";
  // A bitmap must not be deleted while it is selected into a context, so the old one is put back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(QuoteRow, EmptyRowsShowTheirHintInTheFirstCellOnly) {
  struct Case {
    bool block;
    const char *hint;
  } cases[] = {{false, "点击鼠标右键，在弹出的菜单中指定窗口内容。"}, {true, "请向报价排板块中添加品种。"}};
  // The same two cells are drawn without a block and with an empty one. Exactly one text in the
  // whole recording proves that the second cell stays blank.
  for (const Case &c : cases) {
    Show(c.block ? Block("空排", 0) : nullptr);
    platform::gdi::DrawRecorder rec;
    {
      platform::gdi::ScopedDrawRecording recording(rec);
      HDC dc = GetDC(frame_->DrawGrid1->Handle());
      frame_->DrawGrid1DrawCell(dc, 0, 0, RECT{0, 0, 120, 67});
      frame_->DrawGrid1DrawCell(dc, 1, 0, RECT{121, 0, 241, 67});
      ReleaseDC(frame_->DrawGrid1->Handle(), dc);
    }
    ASSERT_EQ(rec.Texts().size(), 1u) << rec.Dump();
    EXPECT_EQ(rec.Texts()[0]->text, c.hint);
    EXPECT_EQ(rec.Texts()[0]->rect.left, 4);
    EXPECT_TRUE(rec.Texts()[0]->flags & DT_WORDBREAK);
  }
}

TEST_F(QuoteRow, AQuoteRepaintsOnlyAVisibleCell) {
  frame_->QuoteRowPanel->SetAlign(alNone);
  // 139 high holds two rows of 67. Seven members in two columns would need four rows, so only
  // members 0 to 3 are visible.
  frame_->QuoteRowPanel->SetBounds(0, 0, 240, 67 * 2 + 5);
  frame_->QuoteRowColumns = 2;
  Show(Block("行排", 7));
  frame_->LayoutQuoteRow(true);
  ASSERT_EQ(frame_->QuoteRowRows, 2);
  struct Case {
    uint16_t index;
    size_t texts;
  } cases[] = {{3, 6}, {0, 6}};
  for (const Case &c : cases) {
    platform::gdi::DrawRecorder rec;
    {
      platform::gdi::ScopedDrawRecording recording(rec);
      frame_->RedrawQuoteRowCell(STKPTR(0, 0, c.index));
    }
    EXPECT_EQ(rec.Texts().size(), c.texts) << c.index << rec.Dump();
  }
  // Members 4 to 6 are below the visible rows: index 3 is member 3, shown;
  // a block of one instrument further down shows nothing for it.
  BLOCK *low = Block("下排", 7);
  // Leaves instrument 2 only at members 5 and 6, both beyond the four visible cells.
  for (int i = 0; i < 4; ++i) low->members[i].index = 0;
  low->members[5].index = 2;
  low->members[6].index = 2;
  Show(low);
  platform::gdi::DrawRecorder rec;
  {
    platform::gdi::ScopedDrawRecording recording(rec);
    frame_->RedrawQuoteRowCell(STKPTR(0, 0, 2));
  }
  EXPECT_TRUE(rec.Texts().empty()) << rec.Dump();
}

// What the request held when the main window took it (the window's
// handling gives its list to the views or frees it).
struct SeenRequest {
  int16_t kind = 0;
  int32_t block = 0, position = -1, stock = -1;
  std::vector<int> entries;
};
SeenRequest seen;
WNDPROC frameProc = nullptr;
// Put in place of the main window's procedure to copy the request before the window handles it,
// because the paging list may be gone afterwards. It picks out the notice by its zero wParam and
// the address of the shared record, and passes every message on unchanged.
LRESULT SeeRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ReportChartRequest &chart = ReportOpenChartRecord();
  if (message == WM_QUOTE_NOTIFY && wParam == 0 && lParam == reinterpret_cast<LPARAM>(&chart)) {
    seen = SeenRequest{chart.attr.kind, chart.attr.currentBlock, chart.pagingPosition, chart.attr.stock.index, {}};
    for (int i = 0; chart.pagingList && i < chart.pagingList->count; ++i)
      seen.entries.push_back(chart.pagingList->entries[i].index);
  }
  return CallWindowProcA(frameProc, window, message, wParam, lParam);
}

TEST_F(QuoteRow, ADoubleClickOpensAChartPagingThroughTheBlock) {
  BLOCK *block = Block("行排", 4);
  Show(block);
  frame_->QuoteRowColumns = 2;
  frame_->QuoteRowPanel->SetAlign(alNone);
  frame_->QuoteRowPanel->SetBounds(0, 0, 240, 300);
  frame_->LayoutQuoteRow(true);
  // The position in the block is row times columns plus column: 1 x 2 + 1 = 3. With column 0
  // further down it is 2.
  frame_->DrawGrid1->SetCol(1);
  frame_->DrawGrid1->SetRow(1);
  // The checked item makes the double click open the intraday chart; unchecked, it opens the
  // K-line chart.
  frame_->TrendFirstItem->Checked = true;
  frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(frame_->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SeeRequest)));
  wintest::Log().clear();
  frame_->DrawGrid1DblClick(frame_->DrawGrid1);
  EXPECT_EQ(seen.position, 3);
  EXPECT_EQ(seen.kind, kViewIntraday);
  EXPECT_EQ(seen.block, block->id);
  EXPECT_EQ(seen.stock, 3);
  EXPECT_EQ(seen.entries, (std::vector<int>{0, 1, 2, 3}));
  // Without a page no view took the list: it is gone with the handling.
  EXPECT_EQ(ReportOpenChartRecord().pagingList, nullptr);

  frame_->TrendFirstItem->Checked = false;
  frame_->DrawGrid1->SetCol(0);
  frame_->DrawGrid1DblClick(frame_->DrawGrid1);
  EXPECT_EQ(seen.kind, kViewKLine);
  EXPECT_EQ(seen.position, 2);
  // The window gets its own procedure back before TearDown destroys it.
  SetWindowLongPtrA(frame_->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc));
}

// A plain function pointer, so the answers are lambdas without captures and read the chosen id
// from a static variable.
bool (*pickAnswer)(int &) = nullptr;
std::string pickCaption;
bool flagsWhilePicking = false;

bool Picker(TMFrame *, const char *caption, int &id) {
  pickCaption = caption;
  // Hot keys must be suspended exactly once while the picker is open; the test then checks that
  // the count is back at 0.
  flagsWhilePicking = HotKeysSuspended == 1;
  return pickAnswer(id);
}

TEST_F(QuoteRow, TheBlockPickerSetsTheRowsBlock) {
  BLOCK *first = Block("一排", 2);
  BLOCK *second = Block("二排", 3);
  Show(first);
  SetQuoteBlockPicker(Picker);
  static int chosen;
  chosen = second->id;
  pickAnswer = [](int &id) {
    // The id is changed even though the answer is a cancel, so the test shows that the return
    // value decides and not the id.
    id = chosen;
    return false;
  };
  frame_->N34->Click();
  EXPECT_EQ(frame_->QuoteRowBlock, first) << "cancel changes nothing";
  EXPECT_EQ(pickCaption, "选择报价排板块");
  EXPECT_TRUE(flagsWhilePicking);
  EXPECT_EQ(HotKeysSuspended, 0);
  pickAnswer = [](int &id) {
    id = chosen;
    return true;
  };
  frame_->N34->Click();
  EXPECT_EQ(frame_->QuoteRowBlock, second);
  EXPECT_EQ(frame_->QuoteRowBlockId, second->id);
  // No block has this id, so the accepted choice is dropped and the previous block stays.
  chosen = 30000;
  frame_->N34->Click();
  EXPECT_EQ(frame_->QuoteRowBlock, second) << "an unknown id";
}

TEST_F(QuoteRow, ANameTableReloadRunsItsStepsAndFindsTheBlockAgainByName) {
  std::vector<std::string> log;
  BLOCK *old = Block("行排", 3);
  Show(old);
  // This id makes marketHasOptions answer true, and the two classes give one agents line each, 0
  // and 1.
  MarketInfo[0].id = 2000;
  MarketInfo[0].classCount = 2;
  Alarm = new TAlarm;
  auto *page = new RecordingPage;
  page->views = {new ReloadView(kViewQuoteList, Create(WS_POPUP), 7, log),
                 new ReloadView(kViewKLine, Create(WS_POPUP), -1, log),
                 new ReloadView(kViewOptionBoard, Create(WS_POPUP), -1, log)};
  frame_->PageWindow = page;
  QuoteRowSteps &s = frame_->QuoteSteps;
  s.saveAlarms = [&] { log.push_back("save alarms"); };
  s.loadAlarms = [&] { log.push_back("load alarms"); };
  s.resetDay = [&](int m) { log.push_back("reset day " + std::to_string(m)); };
  s.marketHasOptions = [](int id) { return id == 2000; };
  s.reloadCentres = [&](bool options) { log.push_back(options ? "centres with options" : "centres"); };
  BLOCK *again = nullptr;
  s.reloadBlocks = [&] {
    log.push_back("blocks");
    // The reload replaces the records: the old one goes, a new one of the
    // same name comes at another place.
    Block("别的", 1);
    // With the old record renamed, a search for the saved name can only find the new block, not
    // the pointer held before.
    std::strcpy(old->name, "已删");
    again = Block("行排", 2);
  };
  s.rebuildPicker = [&] { log.push_back("picker"); };
  s.reloadAgents = [&](int m, int c) { log.push_back("agents " + std::to_string(m) + " " + std::to_string(c)); };

  frame_->ReloadQuoteBlock(0);
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(0, "Parameter", "QuoteBlock", ""), "行排");
  // Alarms are saved first and loaded last, around all the other steps. The view's block names are
  // saved before the blocks are replaced and restored after it.
  const std::vector<std::string> want = {
      "save alarms",   "reset day 0",       "centres with options", "save names 4098", "blocks",
      "picker",        "agents 0 0",        "agents 0 1",           "notify 8198 10 0", "restore names 4098",
      "notify 8193 10 7", "load alarms",
  };
  EXPECT_EQ(log, want);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(frame_->QuoteRowBlock, again);
  EXPECT_EQ(frame_->QuoteRowBlockId, again->id);

  log.clear();
  // Only market 0 is loaded, so index 1 must return before the first step, without even saving the
  // alarms.
  frame_->ReloadQuoteBlock(1);
  EXPECT_TRUE(log.empty()) << "no such market";
  delete Alarm;
  Alarm = nullptr;
}

// Hidden, the row keeps its block by name across the reload: shown again
// it shows that block, and the close saves its name.
TEST_F(QuoteRow, AHiddenRowFindsItsBlockAgainByNameAfterAReload) {
  BLOCK *old = Block("行排", 3);
  Show(old);
  frame_->QuoteRowPanel->SetVisible(false);
  ConfigureMgr::Instance()->WriteString(0, "Parameter", "QuoteBlock", "行排");
  BLOCK *again = nullptr;
  frame_->QuoteSteps.reloadBlocks = [&] {
    // Renaming the old record means that the name from the settings leads only to the new block.
    std::strcpy(old->name, "别的");
    again = Block("行排", 2);
  };
  frame_->ReloadQuoteBlock(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(frame_->QuoteRowBlock, again);
  EXPECT_EQ(frame_->QuoteRowBlockId, again->id);
  CloseFrame();
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(0, "Parameter", "QuoteBlock", ""), "行排");
}

}  // namespace

namespace {

// New name tables rebuild the open instrument picker's tree: its choice
// goes with the old tree.
TEST_F(QuoteRow, ANameTableReloadRebuildsTheOpenPickersTree) {
  // The choice serves as the marker: a rebuilt tree loses it, an untouched one keeps it. The
  // picker is deleted by hand while its owner, the frame, still exists.
  auto *picker = new TSelStockDlg(frame_, TSelStockDlg::kPlain, -1);
  picker->SetCurrentChoice(STKPTR(0, 0, 1));
  OpenSelStockDlg = picker;
  frame_->ReloadQuoteBlock(0);
  EXPECT_FALSE(picker->HasChosen());
  picker->SetCurrentChoice(STKPTR(0, 0, 1));
  OpenSelStockDlg = nullptr;
  frame_->ReloadQuoteBlock(0);
  EXPECT_TRUE(picker->HasChosen()) << "no picker open: nothing rebuilt";
  delete picker;
}

}  // namespace
