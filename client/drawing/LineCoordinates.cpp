// Anchors and pixels: a bar time and a price value against the pane's two
// scales, with snapping of a placed anchor to its bar's high or low.
#include "drawing/LineCoordinates.h"

#include <algorithm>
#include <cmath>

#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/FindBarByTime.h"
#include "marketdata/StockLookup.h"

int TruncPixel(double v) {
  // Far-off anchors give huge pixel values; the conversion must stay defined.
  if (!(v == v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(v);
}

bool HasValueScale(const CLineContext &c) { return c.valueMax != c.valueMin; }

double ValueScale(const CLineContext &c) {
  return HasValueScale(c) ? (c.pane.bottom - c.pane.top) / (c.valueMax - c.valueMin) : 0;
}

double PriceDivisor(const CLineContext &c) {
  const STKINFO *info = GetStockInfo(c.instrument);
  return info && info->priceScale ? info->priceScale : 1.0;
}

int PriceDecimals(const CLineContext &c, int otherwise) {
  const STKINFO *info = GetStockInfo(c.instrument);
  return info ? info->decimals : otherwise;
}

int BarCentreX(const CLineContext &c, int bar) {
  return TruncPixel((c.barWidth + c.barGap) * (bar - c.firstVisible) + c.barWidth * 0.5 + c.barGap) + c.pane.left;
}

int ValueToY(const CLineContext &c, double value) {
  return c.pane.bottom - TruncPixel(ValueScale(c) * (value - c.valueMin) + 0.5);
}

double YToValue(const CLineContext &c, double y, double otherwise) {
  if (!HasValueScale(c)) return otherwise;
  const double scale = ValueScale(c);
  return scale > 0 ? (c.pane.bottom - y) / scale + c.valueMin : 0;
}

int BarOffsetAt(const CLineContext &c, int x) {
  const double pitch = c.barWidth + c.barGap;
  return pitch > 0 ? TruncPixel((x - c.pane.left) / pitch) : 0;
}

bool AnchorToPixel(LinePoint &anchor, const CLineContext &c) {
  if (c.barTimeCount <= 0 || !c.barTimes) {
    anchor.x = anchor.y = -1;
    return false;
  }
  // An anchor later than every bar takes the place right of the last one.
  int bar = c.barTimeCount;
  for (int i = 0; i < c.barTimeCount; ++i) {
    if (CompareUnsigned(c.barTimes[i], anchor.time) >= 0) {
      bar = i;
      break;
    }
  }
  if (bar == 0 && CompareUnsigned(c.barTimes[0], anchor.time) > 0) bar = -1;
  anchor.x = BarCentreX(c, bar);
  if (HasValueScale(c)) anchor.y = ValueToY(c, anchor.value);
  return true;
}

namespace {

// Steps 1 to 5 of the conversion: the bar under x, its time, and the snap to
// the bar's high or low. 0 no bar, 1 the time set, 2 the value snapped too.
int PlaceOnBar(LinePoint &p, const CLineContext &c, bool snap, int &bar) {
  const int k = BarOffsetAt(c, p.x);
  if (k < 0) {
    bar = c.firstVisible;
    snap = false;
  } else if (k > c.visibleCount - 1) {
    bar = c.firstVisible + c.visibleCount - 1;
    snap = false;
  } else {
    bar = c.firstVisible + k;
  }
  if (bar < 0 || c.barTimeCount <= 0 || !c.barTimes || bar >= c.barTimeCount) return 0;
  p.time = c.barTimes[bar];
  if (!snap || !HasValueScale(c)) return 1;
  const int found = FindBarByTime(c.bars, c.barCount, p.time);
  if (found < 0) return 1;
  const double divisor = PriceDivisor(c);
  const double scale = ValueScale(c);
  for (const int32_t price : {c.bars[found].high, c.bars[found].low}) {
    const double v = price / divisor;
    const int at = TruncPixel(c.pane.bottom - (v - c.valueMin) * scale);
    if (p.y - at < 10 && at - p.y < 10) {
      p.value = static_cast<float>(v);
      return 2;
    }
  }
  return 1;
}

}  // namespace

bool PixelToAnchor(LinePoint &p, const CLineContext &c, bool snap) {
  int bar = 0;
  const int placed = PlaceOnBar(p, c, snap, bar);
  if (placed == 0) return false;
  if (placed == 1) p.value = static_cast<float>(YToValue(c, p.y, p.value));
  return true;
}

bool PixelToAnchorOnLine(LinePoint &p, const CLineContext &c, const LinePoint &other, bool snap) {
  int bar = 0;
  const int placed = PlaceOnBar(p, c, snap, bar);
  if (placed == 0) return false;
  if (placed == 2) return true;
  // The value on the line through the other anchor, at the bar's centre; a
  // vertical line keeps the point's own height.
  const double xc = BarCentreX(c, bar);
  const double yl =
      p.x == other.x ? p.y : static_cast<double>(p.y - other.y) / (p.x - other.x) * (xc - other.x) + other.y;
  p.value = static_cast<float>(YToValue(c, yl, p.value));
  return true;
}

int SineY(const LinePoint &p0, const LinePoint &p1, int x) {
  const double amplitude = p1.y - p0.y;
  return p0.y + TruncPixel(amplitude * std::sin(3.14159 * (x - p0.x) / (2.0 * (p1.x - p0.x))));
}

bool ArcEllipse(const LinePoint &p0, const LinePoint &p1, double &cx, double &cy, double &hx, double &hy) {
  const int a = p0.x, b = p0.y, c = p1.x, d = p1.y;
  if (a < c && b < d) cx = c, cy = b, hx = c - a, hy = d - b;
  else if (a < c) cx = a, cy = d, hx = c - a, hy = b - d;
  else if (b < d) cx = a, cy = d, hx = a - c, hy = d - b;
  else cx = c, cy = b, hx = a - c, hy = b - d;
  return hx > 0 && hy > 0;
}

