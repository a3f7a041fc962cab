// The intraday chart's history recall: earlier trading days added, dropped
// and read from the history-trend store (a store in memory here), one
// picked day, the missing day the server sends later, and the menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HistoryTrendStandIn.h"
#include "TRendFormFixture.h"
#include "foundation/CDateTime.h"
#include "views/TDatePickerDlg.h"
#include "platform/testing/ModalScript.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DisplayInput.h"

using namespace rendtest;

namespace {

const STKPTR kStock = Key(0, 0);  // SH 600000; today is Wednesday 10 March 2010

// A test puts its own dialog handler here. The plain function below forwards to it, which lets the
// handler capture the fixture; with no handler set, a dialog is answered as cancelled.
std::function<int(TForm &)> g_modal;
int RunStandIn(TForm &form) { return g_modal ? g_modal(form) : mrCancel; }

std::string Text(const CDateTime &d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// Each stored day's minute count is 100 plus its date, so a count of 105 proves that 5 March was
// read. Today has just the four minutes of its file.
class RecallTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    // Monday 8 March is a holiday; 6 and 7 are a weekend.
    platform::testing::TempDir::Write("../cfg/holiday.ini", "[SH-2010]\r\n03=8\r\n");
    // The holiday file has to be on disk before this load for the closed day to count, and the
    // quote is set after it so that it lands in the loaded market.
    intraday_test::LoadIntradayMarkets();
    intraday_test::SetTraded(kStock, 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010, 10020, 10030}, 10000);
    // The weekend and the holiday are served too. A search that ignored the calendar would
    // therefore find data on 6, 7 or 8 March and show the wrong day.
    for (int d = 1; d <= 9; ++d) Serve(d);
    TDrawView::SetModalRunner(RunStandIn);
    script_ = std::make_unique<platform::testing::ModalScript>(Application);
  }
  // The script goes first and the base fixture last. The handler has to be cleared because it may
  // hold a pointer to this fixture, which is gone when the next test runs.
  void TearDown() override {
    script_.reset();
    TDrawView::SetModalRunner(nullptr);
    g_modal = nullptr;
    Application->OnMessage = nullptr;
    RendTest::TearDown();
  }
  // March `day` with 100 + day minutes.
  static void Serve(int day) {
    histtest::TheStore().days[histtest::DayKey(kStock, 2010, 3, day)] = histtest::Day(9000 + day, 100 + day);
  }
  // Lists the view's days oldest first. The suffix separates a recalled day from the live one,
  // which the date alone would not do.
  static std::vector<std::string> Days(TestRend *view) {
    std::vector<std::string> out;
    for (const _TickData *d : view->trend.Days()) out.push_back(Text(d->tradeDay) + (d->isHistory ? " recalled" : ""));
    return out;
  }
  // The real pop-up, driven by keys waiting for its loop.
  static void Choose(TestRend *view, std::initializer_list<int> keys) {
    // The keys are queued before the menu opens, because the call below stays in the menu's loop
    // until a choice is made.
    for (int vk : keys) platform::InjectKey(WM_KEYDOWN, vk);
    view->PopupContextMenu(100, 100);
  }
  // The point is in the control's own client coordinates. A failed assertion leaves only this
  // function, so a press that is not delivered is not followed by a release.
  static void Click(TWinControl *c, POINT p) {
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
  }

  histtest::Scope store_;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

