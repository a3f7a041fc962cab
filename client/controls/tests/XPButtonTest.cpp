#include <string>
#include <vector>

#include "client/controls/tests/StyledTestSupport.h"
#include "controls/XPButton.h"

using namespace styledtest;
using vexon::controls::TXPButton;

namespace {

enum class Look { Normal, Default, Hot, Pressed, Disabled };

// The form's colour, which a button fills with (the parent's answer to
// WM_CTLCOLORBTN), and the shades of it.
constexpr Rgb kBack = kFormColor;
constexpr Rgb kDark{200, 194, 185};
constexpr Rgb kLight{226, 224, 229};
constexpr Rgb kBorder{0, 60, 116};
constexpr Rgb kDisabledText{161, 161, 146};

struct Expect {
  int x, y;  // negative: counted from the width or height (-2: W - 2)
  Rgb color;
};

class XPButtonTest : public StyledTest {
 public:
  // A button of the given size, brought into `look` the way a user would.
  TXPButton *Make(int w, int h, Look look) {
    auto *b = Place(new TXPButton(form_), 10, 10, w, h);
    switch (look) {
      case Look::Normal: break;
      case Look::Default:
        b->Default = true;
        b->Invalidate();
        break;
      case Look::Hot: Move(b, {1, 1}); break;
      case Look::Pressed: Press(b, {1, 1}); break;
      case Look::Disabled: b->SetEnabled(false); break;
    }
    Pump();
    return b;
  }

  static Rgb At(TXPButton *b, int x, int y) {
    return Pixel(b, x >= 0 ? x : b->Width() + x, y >= 0 ? y : b->Height() + y);
  }

