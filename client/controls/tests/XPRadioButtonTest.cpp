#include <string>
#include <vector>

#include "client/controls/tests/StyledTestSupport.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"

using namespace styledtest;
using vexon::controls::DrawAntialiasedSegment;
using vexon::controls::TXPPushRadioButton;
using vexon::controls::TXPRadioButton;

namespace {

constexpr Rgb kRing{28, 81, 128};
constexpr Rgb kRingDisabled{202, 200, 187};
constexpr Rgb kDisabledText{161, 161, 146};

Rgb Inverse(Rgb c) { return Rgb(255 - c.r, 255 - c.g, 255 - c.b); }

class XPRadioButtonTest : public StyledTest {
 public:
  TXPRadioButton *Make(int w, int h, bool checked, TWinControl *parent = nullptr) {
    auto *r = Place(new TXPRadioButton(form_), 10, 10, w, h, parent);
    r->SetChecked(checked);
    Pump();
    return r;
  }

  // The face, told by its cell (3, 2) at screen (4, top + 2).
  static std::string FaceOf(TXPRadioButton *r) {
    const Rgb p = Pixel(r, 4, ((r->Height() - 13) >> 1) + 2);
    if (p == Rgb(166, 181, 191)) return "normal";
    if (p == Rgb(188, 185, 159)) return "hot";
    if (p == Rgb(135, 151, 158)) return "pressed";
    return "?";
  }
};

// A 20 x 20 memory picture of one colour to draw segments on.
class Canvas {
 public:
  explicit Canvas(Rgb back) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(back.Ref());
    RECT all{0, 0, 20, 20};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  Rgb At(int x, int y) const { return Rgb::Of(GetPixel(dc_, x, y)); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace

TEST_F(XPRadioButtonTest, StraightSegmentsSetPlainPixels) {
  const Rgb back{250, 250, 250};
  struct Case {
    POINT from, to;
    std::vector<POINT> pixels;
  };
  const Case cases[] = {{{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
                        {{6, 5}, {2, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
                        {{4, 8}, {4, 2}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}},
                        {{2, 2}, {5, 5}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
                        {{9, 2}, {6, 5}, {{9, 2}, {8, 3}, {7, 4}, {6, 5}}}};
  for (const Case &c : cases) {
    Canvas canvas(back);
    DrawAntialiasedSegment(canvas.dc(), c.from.x, c.from.y, c.to.x, c.to.y, kRing.Ref());
    int set = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (canvas.At(x, y) != back) {
          ++set;
          EXPECT_EQ(canvas.At(x, y), kRing) << x << "," << y;
        }
    EXPECT_EQ(set, static_cast<int>(c.pixels.size()));
    for (const POINT &p : c.pixels) EXPECT_EQ(canvas.At(p.x, p.y), kRing) << p.x << "," << p.y;
  }
}

// (7, 6) to (5, 3), taken from (5, 3) down: each step adds 43690 to the
// accumulator; the first (w = 170) keeps x and blends (5, 4) and (6, 4),
// the second wraps (w = 85), steps to x = 6 and blends (6, 5) and (7, 5).
// Over a light background the first pixel of a step goes w / 255 of the
// way from the line toward the background and the second (255 - w) / 255;
// over a dark one the weights swap and the way runs from the background.
TEST_F(XPRadioButtonTest, SlantedSegmentBlendsWithWhatIsThere) {
  struct Case {
    Rgb back;
    Rgb first4, second4, first5, second5;
  };
  const Case cases[] = {
      {{255, 255, 255}, {179, 197, 212}, {103, 139, 170}, {103, 139, 170}, {179, 197, 212}},
      {{0, 0, 0}, {9, 27, 42}, {18, 54, 85}, {18, 54, 85}, {9, 27, 42}},
  };
  for (const Case &c : cases) {
    Canvas canvas(c.back);
    DrawAntialiasedSegment(canvas.dc(), 7, 6, 5, 3, kRing.Ref());
    EXPECT_EQ(canvas.At(5, 3), kRing);
    EXPECT_EQ(canvas.At(7, 6), kRing);
    EXPECT_EQ(canvas.At(5, 4), c.first4);
    EXPECT_EQ(canvas.At(6, 4), c.second4);
    EXPECT_EQ(canvas.At(6, 5), c.first5);
    EXPECT_EQ(canvas.At(7, 5), c.second5);
    for (POINT p : {POINT{4, 4}, POINT{5, 5}, POINT{7, 4}, POINT{6, 6}, POINT{4, 3}}) {
      EXPECT_EQ(canvas.At(p.x, p.y), c.back) << p.x << "," << p.y;
    }
  }
}

// The ring around (7, top + 6), top = (H - 13) shifted right by one bit,
// with the dot centred on it: the plain ends of its segments, at 12 pixels
// the top one above the control.
TEST_F(XPRadioButtonTest, RingFaceAndDotStayCentredAtEveryHeight) {
  struct Case {
    int h, cy;
  };
  for (const Case c : {Case{12, 5}, Case{13, 6}, Case{14, 6}, Case{16, 7}, Case{17, 8}, Case{24, 11}}) {
    SCOPED_TRACE(c.h);
    TXPRadioButton *r = Make(60, c.h, true);
    EXPECT_EQ(Pixel(r, 13, c.cy), kRing);
    EXPECT_EQ(Pixel(r, 1, c.cy), kRing);
    EXPECT_EQ(Pixel(r, 7, c.cy + 6), kRing);
    if (c.cy >= 6) {
      EXPECT_EQ(Pixel(r, 7, c.cy - 6), kRing);
    }
    EXPECT_EQ(Pixel(r, 12, c.cy - 3), kRing);  // (cx + e, cy - g)
    EXPECT_EQ(Pixel(r, 7, c.cy), Rgb(56, 185, 53));  // the dot's centre
    EXPECT_EQ(Pixel(r, 4, c.cy - 4), Rgb(166, 181, 191));  // the face's cell (3, 2)
    EXPECT_EQ(Pixel(r, 0, c.cy), kFormColor);
    delete r;
  }
}

// The ring's blended pixels outside the face read the parent's colour.
TEST_F(XPRadioButtonTest, RingIsBlendedIntoALightAndADarkParent) {
  struct Case {
    Rgb parent;
    Rgb p12_6, p13_6, p13_7;
  };
  const Case cases[] = {{kFormColor, {89, 123, 152}, {150, 165, 176}, {89, 123, 152}},
                        {{20, 20, 40}, {25, 60, 98}, {22, 40, 69}, {25, 60, 98}}};
  for (const Case &c : cases) {
    auto *panel = Place(new TPanel(form_), 0, 0, 120, 60);
    panel->BevelOuter = bvNone;
    panel->SetColor(c.parent.Ref());
    TXPRadioButton *r = Make(80, 17, false, panel);
    EXPECT_EQ(Pixel(r, 0, 0), c.parent);
    EXPECT_EQ(Pixel(r, 12, 6), c.p12_6);
    EXPECT_EQ(Pixel(r, 13, 6), c.p13_6);
    EXPECT_EQ(Pixel(r, 13, 7), c.p13_7);
    EXPECT_EQ(Pixel(r, 13, 8), kRing);
    delete panel;
  }
}

TEST_F(XPRadioButtonTest, FacePicturesAndDots) {
  struct Cell {
    int x, y;  // picture cell; drawn at (1 + x, top + y)
    Rgb normal, hot, pressed;
  };
  const Cell cells[] = {
      {3, 2, {166, 181, 191}, {188, 185, 159}, {135, 151, 158}},
      {10, 9, {188, 204, 217}, {185, 153, 78}, {178, 192, 194}},
      {5, 1, {167, 183, 193}, {188, 182, 148}, {138, 153, 160}},
      {11, 7, {188, 203, 216}, {185, 155, 81}, {176, 190, 193}},
      {1, 6, {218, 220, 218}, {244, 212, 140}, {182, 183, 175}},
      {6, 6, {241, 241, 239}, {241, 239, 223}, {215, 213, 200}},
      {2, 4, {224, 224, 219}, {254, 223, 156}, {183, 183, 173}},
      {11, 5, {185, 200, 213}, {185, 158, 88}, {171, 186, 189}},
      {6, 11, {242, 244, 245}, {240, 183, 69}, {226, 226, 214}},
  };
  TXPRadioButton *r = Make(80, 17, false);
  const int top = 2;
  auto check = [&](const char *face, Rgb Cell::*color) {
    SCOPED_TRACE(face);
    EXPECT_EQ(FaceOf(r), face);
    for (const Cell &c : cells) EXPECT_EQ(Pixel(r, 1 + c.x, top + c.y), c.*color) << c.x << "," << c.y;
    EXPECT_EQ(Pixel(r, 1, top), kFormColor);  // outside the disc and the ring
  };
  check("normal", &Cell::normal);
  Move(r, {40, 8});
  check("hot", &Cell::hot);
  Press(r, {40, 8});
  check("pressed", &Cell::pressed);
  Release(r, {40, 8});

  // The dot: 5 x 5 at (5, (H - 5) div 2), its corners left out.
  ASSERT_TRUE(r->Checked());
  MoveAway();
  struct Dot {
    int x, y;
    Rgb enabled, disabled;
  };
  const Dot dot[] = {{1, 0, {169, 220, 166}, {208, 206, 193}}, {2, 2, {56, 185, 53}, {192, 191, 181}},
                     {4, 2, {36, 150, 36}, {194, 193, 183}},   {3, 4, {152, 200, 151}, {208, 206, 193}},
                     {0, 1, {169, 220, 166}, {208, 206, 193}}, {3, 3, {19, 146, 16}, {192, 191, 181}}};
  for (const Dot &d : dot) EXPECT_EQ(Pixel(r, 5 + d.x, 6 + d.y), d.enabled) << d.x << "," << d.y;
  EXPECT_EQ(Pixel(r, 5, 6), Rgb(229, 229, 226));  // a corner: the face's cell (4, 4) shows
  r->SetEnabled(false);
  Pump();
  for (const Dot &d : dot) EXPECT_EQ(Pixel(r, 5 + d.x, 6 + d.y), d.disabled) << d.x << "," << d.y;
}

TEST_F(XPRadioButtonTest, DisabledCheckedButtonShowsAGreyRingAndDotOverTheParent) {
  TXPRadioButton *r = Make(80, 17, true);
  r->SetCaption("A");
  r->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(r, 13, 8), kRingDisabled);
  EXPECT_EQ(Pixel(r, 1, 8), kRingDisabled);
  EXPECT_EQ(Pixel(r, 7, 2), kRingDisabled);
  EXPECT_EQ(Pixel(r, 4, 8), kFormColor);  // no face picture
  EXPECT_EQ(Pixel(r, 7, 8), Rgb(192, 191, 181));
  // The caption, vertically centred from x = 19: the cell from y = 2.
  EXPECT_EQ(Ink(r, 4, 17, 26, kDisabledText), "..#####...");
  EXPECT_EQ(Ink(r, 3, 17, 26, kDisabledText), "..........");
}

// The focus rectangle follows the caption's measured size, clipped to the
// control: shown when pressed or focused, not otherwise.
TEST_F(XPRadioButtonTest, FocusRectangleFollowsTheCaption) {
  auto *other = Make(80, 17, false);
  other->SetTop(40);
  TXPRadioButton *r = Make(80, 17, false);
  r->SetCaption("AB");
  Pump();
  const Rgb back = kFormColor;
  auto frame = [&] {
    // (17, 2, 31, 14): 12 x 12 of text and two pixels; the pixels of its
    // edges where x + y is even inverted.
    return std::vector<Rgb>{Pixel(r, 17, 2),  Pixel(r, 18, 2),  Pixel(r, 17, 11), Pixel(r, 17, 12),
                            Pixel(r, 30, 12), Pixel(r, 29, 13), Pixel(r, 31, 13)};
  };
  const std::vector<Rgb> none(7, back);
  const std::vector<Rgb> shown{back, Inverse(back), Inverse(back), back, Inverse(back), Inverse(back), back};
  EXPECT_EQ(frame(), none);
  r->SetFocus();
  Pump();
  EXPECT_EQ(frame(), shown);
  other->SetFocus();
  Pump();
  EXPECT_EQ(frame(), none);
  SendMessageA(r->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 8));
  EXPECT_EQ(frame(), shown);
  SendMessageA(r->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, 8));

  // 25 pixels wide: the rectangle ends at the control's edge.
  r->SetWidth(25);
  r->SetCaption("ABCD");
  r->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(r, 24, 6), Inverse(back));
  EXPECT_EQ(Pixel(r, 24, 5), back);
}

TEST_F(XPRadioButtonTest, PressAndDragOutAndBackIn) {
  TXPRadioButton *r = Make(80, 17, false);
  std::string log;
  auto step = [&](const char *what) { log += std::string(what) + ":" + FaceOf(r) + " "; };
  HWND h = r->Handle();
  // As the window system reports it while the button holds the mouse.
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(40, 8));
  step("over");
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 8));
  step("down");
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), 8));
  step("out");
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 8));
  step("in");
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(40, 8));
  step("up");
  SendMessageA(h, WM_MOUSELEAVE, 0, 0);
  step("left");
  EXPECT_EQ(log, "over:hot down:pressed out:hot in:pressed up:hot left:normal ");
  EXPECT_TRUE(r->Checked());
}

