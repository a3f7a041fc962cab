// What the K-line chart paints over its time axis: the drawing commands,
// the zone band, the ex-rights marks, the time labels and each pane's
// range, scale and lines.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "marketdata/FindBarByTime.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/TTechFormPaint.h"
#include "charts/kline/KLineSeriesSource.h"
#include "marketdata/ReferMgr.h"
#include "indicators/VxIndex.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/Menus.h"

using namespace kpaint;

namespace {

// The high end keeps 0.02 of the height but at least 7 pixels, the low end
// 0.03 but 14; reversed, the other way round, so that the larger margin is
// always at the bottom of the pane.
struct Margins {
  // Shares of the pane's final height, not pixels.
  double high = 0, low = 0;
  // At height 600 the shares stay 0.02 and 0.03 (12 and 18 pixels). At height 200 they would be
  // just 4 and 6 pixels, so they rise to 7 / 200 = 0.035 and 14 / 200 = 0.07. A height of zero or
  // less counts as 1.
  Margins(int height, bool reversed) {
    const double h = height > 0 ? height : 1;
    auto share = [h](double part, int pixels) { return part * h < pixels ? pixels / h : part; };
    high = reversed ? share(0.03, 14) : share(0.02, 7);
    low = reversed ? share(0.02, 7) : share(0.03, 14);
    // In a very low pane the pixel minimums would use up the whole height: at 20 pixels, 0.35 +
    // 0.7 exceeds 1. Both are dropped then, which keeps the divisor in Widen positive.
    if (high + low >= 1) high = low = 0;
  }
  // The shares refer to the widened span, hence the division. With high 0.07 and low 0.14, a range
  // from 10 to 17.9 gets the span 7.9 / 0.79 = 10 and becomes 8.6 to 18.6.
  void Widen(double &lo, double &hi) const {
    const double span = (hi - lo) / (1 - high - low);
    hi += high * span;
    lo -= low * span;
  }
};

// The range recorded when there is nothing to show. Its ends differ, so its span is not zero.
constexpr double kEmptyLow = 0, kEmptyHigh = 0.0001;

// The month is tested before it is handed to MonthLength, which the short-circuit order
// guarantees.
bool ValidDateTime(PackedDateTime t) {
  const int month = static_cast<int>(PackedMonth(t));
  const int day = static_cast<int>(PackedDay(t));
  return month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(static_cast<int>(PackedYear(t)), month) &&
         PackedHour(t) < 24 && PackedMinute(t) < 60;
}

// Carries by hand through hour and day: 10:59 becomes 11:00, and 23:59 on 31 December becomes
// 00:00 on 1 January. An invalid time comes back unchanged.
PackedDateTime NextMinute(PackedDateTime t) {
  if (!ValidDateTime(t)) return t;
  uint32_t minute = PackedMinute(t) + 1, hour = PackedHour(t);
  PackedDateTime day = t;
  if (minute == 60) {
    minute = 0;
    if (++hour == 24) {
      hour = 0;
      day = PackedDayAfter(t);
    }
  }
  return MakePackedDateTime(PackedYear(day), PackedMonth(day), PackedDay(day), hour, minute);
}

// Keeps the date and replaces the time of day, to form the first or last minute of a day.
PackedDateTime DayAt(PackedDateTime t, uint32_t hour, uint32_t minute) {
  return MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), hour, minute);
}

// The strip the pane's scale takes: beside the pane on the axis side, or a
// line on the pane's edge when the scale is drawn inside.
RECT ScaleArea(RECT pane, uint32_t uiFlags, int axisWidth) {
  if (uiFlags & 0x20) pane.left = pane.right = (uiFlags & 0x40) ? pane.right : pane.left;
  else if (uiFlags & 0x40) pane.left = pane.right - axisWidth;
  else pane.right = pane.left + axisWidth;
  return pane;
}

// An overlay's view: the pane's, over the overlay's own bars, not chained.
CVxIndexView OverlayView(const CVxIndexView &view, KLineSeriesSource &source, const COverlappedStock &o) {
  int n = 0;
  const KLINEDATA *series = o.barSlot == -1 ? nullptr : source.Records(o.barSlot, n);
  // Area, axis and bar widths stay those of the pane, so the overlay's bars land at the same times
  // as the main instrument's. Without a slot the view has null bars and count 0.
  CVxIndexView own = view;
  own.bars = series;
  own.barCount = n > 0 ? static_cast<uint32_t>(n) : 0;
  own.chained = false;
  return own;
}

}  // namespace

