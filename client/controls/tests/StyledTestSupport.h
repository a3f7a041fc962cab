// The fixture of the styled controls' tests: a fresh application object and
// manual clock, the test font standing in for every font, a frameless form
// of a known colour to place controls on, scripted mouse input and the
// pixels of the controls read back from the window surface in memory.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "platform/gdi/TestFont.h"
#include "platform/vcl/vcl.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinTime.h"

namespace styledtest {

// A colour that compares and prints as its three channels.
struct Rgb {
  int r = 0, g = 0, b = 0;
  constexpr Rgb() = default;
  constexpr Rgb(int red, int green, int blue) : r(red), g(green), b(blue) {}
  static Rgb Of(COLORREF c) { return Rgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
  COLORREF Ref() const { return RGB(r, g, b); }
  friend bool operator==(const Rgb &a, const Rgb &b) = default;
  friend void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }
};

// The colour of the form the controls sit on (not the button face, so that
// a test sees whose colour a control fills with).
inline constexpr Rgb kFormColor{212, 208, 200};

class StyledTest : public ::testing::Test {
 public:
  StyledTest() : clock_(100000), useClock_(clock_) {}

  void SetUp() override {
    saved_ = Application;
    Application = new TApplication(nullptr);
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(40, 40, 360, 260);
    form_->SetColor(kFormColor.Ref());
    form_->Show();
    Pump();
  }

  void TearDown() override {
    delete Application;  // frees the forms it owns
    Application = saved_;
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
  }

  // Puts `control` on `parent` (the form when null) at the given bounds and
  // lets it paint.
  template <typename T>
  T *Place(T *control, int left, int top, int width, int height, TWinControl *parent = nullptr) {
    control->SetBounds(left, top, width, height);
    control->SetParent(parent ? parent : form_);
    Pump();
    return control;
  }

  // Handles what waits, paints included, as the application's loop would.
  static void Pump() { Application->ProcessMessages(); }

  // A pixel of a control's client area, as the window surface holds it.
  static Rgb Pixel(TWinControl *control, int x, int y) {
    HWND hwnd = control->Handle();
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return Rgb::Of(c);
  }

  // Mouse input at a client point of `control`, handled at once.
  static void Mouse(TWinControl *control, UINT message, WPARAM keys, POINT p) {
    platform::InjectMouse(control->Handle(), message, keys, p);
    Pump();
  }
  static void Move(TWinControl *control, POINT p, WPARAM keys = 0) { Mouse(control, WM_MOUSEMOVE, keys, p); }
  static void Press(TWinControl *control, POINT p) { Mouse(control, WM_LBUTTONDOWN, MK_LBUTTON, p); }
  static void Release(TWinControl *control, POINT p) { Mouse(control, WM_LBUTTONUP, 0, p); }
  // The pointer goes to the form's far corner, over no control.
  void MoveAway(WPARAM keys = 0) { Move(form_, POINT{form_->Width() - 2, form_->Height() - 2}, keys); }

  // Row y of a control from x = from to x = to (inclusive) as '#' where
  // the pixel is `ink` and '.' elsewhere: text laid out with the test font
  // reads as runs of five '#' per character.
  static std::string Ink(TWinControl *control, int y, int from, int to, Rgb ink = Rgb(0, 0, 0)) {
    std::string s;
    for (int x = from; x <= to; ++x) s += Pixel(control, x, y) == ink ? '#' : '.';
    return s;
  }

  // An image list of 16 x 16 pictures owned by `owner`, each a solid
  // colour with a white (transparent) right half.
  static TImageList *MakeImages(TComponent *owner, std::initializer_list<Rgb> colors) {
    auto *list = new TImageList(owner);
    for (Rgb c : colors) {
      TBitmap bmp;
      bmp.SetSize(16, 16);
      bmp.Canvas()->Brush()->SetColor(clWhite);
      bmp.Canvas()->FillRect(RECT{0, 0, 16, 16});
      bmp.Canvas()->Brush()->SetColor(c.Ref());
      bmp.Canvas()->FillRect(RECT{0, 0, 8, 16});
      list->Add(&bmp, nullptr);
    }
    return list;
  }

  TForm *form_ = nullptr;
  platform::ManualClock clock_;
  platform::ScopedClock useClock_;
  platform::gdi::ScopedTestFont testFont_;
  TApplication *saved_ = nullptr;
};

}  // namespace styledtest
