// What the intraday chart's painters share: theme colours by their number,
// the fonts they make, the luminance test and small drawing steps. Private
// to TRendFormPaint*.cpp and TRendFormCursor.cpp.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/ThemeSettings.h"
#include "marketdata/MarketRecords.h"
#include "platform/win/WinGdi.h"
#include "views/ViewFonts.h"

namespace rendpaint {

// COLORnn of the theme.
inline COLORREF Colour(int n) { return ThemeColors[n - 1]; }

// A theme font (FONT01..FONT17) with its own style bits; underline -1
// keeps the font's own, 0 takes it off, 1 puts it on. The caller deletes it.
inline HFONT FaceFont(int key, int underline = -1) {
  const FontEntry &entry = ThemeFonts[key - 1];
  const uint8_t style = entry.charset;
  const BYTE under = underline < 0 ? ((style & 0x4) ? 1 : 0) : static_cast<BYTE>(underline);
  return CreateFontA(-entry.size, 0, 0, 0, (style & 0x1) ? 700 : 400, (style & 0x2) ? 1 : 0, under,
                     (style & 0x8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FF_SWISS, entry.face);
}

// The boxes of trade marks and of the estimated delivery price.
inline HFONT Tahoma12() {
  return CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, FF_SWISS, "Tahoma");
}

// A dark background takes light links and labels.
inline bool IsDark(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) < 127001; }

inline SIZE TextSize(HDC dc, const char *text) { return TextExtent(dc, text); }

// Writes text at (x, y) in the colour; gives the x after it.
inline int PutText(HDC dc, int x, int y, const char *text, COLORREF colour) {
  SetTextColor(dc, colour);
  const int n = static_cast<int>(std::strlen(text));
  TextOutA(dc, x, y, text, n);
  return x + TextSize(dc, text).cx;
}

inline void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// A name-table text field, which need not be terminated.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// The classes whose instruments are titled by their code alone.
inline bool ShownByCodeOnly(int classCode) { return (classCode >= 110 && classCode <= 112) || classCode == 211; }

// The pens and fonts one paint makes and deletes.
struct PaintTools {
  HPEN grid = CreatePen(PS_SOLID, 1, Colour(12));
  HPEN dotted = CreatePen(PS_DOT, 1, Colour(12));
  HPEN frame = CreatePen(PS_SOLID, 1, Colour(14));
  HPEN thick = CreatePen(PS_SOLID, 2, Colour(14));
  HFONT title = FaceFont(16);
  HFONT axis = FaceFont(6);
  HFONT time = FaceFont(7);
  PaintTools() = default;
  PaintTools(const PaintTools &) = delete;
  PaintTools &operator=(const PaintTools &) = delete;
  ~PaintTools() {
    for (HPEN pen : {grid, dotted, frame, thick}) DeleteObject(pen);
    for (HFONT font : {title, axis, time}) DeleteObject(font);
  }
};

// A fresh picture: the area on the background, text over it transparent in
// the grid's pen and the title font.
inline void ClearChart(HDC dc, const RECT &area, const PaintTools &tools) {
  HBRUSH fill = CreateSolidBrush(Colour(1));
  FillRect(dc, &area, fill);
  DeleteObject(fill);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, tools.grid);
  SelectObject(dc, tools.title);
  SetTextColor(dc, Colour(21));
}

// The price grid's labels by the line's kind.
inline COLORREF GridLabelColour(uint8_t kind) { return Colour(kind == 2 ? 20 : kind == 3 ? 19 : 21); }

// A memory context on the view's back buffer with the selections and text
// state restored when it goes; with a window, also that window's context
// (a full paint needs none: it only copies once, at its end).
class BufferDC {
 public:
  BufferDC(HWND window, HBITMAP buffer)
      : window_(window), screen_(window ? GetDC(window) : nullptr), dc_(CreateCompatibleDC(screen_)),
        bitmap_(SelectObject(dc_, buffer)),
        pen_(GetCurrentObject(dc_, OBJ_PEN)), brush_(GetCurrentObject(dc_, OBJ_BRUSH)),
        font_(GetCurrentObject(dc_, OBJ_FONT)), colour_(GetTextColor(dc_)), mode_(GetBkMode(dc_)),
        rop_(GetROP2(dc_)) {}
  ~BufferDC() {
    SelectObject(dc_, pen_);
    SelectObject(dc_, brush_);
    SelectObject(dc_, font_);
    SetTextColor(dc_, colour_);
    SetBkMode(dc_, mode_);
    SetROP2(dc_, rop_);
    SelectObject(dc_, bitmap_);
    DeleteDC(dc_);
    if (window_) ReleaseDC(window_, screen_);
  }
  BufferDC(const BufferDC &) = delete;
  BufferDC &operator=(const BufferDC &) = delete;
  HDC dc() const { return dc_; }
  HDC screen() const { return screen_; }

 private:
  HWND window_;
  HDC screen_;
  HDC dc_;
  HGDIOBJ bitmap_, pen_, brush_, font_;
  COLORREF colour_;
  int mode_;
  int rop_;
};

}  // namespace rendpaint