// The bars passed in must be those the pane's indicator was calculated on. The caller still fills
// in low and high before drawing a scale or lines.
CVxIndexView TTechForm::PaneView(int pane, const KLINEDATA *series, uint32_t count) const {
  const int level = SoundZoomLevel(zoomLevel);
  const KLineViewport viewport = Viewport();
  CVxIndexView v;
  // The pane with its title strip; the values lie below the strip.
  v.area = ValueArea(pane);
  v.area.bottom -= 3;
  v.first = barCache.FirstVisibleBar(viewport);
  v.visible = barCache.VisibleBarCount(viewport);
  v.timeAxis = barCache.timeAxis();
  v.timeCount = barCache.timeCount();
  v.bars = series;
  v.barCount = count;
  v.barWidth = kZoomBarWidth[level];
  v.barGap = kZoomBarGap[level];
  const bool reversed = N37 && N37->Checked;
  // The main pane follows the menu item alone; the other panes also need ReverseSub.
  v.reversed = pane == 0 ? reversed : reversed && ReverseSub;
  // With instruments in the overlay list, the main pane's view leaves out the chained indicators.
  v.chained = pane == 0 ? !overlays : true;
  v.picture = const_cast<EDibBitmap *>(&offscreen);
  v.hollowRising = KLineMode > 0;
  v.antialias = AntiAlias != 0;
  return v;
}

// The order is the stacking: drawing commands lie lowest, then zone band, marks and time labels,
// and the scales and lines come last. info must not be null; PaintChart calls this only when it
// has one.
void TTechForm::PaintPanes(HDC dc, const STKINFO *info) {
  const KLINEDATA *bars = barCache.bars();
  const uint32_t barCount = barCache.barCount();
  CVxIndex *main = paneIndex[0];
  const bool arbitrageChart = InArbitrage();

  // Drawing commands.
  uint32_t period = 1;
  const int kind = AgentKind(period);
  // Left out in arbitrage, where the pane shows calculated values in place of the instrument's own
  // bars.
  if (main && !arbitrageChart) main->PaintDrawings(dc, instrumentCode, kind, period, info, PaneView(0, bars, barCount));
  for (int p = 1; p < PaneCount(); ++p)
    if (CVxIndex *index = paneIndex[p]; index && index->computed > 0)
      index->PaintDrawings(dc, instrumentCode, kind, period, info, PaneView(p, bars, barCount));

  PaintZoneBand(dc);
  PaintExRightsMarks(dc);
  PaintTimeLabels(dc);
  PaintMainPane(dc, info);

  for (int p = 1; p < PaneCount(); ++p) {
    CVxIndexView view = PaneView(p, bars, barCount);
    CVxIndex *index = paneIndex[p];
    double low = 0, high = 0;
    // A pane without an indicator or without values still records a range, so paneRange does not
    // keep figures from an earlier picture.
    if (!index || !index->GetValueRange(view, low, high)) {
      paneRange[p][0] = kEmptyLow;
      paneRange[p][1] = kEmptyHigh;
      continue;
    }
    // The range goes into the view as well, since DrawScale and Plot both work from it.
    paneRange[p][0] = view.low = low;
    paneRange[p][1] = view.high = high;
    const RECT axis = ScaleArea(paneRect[p], Attr.uiFlags, axisWidth);
    index->DrawScale(dc, view, axis, 0, false, !(Attr.uiFlags & 0x40));
    index->Plot(dc, view, CVxPlotMarks{});
  }
}

