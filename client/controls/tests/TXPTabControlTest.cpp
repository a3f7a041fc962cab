#include <string>
#include <vector>

#include "client/controls/tests/FrameProbe.h"
#include "controls/TXPPageControl.h"
#include "controls/TXPTabControl.h"
#include "controls/XPTabsLook.h"
#include "platform/win/WinCtlCommon.h"

using namespace controlstest;
using namespace vexon::controls;
namespace tc = vexon::controls::xptabs::colour;

namespace {

// With the test font a two-letter caption is 12 pixels wide, so the layer's
// tabs are 28 wide: tab i spans x = 2 + 28i .. 30 + 28i, y = 2 .. 20.
constexpr int kTabTop = 2, kTabBottom = 20;
int TabLeft(int i) { return 2 + 28 * i; }
int TabRight(int i) { return 30 + 28 * i; }

class TabControls : public FrameProbe {
 public:
  TXPTabControl *Tabs(int width, int height, int count = 3, bool hotTrack = false) {
    return Place<TXPTabControl>(10, 10, width, height, [&](TXPTabControl *c) {
      for (int i = 0; i < count; ++i) c->Tabs()->Add("AB");
      c->HotTrack = hotTrack;
    });
  }

  // The pointer far from every control.
  void PointerAway() { SetCursorPos(600, 460); }

