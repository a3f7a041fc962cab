/*
 * Converts calendar fields to and from a double that counts days, and builds a field-by-field date
 * and time picker and a month grid on those conversions. The picker keeps a single value;
 * stepping, typing and the calendar's choice all reach it through Changed, which repaints and then
 * raises OnChange. Its drop-down is a month grid in a pop-up window that is created once, holds
 * the mouse capture while open and reports back through CloseUp. The picker's dropped_ flag is
 * shared by both windows, and the order in which it changes relative to the capture calls matters.
 */
#include "platform/vcl/DateTime.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the previous year and a leap
  // day falls at the very end.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to get a floored 400-year
  // era; yoe then stays within 0 to 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // The 153/5 term gives the days before a month counted from March: December is month 9, (153 * 9
  // + 2) / 5 = 275, so 30 December is day 304 of its year.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, undoing its steps in reverse. For 1899-12-30, z is -25569 and becomes
// 693899: era 4, day 109511 of the era, year 299 of it, day 304 of that year, which gives month
// index 9 and day 30.
void CivilFromDays(long z, int &y, int &m, int &d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes out the leap days accumulated so far before dividing by 365; without this the last days
  // of a year late in the era would land in the next year.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Day 0 of TDateTime in the 1970-based count, -25569. It is subtracted when encoding and added
// back when decoding.
const long kEpoch = DaysFromCivil(1899, 12, 30);

// Whole milliseconds of the day, rounded, so that 12:00:00 never reads as
// 11:59:59.999.
long long MillisecondsOf(TDateTime v) {
  // Taking floor off keeps the fraction non-negative even for dates before day 0. Rounding can
  // yield a full 86400000, which callers must handle: DecodeDate carries it into the next day and
  // DecodeTime wraps it to midnight.
  return std::llround((v - std::floor(v)) * 86400000.0);
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime &out) {
  out = 0;
  // The month is checked before DaysInMonth is asked, and the day limit depends on the year, so 29
  // February passes only in leap years.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  out = static_cast<TDateTime>(DaysFromCivil(year, month, day) - kEpoch);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &out) {
  out = 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // The largest numerator is 86399999, which fits an int, and the result stays below 1, so it can
  // be added to a whole date without changing the day.
  out = (((hour * 60 + minute) * 60 + second) * 1000 + msec) / 86400000.0;
  return true;
}

// An impossible date comes back as 0, which is also the value of 1899-12-30; use TryEncodeDate
// where the two must be told apart.
TDateTime EncodeDate(int year, int month, int day) {
  TDateTime v;
  TryEncodeDate(year, month, day, v);
  return v;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime v;
  TryEncodeTime(hour, minute, second, msec, v);
  return v;
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

void DecodeDate(TDateTime value, int &year, int &month, int &day) {
  long days = static_cast<long>(std::floor(value));
  // A fraction within half a millisecond of midnight rounds up to a whole day. The date has to
  // move on here because DecodeTime shows 00:00:00 for the same value.
  if (MillisecondsOf(value) == 86400000) ++days;
  CivilFromDays(days + kEpoch, year, month, day);
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec) {
  long long ms = MillisecondsOf(value) % 86400000;
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

void DateTimeToSystemTime(TDateTime value, SYSTEMTIME &st) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  // The remainder is negative for days before 1970, from -6 up; adding 11 (4 for Thursday plus a
  // full week) makes it positive, so the result is 0 for Sunday to 6 for Saturday.
  st.wDayOfWeek = static_cast<WORD>(((DaysFromCivil(y, mo, d) % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  st.wMilliseconds = static_cast<WORD>(ms);
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME &st) {
  TDateTime d, t;
  if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, d)) return 0;
  // An invalid time leaves t at 0, so the result is midnight of a valid date, whereas an invalid
  // date makes the whole result 0.
  TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, t);
  return d + t;
}

TDateTime Now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return SystemTimeToDateTime(st);
}

TDateTime Date() { return std::floor(Now()); }

// --- TDateTimePicker -------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 186;
  height_ = 21;
  SetColor(clWindow);
  SetTabStop(true);
  value_ = ::Now();
}