TEST_F(RecallTest, FiveDaysAddTheFourTradingDaysBeforeTodayFromTheStore) {
  TestRend *view = Open(kStock);
  // Taken before the recall, to show that adding earlier days leaves today's minutes as they were.
  const int today = view->trend.Days().back()->MinuteCount();
  Choose(view, {'H', '5'});
  // Counting back from Wednesday the 10th, the search takes the 9th, passes over the holiday and
  // the weekend, and then takes the 5th, 4th and 3rd.
  EXPECT_EQ(Days(view), (std::vector<std::string>{"2010-03-03 recalled", "2010-03-04 recalled", "2010-03-05 recalled",
                                                  "2010-03-09 recalled", "2010-03-10"}));
  const int served[] = {103, 104, 105, 109};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view->trend.Days()[i]->MinuteCount(), served[i]) << i;
  EXPECT_EQ(view->trend.Days().back()->MinuteCount(), today);
  // The id must not be zero, since a read with requester 0 asks the server for nothing.
  ASSERT_NE(view->RequestId(), 0);
  for (const histtest::Read &r : histtest::TheStore().reads)
    EXPECT_EQ(r.requester, static_cast<uint32_t>(view->RequestId())) << r.day;

  // Entry i of RecallItems shows i + 2 days, today included. Going from five days to three drops
  // the two oldest and keeps the rest.
  view->HistoryRecall(view->RecallItems[1]);  // 最近3日
  EXPECT_EQ(Days(view), (std::vector<std::string>{"2010-03-05 recalled", "2010-03-09 recalled", "2010-03-10"}));
}

TEST_F(RecallTest, APickedDayShowsTheTradingDayOnOrBeforeItAndNeverAfterToday) {
  struct Case {
    int month, day;
    const char *shown;
  };
  // Saturday the 6th falls back to Friday the 5th, and so does Monday the 8th, which is a holiday
  // behind a weekend. Today and any later date give today's live day, without the recalled mark.
  const Case cases[] = {{3, 9, "2010-03-09 recalled"}, {3, 6, "2010-03-05 recalled"}, {3, 8, "2010-03-05 recalled"},
                        {3, 10, "2010-03-10"},          {4, 20, "2010-03-10"}};
  for (const Case &c : cases) {
    TestRend *view = Open(kStock);
    view->HistoryRecall(view->RecallItems[2]);  // four days first: the pick leaves one
    view->LoadHistoryDay(MakePackedDateTime(2010, static_cast<uint32_t>(c.month), static_cast<uint32_t>(c.day), 0, 0));
    EXPECT_EQ(Days(view), (std::vector<std::string>{c.shown})) << c.day;
  }
}

