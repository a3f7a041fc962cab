// Chart printing: a black-and-white copy of the chart window under a header
// line, scaled to the page and turned a quarter when the page's orientation
// differs from the window's (TDrawView::Print and PrintTo).
#pragma once

#include "platform/win/WinGdi.h"

// The owner's name in the header line "(C) <year> <name>".
inline constexpr char kPrintCompanyName[] = "Orvik";

struct ChartPrintLayout {
  bool turned = false;
  int width = 0, height = 0;  // of the printed picture on the page
};
// The picture of a w x h window in a printable area of aw x ah.
ChartPrintLayout LayoutChartPrint(int aw, int ah, int w, int h);

// Copies a w x h picture into `target` in black and white: the chart's
// background and grid colours white, all others black; turned, the target
// is h x w and window pixel (i, j) lands at (h - 1 - j, i).
void ConvertForPrint(HDC source, int w, int h, HDC target, bool turned);
