/*
 * Projects dates from a base date and paints them as a table of nine rows and four columns.
 * LuoliProjectDate returns a date number and leaves whole hundreds of days in g_carry;
 * LuoliFormatDate takes them, clears the carry and turns the sum into a real calendar date. Each
 * projection must therefore be formatted before the next one, as DrawLuoliTable does cell by cell.
 */
#include "drawing/LuoliTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "platform/win/WinGdi.h"

namespace {

constexpr double kRowNumbers[9] = {1, 2, 3, 5, 8, 13, 21, 34, 55};
constexpr double kPeriods[4] = {25.2, 29.53, 87.97, 58.6};
constexpr const char *kHeadings[4] = {"Sun", "Moon", "Mer2", "Mer1"};

// The hundreds of days a projection leaves to its formatting; the two run
// as a pair on the GUI thread.
int g_carry = 0;

bool IsLeap(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// The month must be 1 to 12, as it indexes the array directly.
int MonthLength(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

double LuoliProjectDate(double x, int row, int column) {
  if (row < 0 || row > 8) row = 0;
  if (column < 0 || column > 3) column = 0;
  const double n = std::sqrt(kRowNumbers[row]) * kPeriods[column];
  // From 20240115, row 8 and column 2 add about 652.4 days: 15 + 652.4 gives a carry of 6 and a
  // result near 20240167.4. Formatting then counts 667 days from the start of January 2024 and
  // prints 25-10-28.
  g_carry = static_cast<int>(((static_cast<long long>(x) % 100) + n) * 0.01);
  return x + n - g_carry * 100.0;
}

void LuoliFormatDate(char *text, size_t size, int a) {
  const int carry = g_carry;
  // Clearing the carry keeps a later date that was not projected, such as the table's title, from
  // being shifted.
  g_carry = 0;
  int month = (a % 10000) / 100;
  // The leap years go by the whole year: only the two digits are shown.
  int year = a / 10000 + month / 12 - (month % 12 == 0 ? 1 : 0);
  month = month % 12 == 0 ? 12 : month % 12;
  long long day = a % 100 + static_cast<long long>(carry) * 100;
  while (day > MonthLength(month, year)) {
    day -= MonthLength(month, year);
    if (++month > 12) month = 1, ++year;
  }
  std::snprintf(text, size, "%02d-%02d-%02d", year % 100, month, static_cast<int>(day));
}

RECT DrawLuoliTable(HDC dc, int left, int top, int date) {
  const FontEntry &entry = ThemeFonts[9];
  const int s = entry.size;
  const int style = entry.charset;  // the theme keeps the style bits in its first field
  // Eleven rows hold the title, the headings and nine dates. A size of 12 gives columns of 53 and
  // rows of 13, so the frame is 210 by 143.
  const int w = 4 * s + 5, h = s + 1;
  const RECT frame{left, top, left + 4 * w - 2, top + 11 * h};
  HFONT font = CreateFontA(s, 0, 0, 0, style & 1 ? FW_BOLD : FW_NORMAL, style & 2 ? 1 : 0, style & 4 ? 1 : 0,
                           style & 8 ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, entry.face);
  HBRUSH brush = CreateSolidBrush(ThemeColors[0]);
  HPEN pen = CreatePen(PS_SOLID, 1, ThemeColors[12]);
  HGDIOBJ oldFont = SelectObject(dc, font), oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, ThemeColors[29]);
  Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
  char text[32];
  auto out = [&](int x, int y, const char *t) { TextOutA(dc, x, y, t, static_cast<int>(std::strlen(t))); };
  LuoliFormatDate(text, sizeof text, date);
  out(left + static_cast<int>(1.5 * w), top + 1, text);
  for (int j = 0; j < 4; ++j) out(left + s + j * w, top + h, kHeadings[j]);
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 4; ++j) {
      LuoliFormatDate(text, sizeof text, static_cast<int>(LuoliProjectDate(date, i, j)));
      out(left + 2 + j * w, top + (i + 2) * h, text);
    }
  }
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
  // The old objects are selected back first, so that the three created here can be deleted.
  SelectObject(dc, oldFont), SelectObject(dc, oldBrush), SelectObject(dc, oldPen);
  DeleteObject(font), DeleteObject(brush), DeleteObject(pen);
  return frame;
}
