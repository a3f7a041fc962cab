// The price lines of the working orders and open positions over the main
// pane, each with its label box: orders first, so that a position's box
// covers an order's at the same price.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "indicators/IndexPane.h"

namespace {

// Byte distance between neighbouring records. Orders and positions share it, though their fields
// lie at different offsets.
constexpr size_t kRecordSize = 68;

// The fields the lines read of a 68-byte position or order record.
template <typename T>
T Field(const LinkPosition *records, int i, size_t offset) {
  T value{};
  // Copied bytewise because a field may be misaligned: the first position's multiplier is a double
  // at byte 60, which is not a multiple of 8.
  std::memcpy(&value, reinterpret_cast<const unsigned char *>(records) + i * kRecordSize + offset, sizeof value);
  return value;
}

struct Label {
  HDC dc;
  const IndexPane &pane;
  // The box below the line when it would reach into the title strip.
  int TextTop(int y) const { return y - pane.r.top - PaneTitleHeight < 16 ? y : y - 15; }
  void Box(int y, int width, COLORREF line) const {
    ScopedGdi pen(dc, CreatePen(PS_SOLID, 1, line));
    ScopedGdi brush(dc, CreateSolidBrush(ThemeColors[0]));
    // This test must stay the same as the one in TextTop, or the text would fall outside its box.
    const bool below = y - pane.r.top - PaneTitleHeight < 16;
    if (below)
      Rectangle(dc, pane.r.left, y, pane.r.left + width + 8, y + 16);
    else
      Rectangle(dc, pane.r.left, y - 16, pane.r.left + width + 8, y + 1);
  }
};

int TextWidth(HDC dc, const char *text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

}  // namespace

void PaintPriceLines(HDC dc, const IndexPane &pane, int decimals, const CVxPlotMarks &marks) {
  const int digits = std::clamp(decimals, 0, 10);
  const Label label{dc, pane};
  // A price outside the pane's range is drawn on the nearest edge, so its label still shows.
  auto yOf = [&](double price) { return pane.Y(std::clamp(price, pane.min, pane.max)); };
  ScopedGdi font(dc, CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma"));
  char format[64], text[128];
  const int orders = marks.orders ? marks.orderCount : 0;
  // The count is an upper bound: the first record whose volume is not positive ends the list. A
  // null pointer counts as no records.
  for (int i = 0; i < orders && Field<int32_t>(marks.orders, i, 56) > 0; ++i) {
    const char direction = Field<char>(marks.orders, i, 52), offset = Field<char>(marks.orders, i, 53);
    // Prices are held in thousandths: 3512500 is 3512.5.
    const double price = Field<int32_t>(marks.orders, i, 64) * 0.001;
    const int y = yOf(price);
    for (int x = pane.r.left; x < pane.r.right; ++x)
      if (((x - pane.r.left) & 1) == 0) pane.Pixel(dc, x, y, ThemeColors[43]);
    // The format is built first, then used. With 2 digits the doubled signs leave "%.2f", the
    // direction words and "%i手".
    std::snprintf(format, sizeof format, "%%.%if %s%s%%i手", digits, direction == '0' ? "买" : "卖",
                  offset == '3' ? "转今" : offset == '1' ? "转" : "订");
    std::snprintf(text, sizeof text, format, price, Field<int32_t>(marks.orders, i, 56));
    const int w = TextWidth(dc, text);
    label.Box(y, w, ThemeColors[43]);
    TextOutA(dc, pane.r.left + 4, label.TextTop(y), text, static_cast<int>(std::strlen(text)));
  }
  const int positions = marks.positions ? marks.positionCount : 0;
  for (int i = 0; i < positions && Field<int32_t>(marks.positions, i, 52) > 0; ++i) {
    const bool buy = Field<char>(marks.positions, i, 48) == '0';
    const int32_t volume = Field<int32_t>(marks.positions, i, 52);
    const double average = Field<int32_t>(marks.positions, i, 56) * 0.001;
    const double multiplier = Field<double>(marks.positions, i, 60);
    const int y = yOf(average);
    {
      // This scope deselects the line's pen before the label box selects its own.
      ScopedGdi pen(dc, CreatePen(PS_SOLID, 2, ThemeColors[44]));
      Segment(dc, pane.r.left, y, pane.r.right, y);
    }
    // Buying 2 at 3500 with a latest price of 3510 and a multiplier of 10 gives 200; selling gives
    // -200. A latest price of 0 counts as no gain.
    const double profit =
        marks.latestPrice == 0 ? 0 : volume * (buy ? 1 : -1) * (marks.latestPrice - average) * multiplier;
    std::snprintf(format, sizeof format, "%%.%if %s%%i手", digits, buy ? "买" : "卖");
    std::snprintf(text, sizeof text, format, average, volume);
    char gain[64];
    // The word carries the sign, so the number is printed without one. A profit that is not finite
    // prints as 0.
    std::snprintf(gain, sizeof gain, "%s%.0f", profit >= 0 ? "盈" : "亏", std::isfinite(profit) ? std::abs(profit) : 0);
    // Measured apart because the gain is drawn in its own colour and starts where the first text
    // ends.
    const int w1 = TextWidth(dc, text), w2 = TextWidth(dc, gain);
    label.Box(y, w1 + w2, ThemeColors[44]);
    const COLORREF was = SetTextColor(dc, ThemeColors[44]);
    TextOutA(dc, pane.r.left + 4, label.TextTop(y), text, static_cast<int>(std::strlen(text)));
    SetTextColor(dc, profit >= 0 ? ThemeColors[2] : ThemeColors[1]);
    TextOutA(dc, pane.r.left + w1 + 4, label.TextTop(y), gain, static_cast<int>(std::strlen(gain)));
    SetTextColor(dc, was);
  }
}