void TDateTimePicker::Changed(TDateTime value) {
  // Setting the same value neither repaints nor raises OnChange. For a new value the field is
  // stored first, so a handler reading DateTime sees the new one.
  if (value == value_) return;
  value_ = value;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TDateTimePicker::SetDateTime(TDateTime value) { Changed(value); }

TDateTime TDateTimePicker::Date() const { return std::floor(value_); }

void TDateTimePicker::SetDate(TDateTime date) { Changed(std::floor(date) + (value_ - std::floor(value_))); }

TDateTime TDateTimePicker::Time() const { return value_ - std::floor(value_); }

// Only the fraction of the argument counts: passing 2.5 sets noon and leaves the date alone.
void TDateTimePicker::SetTime(TDateTime time) { Changed(std::floor(value_) + (time - std::floor(time))); }

std::string TDateTimePicker::Text(size_t &fieldStart, size_t &fieldLength) const {
  int parts[3], ms;
  if (Kind == dtkDate) DecodeDate(value_, parts[0], parts[1], parts[2]);
  else DecodeTime(value_, parts[0], parts[1], parts[2], ms);
  const bool longDate = Kind == dtkDate && DateFormat == dfLong;
  static const char *const kDate[] = {"", "-", "-", ""}, *const kLong[] = {"", "年", "月", "日"},
                           *const kTime[] = {"", ":", ":", ""};
  const char *const *separators = Kind == dtkTime ? kTime : longDate ? kLong : kDate;
  std::string text;
  for (int i = 0; i < 3; ++i) {
    text += separators[i];
    char number[16];
    if (i == 0 && Kind == dtkDate) std::snprintf(number, sizeof number, "%04d", parts[i]);
    else std::snprintf(number, sizeof number, longDate ? "%d" : "%02d", parts[i]);
    // Records the byte offset and length of the active field, which Paint uses to highlight it.
    // For "2024-03-05" with field_ 1 that is offset 5, length 2; the separator has already been
    // appended, so it is not included.
    if (i == field_) {
      fieldStart = text.size();
      fieldLength = std::strlen(number);
    }
    text += number;
  }
  return text + separators[3];
}

std::string TDateTimePicker::DisplayText() const {
  size_t start = 0, length = 0;
  return Text(start, length);
}

void TDateTimePicker::Step(int delta) {
  // Stepping abandons a half-typed number, so the next digit starts afresh.
  typed_ = -1;
  digits_ = 0;
  if (Kind == dtkDate) {
    int y, m, d;
    DecodeDate(value_, y, m, d);
    // Adding the range before the remainder keeps a step down from going negative: year 1 less one
    // is 9999, and 9999 plus one is 1. The fields below wrap the same way, without carrying into
    // their neighbours.
    if (field_ == 0) y = (y - 1 + delta + 9999) % 9999 + 1;
    if (field_ == 1) m = (m - 1 + delta + 12) % 12 + 1;
    if (field_ == 2) d = (d - 1 + delta + DaysInMonth(y, m)) % DaysInMonth(y, m) + 1;
    // A new month or year may be shorter, so 31 January stepped to February becomes its last day.
    // Without the clamp EncodeDate would return 0.
    if (d > DaysInMonth(y, m)) d = DaysInMonth(y, m);
    Changed(EncodeDate(y, m, d) + Time());
  } else {
    int h, mi, s, ms;
    DecodeTime(value_, h, mi, s, ms);
    if (field_ == 0) h = (h + delta + 24) % 24;
    if (field_ == 1) mi = (mi + delta + 60) % 60;
    if (field_ == 2) s = (s + delta + 60) % 60;
    // Only the time changes: 23 hours stepped up gives 0 on the same date. Milliseconds are
    // dropped.
    Changed(Date() + EncodeTime(h, mi, s, 0));
  }
}

void TDateTimePicker::TypeDigit(int digit) {
  // Digits build the field's number; a number out of range is not taken.
  const int width = Kind == dtkDate && field_ == 0 ? 4 : 2;
  typed_ = typed_ < 0 ? digit : typed_ * 10 + digit;
  // Counted apart from typed_, because leading zeros do not show in the number: "05" is two digits
  // but the value 5.
  ++digits_;
  int a, b, c, ms;
  TDateTime v = 0;
  bool ok;
  if (Kind == dtkDate) {
    DecodeDate(value_, a, b, c);
    (field_ == 0 ? a : field_ == 1 ? b : c) = typed_;
    ok = TryEncodeDate(a, b, c, v);
    if (ok) v += Time();
  } else {
    DecodeTime(value_, a, b, c, ms);
    (field_ == 0 ? a : field_ == 1 ? b : c) = typed_;
    ok = TryEncodeTime(a, b, c, 0, v);
    if (ok) v += Date();
  }
  // Each valid intermediate number is applied at once, so typing 12 as a month sets January, then
  // December, with OnChange raised for each change. After a rejected number the old value stays
  // while typed_ keeps building: "0" is no month, but "05" then is.
  if (ok) Changed(v);
  // A field that has all its digits moves the editing to the next one.
  if (digits_ >= width) {
    typed_ = -1;
    digits_ = 0;
    if (field_ < 2) ++field_;
  }
  // Repaints even when the value did not change, since the highlighted field may have moved.
  Invalidate();
}

// The month calendar the picker drops down: a pop-up window of its own
// below the picker that holds the mouse while it is open.
class TDropDownCalendar : public TMonthCalendar {
 public:
  // The picker owns the calendar as a component. TMonthCalendar stores the clicked day before
  // raising OnClick, so CloseUp(true) reads the new date.
  explicit TDropDownCalendar(TDateTimePicker *picker) : TMonthCalendar(picker), picker_(picker) {
    SetTabStop(false);
    SetVisible(false);
    OnClick = [this](TObject *) { picker_->CloseUp(true); };
  }

 protected:
  void CreateParams(TCreateParams &params) override {
    TMonthCalendar::CreateParams(params);
    params.WinClassName = "TDropDownCalendar";
    params.Style = WS_POPUP | WS_CLIPCHILDREN;
    params.WndParent = picker_->Handle();  // the owner: the calendar goes with it
  }
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_LBUTTONDOWN) {
      const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      // With the capture held, presses outside the window arrive here too, in client coordinates
      // that may be negative.
      if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height()) {
        picker_->CloseUp(false);  // a press elsewhere closes without choosing
        return;
      }
    }
    // LParam names the window that gains the capture. Losing it to another window closes the
    // calendar; the dropped_ test ignores the message caused by CloseUp's own ReleaseCapture.
    if (message.Msg == WM_CAPTURECHANGED && picker_->dropped_ && reinterpret_cast<HWND>(message.LParam) != Handle()) {
      picker_->CloseUp(false);
      return;
    }
    TMonthCalendar::WndProc(message);
  }
  void Paint() override {
    TMonthCalendar::Paint();
    // Drawn after the inherited painting, whose background fill would otherwise cover the frame.
    canvas_.Brush()->SetColor(clWindowFrame);
    canvas_.FrameRect(ClientRect());
  }

 private:
  TDateTimePicker *picker_;
};

