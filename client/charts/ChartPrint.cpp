// Printing a chart: the print dialog, the window's picture in black and
// white on one page under the header line, the failures told to the user.
#include "charts/ChartPrint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "platform/vcl/Printers.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "views/PrintChoice.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0;

}  // namespace

// Fits the window into the area with its proportions kept, by the smaller of the two scale
// factors. A 1000 x 500 window on a 2000 x 3000 area is turned: s = min(3000 / 1000, 2000 / 500) =
// 3, so the picture is 500 * 3 - 1 = 1499 wide and 2999 high.
ChartPrintLayout LayoutChartPrint(int aw, int ah, int w, int h) {
  ChartPrintLayout layout;
  // Turned only when both are oblong, one lying and the other standing.
  layout.turned = aw != ah && w != h && ((aw > ah) != (w > h));
  // Leaves the picture at 0 x 0 and keeps the divisions below from a zero size.
  if (w <= 0 || h <= 0) return layout;
  if (layout.turned) {
    const float s = std::min(static_cast<float>(ah) / w, static_cast<float>(aw) / h);
    layout.width = static_cast<int>(h * s) - 1;
    layout.height = static_cast<int>(w * s) - 1;
  } else {
    const float s = std::min(static_cast<float>(aw) / w, static_cast<float>(ah) / h);
    layout.width = static_cast<int>(w * s) - 1;
    layout.height = static_cast<int>(h * s) - 1;
  }
  return layout;
}

// Colours are compared exactly, so a shade even slightly off the listed ones prints black.
void ConvertForPrint(HDC source, int w, int h, HDC target, bool turned) {
  const COLORREF white[] = {ThemeColors[0],  GetSysColor(COLOR_BTNFACE), ThemeColors[16],
                            ThemeColors[33], ThemeColors[62],            ThemeColors[63]};
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const COLORREF c = GetPixel(source, i, j);
      // GetPixel returns CLR_INVALID for a point it cannot read; such points stay white instead of
      // printing as black patches.
      bool blank = c == CLR_INVALID;
      for (COLORREF e : white) blank |= c == e;
      const COLORREF out = blank ? kWhite : kBlack;
      // A quarter turn clockwise: with h = 500, pixel (0, 0) lands at (499, 0) and pixel (0, 499)
      // at (0, 0).
      if (turned) SetPixelV(target, h - 1 - j, i, out);
      else SetPixelV(target, i, j, out);
    }
}

void TDrawView::Print() {
  if (ChoosePrinter(this)) PrintTo(*::Printer());
}

// Repaints the window, copies it into one bitmap, converts that into a second one and stretches
// the result onto the page. The handles live outside the try block, so the cleanup after it serves
// success and failure alike.
bool TDrawView::PrintTo(TPrinter &printer) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  const int w = window.right - window.left, h = window.bottom - window.top;
  // The mode is 3 only for this repaint. Update paints at once instead of waiting for the message
  // loop, so the copy below takes the picture drawn in that mode.
  printMode = 3;
  Invalidate();
  Update();
  printMode = 2;

  HDC image = nullptr, mono = nullptr;
  HBITMAP imageBitmap = nullptr, monoBitmap = nullptr;
  HGDIOBJ oldImage = nullptr, oldMono = nullptr;
  bool made = false, failed = false;
  try {
    printer.BeginDoc();
    HDC pdc = printer.Canvas()->Handle();
    HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
    HGDIOBJ oldPen = SelectObject(pdc, pen);
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    // A twentieth of the page is left free on each side: a width of 4000 gives x = 200 and 3600
    // for the picture.
    const int x = pw / 20, y = ph / 20;

    HFONT font = CreateFontA(48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char header[96];
    std::snprintf(header, sizeof header, "(C) %u %s", static_cast<unsigned>(now.wYear), kPrintCompanyName);
    HGDIOBJ oldFont = SelectObject(pdc, font);
    TextOutA(pdc, x, y - 56, header, static_cast<int>(std::strlen(header)));
    SelectObject(pdc, oldFont);
    DeleteObject(font);

    const ChartPrintLayout layout = LayoutChartPrint(pw - 2 * x, ph - 2 * y, w, h);
    HGDIOBJ oldBrush = SelectObject(pdc, GetStockObject(NULL_BRUSH));
    // The null brush leaves just the outline. Rectangle excludes its right and bottom edge, so the
    // right line falls on x + width + 1, clear of the picture's last column.
    Rectangle(pdc, x - 1, y - 1, x + layout.width + 2, y + layout.height + 2);
    SelectObject(pdc, oldBrush);

    HDC windowDc = GetWindowDC(Handle());
    const int mw = layout.turned ? h : w, mh = layout.turned ? w : h;
    if (windowDc && w > 0 && h > 0) {
      image = CreateCompatibleDC(windowDc);
      imageBitmap = CreateCompatibleBitmap(windowDc, w, h);
      mono = CreateCompatibleDC(windowDc);
      monoBitmap = CreateCompatibleBitmap(windowDc, mw, mh);
    }
    bool copied = false;
    if (image && imageBitmap && mono && monoBitmap) {
      oldImage = SelectObject(image, imageBitmap);
      oldMono = SelectObject(mono, monoBitmap);
      copied = BitBlt(image, 0, 0, w, h, windowDc, 0, 0, SRCCOPY) != FALSE;
    }
    if (windowDc) ReleaseDC(Handle(), windowDc);
    if (copied) {
      ConvertForPrint(image, w, h, mono, layout.turned);
      // This mode drops or repeats whole pixels when scaling; an averaging mode would bring greys
      // into the black and white picture.
      SetStretchBltMode(pdc, COLORONCOLOR);
      made = StretchBlt(pdc, x, y, layout.width, layout.height, mono, 0, 0, mw, mh, SRCCOPY) != FALSE;
    }
    SelectObject(pdc, oldPen);
    DeleteObject(pen);
    // The document is ended whatever became of the picture.
    printer.EndDoc();
  } catch (const std::exception &) {
    failed = true;
    // BeginDoc itself may have thrown, and then there is no document to abort.
    if (printer.Printing()) printer.Abort();
  }
  // The old bitmaps go back first, then the DCs are deleted, then the bitmaps. Handles that an
  // early failure left null are skipped.
  if (oldMono) SelectObject(mono, oldMono);
  if (oldImage) SelectObject(image, oldImage);
  if (mono) DeleteDC(mono);
  if (image) DeleteDC(image);
  if (monoBitmap) DeleteObject(monoBitmap);
  if (imageBitmap) DeleteObject(imageBitmap);
  if (failed) MessageBoxA(Handle(), "准备打印时出现错误。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  else if (!made) MessageBoxA(Handle(), "系统资源不足，打印失败。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  // The window was last painted in mode 3 for the copy; this paints it again in mode 2.
  Invalidate();
  Update();
  return made && !failed;
}