TEST_F(RecallTest, TheDatePickerShowsTheDayClicked) {
  TestRend *view = Open(kStock);
  // The handler must be in place before the menu keys are sent, since choosing the item opens the
  // dialog at once. A form of another type is cancelled so that the test cannot hang in it.
  g_modal = [this](TForm &form) {
    auto *picker = dynamic_cast<TDatePickerDlg *>(&form);
    if (!picker) return static_cast<int>(mrCancel);
    // The steps are handed over before ShowModal, which does not return until the dialog closes;
    // they run inside its loop.
    script_->Start(picker->Handle(), {[this, picker] {
                     // Showing March first makes the cell below belong to that month. The 1st is
                     // itself a served trading day, so a click that missed would show 2010-03-01
                     // and fail the test.
                     picker->MonthCalendar1->SetDate(EncodeDate(2010, 3, 1));
                     const RECT cell = picker->MonthCalendar1->DayRect(6);  // Saturday
                     Click(picker->MonthCalendar1, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
                     Click(picker->Button1, {picker->Button1->Width() / 2, picker->Button1->Height() / 2});
                   }});
    return picker->ShowModal();
  };
  Choose(view, {'H', 'D'});
  EXPECT_EQ(Days(view), (std::vector<std::string>{"2010-03-05 recalled"}));
  EXPECT_EQ(view->trend.Days()[0]->MinuteCount(), 105);
}

TEST_F(RecallTest, TodayAndTwoDaysTurnAPickedDayBackIntoToday) {
  TestRend *view = Open(kStock);
  const int today = view->trend.Days().back()->MinuteCount();
  view->LoadHistoryDay(MakePackedDateTime(2010, 3, 5, 0, 0));
  view->HistoryRecall(view->C1);
  EXPECT_EQ(Days(view), (std::vector<std::string>{"2010-03-10"}));
  EXPECT_EQ(view->trend.Days()[0]->MinuteCount(), today);
  // Choosing today while today is already shown must not cost a redraw.
  const int redraws = view->redraws;
  view->HistoryRecall(view->C1);  // today already
  EXPECT_EQ(view->redraws, redraws);

  view->LoadHistoryDay(MakePackedDateTime(2010, 3, 4, 0, 0));
  // The two days are counted back from today and not from the picked 4 March, so the result is the
  // 9th and the 10th.
  view->HistoryRecall(view->RecallItems[0]);  // 最近2日
  EXPECT_EQ(Days(view), (std::vector<std::string>{"2010-03-09 recalled", "2010-03-10"}));
  EXPECT_EQ(view->trend.Days()[1]->MinuteCount(), today);
}

TEST_F(RecallTest, AMissingDayIsAskedWithTheViewsCookieAndFilledWhenItArrives) {
  histtest::TheStore().days.erase(histtest::DayKey(kStock, 2010, 3, 4));
  TestRend *view = Open(kStock);
  view->HistoryRecall(view->RecallItems[3]);
  ASSERT_EQ(view->trend.Days().size(), 5u);
  // A day missing from the store still takes its place in the row, with no minutes, so that the
  // later answer has a day to fill.
  EXPECT_EQ(view->trend.Days()[1]->MinuteCount(), 0);
  bool asked = false;
  for (const histtest::Read &r : histtest::TheStore().reads)
    asked |= r.day == histtest::DayKey(kStock, 2010, 3, 4) && r.requester == static_cast<uint32_t>(view->RequestId());
  EXPECT_TRUE(asked);

  // The day is put in the store before the notification, as the view reads it from there. Clearing
  // the reads first lets the next check prove that only this one day is read again.
  Serve(4);
  histtest::TheStore().reads.clear();
  view->Notify(18, kStock, static_cast<int>(MakePackedDateTime(2010, 3, 4, 0, 0)), 0);
  ASSERT_EQ(histtest::TheStore().reads.size(), 1u);
  EXPECT_EQ(histtest::TheStore().reads[0].day, histtest::DayKey(kStock, 2010, 3, 4));
  EXPECT_EQ(histtest::TheStore().reads[0].requester, 0u);  // the answer asks nothing again
  const int counts[] = {103, 104, 105, 109};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view->trend.Days()[i]->MinuteCount(), counts[i]) << i;
}

TEST_F(RecallTest, ACalendarWithoutTradingDaysEndsTheSearch) {
  std::string text;
  // The year before is closed as well; otherwise a search going back from March 2010 would find a
  // trading day in December 2009.
  for (int year : {2009, 2010}) {
    text += "[SH-" + std::to_string(year) + "]\r\n";
    for (int m = 1; m <= 12; ++m) {
      text += (m < 10 ? "0" : "") + std::to_string(m) + "=";
      for (int d = 1; d <= 31; ++d) text += (d > 1 ? "," : "") + std::to_string(d);
      text += "\r\n";
    }
  }
  platform::testing::TempDir::Write("../cfg/holiday.ini", text);
  intraday_test::LoadIntradayMarkets();
  TestRend *view = Open(kStock);
  view->HistoryRecall(view->RecallItems[0]);
  ASSERT_EQ(view->trend.Days().size(), 2u);  // added, its date left where the search began
  EXPECT_EQ(view->trend.Days()[0]->tradeDay, view->trend.Days()[1]->tradeDay);
  // With no trading day to fall back to, the picked Saturday itself is kept, and the search still
  // ends.
  view->LoadHistoryDay(MakePackedDateTime(2010, 3, 6, 0, 0));
  EXPECT_EQ(Days(view), (std::vector<std::string>{"2010-03-06 recalled"}));
}

