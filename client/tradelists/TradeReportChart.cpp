// The equity chart of the report, drawn on the shipped sample picture: the
// plot runs from x 60 to 365 and from y 25 to 182, the value axis in ten
// thousands on the left, the dates below.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/vcl/TGraphic.h"
#include "platform/win/WinGdi.h"
#include "tradelists/TradeReport.h"

namespace {

constexpr int kLeft = 60, kRight = 365, kTop = 25, kBottom = 182, kHeight = 157;

// Two significant digits: up for the top, down for the bottom.
double RoundTwoDigits(double v, bool up) {
  const double p = std::pow(10.0, std::trunc(std::log10(std::fabs(v))) - 1);
  return p * (up ? std::ceil(v / p) : std::floor(v / p));
}

}  // namespace

bool TradeReport::DrawEquityChart(const char *sample, const char *chart) {
  TBitmap picture;
  if (!picture.LoadFromFile(sample)) return false;
  const EArray<settle::PriceBegin> &series = SettleLists().PriceBegin;
  const int n = series.GetCount();
  if (n == 0) return picture.SaveToFile(chart);

  HDC dc = picture.Canvas()->Handle();
  LOGFONTA description{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof description, &description);
  description.lfHeight = 13;
  description.lfWeight = 0;
  std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", "宋体");
  HFONT font = CreateFontIndirectA(&description);
  HPEN curve = CreatePen(PS_SOLID, 2, RGB(255, 127, 40));
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(219, 217, 218));
  HPEN tick = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, font);
  HGDIOBJ oldPen = SelectObject(dc, curve);
  SetBkMode(dc, TRANSPARENT);

  // A figure of a statement that is no number counts as 0.
  std::vector<double> equity(n);
  for (int k = 0; k < n; ++k) equity[k] = std::isfinite(series.GetAt(k).Equity) ? series.GetAt(k).Equity : 0;
  double top = std::max(0.0, *std::max_element(equity.begin(), equity.end()));
  double bottom = *std::min_element(equity.begin(), equity.end());
  if (top < 0.01) top = 10000;
  top = RoundTwoDigits(top, true);
  if (bottom != 0) bottom = RoundTwoDigits(bottom, false);
  if (top == bottom) top = bottom + 1;

  for (int i = 1; i <= 5; ++i) {
    char label[64];
    std::snprintf(label, sizeof label, "%.2f", (bottom + (top - bottom) * 0.2 * i) * 0.0001);
    RECT r{0, 31 * (5 - i) + 25, 60, 31 * (5 - i) + 40};
    DrawTextA(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  std::vector<int> x(n), y(n);
  for (int k = 0; k < n; ++k) {
    const double h = std::clamp((equity[k] - bottom) / (top - bottom) * kHeight, 0.0, double(kHeight));
    y[k] = kBottom - static_cast<int>(h);
    // One point stands at the right end, where the curve starts.
    x[k] = n == 1 ? kRight : kLeft + k * (kRight - kLeft) / (n - 1);
  }
  MoveToEx(dc, kRight, y[n - 1], nullptr);
  for (int k = n - 1; k >= 0; --k) LineTo(dc, x[k], y[k]);
  if (n == 1) LineTo(dc, kRight - 2, y[0]);  // a dot, where a line of no length shows nothing

  SIZE size{};
  GetTextExtentPoint32A(dc, "20120101", 8, &size);
  const int w = size.cx;
  int marker = kRight;
  for (int k = n - 1; k >= 0; --k) {
    if (x[k] > marker) continue;
    SelectObject(dc, grid);
    MoveToEx(dc, x[k], kBottom - 1, nullptr);
    LineTo(dc, x[k], kTop);
    SelectObject(dc, tick);
    MoveToEx(dc, x[k], kBottom, nullptr);
    LineTo(dc, x[k], kBottom + 3);
    const settle::PriceBegin &point = series.GetAt(k);
    const size_t length = strnlen(point.StatementDate, sizeof point.StatementDate);
    if (length) {
      RECT r{x[k] - w / 2, 190, x[k] + w / 2, 213};
      DrawTextA(dc, point.StatementDate, static_cast<int>(length), &r, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    marker = x[k] - w - 10;
  }

  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  const bool saved = picture.SaveToFile(chart);
  DeleteObject(font);
  DeleteObject(curve);
  DeleteObject(grid);
  DeleteObject(tick);
  return saved;
}