  // The look a 75-pixel-wide button shows, told by the middle of row 2.
  static std::string LookOf(TXPButton *b) {
    const Rgb c = Pixel(b, b->Width() / 2, 2);
    if (c == Rgb(255, 255, 255)) return "normal";
    if (c == Rgb(206, 231, 255)) return "default";
    if (c == Rgb(255, 240, 207)) return "hot";
    if (c == Rgb(209, 204, 193)) return "pressed";
    if (c == Rgb(245, 244, 234)) return "disabled";
    return "?";
  }
};

Rgb Inverse(Rgb c) { return Rgb(255 - c.r, 255 - c.g, 255 - c.b); }

// The corner pixels of the four looks with a face of their own, where
// every look but the disabled one agrees on the fixed ones.
std::vector<Expect> Corners(Look look) {
  std::vector<Expect> e = {{1, 2, {121, 149, 167}},  {2, 1, {121, 149, 167}},  {-2, 2, {122, 149, 168}},
                           {-3, 1, {102, 135, 159}}, {-2, -3, {106, 139, 162}}, {-3, -2, {108, 140, 163}},
                           {1, -3, {101, 134, 159}}, {2, -2, {125, 152, 170}},  {1, 1, kDark},
                           {-2, -2, kLight}};
  auto add = [&](std::initializer_list<Expect> more) { e.insert(e.end(), more); };
  switch (look) {
    case Look::Normal:
      add({{2, 2, {85, 125, 162}},     {-3, 2, {85, 125, 162}},     {-3, -3, {72, 110, 144}},
           {2, -3, {74, 113, 147}},    {3, 2, {192, 207, 221}},     {2, 3, {191, 206, 220}},
           {-4, 2, {213, 223, 232}},   {-3, 3, {191, 206, 219}},    {-3, -4, {182, 189, 189}},
           {-4, -3, {177, 183, 182}},  {2, -4, {191, 199, 202}},    {3, -3, {163, 174, 180}}});
      break;
    case Look::Default:
      add({{2, 2, {39, 77, 133}}, {-3, 2, {39, 77, 133}}, {-3, -3, {39, 77, 133}}, {2, -3, {39, 77, 133}}});
      break;
    case Look::Hot:
      add({{2, 2, {141, 158, 161}}, {-3, 2, {141, 158, 161}}, {-3, -3, {131, 132, 111}}, {2, -3, {132, 134, 113}}});
      break;
    case Look::Pressed:
      add({{2, 2, {70, 109, 142}},     {-3, 2, {73, 112, 146}},     {-3, -3, {79, 119, 155}},
           {2, -3, {77, 117, 152}},    {3, 2, {157, 168, 172}},     {2, 3, {160, 171, 177}},
           {-4, 2, {177, 183, 183}},   {-3, 3, {169, 181, 189}},    {-3, -4, {196, 206, 210}},
           {-4, -3, {202, 211, 218}},  {2, -4, {188, 197, 199}},    {3, -3, {178, 193, 203}}});
      break;
    case Look::Disabled: break;
  }
  return e;
}

struct LookCase {
  const char *name;
  Look look;
  int w, h;
  std::vector<Expect> pixels;
};

// Rows, gradients and columns of each look, worked out from the formulas
// for the sizes given (H - 8 = 15, H - 9 = 14, H - 7 = 16, H - 10 = 13 at
// 75 x 23; 3, 2, 4, 1 at 11 x 11).
const std::vector<LookCase> &LookCases() {
  static const std::vector<LookCase> cases = {
      {"normal 75x23", Look::Normal, 75, 23,
       {{4, 20, {214, 208, 197}},  {70, 20, {214, 208, 197}}, {40, 19, {226, 223, 214}}, {71, 19, {226, 223, 214}},
        {40, 18, {236, 235, 230}}, {2, 18, {236, 235, 230}},  {4, 2, {255, 255, 255}},   {70, 2, {255, 255, 255}},
        {3, 3, {254, 254, 254}},   {2, 4, {253, 253, 253}},   {40, 9, {248, 248, 246}},  {2, 17, {240, 240, 234}},
        {70, 17, {240, 240, 234}}, {71, 3, {254, 254, 253}},  {71, 10, {245, 244, 240}}, {71, 18, {233, 231, 224}},
        {72, 4, {246, 244, 242}},  {72, 11, {237, 235, 229}}, {72, 18, {227, 226, 216}}}},
      {"default 75x23", Look::Default, 75, 23,
       {{3, 2, {206, 231, 255}},   {71, 2, {206, 231, 255}},  {3, 20, {105, 130, 238}},  {71, 20, {105, 130, 238}},
        {40, 18, {236, 235, 230}}, {2, 3, {188, 212, 246}},   {72, 3, {188, 212, 246}},  {3, 4, {185, 210, 245}},
        {2, 11, {163, 193, 237}},  {72, 11, {163, 193, 237}}, {2, 19, {137, 173, 228}},  {40, 19, {137, 173, 228}},
        {4, 4, {252, 252, 251}},   {40, 11, {246, 246, 242}}, {70, 17, {240, 240, 234}}}},
      {"hot 75x23", Look::Hot, 75, 23,
       {{40, 2, {255, 240, 207}},  {40, 20, {229, 151, 0}},   {40, 18, {236, 235, 230}}, {40, 3, {253, 216, 137}},
        {3, 11, {251, 197, 93}},   {71, 11, {251, 197, 93}},  {72, 19, {248, 178, 48}},  {40, 11, {246, 246, 242}}}},
      {"pressed 75x23", Look::Pressed, 75, 23,
       {{40, 20, {242, 241, 238}}, {40, 2, {209, 204, 193}},  {40, 4, {229, 228, 221}},  {40, 11, {227, 226, 218}},
        {40, 18, {224, 224, 215}}, {2, 4, {218, 216, 207}},   {2, 11, {216, 214, 204}},  {2, 18, {214, 212, 201}},
        {72, 4, {230, 230, 225}},  {72, 11, {228, 228, 222}}, {72, 18, {226, 226, 218}},
        // The focus rectangle (3, 3, 72, 20) inverts every other pixel of
        // rows 3 and 19: where x + y is even.
        {4, 3, {220, 216, 207}},   {5, 3, Inverse({220, 216, 207})}, {40, 19, {234, 233, 227}},
        {41, 19, Inverse({234, 233, 227})}}},
      {"disabled 75x23", Look::Disabled, 75, 23,
       {{40, 10, {245, 244, 234}}, {73, 21, {245, 244, 234}}, {3, 1, {201, 199, 186}},   {71, 21, {201, 199, 186}},
        {1, 3, {201, 199, 186}},   {73, 19, {201, 199, 186}}, {1, 0, kBack},             {0, 1, kBack},
        {1, 1, kBack},             {2, 22, kBack},            {74, 2, kBack},            {1, 2, {216, 213, 199}},
        {2, 1, {216, 213, 199}},   {73, 2, {216, 213, 199}},  {72, 1, {216, 213, 199}},  {73, 20, {216, 213, 199}},
        {72, 21, {216, 213, 199}}, {1, 20, {216, 213, 199}},  {2, 21, {216, 213, 199}},  {2, 2, {216, 214, 202}},
        {72, 2, {216, 214, 202}},  {72, 20, {216, 214, 202}}, {2, 20, {216, 214, 202}},  {3, 2, {234, 233, 222}},
        {2, 3, {234, 233, 222}},   {71, 2, {234, 233, 222}},  {72, 3, {234, 233, 222}},  {71, 20, {234, 233, 222}},
        {72, 19, {234, 233, 222}}, {3, 20, {234, 233, 222}},  {2, 19, {234, 233, 222}}}},
      {"normal 11x11", Look::Normal, 11, 11,
       {{5, 2, {255, 255, 255}},   {3, 3, {250, 250, 248}},   {2, 4, {245, 245, 241}},   {5, 5, {240, 240, 234}},
        {5, 6, {236, 235, 230}},   {5, 7, {226, 223, 214}},   {5, 8, {214, 208, 197}},   {7, 3, {254, 254, 253}},
        {7, 4, {247, 247, 244}},   {7, 6, {233, 231, 224}},   {8, 4, {246, 244, 242}},   {8, 5, {237, 235, 229}},
        {8, 6, {227, 226, 216}}}},
      {"default 11x11", Look::Default, 11, 11,
       {{5, 2, {206, 231, 255}},   {5, 8, {105, 130, 238}},   {5, 6, {236, 235, 230}},   {5, 3, {188, 212, 246}},
        {2, 4, {176, 203, 242}},   {8, 5, {163, 193, 237}},   {3, 6, {150, 183, 233}},   {5, 7, {137, 173, 228}},
        {5, 4, {252, 252, 251}},   {5, 5, {240, 240, 234}}}},
      {"hot 11x11", Look::Hot, 11, 11,
       {{5, 2, {255, 240, 207}},   {5, 8, {229, 151, 0}},     {5, 3, {253, 216, 137}},   {2, 5, {251, 197, 93}},
        {5, 7, {248, 178, 48}},    {5, 4, {252, 252, 251}},   {5, 5, {240, 240, 234}}}},
      {"pressed 11x11", Look::Pressed, 11, 11,
       {{5, 8, {242, 241, 238}},   {5, 2, {209, 204, 193}},   {5, 4, {229, 228, 221}},   {5, 5, {227, 226, 218}},
        {5, 6, {224, 224, 215}},   {2, 4, {218, 216, 207}},   {2, 5, {216, 214, 204}},   {2, 6, {214, 212, 201}},
        {8, 4, {230, 230, 225}},   {8, 5, {228, 228, 222}},   {8, 6, {226, 226, 218}}}},
      {"disabled 11x11", Look::Disabled, 11, 11,
       {{5, 5, {245, 244, 234}},   {9, 9, {245, 244, 234}},   {5, 1, {201, 199, 186}},   {1, 5, {201, 199, 186}},
        {2, 2, {216, 214, 202}},   {3, 8, {234, 233, 222}}}},
  };
  return cases;
}

}  // namespace

