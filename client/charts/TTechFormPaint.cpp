// The K-line chart's off-screen picture: frame, title, period texts, the
// indicators' drawing commands, the zone band, ex-rights marks, time labels,
// scales and lines of every pane, then the title texts.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "marketdata/FindBarByTime.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/TTechFormPaint.h"
#include "charts/kline/KLineSeriesSource.h"
#include "marketdata/ReferMgr.h"
#include "indicators/VxIndex.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"

using namespace kpaint;

// Paints the chart's off-screen picture and converts between positions and pixels. PaintChart
// either refreshes the visible grid and stops, or clears the picture, draws frame, title and
// captions, hands the panes to PaintPanes and ends with the texts that depend on the cursor.
// AxisLeft and AxisRight settle where the scale strip lies, and the conversions build on them, so
// painting and mouse hits agree. The positions exchanged are indexes on the bar cache's time axis,
// not indexes of the instrument's bars.
void kpaint::PeriodCaption(char *out, size_t size, int code, int count) {
  // Indexed by the period code. The two null entries, 3 and 12, are the periods with a count and
  // are handled before the table is read; code 3 with count 7 gives "7分".
  static const char *const kFixed[15] = {"即时", "1分",  "3分",  nullptr, "5分",  "15分",  "30分",  "60分",
                                         "日线", "周线", "月线", "季线",  nullptr, "120分", "240分"};
  if (code == 3) std::snprintf(out, size, "%d分", count);
  else if (code == 12) std::snprintf(out, size, "%d天", count);
  else std::snprintf(out, size, "%s", code >= 0 && code <= 14 ? kFixed[code] : "");
}

// Bit 0x20 draws the scale inside the pane, so no strip is reserved; bit 0x40 moves the strip to
// the right.
int TTechForm::AxisLeft() const {
  return (Attr.uiFlags & 0x20) || (Attr.uiFlags & 0x40) ? 0 : axisWidth;
}

int TTechForm::AxisRight() const {
  return !(Attr.uiFlags & 0x20) && (Attr.uiFlags & 0x40) ? axisWidth : 0;
}

// Each step is a gap followed by a bar. With width 6 and gap 2, the third bar after the first
// visible one has its centre at 3 * 8 + 2 + 3 = 29 pixels from the value area's left edge. The
// subtraction is done in doubles because a position left of the view would wrap as unsigned.
int TTechForm::BarCentre(uint32_t position) const {
  const int level = SoundZoomLevel(zoomLevel);
  const double width = kZoomBarWidth[level], gap = kZoomBarGap[level];
  const double first = barCache.FirstVisibleBar(Viewport());
  return plotRect.left + AxisLeft() +
         static_cast<int>(std::trunc((static_cast<double>(position) - first) * (width + gap) + gap + width / 2));
}

// The inverse of BarCentre for a whole step, gap included. Returns -1 outside the axis; the signed
// 64-bit sum lets points left of the first bar go negative.
int TTechForm::PositionAt(int x) const {
  const double step = ZoomBarStep(zoomLevel);
  const int64_t at = static_cast<int64_t>(barCache.FirstVisibleBar(Viewport())) +
                     static_cast<int64_t>(std::trunc((x - plotRect.left - AxisLeft()) / step));
  return at < 0 || at >= barCache.timeCount() ? -1 : static_cast<int>(at);
}

// Covers the height of all panes between title line and time row, not just the main one. Right and
// bottom edges are excluded.
bool TTechForm::InPriceArea(POINT p) const {
  return p.x >= plotRect.left + AxisLeft() && p.x < plotRect.right - AxisRight() && p.y >= plotRect.top + kTitleLine &&
         p.y < plotRect.bottom - kTimeRow;
}

RECT TTechForm::ValueArea(int pane) const {
  RECT r = paneRect[pane];
  r.left += AxisLeft();
  r.right -= AxisRight();
  return r;
}

namespace {

// For these classes the title shows the code alone instead of name(code). An unknown market or
// class gives -1, which matches none of them.
bool IsShownByCode(const STKINFO *info) {
  TMarketData *market = GetMarketData(info->market);
  const MKTCLASS *cls = market ? market->GetClassInfo(info) : nullptr;
  const int code = cls ? cls->code : -1;
  return (code >= 110 && code <= 112) || code == 211;
}

// For fixed-size record fields that may fill their space without a terminator: reads no further
// than the field and cuts to N - 1 characters.
template <size_t N>
void CopyField(char (&out)[N], const char *field, size_t size) {
  const size_t n = strnlen(field, size < N - 1 ? size : N - 1);
  std::memcpy(out, field, n);
  out[n] = 0;
}

}  // namespace