TEST_F(RecallTest, RecallIsOfferedInTheMinuteTrendOnly) {
  struct Case {
    int32_t flags;
    bool recall, minute, tick;
  };
  // The menu offers the switch to the chart that is not shown: tick from the minute trend, minute
  // from the tick chart. From the detail and distribution pages both are offered.
  const Case cases[] = {{0, true, false, true},
                        {ModeTickChart, false, true, false},
                        {ModeDetailPage, false, true, true},
                        {ModeDistributionPage, false, true, true}};
  TestRend *view = Open(kStock);
  for (const Case &c : cases) {
    view->Attr.flags = c.flags;
    view->PopupMenu1Popup(view->PopupMenu1);
    EXPECT_EQ(view->H1->Visible, c.recall) << c.flags;
    EXPECT_EQ(view->Minfm->Visible, c.minute) << c.flags;
    EXPECT_EQ(view->Tickfm->Visible, c.tick) << c.flags;
  }
  // The loop wrote the flags without switching the view, so zero brings them back in line with the
  // minute trend it still shows.
  view->Attr.flags = 0;
}

TEST_F(RecallTest, TickZoomLevels) {
  TestRend *view = Open(kStock);
  for (auto [level, zoom] : {std::pair{0, 0.25f}, {1, 0.5f}, {5, 4.0f}}) {
    // The steps are not a plain doubling, which would put level 5 at 8.0. The values are exact in
    // binary, so they can be compared for equality.
    view->SetTickZoom(level);
    EXPECT_EQ(view->tick.zoom, zoom) << level;
  }
}

}  // namespace

class RecallOverlayTest : public RecallTest {
 protected:
  const STKPTR kOverlay = Key(0, 2);  // SH 000999
  void SetUp() override {
    // The base set-up reloads the markets and serves the main stock, so the overlay's quote is set
    // after it.
    RecallTest::SetUp();
    WriteMinutes("SH", "000999", {5000, 5001, 5002, 5003}, 5000);
    intraday_test::SetTraded(kOverlay, 5000);
    // The overlay's earlier days: as long as today's, at 5000 + the day.
    for (int d = 1; d <= 9; ++d)
      histtest::TheStore().days[histtest::DayKey(kOverlay, 2010, 3, d)] = histtest::Day(5000 + d, 4);
  }
  // Returns -1 for a day without overlay minutes, so a missing overlay fails the comparison
  // instead of reading from an empty array.
  static int32_t FirstOverlayPrice(const _TickData *day) {
    return day->OverlayMinuteCount(0) > 0 ? day->overlayMinutes[0][0].price : -1;
  }
};

TEST_F(RecallOverlayTest, EarlierDaysAddedAfterAnOverlayShowItsMinutesOfThoseDays) {
  TestRend *view = Open(kStock);
  ASSERT_TRUE(view->AddOverlay(kOverlay, true));
  // The overlay was attached while only today was shown. Each added day has to read the overlay's
  // minutes of its own date: 5005 for the 5th and 5009 for the 9th, not today's 5000 repeated.
  view->HistoryRecall(view->RecallItems[1]);  // 最近3日
  ASSERT_EQ(Days(view), (std::vector<std::string>{"2010-03-05 recalled", "2010-03-09 recalled", "2010-03-10"}));
  EXPECT_EQ(FirstOverlayPrice(view->trend.Days()[0]), 5005);
  EXPECT_EQ(FirstOverlayPrice(view->trend.Days()[1]), 5009);
  EXPECT_EQ(FirstOverlayPrice(view->trend.Days()[2]), 5000);
}

TEST_F(RecallOverlayTest, BackToTodayTheOverlayShowsTodaysMinutes) {
  TestRend *view = Open(kStock);
  ASSERT_TRUE(view->AddOverlay(kOverlay, true));
  view->LoadHistoryDay(MakePackedDateTime(2010, 3, 5, 0, 0));
  // Confirms that the overlay really moved to the recalled day, as otherwise the check for 5000
  // below would prove nothing.
  ASSERT_EQ(FirstOverlayPrice(view->trend.Days()[0]), 5005);
  view->HistoryRecall(view->C1);  // 当日走势
  ASSERT_EQ(Days(view), (std::vector<std::string>{"2010-03-10"}));
  EXPECT_EQ(FirstOverlayPrice(view->trend.Days()[0]), 5000);
  // The recalled day has four overlay minutes as well, so it is the price above that tells the two
  // days apart.
  EXPECT_EQ(view->trend.Days()[0]->OverlayMinuteCount(0), 4);
}
