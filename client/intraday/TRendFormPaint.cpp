// The minute trend's paint: every day's panes, grids, time lines and lines
// into the back buffer, then the titles of the first day. The geometry comes
// from the layout; this adds what depends on live data.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/OverlappedStock.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TRendForm.h"
#include "intraday/TRendFormPaint.h"
#include "intraday/ViewStock.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinInput.h"
#include "quotelists/QuoteOptions.h"

using namespace rendpaint;

namespace {

// The market's id and kind; 0 without the market.
uint16_t MarketId(const STKPTR &key) { return key.market < MarketCount ? MarketInfo[key.market].id : 0; }
// A key outside the market table gives -1 here, not 0. That matches neither futures kind, so such
// a key is painted as an ordinary instrument.
int MarketKind(const STKPTR &key) { return key.market < MarketCount ? MarketInfo[key.market].kind : -1; }

}  // namespace

void TRendForm::DrawMinuteLine(HDC dc, const MinutePoint *p, int count, COLORREF colour, bool gapTest) {
  if (!p || count <= 0) return;
  // A single minute has no segment to draw, so it is shown as one pixel.
  if (count == 1) {
    SetPixel(dc, p[0].x, p[0].y, colour);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // With gapTest, minutes that don't follow each other are joined by a step instead of a slope.
  // From 11:30 to 13:01, 690 + 1 differs from 781, so the line runs level to the later x first;
  // from 10:15 to 10:16 it goes straight.
  for (int i = 1; i < count; ++i) {
    MoveToEx(dc, p[i - 1].x, p[i - 1].y, nullptr);
    // LineTo leaves out its end point, so a level last segment is drawn one pixel longer to reach
    // the latest minute. No step is needed here, since both heights are equal.
    if (i == count - 1 && p[i].y == p[i - 1].y) {
      LineTo(dc, p[i].x + 1, p[i].y);
      continue;
    }
    // The minute after the earlier point against the later one, both in
    // the night-hour form of one session date: the calendar form differs
    // exactly when they do, so no date need be made.
    if (gapTest && (p[i - 1].hour * 60 + p[i - 1].minute + 1) != (p[i].hour * 60 + p[i].minute))
      LineTo(dc, p[i].x, p[i - 1].y);
    // After a step the pen already stands at the later x, so this leg is vertical.
    LineTo(dc, p[i].x, p[i].y);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Runs the mouse-move handler for the pointer's present place with no keys or buttons reported, so
// what depends on the pointer is refreshed without the mouse moving.
void TRendForm::FollowMouse() {
  POINT mouse{};
  if (!HandleAllocated() || !GetCursorPos(&mouse)) return;
  ::ScreenToClient(Handle(), &mouse);
  FormMouseMove(this, TShiftState(), mouse.x, mouse.y);
}

void TRendForm::PaintTrend() {
  if (!backBuffer || !HandleAllocated()) return;
  {
    // Passing no window means there is no screen context: the day painters below draw into the
    // bitmap only.
    BufferDC buffer(nullptr, backBuffer);
    HDC dc = buffer.dc();
    PaintTools tools;
    ClearChart(dc, chartArea, tools);
    titleSpace = 0;
    for (size_t i = 0; i < trend.Days().size(); ++i) PaintTrendDay(dc, tools, i);
    // The reading progress goes over everything else.
    PaintProgress(dc);
  }
  crossHairX = crossHairY = 0;  // the repaint wiped the cross
  labelShown_ = false;
}

// The steps are layers, and later ones cover earlier ones: background, grids, frame, average,
// bars, price, overlays, marks. Moving a step changes what stays visible where they cross.
void TRendForm::PaintTrendDay(HDC dc, const PaintTools &tools, size_t index) {
  const std::vector<_TickData *> &days = trend.Days();
  const _TickData &day = *days[index];
  // The first day carries the left-hand labels and the titles, the last one the right-hand labels
  // and the live marks. A single day is both.
  const bool first = index == 0, last = index + 1 == days.size();
  // Above a ratio of 0.9 the volume pane is left out, and with it its time lines, open interest
  // and legend.
  const bool volumePane = trend.GetPaneRatio() <= 0.9f;
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);

  // 1. A recalled day lies on its own background.
  if (day.isHistory && index < trend.DaySpans().size()) {
    const DaySpan &span = trend.DaySpans()[index];
    // The outer margins are cut off only at the two ends of the row of days, so the backgrounds of
    // recalled days in between use their full span.
    const int left = span.left + (first ? trend.marginLeft : 0);
    const int right = span.right - (last ? trend.marginRight : 0);
    HBRUSH fill = CreateSolidBrush(Colour(61));
    const RECT upper{left, span.top + 2 * trend.marginTop, right, day.priceRect.bottom};
    const RECT lower{left, day.volumeRect.top + trend.marginTop, right, day.volumeRect.bottom - trend.marginBottom};
    FillRect(dc, &upper, fill);
    FillRect(dc, &lower, fill);
    DeleteObject(fill);
  }

  // 2. The price grid with its price and percent labels.
  const int divisor = GetPriceDivisor(key);
  // A converted display replaces both the decimals and the factor. Changing one without the other
  // would print converted prices at the wrong precision.
  const int decimals = displayConverted ? displayDecimals : day.decimals;
  const double factor = displayConverted ? displayFactor : 1.0;
  char format[16];
  std::snprintf(format, sizeof format, "%%6.%df", decimals);
  SelectObject(dc, tools.grid);
  SelectObject(dc, tools.axis);
  const GridLine *grid = day.PriceGrid();
  // The last line is drawn but gets no label. Lines that aren't visible are drawn too; the flag
  // only holds back their text.
  for (int g = 0; grid && g < day.PriceGridCount(); ++g) {
    const GridLine &line = grid[g];
    Line(dc, line.x1, line.y1, line.x2 + 1, line.y2);
    // A line of kind 2 is doubled one pixel higher, which makes it two pixels thick without
    // another pen.
    if (line.kind == 2) Line(dc, line.x1, line.y1 - 1, line.x2 + 1, line.y2 - 1);
    if (g + 1 == day.PriceGridCount() || !line.visible) continue;
    char text[48];
    if (first && day.priceUnit) {
      // The grid holds raw prices: 352000 with a unit of 100, factor 1 and divisor 1 prints as
      // 3520.00. The unit is checked above because it divides.
      std::snprintf(text, sizeof text, format, line.value * factor * divisor / day.priceUnit);
      // The text is measured first so that it ends two pixels before the grid, whatever its
      // length.
      PutText(dc, line.x1 - 2 - TextSize(dc, text).cx, line.y1 - 5, text, GridLabelColour(line.kind));
    }
    if (last) {
      // The plus flag prints the sign for gains as well: 1.5 becomes "+1.50%".
      std::snprintf(text, sizeof text, "%+-.2f%%", line.percent);
      PutText(dc, line.x2 + 3, line.y1 - 5, text, GridLabelColour(line.kind));
    }
  }

  // 3. The frame; the price pane's bottom is thick between two panes.
  SelectObject(dc, tools.frame);
  Line(dc, day.frameLines[0].x1, day.frameLines[0].y1, day.frameLines[0].x2, day.frameLines[0].y2);
  SelectObject(dc, Attr.paneCount == 2 ? tools.thick : tools.frame);
  Line(dc, day.frameLines[1].x1, day.frameLines[1].y1, day.frameLines[1].x2, day.frameLines[1].y2);

  // 4. Time lines, day boundaries and the panel's border.
  PaintTimeLines(dc, tools, day, volumePane);

  // 5. Average line.
  if (day.MinuteCount() > 1) DrawMinuteLine(dc, day.AvgPoints(), day.MinuteCount(), Colour(45), HasOverlays());

  // 6. The estimated delivery price of today.
  if (last && !day.isHistory) PaintDeliveryPrice(dc, day);

  // 7. Advance/decline bars of a main index, or of the basis overlay.
  const MinutePoint *bars = day.AdBars();
  if (bars && entry) {
    const int basis = day.FindBasisOverlay(Attr);
    const bool mainIndex = IsMainIndexCode(key.market, Field(entry->code).c_str());
    // The basis overlay may have a different number of minutes from the day itself, so the bars
    // follow the overlay's count when there is one.
    const int count = basis >= 0 ? day.OverlayMinuteCount(basis) : day.MinuteCount();
    if ((mainIndex || basis >= 0) && count > 1) {
      HPEN down = CreatePen(PS_SOLID, 1, Colour(19)), up = CreatePen(PS_SOLID, 1, Colour(21));
      // Element 0 holds the base line and minute i lies in element i + 1, hence the capacity test
      // on i + 1.
      for (int i = 0; i < count && i + 1 < kAdvanceDeclinePointCapacity; ++i) {
        const MinutePoint &bar = bars[i + 1];
        // Screen y grows downwards: with the base at 100, a bar point at 120 hangs below it and
        // takes the down pen.
        SelectObject(dc, bar.y > bars[0].y ? down : up);
        Line(dc, bar.x, bars[0].y, bar.x, bar.y);
      }
      // The grid pen is selected again first, since a pen still held by the context must not be
      // deleted.
      SelectObject(dc, tools.grid);
      DeleteObject(down);
      DeleteObject(up);
    }
  }

  // 8, 9. The price line, then the overlays.
  DrawMinuteLine(dc, day.PricePoints(), day.MinuteCount(), Colour(44), HasOverlays());
  // The overlays lie over the price line and always use the gap test. Overlay k takes colour 6 +
  // k, and the loop is bound by both the array's size and the day's count.
  if (HasOverlays())
    for (int k = 0; k < kDayOverlays && k < day.overlayCount; ++k)
      DrawMinuteLine(dc, day.OverlayPoints(k), day.OverlayMinuteCount(k), Colour(6 + k), true);

  // 10. Today's working orders and positions.
  if (last && !day.isHistory && !(Attr.uiFlags & kFlagNoOrderLines) && day.MinuteCount() > 0 && day.PricePoints())
    PaintTradeMarks(dc, day);

  // 11, 12. The volume pane.
  if (volumePane) PaintVolumePane(dc, tools, index);

  // 13. Time labels, or each day's date among several days.
  SelectObject(dc, tools.time);
  const TimeLabel *labels = day.TimeLabels();
  // A single day has room for its time labels. Among several days only the first label's position
  // is used, moved right by half a label width, for the date.
  if (labels && days.size() == 1) {
    for (int t = 0; t < day.TimeLabelCount(); ++t)
      if (labels[t].visible) PutText(dc, labels[t].x, labels[t].y, labels[t].text, Colour(30));
  } else if (labels && day.TimeLabelCount() > 0) {
    PutText(dc, labels[0].x + trend.timeLabelWidth / 2, labels[0].y, Field(day.dateText).c_str(), Colour(30));
  }

  // 14. Open interest.
  if (volumePane) DrawMinuteLine(dc, day.OiPoints(), day.MinuteCount(), Colour(51), HasOverlays());

  // 15. Titles.
  if (first) PaintTrendTitles(dc, tools, day);
}

void TRendForm::PaintTimeLines(HDC dc, const PaintTools &tools, const _TickData &day, bool volumePane) {
  const TimeLine *lines = day.TimeLines();
  const int count = day.TimeLineCount();
  if (!lines || count <= 0) return;
  // The range is read once and shared by the lines below, which run through the volume pane at the
  // same x as in the price pane.
  int32_t volumeTop = -1, volumeBottom = -1;
  day.GetVolumePlotRange(volumeTop, volumeBottom);
  const uint16_t id = MarketId(ViewStock(Attr));
  auto draw = [&](const TimeLine &line) {
    Line(dc, line.x1, line.y1, line.x1, line.y2 - 1);
    if (volumePane) Line(dc, line.x1, volumeTop, line.x1, volumeBottom);
  };
  // Solid and dotted by turns; those two markets begin dotted.
  bool solid = id != 2300 && id != 21004;
  for (int t = 0; t < count; ++t) {
    // A hidden line is passed over without using up a turn, so solid and dotted still alternate
    // among those shown.
    if (!lines[t].visible) continue;
    SelectObject(dc, solid ? tools.grid : tools.dotted);
    draw(lines[t]);
    solid = !solid;
  }
  // The first and last lines are drawn again in solid, because the alternation may have made them
  // dotted.
  SelectObject(dc, tools.grid);
  if (lines[0].visible) draw(lines[0]);
  if (lines[count - 1].visible) draw(lines[count - 1]);

  SelectObject(dc, tools.frame);
  // Position 1 gets both borders, 2 only the left and 3 only the right. Other positions get none
  // here.
  if (day.dayPosition == 1 || day.dayPosition == 2)
    Line(dc, lines[0].x1, lines[0].y1, lines[0].x1, volumePane ? volumeBottom : lines[0].y2);
  if (day.dayPosition == 1 || day.dayPosition == 3) {
    const TimeLine &end = lines[count - 1];
    Line(dc, end.x1, end.y1, end.x1, volumePane ? volumeBottom : end.y2);
    if (Panel1->Visible()) {
      if (Attr.uiFlags & kFlagInfoLeft) Line(dc, chartArea.left, chartArea.top, chartArea.left, chartArea.bottom);
      else Line(dc, chartArea.right - 1, chartArea.top, chartArea.right - 1, chartArea.bottom - 2);
    }
  }
  // The frame pen is put back to the grid pen, the state the painting starts from.
  SelectObject(dc, tools.grid);
}

void TRendForm::PaintVolumePane(HDC dc, const PaintTools &tools, size_t index) {
  const std::vector<_TickData *> &days = trend.Days();
  const _TickData &day = *days[index];
  const bool first = index == 0, last = index + 1 == days.size();
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  const int kind = MarketKind(key);
  const bool futures = (kind == 1 || kind == 5) && !IsIndexInstrument(key);
  // A missing entry or a zero multiplier counts as 1, so the labels show the raw volume.
  const double volumeUnit = entry && entry->volumeMultiplier ? entry->volumeMultiplier : 1;

  SelectObject(dc, tools.axis);
  const GridLine *grid = day.VolumeGrid();
  const int count = day.VolumeGridCount();
  for (int g = 0; grid && g < count; ++g) {
    const GridLine &line = grid[g];
    // The last line closes the pane: it uses the frame pen, reaches one pixel further to the left
    // and has no labels.
    if (g + 1 == count) {
      SelectObject(dc, tools.frame);
      Line(dc, line.x1 - 1, line.y1, line.x2 + 1, line.y2);
      SelectObject(dc, tools.grid);
      continue;
    }
    SelectObject(dc, tools.grid);
    Line(dc, line.x1, line.y1, line.x2 + 1, line.y2);
    if (!line.visible) continue;
    char text[48];
    if (first) {
      std::snprintf(text, sizeof text, "%-.0f", line.value / volumeUnit);
      PutText(dc, line.x1 - 2 - TextSize(dc, text).cx, line.y1 - 5, text, Colour(33));
    }
    if (last && !futures) {
      std::snprintf(text, sizeof text, "%+-d%%", static_cast<int>(line.percent));
      PutText(dc, line.x2 + 3, line.y1 - 5, text, Colour(33));
    } else if (last && ((Attr.uiFlags & kFlagFlatInterest) || g <= count / 2)) {
      // Unraised, the open interest keeps to the upper half of the pane.
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(line.oiValue));
      PutText(dc, line.x2 + 2, line.y1 - 5, text, Colour(51));
    }
  }

  // Volume bars from two pixels above the pane's bottom.
  const MinutePoint *bars = day.VolumePoints();
  const MinutePoint *prices = day.PricePoints();
  if (!bars) return;
  int32_t volumeTop = -1, volumeBottom = -1;
  day.GetVolumePlotRange(volumeTop, volumeBottom);
  // Colouring needs prices to compare; without them the bars keep the plain pen.
  const bool coloured = (Attr.uiFlags & kFlagRedGreenVolume) && prices;
  // The order is the colour code used below: 0 plain, 1 for a rise, 2 for a fall or an unchanged
  // price.
  HPEN pens[3] = {CreatePen(PS_SOLID, 1, Colour(33)), CreatePen(PS_SOLID, 1, Colour(21)),
                  CreatePen(PS_SOLID, 1, Colour(19))};
  // The first bar compares with the day before, or with the reference.
  int firstColour = 0;
  if (coloured && day.MinuteCount() > 0) {
    if (day.isHistory) {
      // A recalled day compares raw prices with the last minute of the day on its left. If that
      // day is absent or empty, its first bar stays plain.
      const _TickData *before = index > 0 ? days[index - 1] : nullptr;
      if (before && before->MinuteCount() > 0 && before->PricePoints())
        firstColour = prices[0].rawPrice > before->PricePoints()[before->MinuteCount() - 1].rawPrice ? 1 : 2;
    } else if (entry && day.priceUnit) {
      const double scale = std::pow(10.0, day.decimals);
      // The reference is rounded to the day's decimals before the comparison: 123456 with a unit
      // of 1000 and two decimals becomes 123.46, not 123.456. Otherwise hidden digits could decide
      // the colour.
      const double reference = std::round(GetReferencePrice(entry) / static_cast<double>(day.priceUnit) * scale) / scale;
      firstColour = prices[0].value > reference ? 1 : 2;
    }
  }
  int selected = -1;
  for (int i = 0; i < day.MinuteCount(); ++i) {
    // A bar must rise above the base to be drawn. With the pane's bottom at 400 the base is 398,
    // so a point at 398 or lower on the screen is skipped.
    if (bars[i].y >= volumeBottom - 2) continue;
    int colour = 0;
    if (coloured) colour = i == 0 ? firstColour : (prices[i].value > prices[i - 1].value ? 1 : 2);
    // Runs of one colour keep their pen, so the context changes pens only where the colour turns.
    if (colour != selected) SelectObject(dc, pens[colour]), selected = colour;
    Line(dc, bars[i].x, volumeBottom - 2, bars[i].x, bars[i].y);
  }
  SelectObject(dc, tools.grid);
  for (HPEN pen : pens) DeleteObject(pen);
}

void TRendForm::PaintTrendTitles(HDC dc, const PaintTools &tools, const _TickData &day) {
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  // Name, class and prices all hang on these two; without either, no titles or legends are drawn.
  if (!entry || !market) return;
  const LabelAnchor *anchors = day.LabelAnchors();
  const std::vector<_TickData *> &days = trend.Days();
  SelectObject(dc, tools.title);

  // The name, with the recalled day's date or the number of days.
  const MKTCLASS *cls = market->GetClassInfo(entry);
  const std::string code = Field(entry->code), name = Field(entry->name);
  std::string shown = cls && ShownByCodeOnly(cls->code) ? code : name + "(" + code + ")";
  char title[96];
  // The least x at which the overlay legend may begin, larger for the longer title forms. A live
  // title ending at 90 still puts the legend at 106, so short names don't pull it left.
  int least = 106;
  if (days.size() > 1) {
    std::snprintf(title, sizeof title, "%s 最近%u日", shown.c_str(), static_cast<unsigned>(days.size()));
    least = 160;
  } else if (day.isHistory) {
    std::snprintf(title, sizeof title, "%s %u年%u月%u日", shown.c_str(), static_cast<unsigned>(day.tradeDay.year),
                  static_cast<unsigned>(day.tradeDay.month), static_cast<unsigned>(day.tradeDay.day));
    least = 195;
  } else {
    std::snprintf(title, sizeof title, "%s", shown.c_str());
  }
  int end = PutText(dc, anchors[0].x, anchors[0].y + 1, title, Colour(30)) + 6;

  // The basis of the index futures against the index.
  const uint16_t id = MarketId(key);
  // Only class 0 of these two markets has a basis line. A failed index lookup leaves the pointer
  // null, which skips the whole block.
  const STKINFO *index = (id == 2300 || id == 21004) && key.cls == 0 ? FindStockByCode("000300", 0) : nullptr;
  const STKREAL *real = GetStockRealData(key);
  const STKREAL *indexReal = index ? GetStockRealData(STKPTR(index->market, index->cls, index->index)) : nullptr;
  if (index && real && indexReal && entry->priceScale && index->priceScale) {
    const double future = real->last / static_cast<double>(entry->priceScale);
    // While the future has traded but the index shows no price, the index's reference price stands
    // in; otherwise the basis would be the future's whole price.
    const int32_t indexRaw = indexReal->last == 0 && real->last != 0 ? GetReferencePrice(index) : indexReal->last;
    const double indexPrice = indexRaw / static_cast<double>(index->priceScale);
    // Index minus future: 3510 against 3500 gives 10 and the rise colour. Zero and negative values
    // take the other colour.
    const double basis = indexPrice - future;
    HFONT plain = FaceFont(16, 0);
    SelectObject(dc, plain);
    const int x = PutText(dc, end, anchors[0].y + 1, "基差: ", Colour(30)) + 1;
    char value[48] = "---";
    // With neither price known the value stays "---" instead of a zero that would look like a real
    // basis.
    if (future != 0 || indexPrice != 0) {
      char format[16];
      std::snprintf(format, sizeof format, "%%.%df", entry->decimals);
      std::snprintf(value, sizeof value, format, basis);
    }
    end = PutText(dc, x, anchors[0].y + 1, value, Colour(basis > 0 ? 21 : 19)) + 6;
    // The title font must be selected again before the plain one is deleted, and the following
    // text relies on it.
    SelectObject(dc, tools.title);
    DeleteObject(plain);
  }

  legendX = std::max(end, least);
  legendY = anchors[0].y;
  DrawOverlayLegend(dc, legendX, legendY);
  DrawOverlayLink(dc);
  DrawOptionLink(dc);
  // Selected again so that the character width below is measured in the title font, whatever the
  // drawing calls before it left selected.
  SelectObject(dc, tools.title);

  // The panes' legends.
  const int step = TextSize(dc, "分").cx;
  PutText(dc, anchors[1].x, anchors[1].y, "分时走势", Colour(44));
  // The legend before it is four characters wide, so five widths leave a gap of one. The volume
  // caption has three, hence four widths below. A main index has no average caption.
  if (!IsMainIndexCode(key.market, code.c_str())) PutText(dc, anchors[1].x + 5 * step, anchors[1].y, "均线", Colour(45));
  if (trend.GetPaneRatio() <= 0.9f) {
    PutText(dc, anchors[2].x, anchors[2].y, "成交量", Colour(33));
    const int kind = MarketKind(key);
    if ((kind == 1 || kind == 5) && !IsIndexInstrument(key))
      PutText(dc, anchors[2].x + 4 * step, anchors[2].y, kind == 5 ? "订货量" : "持仓量", Colour(51));
  }

  PaintQuoteTitle(legendX, dc);
}