// Settles the range first, then draws the scale, the overlays and finally the main indicator. In
// arbitrage a shorter path draws the result series against the leg's bars.
void TTechForm::PaintMainPane(HDC dc, const STKINFO *info) {
  CVxIndex *main = paneIndex[0];
  if (!main) return;
  const KLINEDATA *bars = barCache.bars();
  const uint32_t barCount = barCache.barCount();
  CVxIndexView view = PaneView(0, bars, barCount);
  // Margins are taken from the height below the title strip, where the values lie.
  const Margins margins(view.area.bottom - view.area.top - kPaneTitleStrip, view.reversed);
  const bool percent = P1 && P1->Checked;
  const double priceUnit = info->priceScale ? info->priceScale : 1;
  view.factor = displayConverted ? displayFactor : 1;
  const RECT axis = ScaleArea(paneRect[0], Attr.uiFlags, axisWidth);
  const bool axisLeft = !(Attr.uiFlags & 0x40);
  const uint32_t last = std::min(view.first + view.visible, view.timeCount);
  // The range the pane shows is kept for the mouse and the cursor labels.
  auto drawScale = [&](double low, double high, double base) {
    paneRange[0][0] = view.low = low;
    paneRange[0][1] = view.high = high;
    main->DrawScale(dc, view, axis, base, percent, axisLeft);
  };

  if (InArbitrage()) {
    COverlappedStock *leg = overlays;
    int n = 0;
    const KLINEDATA *legBars = leg->barSlot == -1 ? nullptr : source_->Records(leg->barSlot, n);
    if (!legBars || n < 0) n = 0;
    // The result series are indexed by the leg's bars, so the view needs these instead of the main
    // instrument's.
    view.bars = legBars;
    view.barCount = static_cast<uint32_t>(n);
    // PaneView switched chaining off because the leg sits in the overlay list; here the chained
    // indicators are wanted.
    view.chained = true;
    double low = 0, high = 0;
    if (main->GetValueRange(view, low, high)) margins.Widen(low, high);
    else low = kEmptyLow, high = kEmptyHigh;
    double base = 0;
    if (percent) {
      // The percent scale starts from the first series at the earliest visible time for which the
      // leg has a bar. If there is none, the low end of the range serves.
      base = low;
      for (uint32_t i = view.first; i < last; ++i) {
        const int b = FindBarByTime(legBars, n, view.timeAxis[i]);
        if (b < 0) continue;
        if (!main->vars.empty()) base = main->vars[0].GetValue(static_cast<uint32_t>(b));
        break;
      }
    }
    drawScale(low, high, base);
    CVxPlotMarks marks;
    marks.noOverlays = false;
    marks.liveMarks = !(printMode & 1) && !timeAxisDrag;
    main->Plot(dc, view, marks);
    return;
  }

  double low = 0, high = 0;
  bool found = main->GetValueRange(view, low, high);
  // In relative mode each overlay fills the pane with its own range; otherwise the ranges are
  // merged. With the main instrument at 10 to 12 and an overlay at 50 to 80, the merged range is
  // 10 to 80 before margins, while in relative mode each keeps its own.
  const bool relative = overlays && overlays->mode == 1;
  for (COverlappedStock *o = overlays; o; o = o->next) {
    auto *index = static_cast<CVxIndex *>(o->index);
    if (!index || index->computed == 0) continue;
    CVxIndexView own = OverlayView(view, *source_, *o);
    double l = 0, h = 0;
    const bool has = index->GetValueRange(own, l, h);
    if (relative) {
      if (has) margins.Widen(l, h);
      else l = kEmptyLow, h = kEmptyHigh;
      o->rangeLow = l;
      o->rangeHigh = h;
    } else if (has) {
      // found tells whether low and high hold anything yet. If the main indicator has no range,
      // the first overlay's range is taken over instead of being merged with zeros.
      low = found ? std::min(low, l) : l;
      high = found ? std::max(high, h) : h;
      found = true;
    }
  }
  if (found) margins.Widen(low, high);
  else low = kEmptyLow, high = kEmptyHigh;
  // Done after widening, so that the overlays use exactly the range of the main scale.
  if (!relative)
    for (COverlappedStock *o = overlays; o; o = o->next) {
      o->rangeLow = low;
      o->rangeHigh = high;
    }
  double base = 0;
  if (percent) {
    // The percent base is the open of the first visible bar, in price units. Axis times without a
    // bar of the main instrument are skipped, and low remains when none has one.
    base = low;
    for (uint32_t i = view.first; i < last; ++i) {
      const int b = FindBarByTime(bars, static_cast<int>(barCount), view.timeAxis[i]);
      if (b < 0) continue;
      base = bars[b].open / priceUnit;
      break;
    }
  }
  drawScale(low, high, base);
  // Overlays are plotted before the main indicator, which therefore lies on top of them.
  for (COverlappedStock *o = overlays; o; o = o->next) {
    auto *index = static_cast<CVxIndex *>(o->index);
    if (!index || !index->name[0] || index->computed == 0) continue;
    CVxIndexView own = OverlayView(view, *source_, *o);
    own.low = o->rangeLow;
    own.high = o->rangeHigh;
    // The display conversion applies to the main instrument and not to the overlays.
    own.factor = 1;
    CVxPlotMarks none;
    none.noOverlays = false;
    index->Plot(dc, own, none);
  }
  CVxPlotMarks marks;
  // Bit 0x4000 leaves out the position and order marks.
  if (!(Attr.uiFlags & 0x4000)) {
    marks.positions = positionMarks;
    marks.positionCount = kTradeMarkCount;
    marks.orders = orderMarks;
    marks.orderCount = kTradeMarkCount;
  }
  marks.noOverlays = !overlays;
  marks.liveMarks = !(printMode & 1) && !timeAxisDrag;
  // The latest price is set only when real-time data exists, in the same units as the scale.
  if (const STKREAL *real = GetStockRealData(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index)))
    marks.latestPrice = real->last / priceUnit;
  main->Plot(dc, view, marks);
}

