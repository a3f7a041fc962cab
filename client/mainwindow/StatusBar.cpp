// The status bar: its background built from the skin's two end pictures and
// a ramp between them, the panels' widths, the lamp and the clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analytics/DataCenter.h"
#include "controls/Skin.h"
#include "controls/TOwnerDrawPanel.h"
#include "mainwindow/TMFrame.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/WinTime.h"

namespace {

// A null handle or a failed query gives 0 by 0. Blit then draws nothing, and in StatusBarResize a
// missing left picture leaves no rows for the ramp.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

void Blit(HDC dc, int x, int y, HBITMAP bitmap) {
  const SIZE size = BitmapSize(bitmap);
  if (!size.cx) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  // A bitmap can sit in only one device context at a time, so it is taken out here before the
  // caller deletes it or uses it again.
  SelectObject(source, old);
  DeleteDC(source);
}

// The caller owns the font and deletes it after selecting the old one back. A positive height asks
// for the cell height, not the character height.
HFONT MakeFont(const char *face, int height, int weight) {
  return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// LineTo leaves out the end point: from (10, 1) to (20, 1) it sets x 10 to 19. The antenna and bar
// coordinates in Panel5Draw count on that.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

// The background is kept in Skin between calls and built again only when its width no longer
// matches the panel. The split of the bar among the panels is worked out on every call.
void TMFrame::StatusBarResize(TObject *) {
  const int width = StatusPanel->Width(), height = StatusPanel->Height();
  // The test after this one relies on the handle being null once the old bitmap is dropped.
  if (Skin.StatusBackground && BitmapSize(Skin.StatusBackground).cx != width) Skin.DeleteStatusBackground();
  if (!Skin.StatusBackground && width > 0 && height > 0) {
    HBITMAP left = platform::LoadBmpFile(vexon::controls::SkinFilePath("leftbottom.bmp"));
    HBITMAP right = platform::LoadBmpFile(vexon::controls::SkinFilePath("rightbottom.bmp"));
    const SIZE l = BitmapSize(left), r = BitmapSize(right);
    HDC dc = CreateCompatibleDC(nullptr);
    Skin.StatusBackground = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(dc, Skin.StatusBackground);
    // What a skin without its pictures leaves is the plain face colour.
    const RECT all{0, 0, width, height};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &all, face);
    DeleteObject(face);
    Blit(dc, 0, 0, left);
    Blit(dc, width - r.cx, 0, right);
    // Between the ends each row runs from the left picture's last column to
    // the right picture's first.
    const int from = l.cx, to = width - r.cx;
    // With a bar of 1000 and ends of 100 and 150, from is 100, to is 850 and span is 749, so the
    // ramp goes from 0.0 at x 100 to 1.0 at x 849. A gap of one column makes span 0, and the
    // fraction is then fixed at 0.0 instead of dividing by zero.
    const int span = to - from - 1;
    for (int y = 0; y < l.cy && y < height; ++y) {
      // Both colours are read back from the bitmap being built, so the two end pictures have to be
      // drawn before this loop.
      const COLORREF a = GetPixel(dc, from - 1, y), b = GetPixel(dc, to, y);
      for (int x = from; x < to; ++x)
        SetPixelV(dc, x, y, RampColor(a, b, span > 0 ? static_cast<double>(x - from) / span : 0.0));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    if (left) DeleteObject(left);
    if (right) DeleteObject(right);
  }
  // 686 holds the three slots of 228 pixels that DrawStatusTicker lays out (684). Below 804 the
  // instruments get what the clock and the lamp leave: 700 less 50 and 70 gives 580.
  const int slots = width >= 804 ? 686 : width - ClockPanel->Width() - LampPanel->Width();
  IndexPanel->SetWidth(slots > 0 ? slots : 0);
}

// Copies the panel's own slice of the bar-wide bitmap, so the ramp runs on unbroken across the
// panels. A panel not named below starts at 0, as IndexPanel does. With a width of 1000, a clock
// of 50 and a lamp of 70, the lamp's slice starts at 880 and the clock's at 950.
void TMFrame::PaintStatusBackground(TControl *panel, HDC dc, const RECT &rect) {
  if (!Skin.StatusBackground) return;
  const int width = StatusPanel->Width();
  int x = 0;
  if (panel == TickerPanel) x = IndexPanel->Width();
  if (panel == LampPanel) x = width - ClockPanel->Width() - LampPanel->Width();
  if (panel == ClockPanel) x = width - ClockPanel->Width();
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, Skin.StatusBackground);
  BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, x + rect.left, rect.top,
         SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// The sign of LampTag picks the state and its size picks the character: -2 draws character 1 and
// the antenna in red with two short bars, 2 the same character with four rising bars. At 0 the
// index is -1, so no character is highlighted and the cross is drawn.
void TMFrame::Panel5Draw(TObject *, HDC dc, RECT *rect) {
  PaintStatusBackground(LampPanel, dc, *rect);
  const int panelHeight = LampPanel->Height();
  HFONT font = MakeFont("Tahoma", 16, FW_BOLD);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const int highlighted = std::abs(LampTag) - 1;
  int x = 11, y = 0;
  for (size_t i = 0; i < TitleText.size(); ++i) {
    SIZE size{};
    GetTextExtentPoint32A(dc, &TitleText[i], 1, &size);
    SetTextColor(dc, static_cast<int>(i) == highlighted ? Skin.StatusTextRed : Skin.StatusText);
    y = (panelHeight - size.cy) / 2;
    TextOutA(dc, x, y, &TitleText[i], 1);
    x += size.cx;
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  HPEN pen = CreatePen(PS_SOLID, 1, LampTag < 0 ? Skin.StatusTextRed : Skin.StatusText);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Offsets count from where the text loop left x and y, just past the last character and at its
  // top. The loop must therefore run first; an empty TitleText leaves 11 and 0.
  auto segment = [&](int x0, int y0, int x1, int y1) { Line(dc, x + x0, y + y0, x + x1, y + y1); };
  // The antenna, then the state: a cross, two short bars or four rising bars.
  segment(10, 1, 20, 1);
  segment(10, 2, 20, 2);
  segment(14, 5, 14, 12);
  segment(15, 5, 15, 12);
  segment(11, 3, 13, 3);
  segment(17, 3, 19, 3);
  segment(12, 4, 14, 4);
  segment(16, 4, 18, 4);
  segment(13, 5, 17, 5);
  if (LampTag == 0) {
    segment(22, 6, 28, 12);
    segment(21, 6, 28, 13);
    segment(21, 7, 27, 13);
    segment(21, 11, 27, 5);
    segment(21, 12, 28, 5);
    segment(22, 12, 28, 6);
  } else if (LampTag < 0) {
    segment(20, 11, 20, 13);
    segment(21, 11, 21, 13);
    segment(23, 8, 23, 13);
    segment(24, 8, 24, 13);
  } else {
    // Bars stand 3 pixels apart, two columns wide, on a common foot. The first covers rows 11 and
    // 12, the last rows 2 to 12.
    for (int k = 0; k < 4; ++k) {
      segment(20 + 3 * k, 11 - 3 * k, 20 + 3 * k, 13);
      segment(21 + 3 * k, 11 - 3 * k, 21 + 3 * k, 13);
    }
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void TMFrame::Panel6Draw(TObject *, HDC dc, RECT *rect) {
  PaintStatusBackground(ClockPanel, dc, *rect);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", now.wHour, now.wMinute);
  HFONT font = MakeFont("Arial", 16, FW_NORMAL);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Skin.StatusText);
  SIZE eight{};
  // One digit gives the line height for centring; its width is not used.
  GetTextExtentPoint32A(dc, "8", 1, &eight);
  TextOutA(dc, 1, (ClockPanel->Height() - eight.cy) / 2, text, static_cast<int>(std::strlen(text)));
  SelectObject(dc, old);
  DeleteObject(font);
}

// Null until something sets it, and a click then does nothing.
TMFrame::DisplayOptionsDialog TMFrame::ShowDisplayOptions = nullptr;

void TMFrame::C3Click(TObject *) {
  if (!ShowDisplayOptions) return;
  // Page 3 "状态栏和工具栏", the page list hidden.
  SetDialogShowing(true);
  const bool ok = ShowDisplayOptions(3, false);
  // Cleared before the result is looked at, so a cancelled dialog resets it too.
  SetDialogShowing(false);
  if (!ok) return;
  // The reload comes before the subscriptions, which read the slots from this same data centre,
  // and before the repaint that shows them.
  if (CommonDataCenter *centre = DataCenter::GetDataCenter(2)) centre->Load(nullptr);
  RebuildSubscriptions(true);
  IndexPanel->Invalidate();
}
