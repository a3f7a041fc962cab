// What the styled-control tests share: a borderless form on a fresh
// application with the deterministic test font, and the pixels a control
// left on its form's surface, read in the control's own coordinates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/tests/VclTestSupport.h"

namespace controltest {

// A colour as "r,g,b", so that a failing pixel reads plainly.
inline std::string Rgb(COLORREF c) {
  return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

class ControlTest : public vcltest::VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(40, 40, 420, 300);
    form_->SetColor(RGB(90, 90, 90));
  }

  void ShowForm() {
    form_->Show();
    Pump();
  }

  // The pixel at a point of the control's window rectangle (frame
  // included), or of its client area.
  static COLORREF WindowPixel(TWinControl *c, int x, int y) { return At(c->Handle(), x, y, false); }
  static COLORREF ClientPixel(TWinControl *c, int x, int y) { return At(c->Handle(), x, y, true); }

  // The client area as text, one string a row: each pixel's letter from
  // `legend` (colour, letter pairs), '?' for a colour not in it.
  static std::vector<std::string> Picture(TWinControl *c, const std::vector<std::pair<COLORREF, char>> &legend) {
    RECT rc{};
    GetClientRect(c->Handle(), &rc);
    std::vector<std::string> rows;
    for (int y = 0; y < rc.bottom; ++y) {
      std::string row;
      for (int x = 0; x < rc.right; ++x) {
        const COLORREF p = ClientPixel(c, x, y);
        char letter = '?';
        for (const auto &[colour, l] : legend)
          if (colour == p) letter = l;
        row += letter;
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Paints over the control's window rectangle on the form's surface, so
  // that a test sees what a later paint does and does not cover.
  static void Smear(TWinControl *c, COLORREF colour) {
    HWND h = c->Handle();
    RECT r{};
    GetWindowRect(h, &r);
    RECT top{};
    HWND root = GetAncestor(h, GA_ROOT);
    GetWindowRect(root, &top);
    auto s = platform::display::WindowSurface(root);
    for (int y = r.top - top.top; y < r.bottom - top.top; ++y)
      for (int x = r.left - top.left; x < r.right - top.left; ++x)
        if (s->Contains(x, y)) s->Put(x, y, platform::gdi::ColorToPixel(colour));
  }

  TForm *form_ = nullptr;
  platform::gdi::ScopedTestFont font_;

 private:
  static COLORREF At(HWND h, int x, int y, bool client) {
    POINT p{x, y};
    if (client) {
      ClientToScreen(h, &p);
    } else {
      RECT r{};
      GetWindowRect(h, &r);
      p.x += r.left;
      p.y += r.top;
    }
    HWND root = GetAncestor(h, GA_ROOT);
    RECT top{};
    GetWindowRect(root, &top);
    auto s = platform::display::WindowSurface(root);
    const int sx = p.x - top.left, sy = p.y - top.top;
    if (!s || !s->Contains(sx, sy)) return CLR_INVALID;
    return platform::gdi::PixelToColor(s->Get(sx, sy));
  }
};

}  // namespace controltest
