// The tick list: rows newest at the top or the bottom, the times, prices,
// volumes, changes of open interest and natures it draws, its header, the
// big-order filter and its dialog, and browsing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "charts/BigOrderDlg.h"
#include "charts/tests/InfoPanelFixture.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/ReferMgr.h"

using drawfix::Key;
using drawfix::kFut;
using drawfix::kIdx;
using infofix::Colour;
using infofix::kK5;
using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;

namespace {

// Adds to the panel fixture a way to draw a single cell and read back its texts, so the tests
// check what is drawn and not what the grid stores. Row 0 is the header, and the ticks start at
// row 1.
class TickList : public infofix::InfoPanelTest {
 protected:
  // The texts one cell draws, as the grid's paint would ask for it.
  std::vector<DrawRecord> Cell(drawfix::TestChart *chart, int col, int row) {
    TStringGrid *grid = chart->StringGrid1;
    HDC dc = CreateCompatibleDC(nullptr);
    // A fresh memory DC holds a bitmap of a single pixel, so a larger one is selected for the cell
    // to be drawn on.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    grid->Canvas()->SetHandle(dc);
    DrawRecorder recorder;
    {
      // Recording lasts for this block only, so nothing but the one cell's output is collected.
      platform::gdi::ScopedDrawRecording on(recorder);
      // The rectangle is 60 pixels wide whatever the column's own width; the positions expected
      // below are worked out from that.
      chart->StringGrid1DrawCell(grid, col, row, RECT{0, 0, 60, grid->DefaultRowHeight()}, 0);
    }
    // The canvas lets go of the DC before it is deleted, and the old bitmap goes back first
    // because a bitmap still selected cannot be deleted.
    grid->Canvas()->SetHandle(nullptr);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    std::vector<DrawRecord> texts;
    // Copies the records, since the recorder they point into ends with this call.
    for (const DrawRecord *r : recorder.Texts()) texts.push_back(*r);
    return texts;
  }
  // Joins a cell's texts into one string; a cell that draws nothing gives an empty one.
  std::string Text(drawfix::TestChart *chart, int col, int row) {
    std::string all;
    for (const DrawRecord &r : Cell(chart, col, row)) all += r.text;
    return all;
  }
  // Opens the futures chart with the given interface flags, where 1 puts the newest tick at the
  // top. No ticks are subscribed yet, so a test can still check how the chart gets them.
  drawfix::TestChart *Futures(uint32_t uiFlags = 0) {
    drawfix::TestChart *chart = Open(Key(kFut, 0), kViewIntraday, true, 600, {}, uiFlags);
    // Tall enough that the grid below the quote box shows a few rows whole.
    chart->SetBounds(0, 0, 600, 600);
    Pump();
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_GE(chart->StringGrid1->Height(), 6 * chart->StringGrid1->DefaultRowHeight());
    // The base for the change of open interest at the day's first tick: 103 there shows as "+3".
    Real(Key(kFut, 0)).preOpenInterest = 100;
    return chart;
  }
};

TEST_F(TickList, RowsTimesAndFiguresEitherWayUp) {
  // The arguments are hour, minute, second, side, price in hundredths, volume and open interest.
  const std::vector<TICKREC> ticks = {At(9, 30, 5, 1, 123456, 3, 103), At(9, 30, 40, 2, 123400, 7, 103),
                                      At(9, 31, 2, 3, 123500, 2, 101)};
  // For each setting, the index of the tick expected in rows 1 to 3.
  struct Case {
    uint32_t flags;
    std::vector<int> tickOfRow;  // rows 1..3
  };
  for (const Case &c : {Case{0, {0, 1, 2}}, Case{1, {2, 1, 0}}}) {
    // A new chart for each case, since the flags are given when it is opened.
    drawfix::TestChart *chart = Futures(c.flags);
    Feed(chart, ticks);
    chart->LoadTickList(false);
    ASSERT_EQ(chart->StringGrid1->RowCount(), 4);
    EXPECT_EQ(chart->StringGrid1->FixedRows(), 1);
    EXPECT_EQ(chart->StringGrid1->ColCount(), 5);
    EXPECT_EQ(chart->StringGrid1->DefaultRowHeight(), 18) << "12-pixel text + 6";
    EXPECT_EQ(chart->StringGrid1->ColWidths(0), 42) << "max(3 x 12, 5 x 6) + 6";
    EXPECT_EQ(chart->StringGrid1->ColWidths(1), 61);
    EXPECT_EQ(chart->StringGrid1->ColWidths(4), 30);
    const char *prices[] = {"1234.56", "1234.00", "1235.00"};
    const char *volumes[] = {"3", "7", "2"};
    // The volume takes its colour from the tick's side: 21 for side 1, 19 for side 2 and 20 for
    // side 3.
    const COLORREF sides[] = {Colour(21), Colour(19), Colour(20)};
    for (int row = 1; row <= 3; ++row) {
      const int t = c.tickOfRow[row - 1];
      EXPECT_EQ(Text(chart, 1, row), prices[t]) << c.flags << " row " << row;
      const std::vector<DrawRecord> volume = Cell(chart, 2, row);
      ASSERT_EQ(volume.size(), 1u);
      EXPECT_EQ(volume[0].text, volumes[t]);
      EXPECT_EQ(volume[0].textColor, sides[t]);
    }
    // The first tick in view and a new minute show hour and minute; the
    // second tick of 09:30 only its seconds, in the small font, further left.
    const int first = c.flags ? 3 : 1, second = 2, third = c.flags ? 1 : 3;
    EXPECT_EQ(Text(chart, 0, first), "09:30");
    EXPECT_EQ(Text(chart, 0, third), "09:31");
    const std::vector<DrawRecord> seconds = Cell(chart, 0, second);
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(seconds[0].text, ":40");
    EXPECT_EQ(seconds[0].face, "宋体");
    EXPECT_EQ(seconds[0].fontHeight, -12);
    // The text ":40" is three characters of 6 pixels, 18 in all. It starts at 31 and so ends 11
    // pixels short of the cell's right edge.
    EXPECT_EQ(seconds[0].points.at(0).x, 60 - 18 - 2 - 9);
    EXPECT_EQ(seconds[0].textColor, Colour(31));
    EXPECT_EQ(Cell(chart, 0, first).at(0).points.at(0).x, 5);
  }
}

TEST_F(TickList, ANightTickAfterMidnightShowsTheClock) {
  drawfix::TestChart *chart = Open(Key(infofix::kNight, 0), kViewIntraday, true, 600);
  // Hours run on past midnight as 24, which keeps the night's ticks in rising order; only the
  // drawn text turns back to "00:00".
  Feed(chart, {At(23, 59, 30, 1, 100, 1), At(24, 0, 10, 1, 100, 1), At(24, 0, 40, 1, 100, 1)});
  chart->LoadTickList(false);
  EXPECT_EQ(Text(chart, 0, 1), "23:59");
  EXPECT_EQ(Text(chart, 0, 2), "00:00");
  EXPECT_EQ(Text(chart, 0, 3), ":40");
}

TEST_F(TickList, ChangesAndNaturesOfFuturesAndKindFiveMarkets) {
  // Before each tick the open interest is 100 (the day's first tick
  // against the instrument's previous open interest).
  struct Case {
    // The volume is 3 in each case. A change as large as the volume makes both sides open or close
    // (双), a smaller one names a single side, and none is an exchange (换). Side 1 with +1 is "多开",
    // and with -1 it is "空平". Kind 5 writes 订 and 转 where futures have 开 and 平.
    uint8_t side;
    uint32_t interest;
    const char *change, *futures, *kind5;
  } cases[] = {
      {1, 103, "+3", "双开", "双订"}, {1, 97, "-3", "双平", "双转"}, {2, 101, "+1", "空开", "空订"},
      {1, 101, "+1", "多开", "多订"}, {1, 99, "-1", "空平", "空转"}, {2, 99, "-1", "多平", "多转"},
      {1, 100, "+0", "多换", "多换"}, {3, 100, "+0", "空换", "空换"},
  };
  drawfix::TestChart *futures = Futures();
  drawfix::TestChart *kind5 = Open(Key(kK5, 0), kViewIntraday, true, 600);
  // This chart is not opened by Futures(), so its previous open interest has to be set here.
  Real(Key(kK5, 0)).preOpenInterest = 100;
  for (const Case &c : cases) {
    for (drawfix::TestChart *chart : {futures, kind5}) {
      // Feed replaces the ticks, so the new one is in row 1 again and is measured against 100.
      Feed(chart, {At(10, 0, 0, c.side, 100, 3, c.interest)});
      chart->LoadTickList(false);
      const bool k5 = chart == kind5;
      EXPECT_EQ(Text(chart, 3, 1), c.change) << c.futures;
      const std::vector<DrawRecord> nature = Cell(chart, 4, 1);
      ASSERT_EQ(nature.size(), 1u);
      EXPECT_EQ(nature[0].text, k5 ? c.kind5 : c.futures);
      EXPECT_EQ(nature[0].textColor, c.side == 1 ? Colour(21) : c.side == 2 ? Colour(19) : Colour(20));
    }
  }
  // Later ticks take the change against the tick before them.
  Feed(futures, {At(10, 0, 0, 1, 100, 3, 103), At(10, 0, 1, 2, 100, 3, 100)});
  futures->LoadTickList(false);
  // 100 - 103 = -3. Measured against the previous open interest, which is also 100, it would be
  // "+0".
  EXPECT_EQ(Text(futures, 3, 2), "-3");
  EXPECT_EQ(Text(futures, 4, 2), "双平");
  EXPECT_EQ(Text(kind5, 2, 0), "现量");
  EXPECT_EQ(Text(kind5, 3, 0), "订差");
  // The column is closed to zero width although its header text can still be drawn.
  EXPECT_EQ(kind5->StringGrid1->ColWidths(3), 0);
  EXPECT_EQ(kind5->StringGrid1->ColWidths(2), 54) << "max(2 x 12, 8 x 6) + 6";
}

TEST_F(TickList, TheLatestTicksFirstRecordHasNoChangeOrNature) {
  // The latest-ticks series begins anywhere in the day: its first record
  // has no tick before it to compare with (not yesterday's open interest).
  drawfix::TestChart *chart = Futures();
  // Far from the ticks' 10000, so a first row wrongly measured against it would show "+5000".
  Real(Key(kFut, 0)).preOpenInterest = 5000;
  const STKPTR key = Key(kFut, 0);
  // Subscribes by hand under the chart's window and does not call Feed, so the list has the
  // latest-ticks series alone to draw from.
  chart->latestTickSlot = SubscribeDataAgent(key, 2, 0, reinterpret_cast<intptr_t>(chart->Handle()), 0);
  ASSERT_NE(chart->latestTickSlot, -1);
  CDataAgent *agent = GetDataAgent(chart->latestTickSlot);
  const TICKREC ticks[] = {At(10, 0, 0, 1, 100, 2, 10000), At(10, 0, 1, 1, 100, 2, 10002)};
  // The old buffer is freed before its pointer is overwritten, and the new one comes from
  // MemAlloc, the allocator that goes with MemFree. Record size and count are set to match the two
  // records copied.
  MemFree(agent->records);
  agent->records = static_cast<uint8_t *>(MemAlloc(sizeof ticks));
  std::memcpy(agent->records, ticks, sizeof ticks);
  agent->recordSize = sizeof(TICKREC);
  agent->count = 2;
  chart->LoadTickList(false);
  ASSERT_EQ(chart->StringGrid1->RowCount(), 3);
  EXPECT_EQ(Text(chart, 1, 1), "1.00");
  EXPECT_EQ(Text(chart, 3, 1), "");
  EXPECT_EQ(Text(chart, 4, 1), "");
  // 10002 - 10000 = +2, equal to the volume of 2, hence both sides opening.
  EXPECT_EQ(Text(chart, 3, 2), "+2");
  EXPECT_EQ(Text(chart, 4, 2), "双开");
  // Released with the same window that subscribed, and the slot number is cleared so that the
  // chart no longer refers to it.
  UnsubscribeDataAgent(chart->latestTickSlot, reinterpret_cast<intptr_t>(chart->Handle()), 0);
  chart->latestTickSlot = -1;
}

TEST_F(TickList, TheTickListHasNoScrollBarsAndTheOptionListOnlyAnUpright) {
  drawfix::TestChart *chart = Futures();
  const LONG ticks = GetWindowLongA(chart->StringGrid1->Handle(), GWL_STYLE);
  // Both bits are masked together, so either scroll bar would fail the check.
  EXPECT_EQ(ticks & (WS_HSCROLL | WS_VSCROLL), 0);
  const LONG options = GetWindowLongA(chart->StringGrid2->Handle(), GWL_STYLE);
  EXPECT_EQ(options & (WS_HSCROLL | WS_VSCROLL), WS_VSCROLL);
}

TEST_F(TickList, SelectingTheTickPageAgainShowsTheNewestTick) {
  drawfix::TestChart *chart = Futures();
  std::vector<TICKREC> ticks;
  for (int i = 0; i < 60; ++i) ticks.push_back(At(10, i, 0, 1, 100, 1, 100));
  Feed(chart, ticks);
  chart->LoadTickList(false);
  TStringGrid *grid = chart->StringGrid1;
  const int newestTop = grid->TopRow();
  // The list must be longer than the page, or scrolling to row 1 would move nothing and the test
  // would prove nothing.
  ASSERT_GT(newestTop, 1);
  // Browsing back to the day's start, then another page and "笔" again.
  chart->tickListBrowsing = true;
  grid->SetTopRow(1);
  // Goes by way of another page, so that "笔" is really selected anew. The tabs are found by their
  // text and not by position.
  chart->TabChooser->SetTabIndex(chart->TabChooser->Tabs()->IndexOf("价"));
  chart->TabChooser->SetTabIndex(chart->TabChooser->Tabs()->IndexOf("笔"));
  EXPECT_FALSE(chart->tickListBrowsing);
  EXPECT_EQ(grid->TopRow(), newestTop);
  EXPECT_EQ(grid->Row(), 60);
}

TEST_F(TickList, TheOptionGridTakesTheThemeAndItsColumnsWheneverThePanelChanges) {
  ThemeColors[0] = RGB(0, 0, 0);
  drawfix::TestChart *chart = Futures();
  TStringGrid *options = chart->StringGrid2;
  ASSERT_GT(options->RowCount(), 1) << "the future has options";
  // The first column has room for five 12-pixel characters, and the other three share the rest
  // less 15 pixels. A panel 300 wide would give (300 - 60 - 15) / 3 = 75.
  const int name = 5 * 12, figure = (chart->Panel1->Width() - name - 15) / 3;
  // Sets widths that the layout does not produce, so each of the three calls below has to lay the
  // columns out itself and cannot pass on the work of the one before.
  auto spoil = [&] {
    for (int col = 0; col < 4; ++col) options->SetColWidths(col, 7);
  };
  auto laidOut = [&] {
    return options->ColWidths(0) == name && options->ColWidths(1) == figure && options->ColWidths(3) == figure;
  };
  spoil();
  chart->ApplySettings();
  EXPECT_EQ(options->Color(), static_cast<TColor>(RGB(0, 0, 0)));
  EXPECT_TRUE(laidOut()) << "ApplySettings";
  spoil();
  chart->Panel1Resize(chart->Panel1);
  EXPECT_TRUE(laidOut()) << "Panel1Resize";
  spoil();
  chart->ResetGrids();
  EXPECT_TRUE(laidOut()) << "ResetGrids";
}

TEST_F(TickList, HeaderNamesTheZoneAndTheBigOrderFilter) {
  drawfix::TestChart *chart = Futures();
  // Volumes 1, 2 and 5 within one minute; the thresholds below are chosen around them.
  Feed(chart, {At(9, 30, 0, 1, 100, 1), At(9, 30, 1, 1, 100, 2), At(9, 30, 2, 1, 100, 5)});
  const std::vector<DrawRecord> zone = Cell(chart, 0, 0);
  ASSERT_EQ(zone.size(), 1u);
  EXPECT_EQ(zone[0].text, "交易所") << "no name of the market's own: the default";
  EXPECT_EQ(zone[0].textColor, Colour(55));
  Shipped("TimeZone.ini", "[fut]\r\nName=北京时间\r\n[Parameter]\r\nTotalNum=1\r\n[Refer1]\r\nTimeZone=0\r\nName=格林威治\r\n");
  // The same chart shows the new name at once, so the header looks it up when it is drawn.
  EXPECT_EQ(Text(chart, 0, 0), "北京时间");
  CReferMgr *refer = CReferMgr::Instance();
  refer->Load();
  refer->SetCurrent(1);
  // A chosen reference zone takes precedence over the market's own name.
  EXPECT_EQ(Text(chart, 0, 0), "格林威治");
  // The manager is shared by the whole process, so the choice is undone for the tests that follow.
  refer->SetCurrent(0);

  EXPECT_EQ(Text(chart, 1, 0), "价格");
  EXPECT_EQ(Text(chart, 3, 0), "仓差");
  EXPECT_EQ(Text(chart, 4, 0), "性质");
  struct Case {
    int threshold;
    const char *header;
    int rows;
  };
  // Thresholds of 0 and 1 filter nothing, and the header stays "现手". From 2 on a tick passes when
  // its volume reaches the threshold: 2 keeps the volumes 2 and 5, 5 keeps one, and the header row
  // is added to each count.
  for (const Case &c : {Case{0, "现手", 4}, Case{1, "现手", 4}, Case{2, "√大单", 3}, Case{5, "√大单", 2}}) {
    chart->bigOrderVolume = c.threshold;
    // Only the threshold has changed and no tick was fed, so the list is reloaded with true.
    chart->LoadTickList(true);
    EXPECT_EQ(Text(chart, 2, 0), c.header) << c.threshold;
    EXPECT_EQ(chart->StringGrid1->RowCount(), c.rows) << c.threshold;
  }
  EXPECT_EQ(Text(chart, 2, 1), "5") << "only the big order left";
  // The tick of 09:30:02 shows hour and minute although others share its minute: they are filtered
  // out, which makes it the first one listed.
  EXPECT_EQ(Text(chart, 0, 1), "09:30");
}

TEST_F(TickList, TheFilterGrowsItsMarksPastTheirFirstRoom) {
  drawfix::TestChart *chart = Futures();
  std::vector<TICKREC> ticks;
  // One tick a second for 50 minutes. The odd ones have volume 10, so 1500 of the 3000 pass the
  // threshold of 10.
  for (int i = 0; i < 3000; ++i) ticks.push_back(At(10, i / 60 % 60, i % 60, 1, 100 + i, i % 2 ? 10 : 1));
  Feed(chart, ticks);
  chart->bigOrderVolume = 10;
  chart->LoadTickList(true);
  EXPECT_EQ(chart->StringGrid1->RowCount(), 1501);
  // The marks number 1500, more than 1024 and fewer than 2048.
  EXPECT_EQ(chart->tickRowMarkCapacity, 2048);
  EXPECT_EQ(Text(chart, 1, 1500), "30.99") << "the last big order, tick 2999";
}

TEST_F(TickList, AnEmptySeriesIsTheHeaderAlone) {
  drawfix::TestChart *chart = Futures();
  chart->LoadTickList(false);
  EXPECT_EQ(chart->StringGrid1->RowCount(), 1);
  // A grid must have more rows than fixed ones, so with the header alone no row can be fixed.
  EXPECT_EQ(chart->StringGrid1->FixedRows(), 0);
  EXPECT_EQ(Text(chart, 1, 0), "价格");
  EXPECT_TRUE(Cell(chart, 1, 1).empty());
}

TEST_F(TickList, AClickOnTheVolumeHeaderSetsTheThresholdForNowAndLater) {
  drawfix::TestChart *chart = Futures();
  Feed(chart, {At(9, 30, 0, 1, 100, 1), At(9, 30, 1, 1, 100, 7)});
  const int slot = chart->tickSlot;
  // Gives up the whole day's ticks that Feed set up, so that the dialog's answer has to bring them
  // back.
  UnsubscribeDataAgent(slot, reinterpret_cast<intptr_t>(chart->Handle()), 0);
  chart->tickSlot = -1;
  ConfigureMgr *settings = ConfigureMgr::Instance();
  // Starts with the threshold not kept, so that the first dialog opens with its box unchecked.
  settings->WriteInt(6, "UI", "BVEnabled", 0);
  struct Case {
    const char *typed;
    bool always;
    int threshold;
  };
  // 40000 is cut to 32767, the largest signed 16-bit number; 5 is taken as typed and also kept for
  // later charts.
  for (const Case &c : {Case{"40000", false, 32767}, Case{"5", true, 5}}) {
    bool flagsWhileShown = false;
    // Stands in for the user while the dialog is modal: it notes the frame's flags, fills in the
    // fields and closes with OK. It captures locals of this round by reference, so it must run
    // before the round ends.
    infofix::DialogStep() = [&](TForm &form) {
      // The cast to a reference throws if some other form was opened.
      auto &dialog = dynamic_cast<TBigAmount &>(form);
      flagsWhileShown = frame_.dialogShowing && frame_.hotKeysSuspended;
      EXPECT_EQ(dialog.Caption(), "大单提取");
      EXPECT_FALSE(dialog.XPCheckBox1->Checked() && !c.always);
      dialog.Edit1->SetText(c.typed);
      dialog.XPCheckBox1->SetChecked(c.always);
      return mrOk;
    };
    chart->LoadTickList(true);
    const RECT header = chart->StringGrid1->CellRect(2, 0);
    // An empty rectangle would mean that the volume column is out of view and the click would hit
    // something else.
    ASSERT_LT(header.left, header.right);
    // Through the grid's own mouse handling, as a click reaches it.
    SendMessageA(chart->StringGrid1->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(header.left + 3, header.top + 3));
    SendMessageA(chart->StringGrid1->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(header.left + 3, header.top + 3));
    Pump();
    EXPECT_TRUE(flagsWhileShown);
    EXPECT_FALSE(frame_.dialogShowing);
    EXPECT_EQ(chart->bigOrderVolume, c.threshold);
    // The number is saved whether or not the box is checked; BVEnabled alone records whether it is
    // to be kept.
    EXPECT_EQ(settings->ReadInt(6, "UI", "BigVol", -1), c.threshold);
    EXPECT_EQ(settings->ReadInt(6, "UI", "BVEnabled", -1), c.always ? 1 : 0);
    EXPECT_NE(chart->tickSlot, -1) << "the marks need the whole day";
    Feed(chart, {At(9, 30, 0, 1, 100, 1), At(9, 30, 1, 1, 100, 7)});
    chart->LoadTickList(true);
    // Neither 1 nor 7 reaches 32767, which leaves the header; with a threshold of 5 the volume of
    // 7 stays.
    EXPECT_EQ(chart->StringGrid1->RowCount(), c.threshold > 7 ? 1 : 2);
  }
  EXPECT_EQ(infofix::DialogRuns(), 2);
  // A new chart starts with the saved threshold only while it is kept.
  EXPECT_EQ(Futures()->bigOrderVolume, 5);
}

TEST_F(TickList, AnIndexShowsNoVolumesAndItsHeaderOpensNothing) {
  drawfix::TestChart *chart = Open(Key(kIdx, 0), kViewIntraday, true, 600);
  Feed(chart, {At(9, 30, 0, 1, 100, 1)});
  chart->LoadTickList(false);
  // Time, price and a blank third column, without the change and nature columns of futures.
  EXPECT_EQ(chart->StringGrid1->ColCount(), 3);
  EXPECT_TRUE(Cell(chart, 2, 0).empty());
  EXPECT_TRUE(Cell(chart, 2, 1).empty());
  EXPECT_EQ(Text(chart, 1, 1), "1.00");
  const RECT header = chart->StringGrid1->CellRect(2, 0);
  // Calls the handler directly with a point in the third column's header, where a futures chart
  // would open the dialog.
  chart->StringGrid1MouseDown(chart->StringGrid1, mbLeft, {}, header.left + 2, header.top + 2);
  EXPECT_EQ(infofix::DialogRuns(), 0);
}

TEST_F(TickList, BrowsingHoldsThePageUntilTheSecondDoubleClick) {
  drawfix::TestChart *chart = Futures();
  std::vector<TICKREC> ticks;
  // Built here but fed only after browsing has begun, so that the double click finds the chart
  // without the day's ticks.
  for (int i = 0; i < 30; ++i) ticks.push_back(At(10, i, 0, 1, 100, 1));
  chart->LoadTickList(false);
  TStringGrid *grid = chart->StringGrid1;
  // With 18-pixel rows this is 5 x 19 + 4 = 99 pixels: the header and four ticks.
  grid->SetBounds(0, 45, 300, 5 * (grid->DefaultRowHeight() + 1) + 4);  // five rows with their lines
  // Entering browsing without the day's ticks subscribes them.
  ASSERT_EQ(chart->tickSlot, -1);
  chart->StringGrid1DblClick(grid);
  EXPECT_TRUE(chart->tickListBrowsing);
  EXPECT_NE(chart->tickSlot, -1);
  Feed(chart, ticks);
  chart->LoadTickList(true);
  // The four rows below the header are then 27 to 30, with the newest tick on the last of them.
  EXPECT_EQ(grid->TopRow(), 27) << "30 + 1 + 1 - 5";
  EXPECT_EQ(grid->Row(), 30);
  // Scrolled by the user, the current row keeps its place in the page (as
  // far as the rows in view go) instead of walking the list to its end.
  const int offset = static_cast<int>(grid->Tag);
  // The current row's distance from the top row, 30 - 27, which the grid carries in its Tag.
  EXPECT_EQ(offset, 3);
  grid->SetTopRow(10);
  EXPECT_EQ(grid->TopRow(), 10);
  // With four rows in view below the header this is 10 + 3 = 13.
  EXPECT_EQ(grid->Row(), 10 + std::min(offset, grid->VisibleRowCount() - 1));

  // The current row is framed in COLOR33 while browsing.
  DrawRecorder recorder;
  HDC dc = CreateCompatibleDC(nullptr);
  grid->Canvas()->SetHandle(dc);
  {
    platform::gdi::ScopedDrawRecording on(recorder);
    chart->StringGrid1DrawCell(grid, 0, grid->Row(), RECT{0, 0, 42, 18}, 0);
  }
  grid->Canvas()->SetHandle(nullptr);
  DeleteDC(dc);
  int frameLines = 0;
  for (const DrawRecord &r : recorder.records)
    if (r.op == "LineTo" && r.penColor == Colour(33)) ++frameLines;
  EXPECT_EQ(frameLines, 6) << recorder.Dump();

  for (int i = 30; i < 40; ++i) ticks.push_back(At(10, i, 0, 1, 100, 1));
  Feed(chart, ticks);
  chart->LoadTickList(false);
  EXPECT_EQ(grid->RowCount(), 41);
  // Ten more ticks make the list longer, but while browsing the page stays where the user left it.
  EXPECT_EQ(grid->TopRow(), 10);
  chart->StringGrid1DblClick(grid);
  EXPECT_FALSE(chart->tickListBrowsing);
  // Leaving browsing goes to the end of the longer list: 40 + 1 + 1 - 5 = 37, with the newest tick
  // in row 40.
  EXPECT_EQ(grid->TopRow(), 37);
  EXPECT_EQ(grid->Row(), 40);
}

}  // namespace
