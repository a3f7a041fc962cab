// The K-line chart's hover tip: the ex-rights records near the bar under
// the mouse (over the marks at the main pane's bottom), else the name and
// value of a drawn line under it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/ChartGraphics.h"
#include "charts/TTechForm.h"
#include "controls/ToolTip.h"
#include "drawing/TLine.h"
#include "foundation/PackedDateSteps.h"
#include "views/ViewFrame.h"

namespace {

const char *const kLineKindNames[28] = {"",         "两点直线", "两点线段", "平行线",   "正弦线",
                                        "黄金分割线", "百分比线", "圆弧",     "股票箱",   "甘氏线",
                                        "费波拉契周期线", "周期线", "速阻线",   "线性回归带", "线性回归通道",
                                        "文字",     "上箭头",   "下箭头",   "",         "",
                                        "右下箭头", "左下箭头", "右上箭头", "左上箭头", "横线",
                                        "竖线",     "上45度",   "下45度"};

vexon::controls::EToolTip *g_tip = nullptr;
HWND g_tipParent = nullptr;

HWND MainWindow() {
  CViewFrame *frame = ViewFrame();
  return frame ? frame->FrameWindow() : nullptr;
}

// The shared tip over the main window, made on first use.
vexon::controls::EToolTip *HoverTip() {
  HWND main = MainWindow();
  if (!main) return nullptr;
  // A main window made again (or a tip gone with it) gets a tip of its own.
  if (g_tip && (g_tipParent != main || !IsWindow(g_tip->GetHandle()))) {
    delete g_tip;
    g_tip = nullptr;
  }
  if (!g_tip) {
    g_tip = new vexon::controls::EToolTip(main);
    g_tipParent = main;
  }
  return g_tip;
}

constexpr uint32_t kTimeBits = 0x7FF;

PackedDateTime NextMinute(PackedDateTime t) {
  uint32_t minute = t & 0x3F, hour = (t >> 6) & 0x1F;
  if (++minute == 60) {
    minute = 0;
    if (++hour == 24) {
      hour = 0;
      PackedDateTimeNextDay(t);
    }
  }
  return (t & ~kTimeBits) | hour << 6 | minute;
}

}  // namespace

vexon::controls::EToolTip *ChartHoverTip() { return g_tip && IsWindow(g_tip->GetHandle()) ? g_tip : nullptr; }

void TTechForm::ShowHoverTip(POINT mouse, const char *text) {
  vexon::controls::EToolTip *tip = HoverTip();
  HWND main = MainWindow();
  if (!tip || !main) return;
  const SIZE size = vexon::controls::EToolTip::MeasureText(tip, text);
  POINT at = mouse;
  ::ClientToScreen(Handle(), &at);
  at.y += 21;
  RECT frame{};
  GetWindowRect(main, &frame);
  if (at.y + size.cy > frame.bottom) at.y = std::max<LONG>(at.y - size.cy - 22, 0);
  if (at.x + size.cx > frame.right) at.x = std::max<LONG>(at.x - size.cx, 0);
  ::ScreenToClient(main, &at);
  tip->Show(at, text);
  tipPoint = mouse;
}

void TTechForm::HoverAt(POINT p) {
  if (!hoverPending) return;
  hoverPending = 0;
  bool shown = false;
  const int level = SoundZoomLevel(zoomLevel);
  const double step = kZoomBarWidth[level] + kZoomBarGap[level];
  const uint32_t timeCount = barCache.timeCount(), barCount = barCache.barCount();
  if (timeCount && barCount) {
    const int left = plotRect.left + ((Attr.uiFlags & 0x60) ? 0 : axisWidth);
    const uint32_t first = barCache.FirstVisibleBar(Viewport());
    const uint32_t pos = p.x < left ? first : first + static_cast<uint32_t>((p.x - left) / step);
    const LONG bottom = paneRect[0].bottom;
    if (pos < timeCount && p.y > bottom - 9 && p.y <= bottom - 3) {
      const uint32_t n = static_cast<uint32_t>(3 / step);
      const uint32_t start = pos > n ? pos - n : 0;
      // The axis may run past the shown instrument's bars (an overlay with
      // a longer history): the span ends on the axis.
      const uint32_t end = std::min(pos + n, timeCount - 1);
      const uint32_t *axis = barCache.timeAxis();
      const bool before = start > 0;
      PackedDateTime from = axis[before ? start - 1 : start];
      PackedDateTime to = axis[end];
      if (Attr.period >= kPeriodDay && Attr.period <= kPeriodAnyDay) {
        from &= ~kTimeBits;
        if (before) PackedDateTimeNextDay(from);
        to = (to & ~kTimeBits) | 23u << 6 | 59u;
      } else if (before && IsValidPackedDateTime(from)) {
        from = NextMinute(from);
      }
      char text[1024];
      if (barCache.FormatExRights(text, sizeof text, from, to) && text[0]) {
        ShowHoverTip(p, text);
        shown = true;
      }
    }
  }
  if (!shown && lineEditState == 0) {
    for (uint32_t i = 0; i < lineCount && !shown; ++i) {
      const TLine *line = lines[i];
      if (line->kind < 1 || line->kind > 27 || line->HitTest(p) == -1) continue;
      const double low = paneRange[0][0], high = paneRange[0][1];
      const int digits = std::clamp(GetDecimalDigits(high), 0, 4);
      char format[64];
      std::snprintf(format, sizeof format, "%%s（点击右键修改属性）\r\n%%.%if", digits);
      const RECT &pane = paneRect[0];
      const double span = pane.bottom - (pane.top + 17 + 3);
      // A flat or empty pane has no scale: its low value stands.
      const double value = span > 0 && high != low ? low + (pane.bottom - p.y - 3) / (span / (high - low)) : low;
      char text[256];
      std::snprintf(text, sizeof text, format, kLineKindNames[line->kind], value);
      ShowHoverTip(p, text);
      shown = true;
    }
  }
  if (!shown && tipPoint.x != -1) {
    if (ChartHoverTip()) g_tip->Hide();
    tipPoint = POINT{-1, -1};
  }
}