  // The number of pixels in `colour` inside a rectangle of a control.
  int Count(TWinControl *c, RECT r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(c, x, y) == colour;
    return n;
  }
};

// The colours mixed from the parent's: a channel above the target keeps a
// share of its distance, one at or below moves a share of the way.
TEST(TabShades, AreMixedFromTheParentColour) {
  struct Case {
    COLORREF parent, shade1, shade2, tabCorner1, tabCorner2, litCorner1, litCorner2;
  };
  const Case cases[] = {
      {RGB(236, 233, 216), RGB(222, 221, 207), RGB(205, 207, 196), RGB(205, 211, 204), RGB(175, 189, 192),
       RGB(234, 201, 158), RGB(232, 170, 101)},
      {RGB(0, 0, 0), RGB(123, 131, 132), RGB(96, 103, 104), RGB(96, 111, 120), RGB(48, 55, 60), RGB(153, 92, 29),
       RGB(76, 46, 14)},
      // Red above the orange's 230, blue below its 44: the two branches.
      {RGB(250, 0, 0), RGB(234, 131, 132), RGB(215, 103, 104), RGB(215, 111, 120), RGB(180, 55, 60),
       RGB(243, 92, 29), RGB(236, 46, 14)},
  };
  for (const Case &c : cases) {
    const xptabs::Shades s(c.parent);
    SCOPED_TRACE(Rgb(c.parent));
    EXPECT_EQ(Rgb(s.shade1), Rgb(c.shade1));
    EXPECT_EQ(Rgb(s.shade2), Rgb(c.shade2));
    EXPECT_EQ(Rgb(s.tabCorner1), Rgb(c.tabCorner1));
    EXPECT_EQ(Rgb(s.tabCorner2), Rgb(c.tabCorner2));
    EXPECT_EQ(Rgb(s.litCorner1), Rgb(c.litCorner1));
    EXPECT_EQ(Rgb(s.litCorner2), Rgb(c.litCorner2));
  }
}

// The page frame, its two shaded lines, the strip behind the tabs, the
// plain tab's corners and the selected tab's orange top, over parents of
// several colours and for several sizes.
TEST_F(TabControls, FrameShadesAndCornersSitWhereTheyBelong) {
  struct Case {
    COLORREF parent;
    int width, height;
    COLORREF shade1, shade2, tabCorner1, litCorner1;
  };
  const Case cases[] = {
      {RGB(236, 233, 216), 200, 100, RGB(222, 221, 207), RGB(205, 207, 196), RGB(205, 211, 204), RGB(234, 201, 158)},
      {RGB(0, 0, 0), 120, 60, RGB(123, 131, 132), RGB(96, 103, 104), RGB(96, 111, 120), RGB(153, 92, 29)},
      {RGB(255, 255, 255), 300, 41, RGB(238, 240, 240), RGB(218, 221, 222), RGB(218, 225, 230), RGB(246, 216, 184)},
  };
  PointerAway();
  for (const Case &k : cases) {
    SCOPED_TRACE(Rgb(k.parent) + " " + std::to_string(k.width) + "x" + std::to_string(k.height));
    form_->SetColor(static_cast<TColor>(k.parent));
    auto *c = Tabs(k.width, k.height);
    ShowAll();
    const int W = k.width, H = k.height, B0 = kTabBottom, mid = (B0 + H) / 2;
    struct Pixel {
      int x, y;
      COLORREF colour;
    };
    const std::vector<Pixel> pixels = {
        {W - 5, 0, k.parent},               {W - 5, B0 - 1, k.parent},     // the strip
        {0, mid, tc::PageFrame},            {W - 3, mid, tc::PageFrame},   // the frame's sides
        {W / 2, B0, tc::PageFrame},         {W / 2, H - 3, tc::PageFrame}, // its top and bottom
        {W - 1, B0, k.shade1},              {W - 1, H - 1, k.shade1},      {0, H - 1, k.shade1},
        {W - 2, B0, k.shade2},              {W - 2, H - 2, k.shade2},      {0, H - 2, k.shade2},
        {W - 1, H - 2, k.shade1},           {W / 2, mid, tc::White},       {W - 4, H - 4, tc::White},
        // tab 1, plain
        {TabLeft(2), kTabTop + 1, k.parent},      {TabLeft(1) + 1, kTabTop + 1, k.tabCorner1},
        {TabRight(1) - 2, kTabTop + 1, k.parent}, {TabRight(1) - 3, kTabTop + 1, k.tabCorner1},
        {TabLeft(1) + 5, kTabTop + 1, tc::TabBorder}, {TabLeft(1) + 2, kTabTop + 2, tc::PlainCorner},
        {TabLeft(1) + 3, kTabTop + 3, tc::InactiveFace}, {TabLeft(2), B0 - 1, tc::TabBorder},
        // tab 0, selected: widened by 2 to the left and 1 upward
        {0, kTabTop - 1, k.parent},         {1, kTabTop - 1, k.litCorner1}, {TabRight(0), kTabTop - 1, k.parent},
        {3, kTabTop - 1, tc::Orange},       {3, kTabTop, tc::LightOrange},  {2, kTabTop + 1, tc::LightOrange},
        {2, kTabTop, tc::Glint},            {0, B0 - 1, tc::PageFrame},
        {5, B0, tc::White},                 {TabRight(0), B0 - 1, tc::PageFrame},  // open into the page
    };
    for (const Pixel &p : pixels) EXPECT_EQ(Rgb(At(c, p.x, p.y)), Rgb(p.colour)) << "at " << p.x << "," << p.y;
    delete c;
  }
}

TEST_F(TabControls, WithoutTabsTheControlIsOneFlatArea) {
  form_->SetColor(static_cast<TColor>(RGB(236, 233, 216)));
  auto *c = Tabs(100, 50, 0);
  ShowAll();
  EXPECT_EQ(Count(c, RECT{0, 0, 100, 50}, RGB(236, 233, 216)), 100 * 50);
}

// An unselected tab is plain until the pointer is over it at paint time;
// with hot tracking the pointer's coming and going repaints it.
TEST_F(TabControls, HotTrackingLightsTheTabUnderThePointer) {
  const COLORREF parent = RGB(236, 233, 216);
  form_->SetColor(static_cast<TColor>(parent));
  auto *c = Tabs(200, 80, 3, true);
  PointerAway();
  ShowAll();
  const int L = TabLeft(1), T = kTabTop;
  struct Look {
    const char *name;
    COLORREF corner1, top, below, glint;
  };
  const Look plain{"plain", RGB(205, 211, 204), tc::TabBorder, tc::InactiveFace, tc::PlainCorner};
  const Look hot{"hot", RGB(234, 201, 158), tc::Orange, tc::LightOrange, tc::Glint};
  auto expectLook = [&](int tab, const Look &look) {
    const int l = TabLeft(tab);
    SCOPED_TRACE(std::string(look.name) + " tab " + std::to_string(tab));
    EXPECT_EQ(Rgb(At(c, l + 1, T + 1)), Rgb(look.corner1));
    EXPECT_EQ(Rgb(At(c, l + 5, T + 1)), Rgb(look.top));
    EXPECT_EQ(Rgb(At(c, l + 5, T + 2)), Rgb(look.below));
    EXPECT_EQ(Rgb(At(c, l + 5, T + 3)), Rgb(look.below));
    EXPECT_EQ(Rgb(At(c, l + 2, T + 2)), Rgb(look.glint));
  };
  expectLook(1, plain);
  expectLook(2, plain);

  PointerOver(c, L + 10, T + 5);
  Pump();
  expectLook(1, hot);
  expectLook(2, plain);
  EXPECT_EQ(c->HotTab(), 1);

  PointerOver(c, TabLeft(2) + 10, T + 5);
  Pump();
  expectLook(1, plain);
  expectLook(2, hot);

  // Over the selected tab: nothing is lit beyond its own look.
  PointerOver(c, 10, T + 5);
  Pump();
  expectLook(1, plain);
  expectLook(2, plain);

  PointerOver(c, TabLeft(2) + 10, T + 5);
  Pump();
  PointerAway();
  Pump();
  expectLook(2, plain);
  EXPECT_EQ(c->HotTab(), -1);

  // A window made again while a tab was hot asks for its own leave notice.
  PointerOver(c, L + 10, T + 5);
  Pump();
  c->RecreateWnd();
  Pump();
  PointerOver(c, L + 12, T + 5);
  Pump();
  expectLook(1, hot);
  PointerAway();
  Pump();
  expectLook(1, plain);
}

TEST_F(TabControls, WithoutHotTrackingThePointerRepaintsNothing) {
  auto *c = Tabs(200, 80, 3, false);
  PointerAway();
  ShowAll();
  PointerOver(c, TabLeft(1) + 10, kTabTop + 5);
  Pump();
  EXPECT_EQ(Rgb(At(c, TabLeft(1) + 5, kTabTop + 1)), Rgb(tc::TabBorder));
  RepaintNow(c->Handle());  // the next paint, whatever its cause, shows it hot
  EXPECT_EQ(Rgb(At(c, TabLeft(1) + 5, kTabTop + 1)), Rgb(tc::Orange));
}

// Captions: grey on the inactive tabs, the font's colour on the selected
// one, all in the disabled colour when the control is disabled; each is
// centred in its tab (the selected one in its widened rectangle).
TEST_F(TabControls, CaptionColoursFollowSelectionAndEnabled) {
  PointerAway();
  const COLORREF fontColour = RGB(0, 0, 128);
  struct Case {
    bool enabled;
    COLORREF inactive, selected;
  };
  const Case cases[] = {{true, tc::InactiveText, fontColour},
                        {false, vexon::controls::palette::DisabledText, vexon::controls::palette::DisabledText}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.enabled ? "enabled" : "disabled");
    auto *c = Tabs(200, 80, 2);
    c->Font()->SetColor(static_cast<TColor>(fontColour));
    c->SetEnabled(k.enabled);
    ShowAll();
    // Two glyph boxes of 5 x 8 pixels in each tab.
    EXPECT_EQ(Count(c, RECT{TabLeft(1), kTabTop, TabRight(1), kTabBottom}, k.inactive), 80);
    EXPECT_EQ(Count(c, RECT{0, kTabTop - 1, TabRight(0), kTabBottom}, k.selected), 80);
    // Centred: tab 1 is 28 wide and 18 high, the widened tab 0 30 by 19.
    EXPECT_EQ(At(c, TabLeft(1) + 8, kTabTop + 3 + 2), k.inactive);
    EXPECT_EQ(At(c, TabLeft(1) + 7, kTabTop + 3 + 2), tc::InactiveFace);
    EXPECT_EQ(At(c, 9, kTabTop - 1 + 3 + 2), k.selected);
    EXPECT_EQ(At(c, 8, kTabTop - 1 + 3 + 2), tc::White);
    delete c;
  }
}