bool TDateTimePicker::WantsKey(WORD key) const {
  // While the calendar is open, Enter and Escape must close it rather than go to the form's
  // dialog-key handling.
  if (dropped_ && (key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT)) return true;
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

RECT TDateTimePicker::ButtonRect() const {
  const RECT client = ClientRect();
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{client.right - 1 - w, client.top + 1, client.right - 1, client.bottom - 1};
}

void TDateTimePicker::WndProc(TMessage &message) {
  if (message.Msg == WM_KEYDOWN) {
    WORD key = static_cast<WORD>(message.WParam);
    // The handler gets key by reference, so the code below acts on whatever key it leaves there.
    if (DoKeyDown(key, message.LParam)) return;
    if (dropped_) {
      // The open calendar takes the keys: its arrows move the day.
      if (key == VK_RETURN || key == VK_ESCAPE) CloseUp(key == VK_RETURN);
      else calendar_->Perform(WM_KEYDOWN, key, message.LParam);
      return;
    }
    // Moving to another field also clears the digits typed so far, so they cannot run on into the
    // new field's number.
    switch (key) {
      case VK_LEFT: field_ = field_ > 0 ? field_ - 1 : 0; typed_ = -1; digits_ = 0; Invalidate(); break;
      case VK_RIGHT: field_ = field_ < 2 ? field_ + 1 : 2; typed_ = -1; digits_ = 0; Invalidate(); break;
      case VK_UP: Step(1); break;
      case VK_DOWN: Step(-1); break;
      default: break;
    }
    return;
  }
  if (message.Msg == WM_CHAR) {
    char c = static_cast<char>(message.WParam);
    if (DoKeyPress(c)) return;
    if (c >= '0' && c <= '9' && !dropped_) TypeDigit(c - '0');
    return;
  }
  // There is no return here: after closing, the message still goes on to the inherited handler.
  if (message.Msg == WM_KILLFOCUS && dropped_) CloseUp(false);
  if (message.Msg == WM_LBUTTONDOWN) {
    if (CanFocus()) SetFocus();
    const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    const RECT b = ButtonRect();
    if (HasButton() && p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom) {
      // This press normally opens the calendar. While it is open its capture takes the press
      // instead and closes it as one made outside, so the button does not reopen it at once.
      SetDroppedDown(!dropped_);
      return;
    }
  }
  TCustomControl::WndProc(message);
}

void TDateTimePicker::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  canvas_.FillRect(client);
  canvas_.Pen()->SetColor(clBtnShadow);
  canvas_.Brush()->SetStyle(bsClear);
  canvas_.Rectangle(client);
  // Assigning the font afresh also drops the highlight text colour that the previous paint may
  // have left on the canvas.
  canvas_.Font()->Assign(Font());
  size_t start = 0, length = 0;
  const std::string text = Text(start, length);
  // The field being edited shows highlighted while the picker has the focus.
  const int y = (client.bottom - canvas_.TextHeight(text)) / 2;
  canvas_.TextOut(4, y, text);
  if (Focused() && !dropped_) {
    // The field is drawn a second time over the plain text, placed by measuring the text in front
    // of it.
    const int x = 4 + canvas_.TextWidth(text.substr(0, start));
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(clHighlight);
    canvas_.Font()->SetColor(clHighlightText);
    canvas_.TextOut(x, y, text.substr(start, length));
  }
  // The brush outlives this call, so it is made solid again before the early return for pickers
  // without a button.
  canvas_.Brush()->SetStyle(bsSolid);
  if (!HasButton()) return;
  // The drop button: a raised face with a small triangle pointing down.
  RECT b = ButtonRect();
  canvas_.Brush()->SetColor(clBtnFace);
  canvas_.FillRect(b);
  // Draws a one-pixel bevel and shrinks b, captured by reference, so a second call nests inside
  // the first and the triangle is centred in what remains. The bottom and right edges own the
  // shared corners.
  auto ring = [&](TColor topLeft, TColor bottomRight) {
    canvas_.Brush()->SetColor(topLeft);
    canvas_.FillRect(RECT{b.left, b.top, b.right - 1, b.top + 1});
    canvas_.FillRect(RECT{b.left, b.top, b.left + 1, b.bottom - 1});
    canvas_.Brush()->SetColor(bottomRight);
    canvas_.FillRect(RECT{b.left, b.bottom - 1, b.right, b.bottom});
    canvas_.FillRect(RECT{b.right - 1, b.top, b.right, b.bottom});
    b = RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
  };
  if (dropped_) {
    ring(clBtnShadow, clBtnHighlight);
  } else {
    ring(clBtnHighlight, cl3DDkShadow);
    ring(clBtnFace, clBtnShadow);
  }
  canvas_.Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1;
  // Four rows, each a pixel lower and two narrower: 7, 5, 3 and 1 pixels wide.
  for (int i = 0; i < 4; ++i) canvas_.FillRect(RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1});
}