// Marks the span between the two zone times with dotted edges and a translucent fill. Nothing is
// drawn when a time is unset or cannot be matched to a bar.
void TTechForm::PaintZoneBand(HDC dc) {
  if (!zoneFirstTime || !zoneLastTime) return;
  const RECT pane = paneRect[0];
  const int height = pane.bottom - pane.top;
  // The band starts 26 pixels below the top and ends 15 above the bottom, 41 in all, so a lower
  // pane has no room for it.
  if (height <= 41) return;
  const KLINEDATA *bars = barCache.bars();
  const int count = static_cast<int>(barCache.barCount());
  const int b1 = FindBarByTime(bars, count, *zoneFirstTime);
  const int b2 = FindBarByTime(bars, count, *zoneLastTime);
  if (b1 < 0 || b2 < 0) return;
  const uint32_t *axis = barCache.timeAxis();
  // A bar index is not an axis position when overlays add times of their own, so the matched bar's
  // time is looked up on the axis.
  const int p1 = FindTimeIndex(axis, static_cast<int>(barCache.timeCount()), bars[b1].time);
  const int p2 = FindTimeIndex(axis, static_cast<int>(barCache.timeCount()), bars[b2].time);
  if (p1 < 0 || p2 < 0) return;
  const int x1 = BarCentre(static_cast<uint32_t>(p1)), x2 = BarCentre(static_cast<uint32_t>(p2));
  const int areaLeft = pane.left + AxisLeft();
  const int R = AxisRight();
  const int rightLimit = R ? pane.right - R : pane.right - 1;
  {
    Pen dotted(PS_DOT, 1, Colour(33));
    Selected pen(dc, dotted.get());
    // An edge is drawn only if it lies inside the value area, while the fill below is clipped to
    // the area.
    if (x1 >= areaLeft) {
      MoveToEx(dc, x1, pane.top + 26, nullptr);
      LineTo(dc, x1, pane.bottom - 15);
    }
    if (x2 < rightLimit) {
      MoveToEx(dc, x2, pane.top + 26, nullptr);
      LineTo(dc, x2, pane.bottom - 15);
    }
  }
  // The fill lies strictly between the edges: with x1 = 100 and x2 = 160 inside the area, left is
  // 101 and width 59, covering 101 to 159. A width of zero or less, as with adjacent or swapped
  // edges, draws no fill.
  const int left = std::max(x1, areaLeft) + 1;
  const int width = std::min(x2, rightLimit) - std::max(x1, areaLeft) - 1;
  if (width <= 0) return;
  const int bandHeight = height - 41;
  HDC source = CreateCompatibleDC(dc);
  HBITMAP fill = CreateCompatibleBitmap(dc, width, bandHeight);
  HGDIOBJ old = SelectObject(source, fill);
  const RECT all{0, 0, width, bandHeight};
  HBRUSH brush = CreateSolidBrush(DarkBackground() ? RGB(0, 0, 255) : RGB(255, 255, 0));
  FillRect(source, &all, brush);
  DeleteObject(brush);
  // The constant opacity of 85 out of 255 is one third, so the candles and labels stay readable
  // through the colour.
  AlphaBlend(dc, left, pane.top + 26, width, bandHeight, source, 0, 0, width, bandHeight,
             BLENDFUNCTION{AC_SRC_OVER, 0, 85, 0});
  // The bitmap has to be deselected before it can be deleted.
  SelectObject(source, old);
  DeleteObject(fill);
  DeleteDC(source);
}

// end is exclusive and cut to the axis length. Period codes 8 to 12, daily up to the N-day period,
// count as days; there the time of day is ignored.
TTechForm::VisibleAxis TTechForm::VisibleTimeAxis() const {
  const KLineViewport viewport = Viewport();
  const uint32_t first = barCache.FirstVisibleBar(viewport);
  const uint32_t end = std::min<uint32_t>(first + barCache.VisibleBarCount(viewport), barCache.timeCount());
  return {barCache.timeAxis(), first, end, Attr.period >= 8 && Attr.period <= 12};
}