void TTechForm::PaintChart() {
  if (DrawGrid1 && DrawGrid1->Visible()) {
    const int rows = static_cast<int>(barCache.barCount()) + 1;
    const int before = DrawGrid1->RowCount();
    DrawGrid1->SetRowCount(rows);
    // When rows were added, the selection moves to the newest one.
    if (rows > before) DrawGrid1->SetRow(rows - 1);
    // A grid needs more rows than fixed rows, so the heading is fixed only once there is a bar
    // below it.
    DrawGrid1->SetFixedRows(rows > 1 ? 1 : 0);
    DrawGrid1->Invalidate();
    if (Panel1->Visible()) Panel1->Invalidate();
    return;
  }
  if (!offscreen.GetBits()) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = offscreen.Select(dc);
  const int CL = plotRect.left, CT = plotRect.top, CR = plotRect.right, CB = plotRect.bottom;
  HBRUSH background = CreateSolidBrush(Colour(1));
  FillRect(dc, &plotRect, background);
  DeleteObject(background);
  titleWidth = 0;

  const STKINFO *info = GetStockInfo(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index));
  if (info) {
    const bool axisShown = !(Attr.uiFlags & 0x20);
    const bool panelShown = Panel1->Visible();
    const bool panelLeft = panelShown && (Attr.uiFlags & 0x04);
    SetBkMode(dc, TRANSPARENT);
    {
      // The pen is declared before its selection, so it is deselected first on leaving the block;
      // a GDI object still selected must not be deleted. The font blocks below rely on the same
      // order.
      Pen frame(PS_SOLID, 1, Colour(14));
      Selected pen(dc, frame.get());
      auto line = [dc](int x0, int y0, int x1, int y1) {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
      };
      if (panelLeft) line(CL, CT, CL, CB);
      line(CL, CT + kTitleLine, CR, CT + kTitleLine);
      line(CL, CB - kTimeRow, CR, CB - kTimeRow);
      if (axisShown) {
        const int x = (Attr.uiFlags & 0x40) ? CR - axisWidth : CL + axisWidth;
        line(x, CT + kTitleLine, x, CB);
      }
      if (panelShown && !panelLeft) line(CR - 1, CT, CR - 1, CB - 2);
      for (int i = 0; i + 1 < PaneCount(); ++i) line(CL, paneRect[i].bottom, CR, paneRect[i].bottom);
    }

    char period[16];
    PeriodCaption(period, sizeof period, Attr.period, periodN);
    {
      ThemeFont font(16);
      Selected f(dc, font.get());
      SetTextColor(dc, Colour(30));
      char name[24], code[24], caption[64], title[96];
      CopyField(name, info->name, sizeof info->name);
      CopyField(code, info->code, sizeof info->code);
      if (IsShownByCode(info)) std::snprintf(caption, sizeof caption, "%s", code);
      else std::snprintf(caption, sizeof caption, "%s(%s)", name, code);
      // If both are checked, N27 decides the caption.
      if (N27->Checked || N28->Checked)
        std::snprintf(title, sizeof title, "%s<%s %s>", caption, period, N27->Checked ? "前复权" : "后复权");
      else std::snprintf(title, sizeof title, "%s<%s>", caption, period);
      PutText(dc, CL + 2, 3, title);
    }
    DrawOverlayLink(dc);
    DrawOptionsLink(dc);
    {
      ThemeFont font(7);
      Selected f(dc, font.get());
      SetTextColor(dc, Colour(30));
      // Without the axis the caption falls outside the chart.
      const int axisX = (Attr.uiFlags & 0x40) ? CR - AxisRight() : CL + AxisLeft();
      if (Attr.uiFlags & 0x40) PutText(dc, axisX + 4, CB - 14, period);
      else PutText(dc, axisX - 4 - TextSize(dc, period).cx, CB - 14, period);
    }

    // Without a time axis the frame and title still appear, but no pane is painted.
    if (barCache.timeCount() > 0) PaintPanes(dc, info);
  }
  // The bar under the mouse is found anew, since bars or zoom may have changed since the last
  // painting. This comes before the quote line and pane titles.
  cursorBar = -1;
  if (cursorMode && InPriceArea(lastMousePoint)) cursorBar = PositionAt(lastMousePoint.x);
  if (info) {
    DrawQuoteLine(dc);
    DrawPaneTitles(dc, false);
  }
  // The picture has to leave the context before the context is deleted.
  offscreen.Deselect(previous);
  DeleteDC(dc);
  DrawSplitterLine(nullptr);
  UpdateLineContexts();
}
