// The intraday chart's small commands: Home and End, the main window's view
// buttons, the overlay picker, changed display options and the average
// basis.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TRendFormFixture.h"
#include "quotelists/SelStockPicker.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinInput.h"
#include "quotelists/TSelStockDlg.h"

using namespace rendtest;

namespace {

// Runs the chart's commands on an opened view and checks what they leave behind: cursor minute,
// mouse pointer, pressed buttons, overlays and redraw counts. SetUp gives this stock four minutes
// and clears the saved display flags, which ApplyViewAttributes later compares with the view's
// own. Dialogs do not wait for a user: the modal runner passes them to g_modal, which a test fills
// in before it opens one.
const STKPTR kStock = Key(0, 0);  // SH 600000
const STKPTR kIndex = Key(0, 1);  // SH 000300, without minutes

std::function<int(TForm &)> g_modal;
// An empty std::function would throw when called, so a dialog that no test prepared for is
// answered as cancelled.
int RunStandIn(TForm &form) { return g_modal ? g_modal(form) : mrCancel; }

class CommandsTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    intraday_test::SetTraded(kStock, 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10010, 10020, 10030}, 10000);
    TDrawView::SetModalRunner(RunStandIn);
    // The flags are saved outside the view, so they are set to zero here for a known start
    // whatever was saved before.
    VIEW_ATTR_15 saved;
    saved.uiFlags = 0;
    saved.SaveUiFlags();
  }
  void TearDown() override {
    TDrawView::SetModalRunner(nullptr);
    // The handlers capture locals of the test body by reference, and OpenSelStockDlg may point at
    // a dialog on its stack. Both are dropped so that nothing later follows them.
    g_modal = nullptr;
    OpenSelStockDlg = nullptr;
    RendTest::TearDown();
  }
  // GetCursorPos answers in screen coordinates, while the minute points are in the view's client
  // coordinates.
  static POINT Pointer(TestRend *view) {
    POINT p{};
    GetCursorPos(&p);
    return view->ScreenToClient(p);
  }
};

TEST_F(CommandsTest, HomeAndEndGoToTheEndsOfTheCursorsDay) {
  TestRend *view = Open(kStock);
  const _TickData *day = view->trend.Days().back();
  // With a single minute both ends would be the same point and the two commands could not be told
  // apart.
  ASSERT_GE(day->MinuteCount(), 2);
  ASSERT_NE(day->PricePoints(), nullptr);
  const MinutePoint *points = day->PricePoints();
  struct Case {
    void (TRendForm::*command)();
    int minute;
  };
  for (const Case &c : {Case{&TRendForm::CursorToLast, day->MinuteCount() - 1}, Case{&TRendForm::CursorToFirst, 0}}) {
    // Switched off before each command, so that finding it on shows the command itself did it.
    view->crossHairOn = 0;
    auto command = c.command;
    (view->*command)();
    EXPECT_EQ(view->crossHairOn, 1);
    EXPECT_EQ(view->trend.cursorMinute, c.minute);
    const POINT at = Pointer(view);
    EXPECT_EQ(at.x, points[c.minute].x);
    EXPECT_EQ(at.y, points[c.minute].y);
  }
}

TEST_F(CommandsTest, EndOnADayWithoutMinutesDoesNothing) {
  TestRend *view = Open(kIndex);
  ASSERT_EQ(view->trend.Days().back()->MinuteCount(), 0);
  // The pointer position and minute 7 are marks that a command acting anyway would overwrite. With
  // no minutes, count - 1 would be -1, an index before the first point.
  SetCursorPos(3, 4);
  view->trend.cursorMinute = 7;
  view->CursorToLast();
  EXPECT_EQ(view->trend.cursorMinute, 7);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
}

TEST_F(CommandsTest, TheShownChartsButtonIsPressed) {
  TestRend *view = Open(kStock);
  for (auto [flags, press] : {std::pair{0, "Press1"}, {ModeTickChart, "Press2"}}) {
    view->Attr.flags = flags;
    frame_.Log.clear();
    // The counter adds up over calls, so it is cleared to see the 14 releases of a single update.
    frame_.periodsReleased = 0;
    view->UpdateCycleButtons();
    EXPECT_EQ(frame_.Log, (std::vector<std::string>{"ViewButtons", press}));
    EXPECT_EQ(frame_.periodsReleased, 14);
  }
  // Back to the minute chart, since the last case left the view in tick mode.
  view->Attr.flags = 0;
}

TEST_F(CommandsTest, TheOverlayPickerSetsTheAxisForEveryChart) {
  TestRend *view = Open(kStock);
  const STKPTR other = Key(0, 2);
  for (bool relative : {false, true}) {
    int layout = -1;
    g_modal = [&](TForm &form) {
      // The cast to a reference throws if some other dialog was opened, so the handler also proves
      // which form is shown.
      auto &picker = dynamic_cast<TSelStockDlg &>(form);
      layout = picker.Layout();
      picker.RadioRelative->SetChecked(relative);
      picker.RadioAbsolute->SetChecked(!relative);
      picker.SetCurrentChoice(other);
      return static_cast<int>(mrOk);
    };
    // Takes off the overlay of the previous pass; otherwise the count of 1 could be a leftover.
    view->N15Click(nullptr);
    view->N13Click(nullptr);
    EXPECT_EQ(layout, TSelStockDlg::kIntradayOverlay);
    EXPECT_EQ(OverlayAxisAbsolute, !relative);
    EXPECT_EQ(view->OverlayCount(), 1);
  }
  // One picker at a time, whoever opened it.
  int shown = 0;
  g_modal = [&](TForm &) { return ++shown, static_cast<int>(mrCancel); };
  TSelStockDlg open(nullptr, 0, -1);
  // A picker registered here stands for one opened elsewhere. N13Click must then return without
  // showing a second, so the handler's count stays 0.
  OpenSelStockDlg = &open;
  view->N13Click(nullptr);
  EXPECT_EQ(shown, 0);
}