// Each position stands for the time since the previous one, so a date that falls between two bars
// is marked on the later bar. With weekly bars on the 5th and the 12th, the range is the 6th 00:00
// to the 12th 23:59; with minute bars at 10:00 and 10:05 it is 10:01 to 10:05.
void TTechForm::PaintExRightsMarks(HDC dc) {
  const VisibleAxis visible = VisibleTimeAxis();
  const uint32_t *axis = visible.axis;
  const uint32_t first = visible.first, end = visible.end;
  const bool days = visible.days;
  const int bottom = paneRect[0].bottom;
  Pen mark(PS_SOLID, 1, Colour(20));
  Selected pen(dc, mark.get());
  for (uint32_t i = first; i < end; ++i) {
    const PackedDateTime t = axis[i];
    PackedDateTime from;
    // The first position on the axis has no predecessor and covers just its own day or minute. At
    // the left edge of a scrolled view, the bar before the view is still used.
    if (i == 0) from = days ? DayAt(t, 0, 0) : t;
    else from = days ? DayAt(PackedDayAfter(axis[i - 1]), 0, 0) : NextMinute(axis[i - 1]);
    const PackedDateTime to = days ? DayAt(t, 23, 59) : t;
    if (!barCache.HasExRightsBetween(from, to)) continue;
    const int x = BarCentre(i);
    // Draws a small upward wedge from seven columns. LineTo leaves out its end point, so the
    // columns are 1, 3, 5, 6, 5, 3 and 1 pixels high.
    static const int kTops[7] = {4, 6, 8, 9, 8, 6, 4};
    for (int dx = -3; dx <= 3; ++dx) {
      MoveToEx(dc, x + dx, bottom - 3, nullptr);
      LineTo(dc, x + dx, bottom - kTops[dx + 3]);
    }
  }
}

// Puts a label where the month changes in day periods, or the day in the others. The first visible
// bar only sets the starting key and gets no label of its own.
void TTechForm::PaintTimeLabels(HDC dc) {
  const VisibleAxis visible = VisibleTimeAxis();
  const uint32_t *axis = visible.axis;
  const uint32_t first = visible.first, end = visible.end;
  const bool days = visible.days;
  const int market = Attr.stock.market;
  const CReferMgr *refer = CReferMgr::Instance();
  // Also hands back the converted time in shown, from which the label text is made. The key joins
  // two fields: March 2024 gives 202403 in day periods, 5 March gives 305 otherwise.
  auto keyOf = [&](uint32_t i, PackedDateTime &shown) {
    shown = refer ? refer->MarketToRefer(market, axis[i]) : axis[i];
    return days ? PackedMonth(shown) + 100 * PackedYear(shown) : PackedDay(shown) + 100 * PackedMonth(shown);
  };
  ThemeFont font(7);
  Selected f(dc, font.get());
  SetTextColor(dc, Colour(30));
  const int areaLeft = plotRect.left + AxisLeft();
  const int limit = plotRect.right - AxisRight();
  bool drawn = false;
  int lastLeft = 0, lastWidth = 0;
  uint32_t lastMonth = 0, lastYear = 0;
  PackedDateTime shown = 0;
  uint32_t previousKey = first + 1 < end ? keyOf(first, shown) : 0;
  for (uint32_t i = first + 1; i < end; ++i) {
    const uint32_t key = keyOf(i, shown);
    const bool changed = key != previousKey;
    // Updated even if the label is then dropped; otherwise the next bar would count as a change
    // and get a label in the wrong place.
    previousKey = key;
    if (!changed) continue;
    const int centre = BarCentre(i);
    // Keeps labels apart: after one at 100 that is 28 wide, the next centre has to lie beyond 100
    // + max(38, 70) = 170.
    if (drawn && centre <= lastLeft + std::max(lastWidth + 10, 70)) continue;
    char text[16];
    if (days) {
      // The year appears on the first label and when it differs from the last drawn one, so 202312
      // may be followed by 202401 and then 02.
      if (drawn && PackedYear(shown) == lastYear) std::snprintf(text, sizeof text, "%02u", PackedMonth(shown));
      else std::snprintf(text, sizeof text, "%u%02u", PackedYear(shown), PackedMonth(shown));
    } else {
      if (drawn && PackedMonth(shown) == lastMonth) std::snprintf(text, sizeof text, "%02u", PackedDay(shown));
      else std::snprintf(text, sizeof text, "%02u%02u", PackedMonth(shown), PackedDay(shown));
    }
    const int width = TextSize(dc, text).cx;
    // Centred under the bar, but kept clear of the left edge. A label that would reach the right
    // limit is skipped.
    const int left = std::max(centre - width / 2, areaLeft + 2);
    if (left + width >= limit) continue;
    PutText(dc, left, plotRect.bottom - 14, text);
    drawn = true;
    lastLeft = left;
    lastWidth = width;
    // Remembered from drawn labels only: if January's label is dropped for lack of room, the next
    // one still shows the new year.
    lastMonth = PackedMonth(shown);
    lastYear = PackedYear(shown);
  }
}