void TDateTimePicker::SetDroppedDown(bool v) {
  // Handle() creates the picker's window if needed, so handle_ can be used directly below. Opening
  // without a button or a window does nothing.
  if (v == dropped_ || (v && (!HasButton() || !Handle()))) return;
  if (!v) {
    CloseUp(false);
    return;
  }
  // Created on first use and kept; later openings only reload the date.
  if (!calendar_) calendar_ = new TDropDownCalendar(this);
  calendar_->SetDate(value_);
  HWND h = calendar_->Handle();
  RECT r{};
  GetWindowRect(handle_, &r);
  // Positioned in screen coordinates under the picker. SWP_NOACTIVATE leaves the focus with the
  // picker, which forwards keys to the calendar.
  SetWindowPos(h, HWND_TOP, r.left, r.bottom, calendar_->Width(), calendar_->Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  dropped_ = true;
  SetCapture(h);
  Invalidate();
}

void TDateTimePicker::CloseUp(bool accept) {
  if (!dropped_) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // with the flag still set the calendar would call back into this method.
  dropped_ = false;
  HWND h = calendar_->Handle();
  if (GetCapture() == h) ReleaseCapture();
  ShowWindow(h, SW_HIDE);
  Invalidate();
  // Done last, so an OnChange handler finds the calendar already closed. SetDate keeps the time of
  // day.
  if (accept) SetDate(calendar_->Date());
}

TMonthCalendar *TDateTimePicker::DropDownCalendar() const { return dropped_ ? calendar_ : nullptr; }

// --- TMonthCalendar --------------------------------------------------------

TMonthCalendar::TMonthCalendar(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 191;
  height_ = 154;
  SetColor(clWindow);
  SetTabStop(true);
  date_ = ::Date();
}

void TMonthCalendar::SetDate(TDateTime date) {
  date_ = std::floor(date);
  Invalidate();
}

int TMonthCalendar::FirstColumn() const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  SYSTEMTIME st{};
  // The weekday of the first of the month, 0 for Sunday, is the number of empty cells before day
  // 1.
  DateTimeToSystemTime(EncodeDate(y, m, 1), st);
  return st.wDayOfWeek;
}

