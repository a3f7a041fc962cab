// Dates and times, the picker and the month calendar driven by keys and clicks.
#include <cmath>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

// The serial counts days from 1899-12-30, which is 0; the day before it is -1.
struct DateCase {
  int y, m, d;
  double serial;
};

TEST(DateTimeValues, EncodeAndDecodeRoundTrip) {
  for (const DateCase &c : {DateCase{1899, 12, 30, 0}, DateCase{1900, 1, 1, 2}, DateCase{2000, 2, 29, 36585},
                            DateCase{2024, 12, 31, 45657}, DateCase{1899, 12, 29, -1}}) {
    // Whole days are exact in a double, so they can be compared without a tolerance.
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    // Packs the fields into one number, such as 20000229 for 2000-02-29, so that one comparison
    // covers all three.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  TDateTime v;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, v));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
  // 14:55:00 reads back exactly, not as 14:54:59.999.
  int h, mi, s, ms;
  // 14:55 is 895 / 1440 of a day, which a double can't hold exactly. Decoding has to round to the
  // nearest millisecond, or the time would fall just short of the minute.
  DecodeTime(EncodeDate(2024, 5, 6) + EncodeTime(14, 55, 0, 0), h, mi, s, ms);
  EXPECT_EQ(h * 10000 + mi * 100 + s, 145500);
  EXPECT_EQ(ms, 0);
  SYSTEMTIME st{};
  DateTimeToSystemTime(EncodeDate(2024, 5, 6) + EncodeTime(9, 30, 15, 0), st);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
  EXPECT_EQ(SystemTimeToDateTime(st), EncodeDate(2024, 5, 6) + EncodeTime(9, 30, 15, 0));
}

class DateTimeControls : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBounds(0, 0, 300, 300);
    form_->Show();
    Pump();
  }
  // Pumps after each key, so the result of one key can be checked before the next is sent.
  static void Press(int vk) {
    Key(vk);
    Pump();
  }
  TForm *form_ = nullptr;
};

TEST_F(DateTimeControls, PickerStepsAndTypesTheFieldInFocus) {
  auto *picker = new TDateTimePicker(form_);
  picker->SetParent(form_);
  // The 31st is chosen because the next month lacks it, and the time is there to show that date
  // steps leave it alone.
  picker->SetDateTime(EncodeDate(2024, 1, 31) + EncodeTime(14, 55, 0, 0));
  int changes = 0;
  picker->OnChange = [&](TObject *) { ++changes; };
  picker->SetFocus();
  Pump();
  EXPECT_EQ(picker->DisplayText(), "2024-01-31");
  // Goes from the year to the month, which the Up after it then changes.
  Press(VK_RIGHT);
  Press(VK_UP);  // February has no 31st: the last day
  EXPECT_EQ(picker->DisplayText(), "2024-02-29");
  Press(VK_DOWN);
  Press(VK_DOWN);  // wraps to December, same year
  // From February the steps go to January and then December. The day stays 29, as the 31 it was
  // cut from is not remembered.
  EXPECT_EQ(picker->DisplayText(), "2024-12-29");
  EXPECT_NEAR(picker->Time(), EncodeTime(14, 55, 0, 0), 1e-9);  // the time stays
  // One Up and two Downs; moving between fields is not a change.
  EXPECT_EQ(changes, 3);

  picker->Kind = dtkTime;
  Press(VK_LEFT);
  Press(VK_LEFT);
  platform::InjectText("09");
  Pump();
  EXPECT_EQ(picker->DisplayText(), "09:55:00");
  // The second digit completes the hour and moves on to the minutes, so the Down below turns 55
  // into 54.
  EXPECT_EQ(picker->Field(), 1);  // both digits typed
  Press(VK_DOWN);
  EXPECT_EQ(picker->DisplayText(), "09:54:00");
  EXPECT_EQ(picker->Date(), EncodeDate(2024, 12, 29));
}

