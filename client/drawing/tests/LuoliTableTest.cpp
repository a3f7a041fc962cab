// The spiral-calendar table: its projected dates and its size.
#include <gtest/gtest.h>

#include <string>

#include "drawing/LuoliTable.h"
#include "foundation/ThemeSettings.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/win/WinGdi.h"

namespace {

std::string Cell(int base, int row, int column) {
  char text[32];
  LuoliFormatDate(text, sizeof text, static_cast<int>(LuoliProjectDate(base, row, column)));
  return text;
}

TEST(LuoliTable, ProjectsByCycleLengthsAcrossMonthsAndYears) {
  struct Case {
    int base, row, column;
    const char *shown;
  };
  const Case cases[] = {
      {20240101, 0, 0, "24-01-26"},  // 25.2 days
      {20240101, 8, 2, "25-10-14"},  // sqrt(55) x 87.97 = 652.4 days: the hundreds carried
      {20240215, 0, 0, "24-03-11"},  // across a leap February's 29 days
      {20230215, 0, 0, "23-03-12"},  // and a plain one's 28
      {20000215, 0, 0, "00-03-11"},  // 2000 is leap
      {21000215, 0, 0, "00-03-12"},  // 2100 is not, whatever its two digits say
      {20241215, 1, 1, "25-01-25"},  // sqrt(2) x 29.53 = 41.8 days into the next year
      {20240101, 9, 0, "24-01-26"},  // a row outside the table counts as row 0
  };
  for (const Case &c : cases) EXPECT_EQ(Cell(c.base, c.row, c.column), c.shown) << c.base << " " << c.row;
  // The formatting takes the carry: the next date alone is plain again.
  LuoliProjectDate(20240101, 8, 2);
  char text[32];
  LuoliFormatDate(text, sizeof text, 20240153);
  EXPECT_STREQ(text, "25-10-14");
  LuoliFormatDate(text, sizeof text, 20240126);
  EXPECT_STREQ(text, "24-01-26");
}

TEST(LuoliTable, DrawsAFramedTableOfElevenRows) {
  platform::gdi::ScopedTestFont font;
  ThemeFonts[9] = FontEntry{0, "Tahoma", 12};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 300);
  HGDIOBJ old = SelectObject(dc, bitmap);
  platform::gdi::DrawRecorder log;
  RECT r{};
  {
    platform::gdi::ScopedDrawRecording on(log);
    r = DrawLuoliTable(dc, 10, 20, 20240101);
  }
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 210);
  EXPECT_EQ(r.bottom - r.top, 143);
  const auto *base = log.FindText("24-01-01");
  ASSERT_NE(base, nullptr) << log.Dump();
  EXPECT_EQ(base->points[0].x, 10 + 79);  // 1.5 column widths
  const auto *sun = log.FindText("24-01-26");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->points[0].x, 12);
  EXPECT_EQ(sun->points[0].y, 20 + 2 * 13);
  const auto *mer1 = log.FindText("Mer1");
  ASSERT_NE(mer1, nullptr);
  EXPECT_EQ(mer1->points[0].x, 10 + 12 + 3 * 53);
  EXPECT_EQ(log.Texts().size(), 1u + 4 + 36);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