RECT TMonthCalendar::DayRect(int day) const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  if (day < 1 || day > DaysInMonth(y, m)) return RECT{};
  // In a month starting on Wednesday (column 3), day 31 is cell 33, so row 4, column 5. The
  // highest possible cell is 6 + 30 = 36, in row 5, hence six rows.
  const int cell = FirstColumn() + day - 1;
  const int left = (cell % 7) * CellWidth(), top = kTitle + kWeekdays + (cell / 7) * CellHeight();
  return RECT{left, top, left + CellWidth(), top + CellHeight()};
}

int TMonthCalendar::DayAt(POINT p) const {
  // Negative offsets are refused before dividing, since truncation would put them in column or row
  // 0. The size tests prevent division by zero in a very small control.
  if (p.x < 0 || p.y < kTitle + kWeekdays || CellWidth() <= 0 || CellHeight() <= 0) return 0;
  const int col = p.x / CellWidth(), row = (p.y - kTitle - kWeekdays) / CellHeight();
  // Integer cell sizes leave a strip over: at a width of 191 the cells are 27 wide and cover 189
  // pixels, so the last two belong to no day.
  if (col > 6 || row > 5) return 0;
  int y, m, d;
  DecodeDate(date_, y, m, d);
  const int day = row * 7 + col - FirstColumn() + 1;
  return day >= 1 && day <= DaysInMonth(y, m) ? day : 0;
}

void TMonthCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (button == mbLeft) {
    if (const int day = DayAt(POINT{x, y})) {
      int yy, m, d;
      DecodeDate(date_, yy, m, d);
      SetDate(EncodeDate(yy, m, day));
      if (OnClick) OnClick(this);
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

bool TMonthCalendar::WantsKey(WORD key) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TMonthCalendar::WndProc(TMessage &message) {
  if (message.Msg == WM_KEYDOWN) {
    WORD key = static_cast<WORD>(message.WParam);
    if (DoKeyDown(key, message.LParam)) return;
    int y, m, d;
    DecodeDate(date_, y, m, d);
    switch (key) {
      // Plain day arithmetic, so the arrows run across month ends and turn the page. Keys do not
      // raise OnClick, which lets the drop-down stay open while they move the day.
      case VK_LEFT: SetDate(date_ - 1); break;
      case VK_RIGHT: SetDate(date_ + 1); break;
      case VK_UP: SetDate(date_ - 7); break;
      case VK_DOWN: SetDate(date_ + 7); break;
      case VK_PRIOR:
      case VK_NEXT: {
        // The same day of the next or previous month, or its last day.
        m += key == VK_NEXT ? 1 : -1;
        if (m == 13) m = 1, ++y;
        if (m == 0) m = 12, --y;
        // The day is clamped to the new month, so Page Down on 31 January gives the last day of
        // February. A move outside years 1 to 9999 leaves the date as it is.
        if (y >= 1 && y <= 9999) SetDate(EncodeDate(y, m, std::min(d, DaysInMonth(y, m))));
        break;
      }
      default: break;
    }
    return;
  }
  TCustomControl::WndProc(message);
}

void TMonthCalendar::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(client);
  canvas_.Font()->Assign(Font());
  int y, m, d;
  DecodeDate(date_, y, m, d);
  char title[32];
  std::snprintf(title, sizeof title, "%04d-%02d", y, m);
  canvas_.Brush()->SetStyle(bsClear);
  canvas_.TextOut((client.right - canvas_.TextWidth(title)) / 2, 4, title);
  static const char *const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
  for (int i = 0; i < 7; ++i) canvas_.TextOut(i * CellWidth() + 4, kTitle, kDays[i]);
  for (int day = 1; day <= DaysInMonth(y, m); ++day) {
    const RECT r = DayRect(day);
    char text[12];
    std::snprintf(text, sizeof text, "%d", day);
    if (day == d) {
      canvas_.Brush()->SetStyle(bsSolid);
      canvas_.Brush()->SetColor(clHighlight);
      canvas_.FillRect(r);
      canvas_.Brush()->SetStyle(bsClear);
      canvas_.Font()->SetColor(clHighlightText);
    } else {
      // Sets the normal colour back for every other day; otherwise the days after the selected one
      // would keep the highlight colour.
      canvas_.Font()->SetColor(Font()->Color());
    }
    canvas_.TextOut(r.right - 4 - canvas_.TextWidth(text), r.top + 1, text);
  }
  canvas_.Brush()->SetStyle(bsSolid);
}
