// A borderless form on a white ground with the test font, and reading of
// the pixels the styled controls leave on it, in the coordinates of a
// control's window (its non-client ring included).
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "controls/StyledLook.h"
#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

namespace controlstest {

inline std::string Rgb(COLORREF c) {
  return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

class FrameProbe : public vcltest::VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetColor(static_cast<TColor>(RGB(255, 255, 255)));
    form_->SetClientSize(640, 480);
  }

  // A control on the form; as when a form is loaded, its bounds and the
  // properties `prepare` sets come before its window.
  template <class T>
  T *Place(int left, int top, int width, int height, const std::function<void(T *)> &prepare = {}) {
    auto *c = new T(form_);
    c->SetBounds(left, top, width, height);
    if (prepare) prepare(c);
    c->SetParent(form_);
    return c;
  }

  // Shows the form and lets every paint run.
  void ShowAll() {
    form_->Show();
    Pump();
  }

  // Puts the pointer over a client point of a control, so that the leave
  // notice it asks for waits until the pointer really leaves.
  void PointerOver(TWinControl *c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    SetCursorPos(p.x, p.y);
  }

  // The pixel at (x, y) of a control's window rectangle.
  COLORREF At(TWinControl *c, int x, int y) { return At(c->Handle(), x, y); }
  COLORREF At(HWND hwnd, int x, int y) {
    RECT top{}, own{};
    GetWindowRect(form_->Handle(), &top);
    GetWindowRect(hwnd, &own);
    auto s = platform::display::WindowSurface(form_->Handle());
    return platform::gdi::PixelToColor(s->Get(own.left - top.left + x, own.top - top.top + y));
  }

  // Every pixel of the ring `inset` pixels inside the window is `colour`.
  ::testing::AssertionResult RingIs(HWND hwnd, int inset, COLORREF colour) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    for (int x = inset; x < w - inset; ++x)
      for (int y : {inset, h - 1 - inset})
        if (At(hwnd, x, y) != colour)
          return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Rgb(At(hwnd, x, y));
    for (int y = inset; y < h - inset; ++y)
      for (int x : {inset, w - 1 - inset})
        if (At(hwnd, x, y) != colour)
          return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Rgb(At(hwnd, x, y));
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult RingIs(TWinControl *c, int inset, COLORREF colour) {
    return RingIs(c->Handle(), inset, colour);
  }

  platform::gdi::ScopedTestFont testFont_;
  TForm *form_ = nullptr;
};

}  // namespace controlstest
