// Printing the quote list: a black-and-white picture of the view on one
// page, turned a quarter when the page's orientation differs from it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include "foundation/ThemeSettings.h"
#include "platform/vcl/Printers.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "quotelists/TReport.h"
#include "views/PrintChoice.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0;

void ReportNoResources(HWND owner) {
  MessageBoxA(owner, "资源不足，无法打印。  ", "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

}  // namespace

void TReport::Print() {
  if (ChoosePrinter(this)) PrintTo(*::Printer());
}

// True only if the picture reached the page. An empty window returns false without a message; a
// later failure shows one.
bool TReport::PrintTo(TPrinter &printer) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  const int w = window.right - window.left, h = window.bottom - window.top;
  if (w <= 0 || h <= 0) return false;
  // The picture is copied from the window itself, so a pending repaint has to be finished first.
  Invalidate();
  Update();

  HDC image = nullptr, mono = nullptr;
  HBITMAP imageBitmap = nullptr, monoBitmap = nullptr;
  HFONT yearFont = nullptr;
  bool ok = false;
  try {
    printer.BeginDoc();
    TCanvas *canvas = printer.Canvas();
    HDC pdc = canvas->Handle();
    HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
    HGDIOBJ oldPen = SelectObject(pdc, pen);
    const int W = printer.PageWidth(), H = printer.PageHeight();
    const int mx = W / 20, my = H / 20;
    int pw = W - 2 * mx, ph = H - 2 * my;

    yearFont = CreateFontA(48, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "宋体");
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char year[16];
    std::snprintf(year, sizeof year, "%u", static_cast<unsigned>(now.wYear));
    HGDIOBJ oldFont = SelectObject(pdc, yearFont);
    TextOutA(pdc, mx, my - 56, year, static_cast<int>(std::strlen(year)));
    SelectObject(pdc, oldFont);

    // Turned only when one of window and print area is wide and the other tall. An area of 4320 by
    // 6300 and a window of 1200 by 800: s = min(6300 / 1200, 4320 / 800) = 5.25, so the picture
    // takes 4199 by 6299.
    const bool turned = pw != ph && h != w && ((ph < pw) != (h < w));
    if (turned) {
      const float s = std::min(static_cast<float>(ph) / w, static_cast<float>(pw) / h);
      pw = static_cast<int>(h * s) - 1;
      ph = static_cast<int>(w * s) - 1;
    } else {
      const float s = std::min(static_cast<float>(pw) / w, static_cast<float>(ph) / h);
      pw = static_cast<int>(w * s) - 1;
      ph = static_cast<int>(h * s) - 1;
    }
    // The hollow brush leaves just the frame, drawn outside the picture's area.
    HGDIOBJ oldBrush = SelectObject(pdc, GetStockObject(NULL_BRUSH));
    Rectangle(pdc, mx - 1, my - 1, mx + pw + 2, my + ph + 2);
    SelectObject(pdc, oldBrush);

    HDC viewDc = GetWindowDC(Handle());
    image = CreateCompatibleDC(viewDc);
    imageBitmap = CreateCompatibleBitmap(viewDc, w, h);
    const int mw = turned ? h : w, mh = turned ? w : h;
    mono = CreateCompatibleDC(viewDc);
    monoBitmap = CreateCompatibleBitmap(viewDc, mw, mh);
    bool copied = false;
    if (image && imageBitmap && mono && monoBitmap) {
      SelectObject(image, imageBitmap);
      SelectObject(mono, monoBitmap);
      copied = BitBlt(image, 0, 0, w, h, viewDc, 0, 0, SRCCOPY) != FALSE;
    }
    ReleaseDC(Handle(), viewDc);
    if (copied) {
      const COLORREF white[] = {ThemeColors[16], ThemeColors[33], ThemeColors[62], ThemeColors[63]};
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const COLORREF c = GetPixel(image, x, y);
          bool blank = c == CLR_INVALID || (turned && c == face);
          // Whatever is not blank turns black, so coloured text and lines print at full strength.
          for (COLORREF e : white) blank |= c == e;
          // A quarter turn clockwise: with h = 800 the window's top left pixel (0, 0) lands at
          // (799, 0), the top right corner.
          if (turned) SetPixelV(mono, h - 1 - y, x, blank ? kWhite : kBlack);
          else SetPixelV(mono, x, y, blank ? kWhite : kBlack);
        }
      SetStretchBltMode(pdc, COLORONCOLOR);
      // The one place that sets success; without the bitmaps or the copy `ok` stays false.
      ok = StretchBlt(pdc, mx, my, pw, ph, mono, 0, 0, mw, mh, SRCCOPY) != FALSE;
    }
    // The pen has to leave the device context before it can be deleted.
    SelectObject(pdc, oldPen);
    DeleteObject(pen);
    printer.EndDoc();
  } catch (const std::exception &) {
    ok = false;
    // BeginDoc itself may have thrown, so there is a job to abort only if Printing() says so.
    if (printer.Printing()) printer.Abort();
  }
  // The contexts go first: their bitmaps are still selected, and GDI doesn't delete a selected
  // bitmap.
  if (mono) DeleteDC(mono);
  if (image) DeleteDC(image);
  if (monoBitmap) DeleteObject(monoBitmap);
  if (imageBitmap) DeleteObject(imageBitmap);
  if (yearFont) DeleteObject(yearFont);
  if (!ok) ReportNoResources(Handle());
  return ok;
}