TEST_F(XPButtonTest, EachLookPaintsItsRowsGradientsAndCorners) {
  for (const LookCase &c : LookCases()) {
    SCOPED_TRACE(c.name);
    TXPButton *b = Make(c.w, c.h, c.look);
    std::vector<Expect> all = c.pixels;
    if (c.look != Look::Disabled) {
      const std::vector<Expect> corners = Corners(c.look);
      all.insert(all.end(), corners.begin(), corners.end());
    }
    for (const Expect &e : all) EXPECT_EQ(At(b, e.x, e.y), e.color) << "at (" << e.x << ", " << e.y << ")";
    delete b;
  }
}

// The background is the form's colour, whatever the button's own; the outer
// shades come from it, clamped at 0 below and at 254 above; the border is
// fixed.
TEST_F(XPButtonTest, FrameShadesFollowTheBackgroundAtEverySize) {
  struct Background {
    Rgb back, dark, light;
  };
  const Background backgrounds[] = {{kBack, kDark, kLight},
                                    {{236, 233, 216}, {224, 219, 201}, {250, 249, 245}},
                                    {{20, 10, 5}, {8, 0, 0}, {34, 26, 34}},
                                    {{255, 255, 255}, {243, 241, 240}, {254, 254, 254}}};
  const SIZE sizes[] = {{75, 23}, {11, 11}, {40, 16}, {23, 40}};
  for (const Background &bg : backgrounds)
    for (const SIZE size : sizes)
      for (Look look : {Look::Normal, Look::Default, Look::Hot, Look::Pressed}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " look " << static_cast<int>(look)
                                        << " back " << bg.back.r);
        form_->SetColor(bg.back.Ref());
        TXPButton *b = Make(size.cx, size.cy, look);
        b->SetColor(clBtnFace);  // the button's own colour is not the background
        b->Invalidate();
        Pump();
        const int w = size.cx, h = size.cy;
        EXPECT_EQ(Pixel(b, 0, 0), bg.back);
        EXPECT_EQ(Pixel(b, w - 1, h - 1), bg.back);
        for (int x = 1; x <= w - 3; ++x) EXPECT_EQ(Pixel(b, x, 0), bg.dark) << x;
        for (int y = 1; y <= h - 3; ++y) EXPECT_EQ(Pixel(b, 0, y), bg.dark) << y;
        for (int x = 2; x <= w - 2; ++x) EXPECT_EQ(Pixel(b, x, h - 1), bg.light) << x;
        for (int y = 2; y <= h - 2; ++y) EXPECT_EQ(Pixel(b, w - 1, y), bg.light) << y;
        for (int x = 3; x <= w - 4; ++x) {
          EXPECT_EQ(Pixel(b, x, 1), kBorder) << x;
          EXPECT_EQ(Pixel(b, x, h - 2), kBorder) << x;
        }
        for (int y = 3; y <= h - 4; ++y) {
          EXPECT_EQ(Pixel(b, 1, y), kBorder) << y;
          EXPECT_EQ(Pixel(b, w - 2, y), kBorder) << y;
        }
        EXPECT_EQ(Pixel(b, 1, 1), bg.dark);
        EXPECT_EQ(Pixel(b, w - 2, h - 2), bg.light);
        delete b;
      }
}

