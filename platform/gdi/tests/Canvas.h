// A memory context over a bitmap of its own, for pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/WinGdi.h"

namespace platform::gdi::testing {

// Owns its context and bitmap, and deletes both when it goes out of scope; copying is disabled
// because two owners would delete the same handles.
class Canvas {
 public:
  // A 32-bit compatible bitmap, or a 24-bit DIB section (top-down when asked).
  explicit Canvas(int width = 40, int height = 30, COLORREF background = RGB(255, 255, 255), int dibBits = 0,
                  bool topDown = false)
      : width_(width), height_(height), background_(background) {
    dc_ = CreateCompatibleDC(nullptr);
    if (dibBits) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = width;
      // In a DIB header a negative height means that the first row in memory is the top one.
      info.bmiHeader.biHeight = topDown ? -height : height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = static_cast<WORD>(dibBits);
      info.bmiHeader.biCompression = BI_RGB;
      // Only this branch sets `bits_`; for a compatible bitmap bits() stays null.
      bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    } else {
      bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    }
    old_ = SelectObject(dc_, bitmap_);
    // New bitmap contents are not relied on: the canvas starts as plain background, which Set()
    // compares against.
    Clear();
  }
  ~Canvas() {
    // The original bitmap goes back first, because deleting one that is still selected fails.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  void *bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF background() const { return background_; }

  void Clear() { Clear(background_); }
  void Clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, width_, height_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }

  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Judged by colour alone, so a pixel painted in the background colour counts as unchanged.
  // Changed(), Box() and Picture() inherit this.
  bool Set(int x, int y) const { return At(x, y) != background_; }

  // Every pixel, row by row, for byte-exact comparisons.
  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(GetPixel(dc_, x, y));
    return out;
  }

  // The pixels that differ from the background, as (x, y) pairs.
  std::vector<POINT> Changed() const {
    std::vector<POINT> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Set(x, y)) out.push_back(POINT{x, y});
    return out;
  }

  // The box of the changed pixels; empty (0,0,0,0) when none changed.
  RECT Box() const {
    RECT r{0, 0, 0, 0};
    bool any = false;
    for (POINT p : Changed()) {
      // The first changed pixel seeds the box; without this the minimum would stay pinned at the
      // initial 0.
      if (!any) r = RECT{p.x, p.y, p.x + 1, p.y + 1};
      r.left = std::min<LONG>(r.left, p.x);
      r.top = std::min<LONG>(r.top, p.y);
      // Right and bottom are exclusive, as usual for a RECT: a single pixel at (3, 2) gives (3, 2,
      // 4, 3).
      r.right = std::max<LONG>(r.right, p.x + 1);
      r.bottom = std::max<LONG>(r.bottom, p.y + 1);
      any = true;
    }
    return r;
  }

  int Count(COLORREF c) const {
    int n = 0;
    for (COLORREF p : Snapshot()) n += p == c;
    return n;
  }

  // Rows as text: '#' for changed pixels, '.' for the background.
  std::string Picture(RECT r) const {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) s += Set(x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }

 private:
  int width_, height_;
  COLORREF background_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void *bits_ = nullptr;
};

// Selects an object for the scope of a test block.
class Selected {
 public:
  // Takes over the object and deletes it at the end of the scope, so a newly created handle can be
  // passed in directly. Declare it after its canvas, so that it is destroyed while the context
  // still exists.
  Selected(HDC dc, GdiObjectArg object) : dc_(dc), object_(object.h) { old_ = SelectObject(dc, object); }
  ~Selected() {
    // Deselected before deletion, so the context is not left with an object whose handle is gone.
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  Selected(const Selected &) = delete;
  Selected &operator=(const Selected &) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

}  // namespace platform::gdi::testing

// Defined in the global namespace, where RECT lives, so that argument-dependent lookup finds it
// from inside the test library's comparison macros.
inline bool operator==(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets a failed comparison print the four edges instead of raw bytes.
inline std::ostream &operator<<(std::ostream &os, const RECT &r) {
  return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
