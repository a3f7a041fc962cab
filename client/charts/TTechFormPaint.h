// What the K-line chart's painters share: theme colours and fonts by their
// keys, the darkness test of the background, the GDI holders and the period
// captions.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinPaint.h"

namespace kpaint {

constexpr int kTitleLine = 18;
constexpr int kTimeRow = 16;
constexpr int kPaneTitleStrip = 17;

// COLORnn of the theme.
inline COLORREF Colour(int key) { return ThemeColors[key - 1]; }

// 299 r + 587 g + 114 b below 127001.
inline bool IsDark(COLORREF c) {
  return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) < 127001;
}
inline bool DarkBackground() { return IsDark(Colour(1)); }

// FONTnn of the theme, made at its size with the style bits 1 bold, 2
// italic, 4 underline, 8 strike-out; `underline` forces one. Freed with the
// holder.
class ThemeFont {
 public:
  explicit ThemeFont(int key, bool underline = false) {
    const FontEntry &e = ThemeFonts[key - 1];
    const uint8_t style = e.charset;
    font_ = CreateFontA(-e.size, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) ? 1 : 0,
                        (underline || (style & 4)) ? 1 : 0, (style & 8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, e.face);
  }
  ~ThemeFont() {
    if (font_) DeleteObject(font_);
  }
  ThemeFont(const ThemeFont &) = delete;
  ThemeFont &operator=(const ThemeFont &) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_;
};

// A context for one layer: the one given, else the window's, released at
// the end.
class LayerDC {
 public:
  LayerDC(HWND window, HDC given) : window_(given ? nullptr : window), dc_(given ? given : GetDC(window)) {}
  ~LayerDC() {
    if (window_) ReleaseDC(window_, dc_);
  }
  LayerDC(const LayerDC &) = delete;
  LayerDC &operator=(const LayerDC &) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object for the holder's life.
class Selected {
 public:
  template <typename Object>
  Selected(HDC dc, Object object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected &) = delete;
  Selected &operator=(const Selected &) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A pen freed with the holder.
class Pen {
 public:
  Pen(int style, int width, COLORREF colour) : pen_(CreatePen(style, width, colour)) {}
  ~Pen() { DeleteObject(pen_); }
  Pen(const Pen &) = delete;
  Pen &operator=(const Pen &) = delete;
  HPEN get() const { return pen_; }

 private:
  HPEN pen_;
};

// A solid brush freed with the holder.
class Brush {
 public:
  explicit Brush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
  ~Brush() { DeleteObject(brush_); }
  Brush(const Brush &) = delete;
  Brush &operator=(const Brush &) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

inline SIZE TextSize(HDC dc, const char *text) {
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  return s;
}
inline void PutText(HDC dc, int x, int y, const char *text) {
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The period's caption: "日线", "%d分" with the count for the any-minute
// period, ...; "即时" for code 0.
void PeriodCaption(char *out, size_t size, int periodCode, int count);
// The minute periods 1-7, 13 and 14.
inline bool IsMinutePeriod(int code) { return (code >= 1 && code <= 7) || code == 13 || code == 14; }

}  // namespace kpaint