// Any FaceColor but the button face gives a flat face in it; the border,
// the shades, the hot look's rows and ring and the fixed corners stay.
TEST_F(XPButtonTest, FaceColorGivesAFlatFace) {
  constexpr Rgb flat{200, 220, 240};
  struct Case {
    Look look;
    std::vector<Expect> pixels;
  };
  const Case cases[] = {
      {Look::Normal,
       {{40, 2, flat}, {40, 9, flat}, {40, 18, flat}, {40, 19, flat}, {40, 20, flat}, {71, 10, flat}, {72, 11, flat},
        {3, 2, flat}, {2, 3, flat}, {-4, 2, flat}, {-3, 3, flat}, {-3, -4, flat}, {-4, -3, flat}, {2, -4, flat},
        {3, -3, flat}, {2, 2, {85, 125, 162}}, {1, 0, kDark}, {3, 1, kBorder}}},
      {Look::Default, {{40, 2, flat}, {40, 20, flat}, {2, 11, flat}, {40, 3, flat}, {40, 11, flat},
                       {2, 2, {39, 77, 133}}}},
      {Look::Hot, {{40, 2, {255, 240, 207}}, {40, 20, {229, 151, 0}}, {40, 18, {236, 235, 230}},
                   {3, 11, {251, 197, 93}}, {40, 11, flat}, {2, 2, {141, 158, 161}}}},
      {Look::Pressed, {{40, 2, flat}, {40, 11, flat}, {2, 11, flat}, {72, 11, flat}, {3, 2, flat},
                       {2, 2, {70, 109, 142}}}},
      {Look::Disabled, {{40, 10, {245, 244, 234}}, {3, 1, {201, 199, 186}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.look));
    TXPButton *b = Make(75, 23, c.look);
    b->SetFaceColor(flat.Ref());
    Pump();
    for (const Expect &e : c.pixels) EXPECT_EQ(At(b, e.x, e.y), e.color) << "at (" << e.x << ", " << e.y << ")";
    delete b;
  }
}

// Ten pixels high or less, a gradient or ring whose divisor is 0 is drawn
// once, flat in its first colour, and a negative one not at all.
TEST_F(XPButtonTest, LowButtonsPaintWithoutDividingByZero) {
  struct Case {
    Look look;
    int h;
    std::vector<Expect> pixels;
  };
  const Case cases[] = {
      {Look::Normal, 8, {{20, 2, {255, 255, 255}}, {36, 3, {254, 254, 253}}}},
      {Look::Normal, 9, {{20, 2, {255, 255, 255}}, {37, 4, {246, 244, 242}}}},
      {Look::Pressed, 9, {{10, 4, {229, 228, 221}}, {2, 4, {218, 216, 207}}, {37, 4, {230, 230, 225}}}},
      {Look::Default, 7, {{10, 3, {188, 212, 246}}}},
      {Look::Default, 10, {{10, 4, {252, 252, 251}}, {10, 3, {188, 212, 246}}, {10, 6, {137, 173, 228}}}},
      {Look::Hot, 10, {{10, 4, {252, 252, 251}}, {10, 3, {253, 216, 137}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "look " << static_cast<int>(c.look) << " h " << c.h);
    TXPButton *b = Make(40, c.h, c.look);
    for (const Expect &e : c.pixels) EXPECT_EQ(At(b, e.x, e.y), e.color) << "at (" << e.x << ", " << e.y << ")";
    delete b;
  }
  // Every look at every low height paints.
  for (int h = 0; h <= 10; ++h)
    for (Look look : {Look::Normal, Look::Default, Look::Hot, Look::Pressed, Look::Disabled}) delete Make(30, h, look);
}

TEST_F(XPButtonTest, CaptionIsCentredOnOneLineAndEndsInAnEllipsis) {
  TXPButton *b = Make(75, 23, Look::Normal);
  b->SetCaption("OK");
  Pump();
  // The caption rectangle (4, 4, 71, 19): 12 pixels of text from x = 31,
  // the cell from y = 5, its glyph boxes on rows 7 to 14.
  EXPECT_EQ(Ink(b, 7, 29, 43), "..#####.#####..");
  EXPECT_EQ(Ink(b, 14, 29, 43), "..#####.#####..");
  EXPECT_EQ(Ink(b, 6, 29, 43), "...............");
  EXPECT_EQ(Ink(b, 15, 29, 43), "...............");

  // 42 pixels hold four characters and the three dots.
  b->SetWidth(50);
  b->SetCaption("ABCDEFGHIJ");
  Pump();
  EXPECT_EQ(Ink(b, 10, 3, 46), ".#####.#####.#####.#####.#####.#####.#####..");

  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(Ink(b, 10, 3, 46, kDisabledText), ".#####.#####.#####.#####.#####.#####.#####..");

  // Narrower or lower than 9 pixels: no caption rectangle, no caption.
  b->SetEnabled(true);
  b->SetCaption("W");
  int calls = 0;
  b->OnDrawCaption = [&](TObject *, HDC, RECT *) { ++calls; };
  b->SetBounds(10, 10, 8, 23);
  Pump();
  b->SetBounds(10, 10, 30, 8);
  Pump();
  EXPECT_EQ(calls, 0);
}

TEST_F(XPButtonTest, DrawCaptionHandlerReplacesTheTextButNotTheFace) {
  TXPButton *b = Make(75, 23, Look::Normal);
  b->SetCaption("OK");
  std::vector<RECT> rects;
  b->OnDrawCaption = [&](TObject *sender, HDC dc, RECT *r) {
    EXPECT_EQ(sender, b);
    EXPECT_NE(dc, nullptr);
    rects.push_back(*r);
  };
  b->Invalidate();
  Pump();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.back().left, 4);
  EXPECT_EQ(rects.back().top, 4);
  EXPECT_EQ(rects.back().right, 71);
  EXPECT_EQ(rects.back().bottom, 19);
  EXPECT_EQ(Ink(b, 10, 4, 70), std::string(67, '.'));
  EXPECT_EQ(Pixel(b, 40, 10), Rgb(247, 247, 244));  // the gradient row of i = 8
  EXPECT_EQ(Pixel(b, 2, 2), Rgb(85, 125, 162));
}

// Move, leave, press, drag out and back in, release: the look after each
// step, and the click reported while the button is still drawn pressed.
TEST_F(XPButtonTest, MouseSequencesGiveTheLooksInTheirPriority) {
  TXPButton *b = Make(75, 23, Look::Normal);
  b->Default = true;
  b->Invalidate();
  Pump();
  std::string log;
  auto step = [&](const char *what) { log += std::string(what) + ":" + LookOf(b) + " "; };
  b->OnClick = [&](TObject *) { step("click"); };

  step("start");
  Move(b, {10, 10});
  step("over");
  MoveAway();
  step("away");
  Move(b, {10, 10});
  Press(b, {10, 10});
  step("press");
  Move(b, {-30, 10}, MK_LBUTTON);
  step("out");
  Move(b, {12, 12}, MK_LBUTTON);
  step("in");
  Release(b, {12, 12});
  step("up");
  b->SetEnabled(false);
  Move(form_, {30, 20});  // over the disabled button
  Pump();
  step("disabled");
  EXPECT_EQ(log,
            "start:default over:hot away:default press:pressed out:default in:pressed click:pressed up:hot "
            "disabled:disabled ");
}

TEST_F(XPButtonTest, DoubleClickIsASecondPress) {
  TXPButton *b = Make(75, 23, Look::Normal);
  std::string log;
  b->OnClick = [&](TObject *) { log += "click "; };
  Move(b, {10, 10});
  Press(b, {10, 10});
  Release(b, {10, 10});
  Mouse(b, WM_LBUTTONDOWN, MK_LBUTTON, {10, 10});  // at once, at the same place: a double click
  EXPECT_EQ(LookOf(b), "pressed");
  Release(b, {10, 10});
  EXPECT_EQ(log, "click click ");
  EXPECT_EQ(LookOf(b), "hot");
}

// Each look change is painted before the message handler returns.
TEST_F(XPButtonTest, LookChangesArePaintedAtOnce) {
  TXPButton *b = Make(75, 23, Look::Normal);
  SendMessageA(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(LookOf(b), "hot");
  SendMessageA(b->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(LookOf(b), "normal");
  SendMessageA(b->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(LookOf(b), "pressed");
  SendMessageA(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(LookOf(b), "hot");
}

// The focus flag follows the focus messages and, at each paint, the
// window's focus bit and the pressed flag, reporting OnEnter and OnExit
// once per change of its own.
TEST_F(XPButtonTest, FocusBookkeepingFiresEnterAndExit) {
  TXPButton *b = Make(75, 23, Look::Normal);
  auto *other = Place(new TXPButton(form_), 100, 10, 75, 23);
  std::string log;
  b->OnEnter = [&](TObject *) { log += "enter "; };
  b->OnExit = [&](TObject *) { log += "exit "; };

  // Pressed without the focus (dragged in with the button held): the paint
  // reports the entry, and the exit once the press is gone.
  SendMessageA(b->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(log, "enter ");
  EXPECT_NE(GetFocus(), b->Handle());
  SendMessageA(b->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(log, "enter exit ");

  // A real focus change: the form reports it too (the class library's own
  // OnEnter), the button's bookkeeping once more; the paint adds nothing.
  log.clear();
  b->SetFocus();
  Pump();
  EXPECT_EQ(log, "enter enter ");
  log.clear();
  other->SetFocus();
  Pump();
  EXPECT_EQ(log, "exit exit ");
}

TEST_F(XPButtonTest, FocusShowsARectangleButNotTheHotLook) {
  TXPButton *b = Make(75, 23, Look::Normal);
  EXPECT_EQ(Pixel(b, 11, 3), Rgb(254, 254, 254));  // row 3 of the gradient
  b->SetFocus();
  Pump();
  // (3, 3, 72, 20): the pixels of its edges where x + y is even inverted.
  EXPECT_EQ(Pixel(b, 10, 3), Rgb(254, 254, 254));
  EXPECT_EQ(Pixel(b, 11, 3), Inverse(Rgb(254, 254, 254)));
  EXPECT_EQ(LookOf(b), "normal");
}

namespace {

constexpr Rgb kRed{200, 0, 0}, kGreen{0, 160, 0}, kBlue{0, 0, 180}, kGrey{90, 90, 90};

}  // namespace

TEST_F(XPButtonTest, ImagesReplaceTheLooks) {
  TImageList *list = MakeImages(form_, {kRed, kGreen, kBlue, kGrey});
  TXPButton *b = Make(75, 23, Look::Normal);
  b->SetImages(list);
  b->SetImageHover(1);
  b->SetImageDown(2);
  b->SetImageDisable(3);
  b->SetImageNormal(0);  // painted at once
  EXPECT_EQ(Pixel(b, 3, 3), kRed);
  EXPECT_EQ(Pixel(b, 12, 3), kBack);  // white is transparent: the fill shows
  EXPECT_EQ(Pixel(b, 40, 2), kBack);  // no face of its own

  Move(b, {20, 10});
  EXPECT_EQ(Pixel(b, 3, 3), kGreen);
  Press(b, {20, 10});
  EXPECT_EQ(Pixel(b, 3, 3), kBlue);
  EXPECT_EQ(Pixel(b, 21, 3), kBack);  // no focus rectangle with images
  Release(b, {20, 10});
  MoveAway();
  // The focus without the pointer: the hover image.
  ASSERT_EQ(GetFocus(), b->Handle());
  EXPECT_EQ(Pixel(b, 3, 3), kGreen);
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(b, 3, 3), kGrey);

  // The setters swap images at run time, each painted at once.
  b->SetImageDisable(0);
  EXPECT_EQ(Pixel(b, 3, 3), kRed);
}

TEST_F(XPButtonTest, ImageListChangesShowAtTheNextPaintAndAFreedListIsForgotten) {
  TImageList *list = MakeImages(form_, {kRed});
  TXPButton *b = Make(75, 23, Look::Normal);
  b->SetImages(list);
  Pump();
  EXPECT_EQ(Pixel(b, 3, 3), kRed);

  // Replacing the picture inside the list does not repaint the button.
  list->Clear();
  TImageList *fresh = MakeImages(nullptr, {kBlue});
  TBitmap blue;
  fresh->GetBitmap(0, &blue);
  list->Add(&blue, nullptr);
  delete fresh;
  Pump();
  EXPECT_EQ(Pixel(b, 3, 3), kRed);
  b->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(b, 3, 3), kBlue);

  delete list;
  EXPECT_EQ(b->Images(), nullptr);
  b->Invalidate();
  Pump();
  EXPECT_EQ(LookOf(b), "normal");
}

TEST_F(XPButtonTest, WindowStaysOwnerDrawn) {
  TXPButton *b = Make(75, 23, Look::Normal);
  EXPECT_EQ(GetWindowLongA(b->Handle(), GWL_STYLE) & 0x1F, 0x0B);
  SendMessageA(b->Handle(), BM_SETSTYLE, 0x01 /* the default push button */, TRUE);
  EXPECT_EQ(GetWindowLongA(b->Handle(), GWL_STYLE) & 0x1F, 0x0B);
  // Its state: pushed while held, with the focus bit.
  Press(b, {5, 5});
  EXPECT_EQ(SendMessageA(b->Handle(), BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  Release(b, {5, 5});
  EXPECT_EQ(SendMessageA(b->Handle(), BM_GETSTATE, 0, 0), BST_FOCUS);
}

// Freed with the focus, the button is no longer the form's active control,
// and the next focus change does not report to it.
TEST_F(XPButtonTest, FreedFocusedButtonIsForgottenByItsForm) {
  TXPButton *b = Make(75, 23, Look::Normal);
  auto *other = Place(new TXPButton(form_), 100, 10, 75, 23);
  b->SetFocus();
  Pump();
  ASSERT_EQ(form_->ActiveControl(), b);
  delete b;
  EXPECT_EQ(form_->ActiveControl(), nullptr);
  other->SetFocus();
  Pump();
  EXPECT_EQ(form_->ActiveControl(), other);
}
