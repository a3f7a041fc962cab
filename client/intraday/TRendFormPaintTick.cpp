// The tick chart's paint: one point per trade of the day, with its price
// grid, average and price lines, time labels, volume pane and titles.
#include <cstdio>
#include <cstdlib>

#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/ReferMgr.h"
#include "intraday/PriceDivisor.h"
#include "intraday/TRendForm.h"
#include "intraday/TRendFormPaint.h"
#include "intraday/ViewStock.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "quotelists/QuoteOptions.h"

using namespace rendpaint;

namespace {

// A line joined in order; one point is a pixel.
void Join(HDC dc, const MinutePoint *p, int count, COLORREF colour) {
  // Callers pass their point arrays unchecked; a series that is absent or empty draws nothing.
  if (!p || count <= 0) return;
  if (count == 1) {
    SetPixel(dc, p[0].x, p[0].y, colour);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  // The pen selected by the caller is put back at the end, so a Join between other lines does not
  // change how those are drawn.
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, p[0].x, p[0].y, nullptr);
  for (int i = 1; i < count; ++i) LineTo(dc, p[i].x, p[i].y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

// Paints the whole tick chart into backBuffer, from the back to the front: grid, frame, curves,
// time labels, volume pane, then titles. Later steps draw over earlier ones, so their order
// matters.
void TRendForm::PaintTickChart() {
  if (!backBuffer || !HandleAllocated()) return;
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  // An index outside the market table gives kind -1, which counts as no futures market.
  const int kind = key.market < MarketCount ? MarketInfo[key.market].kind : -1;
  const bool futures = (kind == 1 || kind == 5) && !IsIndexInstrument(key);
  // A price pane taking more than nine tenths of the height leaves no volume pane; its grid, bars
  // and captions are then all skipped.
  const bool volumePane = tick.paneRatio <= 0.9f;
  {
    // The inner block bounds the lives of both helpers: tools is declared after buffer and so is
    // destroyed before it, while the device context still exists.
    BufferDC buffer(nullptr, backBuffer);
    HDC dc = buffer.dc();
    PaintTools tools;
    ClearChart(dc, chartArea, tools);
    // Cleared here because PaintQuoteTitle can return early without setting it, and an old width
    // would then remain.
    titleSpace = 0;

    // The price grid; its last line is the area's thick bottom.
    const int divisor = GetPriceDivisor(key);
    const int decimals = displayConverted ? displayDecimals : tick.decimals;
    const double factor = displayConverted ? displayFactor : 1.0;
    char format[16];
    // Doubled percent signs survive this pass: 2 decimals give "%6.2f".
    std::snprintf(format, sizeof format, "%%6.%df", decimals);
    SelectObject(dc, tools.axis);
    for (int g = 0; g < tick.priceGridCount && g < kTickGridCapacity; ++g) {
      const GridLine &line = tick.priceGrid[g];
      // The last line runs over the full width of the area and carries no labels.
      if (g + 1 == tick.priceGridCount) {
        SelectObject(dc, tools.thick);
        Line(dc, chartArea.left, line.y1, chartArea.right, line.y1);
        SelectObject(dc, tools.grid);
        continue;
      }
      Line(dc, line.x1, line.y1, line.x2, line.y1);
      // A line of kind 2 gets a second row just above, which makes it two pixels thick.
      if (line.kind == 2) Line(dc, line.x1, line.y1 - 1, line.x2, line.y1 - 1);
      if (!line.visible) continue;
      char text[48];
      // Without a price unit the price label is left out, as it would divide by zero; the
      // percentage at the other end is still written.
      if (tick.priceUnit) {
        // The grid value counts display steps, so the divisor turns it back into price units: 247
        // steps with a divisor of 5 and a unit of 100 give 247 * 5 / 100 = 12.35.
        std::snprintf(text, sizeof text, format, line.value * factor * divisor / tick.priceUnit);
        PutText(dc, line.x1 - 1 - TextSize(dc, text).cx, line.y1 - 5, text, GridLabelColour(line.kind));
      }
      std::snprintf(text, sizeof text, "%+-.2f%%", line.percent);
      PutText(dc, line.x2 + 2, line.y1 - 5, text, GridLabelColour(line.kind));
    }

    // The frame, the panel's border and the reference line.
    int left = 0, right = 0, top = 0, bottom = 0;
    tick.GetPlotBounds(left, right, top, bottom);
    SelectObject(dc, tools.frame);
    Line(dc, left, top, left, bottom);
    Line(dc, right, top, right, bottom);
    if (Panel1->Visible()) {
      if (Attr.uiFlags & kFlagInfoLeft) Line(dc, chartArea.left, chartArea.top, chartArea.left, chartArea.bottom);
      else Line(dc, chartArea.right - 1, chartArea.top, chartArea.right - 1, chartArea.bottom - 2);
    }
    const TickLineSegment &frame = tick.frameLines[0];
    Line(dc, frame.x1, frame.y1, frame.x2, frame.y2);
    const TickLineSegment &ref = tick.refLine;
    // Four zero coordinates mean that there is no reference line.
    if (ref.x1 || ref.y1 || ref.x2 || ref.y2) {
      SelectObject(dc, tools.thick);
      Line(dc, ref.x1, ref.y1, ref.x2, ref.y2);
    }
    SelectObject(dc, tools.grid);

    if (tick.showAverage) Join(dc, tick.avgPoints, tick.pointCount, Colour(45));
    Join(dc, tick.pricePoints, tick.pointCount, Colour(44));

    // Time labels of every tenth minute, one label's width apart at least.
    SelectObject(dc, tools.time);
    const int labelWidth = TextSize(dc, "00:00").cx;
    const int labelY = tick.volumeRect.bottom - tick.marginBottom + 1;
    // Start values that no earlier label could have set: the minute -1 equals no real minute.
    int lastX = -10, lastMinute = -1;
    for (int i = 1; tick.pricePoints && market && i < tick.pointCount; ++i) {
      // Points are counted from the first visible tick, so the matching record lies firstTick
      // further on.
      const int t = i + tick.firstTick;
      if (t >= tick.tickCount) break;
      const PackedTickTime time = tick.ticks[t].time;
      const int minute = static_cast<int>(TickMinute(time));
      const int x = tick.pricePoints[i].x;
      // Many trades can share a minute, and only the first that fits is labelled. With a label at
      // x 100 and a width of 30, the next may stand at 131 or later.
      if (minute % 10 != 0 || std::abs(x - lastX) <= labelWidth || minute == lastMinute) continue;
      // The tick's time holds no year, so it is taken from the trade day.
      const CDateTime day = market->GetTradeDay();
      CDateTime when(day.year, static_cast<int32_t>(TickMonth(time)), static_cast<int32_t>(TickDay(time)),
                     static_cast<int32_t>(TickHour(time)), minute, 0);
      // Night hours are settled in the market's own time first, and only then is the time moved to
      // the reference zone. The ten-minute test above uses the market's minute, while the label
      // shows the converted one.
      when = CDateTime::FromNightHours(when, market->GetWeekendCutoff());
      if (CReferMgr *refer = CReferMgr::Instance()) when = refer->MarketToReferDateTime(key.market, when);
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d", when.hour, when.minute);
      PutText(dc, x, labelY, text, Colour(30));
      lastX = x;
      lastMinute = minute;
    }

    if (volumePane) {
      SelectObject(dc, tools.axis);
      // A multiplier of 0 counts as 1, which keeps the division below valid.
      const double volumeUnit = entry && entry->volumeMultiplier ? entry->volumeMultiplier : 1;
      for (int g = 0; g < tick.volumeGridCount && g < kTickGridCapacity; ++g) {
        const GridLine &line = tick.volumeGrid[g];
        const bool lastLine = g + 1 == tick.volumeGridCount;
        SelectObject(dc, lastLine ? tools.frame : tools.grid);
        Line(dc, line.x1, line.y1, line.x2, line.y2);
        if (lastLine || !line.visible) continue;
        char text[48];
        std::snprintf(text, sizeof text, "%-.0f", line.value / volumeUnit);
        PutText(dc, line.x1 - 1 - TextSize(dc, text).cx, line.y1 - 5, text, Colour(33));
        if (!futures) {
          std::snprintf(text, sizeof text, "%+-d%%", static_cast<int>(line.percent));
          PutText(dc, line.x2 + 2, line.y1 - 5, text, Colour(33));
        } else if ((Attr.uiFlags & kFlagFlatInterest) || g <= tick.volumeGridCount / 2) {
          // Without kFlagFlatInterest, lines past half the count get no open interest label: of 6
          // lines, only 0 to 3 can have one.
          std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(line.oiValue));
          PutText(dc, line.x2 + 2, line.y1 - 5, text, Colour(51));
        }
      }
      const int baseline = tick.volumeRect.bottom - tick.marginBottom;
      if (tick.volumePoints) {
        const bool coloured = Attr.uiFlags & kFlagRedGreenVolume;
        HPEN pens[3] = {CreatePen(PS_SOLID, 1, Colour(33)), CreatePen(PS_SOLID, 1, Colour(21)),
                        CreatePen(PS_SOLID, 1, Colour(19))};
        for (int i = 0; i < tick.pointCount; ++i) {
          const MinutePoint &bar = tick.volumePoints[i];
          // Bars must rise above the foot at baseline - 2. With a baseline of 400, a bar whose y
          // is 398 or more has no height to draw.
          if (bar.y >= baseline - 2) continue;
          // In the volume points rawPrice serves as a colour mark: 1 takes the second pen, other
          // values the third. Without the colour flag, the first pen draws all bars.
          SelectObject(dc, pens[coloured ? (bar.rawPrice == 1 ? 1 : 2) : 0]);
          Line(dc, bar.x, baseline - 2, bar.x, bar.y);
        }
        // Another pen is selected first, since one of the three may still be in use by dc and
        // could not be deleted.
        SelectObject(dc, tools.grid);
        for (HPEN pen : pens) DeleteObject(pen);
      }
      Join(dc, tick.oiPoints, tick.pointCount, Colour(51));
    }

    // Titles and the option link; the tick chart has no overlays.
    SelectObject(dc, tools.title);
    if (entry && market) {
      const MKTCLASS *cls = market->GetClassInfo(entry);
      const std::string code = Field(entry->code);
      // Classes shown by code only get the bare code; the others, and an instrument without a
      // class, read as name(code).
      const std::string shown = cls && ShownByCodeOnly(cls->code) ? code : Field(entry->name) + "(" + code + ")";
      PutText(dc, tick.labelAnchors[0].x, tick.labelAnchors[0].y, shown.c_str(), Colour(30));
    }
    DrawOptionLink(dc);
    // Selected again, so that the captions below do not depend on what DrawOptionLink leaves
    // selected.
    SelectObject(dc, tools.title);
    // One Chinese character is the unit of spacing: the four characters of the first caption end
    // at 4 steps, so the next caption at 5 leaves a gap of one.
    const int step = TextSize(dc, "分").cx;
    const LabelAnchor *anchors = tick.labelAnchors;
    PutText(dc, anchors[1].x, anchors[1].y, "闪电走势", Colour(44));
    if (tick.showAverage) PutText(dc, anchors[1].x + 5 * step, anchors[1].y, "均线", Colour(45));
    if (volumePane) {
      PutText(dc, anchors[2].x, anchors[2].y, "成交量", Colour(33));
      if (futures) PutText(dc, anchors[2].x + 4 * step, anchors[2].y, kind == 5 ? "订货量" : "持仓量", Colour(51));
    }
    // At most one of these two calls draws: the quote line needs progress to be 100, and the
    // progress bar needs it to be anything else. Passing dc sends both into the buffer instead of
    // the window.
    PaintQuoteTitle(chartArea.left + 103, dc);
    PaintProgress(dc);
  }
  // Nothing above draws the cross-hair or its label, so the state that remembers them is cleared
  // along with the old picture.
  crossHairX = crossHairY = 0;
  labelShown_ = false;
}
