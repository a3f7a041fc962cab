// Dates and times as the class library keeps them (TDateTime: days since
// 30 December 1899, the fraction the time of day), the date and time
// picker, and the month calendar.
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/win/WinTypes.h"

using TDateTime = double;

// False (and 0) for a date or time that does not exist.
bool TryEncodeDate(int year, int month, int day, TDateTime &out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &out);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);
int DaysInMonth(int year, int month);
void DateTimeToSystemTime(TDateTime value, SYSTEMTIME &st);
TDateTime SystemTimeToDateTime(const SYSTEMTIME &st);
// The local date and time now (the layer's clock).
TDateTime Now();
TDateTime Date();

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };
enum TDTDateMode { dmComboBox, dmUpDown };

class TMonthCalendar;
class TDropDownCalendar;

// Shows a date ("yyyy-mm-dd", or "yyyy年m月d日" in the long format) or a
// time ("hh:mm:ss"); Left and Right pick a field, Up and Down step it,
// wrapping within its range; typed digits fill the field. A date picker in
// the combo box mode has a button that drops a month calendar down: a click
// on a day takes it, Enter takes the day the arrows moved to, Escape or a
// press elsewhere closes it without a change.
class TDateTimePicker : public TCustomControl {
 public:
  explicit TDateTimePicker(TComponent *AOwner);
  TDateTimeKind Kind = dtkDate;
  TDateTime DateTime() const { return value_; }
  void SetDateTime(TDateTime value);
  // The date part (time kept) and the time part (date kept).
  TDateTime Date() const;
  void SetDate(TDateTime date);
  TDateTime Time() const;
  void SetTime(TDateTime time);
  // The field being edited: year, month, day or hour, minute, second.
  int Field() const { return field_; }
  std::string DisplayText() const;
  TDTDateFormat DateFormat = dfShort;
  TDTDateMode DateMode = dmComboBox;
  bool DroppedDown() const { return dropped_; }
  void SetDroppedDown(bool v);
  // The calendar while it is dropped down, else null.
  TMonthCalendar *DropDownCalendar() const;
  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void WndProc(TMessage &message) override;
  bool WantsKey(WORD key) const override;

 private:
  friend class TDropDownCalendar;
  bool HasButton() const { return Kind == dtkDate && DateMode == dmComboBox; }
  RECT ButtonRect() const;
  // The text with where the field being edited lies in it.
  std::string Text(size_t &fieldStart, size_t &fieldLength) const;
  void CloseUp(bool accept);
  TDropDownCalendar *calendar_ = nullptr;
  bool dropped_ = false;
  void Step(int delta);
  void TypeDigit(int digit);
  void Changed(TDateTime value);
  TDateTime value_ = 0;
  int field_ = 0;
  int typed_ = -1;  // the number typed into the field so far, -1 for none
  int digits_ = 0;  // and how many digits it has
};

// One month as a grid of days, weeks starting on Sunday; a click or the
// arrow keys pick the day, Page Up and Page Down turn the month.
class TMonthCalendar : public TCustomControl {
 public:
  explicit TMonthCalendar(TComponent *AOwner);
  TDateTime Date() const { return date_; }
  void SetDate(TDateTime date);
  // The day cell at a client point, 0 when there is none.
  int DayAt(POINT p) const;
  RECT DayRect(int day) const;
  TNotifyEvent OnClick;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage &message) override;
  bool WantsKey(WORD key) const override;

 private:
  static constexpr int kTitle = 24, kWeekdays = 18;
  int CellWidth() const { return width_ / 7; }
  int CellHeight() const { return (height_ - kTitle - kWeekdays) / 6; }
  int FirstColumn() const;
  TDateTime date_ = 0;
};