TEST_F(CommandsTest, TheOverlayCommandAndItemOpenThePicker) {
  // The main window's "商品叠加", Ctrl+O and command 67 all come as the
  // chart command; the view's own item is N13.
  TestRend *view = Open(kStock);
  int shown = 0;
  g_modal = [&](TForm &form) {
    ++shown;
    dynamic_cast<TSelStockDlg &>(form).SetCurrentChoice(Key(0, 2));
    return static_cast<int>(mrOk);
  };
  view->RunCommand(ChartCommand::Overlay);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(view->OverlayCount(), 1);
  // Cleared between the two ways in, so the overlay counted at the end was added by the menu item.
  view->N15Click(nullptr);
  view->N13->Click();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(view->OverlayCount(), 1);
}

TEST_F(CommandsTest, ChangedOptionsRedrawOnlyWhatTheyTouch) {
  struct Case {
    const char *what;
    uint32_t uiFlags;
    bool items;  // the quote box's items changed
    // The redraw counts are growth during one call. A full redraw also counts as a redraw, which
    // is why the order lines expect 1 and 1.
    int redraws, fullRedraws, quotePaints;
    bool result;
  };
  const Case cases[] = {
      {"nothing", 0, false, 0, 0, 0, false},
      {"order lines", 0x4000, false, 1, 1, 0, true},
      {"quote items", 0, true, 0, 0, 1, false},
      {"middle price", 0x8, false, 1, 0, 0, false},
      {"average line", 0x400, false, 1, 0, 0, false},
  };
  for (const Case &c : cases) {
    TestRend *view = Open(kStock);
    // XOR with a non-zero value changes the item whatever it held, so the view is sure to differ
    // from the saved items.
    if (c.items) view->Attr.infoItems[0] ^= 0x5A;
    VIEW_ATTR_15 saved;
    saved.uiFlags = c.uiFlags;
    saved.SaveUiFlags();
    // Taken after Open, so that any painting done while opening is left out of the differences.
    const int redraws = view->redraws, fulls = view->fullRedraws, quotes = view->quoteBoxPaints;
    EXPECT_EQ(view->ApplyViewAttributes(), c.result) << c.what;
    EXPECT_EQ(view->redraws - redraws, c.redraws) << c.what;
    EXPECT_EQ(view->fullRedraws - fulls, c.fullRedraws) << c.what;
    EXPECT_EQ(view->quoteBoxPaints - quotes, c.quotePaints) << c.what;
    if (c.uiFlags & 0x400) {
      EXPECT_EQ(view->tick.showAverage, 0) << c.what;
    }
    // Saved flags outlast the view; left set, they would carry over into the next case.
    saved.uiFlags = 0;
    saved.SaveUiFlags();
  }
}

TEST_F(CommandsTest, MovingThePanelLaysTheViewOutAgain) {
  TestRend *view = Open(kStock, 0, 0, 600, 400, true);
  ASSERT_TRUE(view->Panel1->Visible());
  EXPECT_EQ(view->chartArea.left, 0);
  VIEW_ATTR_15 saved;
  saved.uiFlags = 0x4;
  saved.SaveUiFlags();
  view->ApplyViewAttributes();
  EXPECT_EQ(view->Panel1->Align(), alLeft);
  EXPECT_EQ(view->chartArea.left, view->Panel1->Width());
  // Without this check, a panel of zero width would satisfy the line above although nothing had
  // moved.
  EXPECT_GT(view->chartArea.left, 0);
}

TEST_F(CommandsTest, TheAverageBasisFollowsTheMainWindowsMenu) {
  TMarketData *market = GetMarketData(0);
  // With menu -1 the mode expected is this market setting, 3. Menu entries 0, 1 and 2 override it
  // with modes 1, 2 and 0, so menu number and mode must not be mixed up.
  market->avgSet = 3;
  TestRend *view = Open(kStock);
  struct Case {
    int menu, mode;
    AverageMode average;
  };
  for (const Case &c : {Case{-1, 3, AverageMode::Server}, Case{0, 1, AverageMode::Amount},
                        Case{1, 2, AverageMode::PriceTimesVolume}, Case{2, 0, AverageMode::Count}}) {
    // The view stays open while the menu changes, so both functions have to read it at each call
    // and may not keep the basis found on opening.
    frame_.averageMenu = c.menu;
    EXPECT_EQ(GetAveragePriceMode(view->trend.Days().back(), market), c.mode) << c.menu;
    EXPECT_EQ(view->GetAverageMode(), c.average) << c.menu;
  }
}

}  // namespace