TEST_F(XPRadioButtonTest, DoubleClickIsNoPressAndSiblingsLoseTheirDot) {
  TXPRadioButton *first = Make(80, 17, true);
  auto *second = Place(new TXPRadioButton(form_), 10, 40, 80, 17);
  EXPECT_EQ(Pixel(first, 7, 8), Rgb(56, 185, 53));
  Move(second, {40, 8});
  Press(second, {40, 8});
  Release(second, {40, 8});
  EXPECT_TRUE(second->Checked());
  EXPECT_FALSE(first->Checked());
  EXPECT_EQ(Pixel(first, 7, 8), Rgb(241, 241, 239));  // the face's centre again
  EXPECT_EQ(Pixel(second, 7, 8), Rgb(56, 185, 53));
  Mouse(second, WM_LBUTTONDOWN, MK_LBUTTON, {40, 8});  // at once, at the same place: a double click
  EXPECT_EQ(FaceOf(second), "hot");
  Release(second, {40, 8});
  EXPECT_TRUE(second->Checked());
  EXPECT_EQ(GetWindowLongA(second->Handle(), GWL_STYLE) & 0x1F, 0x0B);
}

// --- the push radio button -------------------------------------------------

namespace {

// The push button's look told by the middle of row 2.
std::string LookOf(TWinControl *b) {
  const Rgb c = StyledTest::Pixel(b, b->Width() / 2, 2);
  if (c == Rgb(255, 255, 255)) return "normal";
  if (c == Rgb(255, 240, 207)) return "hot";
  if (c == Rgb(209, 204, 193)) return "pressed";
  if (c == Rgb(245, 244, 234)) return "disabled";
  return "?";
}

}  // namespace

