// The marks of live trading on today's minute trend: working orders and
// positions with their boxes, and the estimated delivery price.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/CommonCalculator.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TRendForm.h"
#include "intraday/TRendFormPaint.h"
#include "intraday/ViewStock.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"

using namespace rendpaint;

namespace {

// The bytes are copied out instead of read through a cast pointer, so an offset that is not
// aligned for int32_t still reads correctly.
int32_t ReadInt(const uint8_t *at) {
  int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A mark as the trading side gives it (the record's bytes from 48 on).
struct Mark {
  char direction;
  char offset;         // orders only
  int32_t quantity;
  int32_t thousandths;  // the price x 1000
  double multiplier;    // positions only: the value of one point
};

// Orders and positions lay out the same detail bytes differently, so each kind has its own reader.
// An order has its direction at 4, offset at 5, quantity at 8 and price at 16. The multiplier is 0
// because an order shows no profit.
Mark OrderMark(const LinkPosition &r) {
  return {static_cast<char>(r.detail[4]), static_cast<char>(r.detail[5]), ReadInt(r.detail + 8), ReadInt(r.detail + 16),
          0};
}

// A position starts with its direction at 0, then has the quantity at 4, the average price at 8
// and the multiplier as a double at 12. It carries no offset character, hence the 0.
Mark PositionMark(const LinkPosition &r) {
  double multiplier;
  std::memcpy(&multiplier, r.detail + 12, sizeof multiplier);
  // An infinite or NaN multiplier would spread into the profit and its text; as 0 it makes the
  // profit 0.
  if (!std::isfinite(multiplier)) multiplier = 0;
  return {static_cast<char>(r.detail[0]), 0, ReadInt(r.detail + 4), ReadInt(r.detail + 8), multiplier};
}

// A price of thousandths on the chart's integer scale: first to price
// units, then to display steps rounded to the nearest.
double MarkSteps(int32_t thousandths, uint32_t unit, int divisor) {
  // Widened to 64 bits first, since the price times the unit can exceed 32 bits. With 12343
  // thousandths, a unit of 100 and a divisor of 5, the units are (1234300 + 500) / 1000 = 1234,
  // and the steps are (1234 + 2) / 5 = 247, where a plain division would give 246.
  const int64_t units = (static_cast<int64_t>(thousandths) * unit + 500) / 1000;
  return static_cast<double>((units + 5 * divisor / 10) / divisor);
}

}  // namespace

// Draws the framed label of one mark, with an optional tail in a second colour. The font must
// already be selected in dc, because the box is sized from the measured text.
void TRendForm::PaintMarkBox(HDC dc, int y, const char *text, COLORREF colour, const char *tail, COLORREF tailColour,
                             int lastX) {
  const RECT &pane = paneRects[0];
  int width = TextSize(dc, text).cx;
  if (tail) width += TextSize(dc, tail).cx;
  // The box goes to the side away from the latest price: at the left edge once the line has passed
  // the pane's middle, otherwise at the right.
  const int left = lastX > (pane.left + pane.right) / 2 ? pane.left + trend.marginLeft
                                                        : pane.right - width - trend.marginRight - 7;
  // Near the pane's top the box goes below its line.
  const bool above = y > pane.top + 18 + 15;
  // Rectangle leaves out its bottom row, so y + 1 puts the lower border exactly on the mark's
  // line; below the line, the upper border falls on y in the same way.
  const int top = above ? y - 16 : y, bottom = above ? y + 1 : y + 16;
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH fill = CreateSolidBrush(Colour(1));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, fill);
  Rectangle(dc, left, top, left + width + 8, bottom);
  // The old objects go back first, because GDI does not delete a pen or brush properly while it is
  // selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(fill);
  // PutText gives the x after the text, which is where the tail begins. The 4 pixels here and the
  // 8 added to the box width leave equal room on both sides.
  const int x = PutText(dc, left + 4, above ? y - 15 : y, text, colour);
  if (tail) PutText(dc, x, above ? y - 15 : y, tail, tailColour);
}

void TRendForm::PaintTradeMarks(HDC dc, const _TickData &day) {
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  const STKREAL *real = entry ? GetStockRealData(key) : nullptr;
  const int divisor = GetPriceDivisor(key);
  // MarkSteps divides by the divisor and the profit divides by the price scale, so neither may be
  // zero past this point.
  if (!entry || !real || divisor <= 0 || !entry->priceScale) return;
  const uint32_t unit = entry->priceScale;
  // The day must hold at least one minute with its price point, since the index is the count less
  // one. The x decides the side of the boxes.
  const int lastX = day.PricePoints()[day.MinuteCount() - 1].x;
  const int left = trend.chartRect.left + trend.marginLeft + 1, right = trend.chartRect.right - trend.marginRight;
  HFONT font = Tahoma12();
  HGDIOBJ oldFont = SelectObject(dc, font);
  HPEN dotted = CreatePen(PS_DOT, 1, Colour(44)), thick = CreatePen(PS_SOLID, 2, Colour(45));
  HGDIOBJ oldPen = SelectObject(dc, dotted);

  for (const LinkPosition &record : orderMarks) {
    const Mark m = OrderMark(record);
    // The first record without a positive quantity ends the list; records after it are not drawn.
    if (m.quantity <= 0) break;
    const int y = day.PriceToY(MarkSteps(m.thousandths, unit, divisor));
    SelectObject(dc, dotted);
    Line(dc, left, y, right, y);
    char format[32], text[64];
    // The text is made in two passes: this one fixes the decimals and the words, the next fills in
    // the numbers. With 2 decimals, direction '0' and offset '1' the format becomes "%.2f 买转%i手",
    // and 3512000 thousandths with 5 lots then reads "3512.00 买转5手".
    std::snprintf(format, sizeof format, "%%.%if %s%s%%i手", entry->decimals, m.direction == '0' ? "买" : "卖",
                  m.offset == '3' ? "转今" : m.offset == '1' ? "转" : "订");
    std::snprintf(text, sizeof text, format, m.thousandths * 0.001, m.quantity);
    PaintMarkBox(dc, y, text, Colour(44), nullptr, 0, lastX);
  }

  for (const LinkPosition &record : positionMarks) {
    const Mark m = PositionMark(record);
    if (m.quantity <= 0) break;
    const int y = day.PriceToY(MarkSteps(m.thousandths, unit, divisor));
    SelectObject(dc, thick);
    Line(dc, left, y, right, y);
    char format[32], text[64], tail[48];
    std::snprintf(format, sizeof format, "%%.%if %s%%i手", entry->decimals, m.direction == '0' ? "买" : "卖");
    std::snprintf(text, sizeof text, format, m.thousandths * 0.001, m.quantity);
    // Both prices in currency: the latest in price units, the average in thousandths.
    const int32_t latest = CommonCalculator::ValidOrZero(real->last);
    // A direction other than '0' turns the sign. With a unit of 100, a latest price of 351500 and
    // an average of 3512000, the prices are 3515 and 3512, so 2 lots sold at a multiplier of 10
    // give 3 * -1 * 2 * 10 = -60. Without a latest price the profit is 0, not the whole average
    // counted as a loss.
    const double profit = latest == 0 ? 0
                                      : (static_cast<double>(latest) / unit - m.thousandths / 1000.0) *
                                            (m.direction == '0' ? 1 : -1) * m.quantity * m.multiplier;
    // The word carries the sign, so the number is printed without one: -60 becomes "亏60". Zero
    // counts as a profit.
    std::snprintf(tail, sizeof tail, "%s%.0f", profit >= 0 ? "盈" : "亏", profit >= 0 ? profit : -profit);
    PaintMarkBox(dc, y, text, Colour(45), tail, Colour(profit >= 0 ? 3 : 2), lastX);
  }

  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(dotted);
  DeleteObject(thick);
  DeleteObject(font);
}

void TRendForm::PaintDeliveryPrice(HDC dc, const _TickData &day) {
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  // The index is checked before the table is read; an id of 0 matches none of the markets accepted
  // below.
  const uint16_t id = key.market < MarketCount ? MarketInfo[key.market].id : 0;
  if (!entry || key.cls != 0 || (id != 2300 && id != 2310 && id != 21004)) return;
  if (std::strncmp(entry->code, "0401", 4) != 0) return;
  const STKREAL *real = GetStockRealData(key);
  const int divisor = GetPriceDivisor(key);
  if (!real || divisor <= 0 || !day.priceUnit) return;
  const int32_t settle = CommonCalculator::ValidOrZero(real->settle);
  // Multiples of 100 are not drawn, and that covers 0, so no line appears without a settle value.
  if (settle % 100 == 0) return;
  // Rounded to the nearest display step: with a divisor of 10, 1237 becomes (1237 + 5) / 10 = 124.
  const int y = day.PriceToY(static_cast<double>((settle + 5 * divisor / 10) / divisor));

  HPEN dotted = CreatePen(PS_DOT, 1, Colour(45)), outline = CreatePen(PS_SOLID, 1, Colour(45));
  HBRUSH fill = CreateSolidBrush(Colour(1));
  HFONT font = Tahoma12();
  HGDIOBJ oldPen = SelectObject(dc, dotted), oldBrush = SelectObject(dc, fill), oldFont = SelectObject(dc, font);
  // The line stops where the right margin begins, and the box fills that margin up to the chart's
  // edge.
  const int boxLeft = trend.chartRect.right - trend.marginRight;
  Line(dc, trend.chartRect.left + trend.marginLeft + 1, y, boxLeft, y);
  const int h = TextSize(dc, "交割(估)").cy;
  SelectObject(dc, outline);
  // The box reaches one text height and a little more to each side of y, so the caption stands
  // above the price line and the figure below it.
  Rectangle(dc, boxLeft, y - h - 3, trend.chartRect.right, y + h + 4);
  PutText(dc, boxLeft + 4, y - h - 1, "交割(估)", Colour(45));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(settle) / day.priceUnit);
  PutText(dc, boxLeft + 4, y, text, Colour(45));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(dotted);
  DeleteObject(outline);
  DeleteObject(fill);
  DeleteObject(font);
}