TEST_F(DateTimeControls, CalendarPicksTheClickedDayAndTurnsMonths) {
  auto *calendar = new TMonthCalendar(form_);
  calendar->SetParent(form_);
  calendar->SetDate(EncodeDate(2024, 3, 31));
  int clicks = 0;
  calendar->OnClick = [&](TObject *) { ++clicks; };
  Pump();
  const RECT r = calendar->DayRect(15);
  EXPECT_EQ(calendar->DayAt(POINT{r.left + 2, r.top + 2}), 15);
  // The point is in the first cell of the first week, ahead of day 1, and a cell without a day
  // gives 0.
  EXPECT_EQ(calendar->DayAt(POINT{2, 50}), 0);  // March 2024 starts on a Friday
  platform::InjectMouse(calendar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{r.left + 2, r.top + 2});
  platform::InjectMouse(calendar->Handle(), WM_LBUTTONUP, 0, POINT{r.left + 2, r.top + 2});
  Pump();
  EXPECT_EQ(calendar->Date(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(clicks, 1);
  calendar->SetDate(EncodeDate(2024, 3, 31));
  // The test never calls SetFocus, so the calendar must already have the focus for this key to
  // reach it.
  Press(VK_NEXT);  // April has 30 days
  EXPECT_EQ(calendar->Date(), EncodeDate(2024, 4, 30));
  Press(VK_DOWN);
  // Down is one week on, and April 30 plus 7 days runs over into May.
  EXPECT_EQ(calendar->Date(), EncodeDate(2024, 5, 7));
}

}  // namespace

TEST_F(DateTimeControls, PickerDropsACalendarDownAndTakesTheClickedDay) {
  auto *picker = new TDateTimePicker(form_);
  picker->SetParent(form_);
  picker->SetBounds(10, 10, 150, 21);
  picker->DateFormat = dfLong;
  picker->SetDate(EncodeDate(2024, 3, 5));
  EXPECT_EQ(picker->DisplayText(), "2024年3月5日");
  int changes = 0;
  picker->OnChange = [&](TObject *) { ++changes; };
  Pump();
  auto pressButton = [&] {
    // Puts a second between presses, so that two on the same spot don't count as a double click.
    clock_.Advance(1000);
    // The button is at the right end: with a width of 150 the press lands at x 142.
    const POINT b{picker->Width() - 8, 10};
    platform::InjectMouse(picker->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, b);
    platform::InjectMouse(picker->Handle(), WM_LBUTTONUP, 0, b);
    Pump();
  };
  pressButton();
  ASSERT_TRUE(picker->DroppedDown());
  TMonthCalendar *calendar = picker->DropDownCalendar();
  ASSERT_NE(calendar, nullptr);
  RECT shown{}, field{};
  GetWindowRect(calendar->Handle(), &shown);
  GetWindowRect(picker->Handle(), &field);
  EXPECT_EQ(shown.left, field.left);
  // The calendar opens directly below the field, with their left edges in line.
  EXPECT_EQ(shown.top, field.bottom);
  EXPECT_EQ(calendar->Date(), EncodeDate(2024, 3, 5));
  const RECT day = calendar->DayRect(20);
  platform::InjectMouse(calendar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{day.left + 3, day.top + 3});
  platform::InjectMouse(calendar->Handle(), WM_LBUTTONUP, 0, POINT{day.left + 3, day.top + 3});
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
  // Closing hides the calendar, and its handle can still be asked for here.
  EXPECT_FALSE(IsWindowVisible(calendar->Handle()));
  EXPECT_EQ(picker->Date(), EncodeDate(2024, 3, 20));
  // Opening the calendar is not a change; only taking the day counts.
  EXPECT_EQ(changes, 1);

  // The arrows move the day of the open calendar and Enter takes it;
  // Escape or a press elsewhere leaves the date as it was.
  pressButton();
  Press(VK_RIGHT);
  Press(VK_RETURN);
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->Date(), EncodeDate(2024, 3, 21));
  pressButton();
  // Moves the calendar a week on to the 28th, which Escape then has to discard.
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->Date(), EncodeDate(2024, 3, 21));
  pressButton();
  ASSERT_TRUE(picker->DroppedDown());
  clock_.Advance(1000);
  platform::InjectMouse(form_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{250, 250});
  platform::InjectMouse(form_->Handle(), WM_LBUTTONUP, 0, POINT{250, 250});
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->Date(), EncodeDate(2024, 3, 21));
  // The clicked day and the one taken with Enter make two. Escape and the press on the form added
  // none.
  EXPECT_EQ(changes, 2);
  // A time picker has no button.
  picker->Kind = dtkTime;
  // Opening from code is refused as well, not just the click on a button.
  picker->SetDroppedDown(true);
  EXPECT_FALSE(picker->DroppedDown());
}