TEST_F(XPRadioButtonTest, PushRadioButtonStaysPressedWhileChecked) {
  auto *a = Place(new TXPPushRadioButton(form_), 10, 10, 60, 23);
  auto *b = Place(new TXPPushRadioButton(form_), 80, 10, 60, 23);
  a->SetCaption("OK");
  Pump();
  // The push button's frame from the parent's colour, its caption centred.
  EXPECT_EQ(Pixel(a, 1, 0), Rgb(200, 194, 185));
  EXPECT_EQ(Pixel(a, 2, 2), Rgb(85, 125, 162));
  EXPECT_EQ(Ink(a, 7, 22, 37), "..#####.#####...");
  EXPECT_EQ(LookOf(a), "normal");

  std::string log;
  auto step = [&](const char *what) { log += std::string(what) + ":" + LookOf(a) + "/" + LookOf(b) + " "; };
  Move(a, {10, 10});
  step("over");
  Press(a, {10, 10});
  step("down");
  Release(a, {10, 10});
  MoveAway();
  step("checked");
  Move(b, {10, 10});
  Press(b, {10, 10});
  Release(b, {10, 10});
  MoveAway();
  step("other");
  b->SetEnabled(false);
  Pump();
  step("disabled");
  EXPECT_EQ(log, "over:hot/normal down:pressed/normal checked:pressed/normal other:normal/pressed "
                 "disabled:normal/disabled ");
  // No focus rectangle: the gradient row under it is whole.
  b->SetEnabled(true);
  b->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(b, 30, 3), Rgb(220, 216, 207));
  EXPECT_EQ(Pixel(b, 31, 3), Rgb(220, 216, 207));
}

TEST_F(XPRadioButtonTest, PushRadioButtonDrawCaptionHandlerDrawsTheCaption) {
  auto *a = Place(new TXPPushRadioButton(form_), 10, 10, 60, 23);
  a->SetCaption("OK");
  std::vector<RECT> rects;
  a->OnDrawCaption = [&](TObject *sender, HDC dc, RECT *r) {
    EXPECT_EQ(sender, a);
    rects.push_back(*r);
    SetPixel(dc, r->left, r->top, RGB(1, 2, 3));
  };
  a->SetChecked(true);
  Pump();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.back().left, 4);
  EXPECT_EQ(rects.back().right, 56);
  EXPECT_EQ(rects.back().bottom, 19);
  EXPECT_EQ(Ink(a, 7, 4, 55), std::string(52, '.'));
  EXPECT_EQ(Pixel(a, 4, 4), Rgb(1, 2, 3));
  EXPECT_EQ(LookOf(a), "pressed");
  EXPECT_EQ(Pixel(a, 2, 2), Rgb(70, 109, 142));  // its corners drawn after the caption
}