// The tab the left button last went down on, kept through presses outside
// every tab and through a change the form refuses.
TEST_F(TabControls, TabClickingRecordsTheLastPressedTab) {
  auto *c = Tabs(200, 80, 3);
  bool allow = true;
  int changes = 0;
  c->OnChanging = [&](TObject *, bool &a) { a = allow; };
  c->OnChange = [&](TObject *) { ++changes; };
  ShowAll();
  auto press = [&](int x, int y) {
    SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  EXPECT_EQ(c->TabClicking(), -1);
  press(TabLeft(1) + 3, kTabTop + 3);
  EXPECT_EQ(c->TabClicking(), 1);
  EXPECT_EQ(c->TabIndex(), 1);
  EXPECT_EQ(changes, 1);
  press(150, 50);  // the page area
  press(190, 10);  // the strip right of the tabs
  EXPECT_EQ(c->TabClicking(), 1);
  allow = false;
  press(TabLeft(2) + 3, kTabTop + 3);
  EXPECT_EQ(c->TabClicking(), 2);
  EXPECT_EQ(c->TabIndex(), 1);
  EXPECT_EQ(changes, 1);
  Pump();
  EXPECT_EQ(Rgb(At(c, TabLeft(1) + 3, kTabTop - 1)), Rgb(tc::Orange));
}

// The page control: white inactive tabs and captions written from a fixed
// point in the font's colour; the pages stay the class library's.
TEST_F(TabControls, PageControlWritesCaptionsFromAFixedPoint) {
  PointerAway();
  auto *pages = Place<TXPPageControl>(10, 10, 200, 100);
  for (int i = 0; i < 2; ++i) {
    auto *sheet = new TTabSheet(form_);
    sheet->SetPageControl(pages);
    sheet->SetCaption("AB");
  }
  pages->SetActivePageIndex(0);
  ShowAll();
  const COLORREF text = ColorToRGB(pages->Font()->Color());
  const int L = TabLeft(1), T = kTabTop;
  EXPECT_EQ(Rgb(At(pages, L + 3, T + 3)), Rgb(tc::White));
  EXPECT_EQ(Rgb(At(pages, L + 1, T + 1)), Rgb(xptabs::Shades(RGB(255, 255, 255)).tabCorner1));
  // Inactive caption at (L + 5, T + 4): glyph boxes from row 2 of the cell.
  EXPECT_EQ(Count(pages, RECT{L, T, TabRight(1), kTabBottom}, text), 80);
  EXPECT_EQ(At(pages, L + 5, T + 6), text);
  EXPECT_NE(At(pages, L + 4, T + 6), text);
  EXPECT_NE(At(pages, L + 5, T + 5), text);
  // Selected caption at (L + 5, T + 3) of the widened rectangle.
  EXPECT_EQ(At(pages, 0 + 5, T - 1 + 3 + 2), text);
  EXPECT_NE(At(pages, 0 + 5, T - 1 + 3 + 1), text);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(0));
  EXPECT_TRUE(pages->Pages(0)->Visible());
}

}  // namespace
