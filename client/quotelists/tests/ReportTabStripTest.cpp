/*
 * Checks the report list's tab strip by pixels and mouse input: tab widths, gradients, triangles,
 * scroll buttons, the sub-block pop-up and the tab cursor. The fixture sets the global skin
 * colours to known values and puts the old ones back afterwards, so a pixel's colour tells which
 * part drew it. A test reopens the list with chosen tabs, which paints the strip at once, then
 * reads pixels or clicks. The base fixture's stub answers the pop-up with chosen_ and counts it in
 * offered_.
 */
#include <gtest/gtest.h>

#include "controls/SkinMenu.h"
#include "platform/win/DisplayInput.h"
#include "quotelists/tests/ReportTabsFixture.h"

using reportfix::Key;
using reportfix::kSse;
namespace skin = vexon::controls;

namespace {

// The skin's tab colours, each channel telling one part apart.
constexpr COLORREF kLight = RGB(240, 0, 100), kBase = RGB(0, 240, 100);
constexpr COLORREF kHotLight = RGB(250, 250, 0), kHot = RGB(10, 130, 0);
constexpr COLORREF kCaption = RGB(1, 2, 3), kHotCaption = RGB(4, 5, 6), kCol = RGB(77, 77, 255);

class ReportTabStripTest : public reportfix::TabsTest {
 protected:
  void SetUp() override {
    TabsTest::SetUp();
    // The order must match the indexes in TearDown: saved_[0] is the base colour, saved_[6] the
    // hot caption.
    saved_ = {skin::g_clrTabSet,        skin::g_clrTabSetLight, skin::g_clrTabSetCaption,
              skin::g_clrTabSetCol,     skin::g_clrTabSetHot,   skin::g_clrTabSetHotLight,
              skin::g_clrTabSetHotCaption};
    skin::g_clrTabSet = kBase;
    skin::g_clrTabSetLight = kLight;
    skin::g_clrTabSetCaption = kCaption;
    skin::g_clrTabSetCol = kCol;
    skin::g_clrTabSetHot = kHot;
    skin::g_clrTabSetHotLight = kHotLight;
    skin::g_clrTabSetHotCaption = kHotCaption;
  }
  void TearDown() override {
    skin::g_clrTabSet = saved_[0];
    skin::g_clrTabSetLight = saved_[1];
    skin::g_clrTabSetCaption = saved_[2];
    skin::g_clrTabSetCol = saved_[3];
    skin::g_clrTabSetHot = saved_[4];
    skin::g_clrTabSetHotLight = saved_[5];
    skin::g_clrTabSetHotCaption = saved_[6];
    TabsTest::TearDown();
  }

  // Hides the base Reopen, which is not virtual, to add the paint that At and Ink depend on.
  // `stock` should be a member of one of the tabs' blocks; otherwise the list opens a further tab
  // for it and the expected positions shift.
  TReport *Reopen(std::vector<BLOCK *> tabs, BLOCK *current, STKPTR stock = Key(kSse, 0)) {
    TabsTest::Reopen(std::move(tabs), current, stock);
    Paint();
    return view_;
  }
  void Paint() {
    // UpdateWindow paints at once, but only if part of the window is invalid, so the invalidation
    // has to come first.
    view_->Tabs->Invalidate();
    UpdateWindow(view_->Tabs->Handle());
  }
  COLORREF At(int x, int y) const {
    HDC dc = GetDC(view_->Tabs->Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(view_->Tabs->Handle(), dc);
    return c;
  }
  int H() const { return view_->Tabs->ClientHeight(); }
  int W() const { return view_->Tabs->ClientWidth(); }
  // The pixels of `ink` in [x0, x1) x [0, H), as "x,y" items.
  std::vector<std::string> Ink(int x0, int x1, COLORREF ink) const {
    // Collected row by row from the top and left to right within a row; expected lists must have
    // the same order.
    std::vector<std::string> out;
    for (int y = 0; y < H(); ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y) == ink) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
  void Press(int x) {
    platform::InjectMouse(view_->Tabs->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, H() / 2});
    platform::InjectMouse(view_->Tabs->Handle(), WM_LBUTTONUP, 0, POINT{x, H() / 2});
    Pump();
  }

  std::vector<COLORREF> saved_;
};

TEST_F(ReportTabStripTest, TabsAreSixPixelsACaptionByteAndTwentyFourFromTheLeftEdge) {
  Reopen({sector_, user_, empty_}, user_);  // "^板块", "自选", "空"
  // Bytes count, not characters: in the two-byte encoding "^板块" is 1 + 4 = 5 bytes and 6 * 5 + 24
  // = 54; "自选" gives 6 * 4 + 24 = 48, "空" 6 * 2 + 24 = 36.
  const int widths[] = {54, 48, 36};
  int left = 0;
  for (int i = 0; i < 3; ++i) {
    RECT r{};
    ASSERT_TRUE(view_->Tabs->GetItemRect(i, r));
    EXPECT_EQ(r.left, left) << i;
    EXPECT_EQ(r.right - r.left, widths[i]) << i;
    EXPECT_EQ(view_->TabsMeasureTab(i), widths[i]) << i;
    left = r.right;
  }
}

TEST_F(ReportTabStripTest, GradientsSeparatorsAndTheCaretsTriangleByThePixel) {
  Reopen({sector_, user_, empty_}, user_);  // [0,54) [54,102) [102,138), the second selected
  ASSERT_EQ(H(), 22) << "the expected rows below are worked out for a 22-pixel strip";
  struct Row {
    int y;
    COLORREF strip, tab;  // the background, the selected tab
  };
  // Strip: 240 - 240 * y / 21 and 0 + 240 * y / 21, truncated towards 0;
  // selected tab: 250 - 240 * y / 19 and 250 - 120 * y / 19 down to row 19.
  const Row rows[] = {{0, RGB(240, 0, 100), RGB(250, 250, 0)},   {1, RGB(229, 11, 100), RGB(238, 244, 0)},
                      {10, RGB(126, 114, 100), RGB(124, 187, 0)}, {19, RGB(23, 217, 100), RGB(10, 130, 0)},
                      {20, RGB(12, 228, 100), RGB(12, 228, 100)}, {21, RGB(0, 240, 100), RGB(0, 240, 100)}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.y);
    // Both columns lie right of the last tab, which ends at 138, so they show the bare strip.
    EXPECT_EQ(At(300, r.y), r.strip);
    EXPECT_EQ(At(W() - 1, r.y), r.strip);
    EXPECT_EQ(At(56, r.y), r.tab);
    EXPECT_EQ(At(101, r.y), r.tab);
    // One pixel left of the selected tab, over the first tab's separator.
    EXPECT_EQ(At(53, r.y), r.tab);
    EXPECT_EQ(At(102, r.y), r.strip);
  }
  // The separator of the third tab: rows 6 to 15 of its last column.
  for (int y = 0; y < 22; ++y) EXPECT_EQ(At(137, y) == kCol, y >= 6 && y <= 15) << y;
  EXPECT_EQ(Ink(102, 138, kCol).size(), 10u);

  // The first tab's triangle, 6 in from its reduced right edge of 48.
  EXPECT_EQ(Ink(38, 48, kCaption),
            (std::vector<std::string>{"42,9", "41,10", "42,10", "43,10", "40,11", "41,11", "42,11", "43,11", "44,11"}));
  // The captions in their colours.
  EXPECT_FALSE(Ink(0, 38, kCaption).empty());
  // The selected tab's caption must have the hot colour and no pixel of the normal one.
  EXPECT_FALSE(Ink(54, 102, kHotCaption).empty());
  EXPECT_TRUE(Ink(54, 102, kCaption).empty());
  EXPECT_FALSE(Ink(102, 137, kCaption).empty());
}

TEST_F(ReportTabStripTest, ScrollButtonsShowSixteenPixelArrowsAndTheirHotGradientFromTheirLeft) {
  std::vector<BLOCK *> tabs = MakeBlocks(30);
  // Block i of MakeBlocks holds sse 200 + i, so sse 200 is found in tabs[0] and no further tab is
  // opened.
  Reopen(tabs, tabs[0], Key(kSse, 200));
  ASSERT_TRUE(view_->Tabs->Overflow());
  const int w = W(), cy = H() / 2 - 1;
  struct Arrow {
    int left;
    int tip;   // x of the point
    int step;  // towards the wide end
  };
  // The two buttons are 14 pixels wide and end at the right edge, with centres at w - 21 and w -
  // 7. The left arrow's tip is 2 left of its centre and the arrow widens to the right; the other
  // mirrors it.
  for (const Arrow &a : {Arrow{w - 28, w - 21 - 2, 1}, Arrow{w - 14, w - 7 + 2, -1}}) {
    SCOPED_TRACE(a.left);
    std::vector<std::string> want;
    for (int y = 0; y < H(); ++y)
      for (int x = a.left; x < a.left + 14; ++x) {
        // k counts columns from the tip, and column k is 2k + 1 pixels high: 1 + 3 + 5 + 7 = 16.
        const int k = (x - a.tip) * a.step;
        if (k >= 0 && k <= 3 && y >= cy - k && y <= cy + k) want.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    EXPECT_EQ(want.size(), 16u);
    EXPECT_EQ(Ink(a.left, a.left + 14, kCaption), want);
    EXPECT_TRUE(Ink(a.left, a.left + 14, kCol).empty()) << "no separator";
  }
  // w - 20 lies in the left button, [w - 28, w - 14).
  platform::InjectMouse(view_->Tabs->Handle(), WM_MOUSEMOVE, 0, POINT{w - 20, 5});
  Pump();
  EXPECT_EQ(At(w - 28, 0), kHotLight);
  EXPECT_EQ(At(w - 15, 0), kHotLight);
  EXPECT_NE(At(w - 29, 0), kHotLight);
  EXPECT_EQ(Ink(w - 28, w - 14, kHotCaption).size(), 16u);
}

TEST_F(ReportTabStripTest, APressNearACaretTabsRightEdgeOffersTheSubBlocksFurtherLeftLoads) {
  const Group g = MakeGroup("能源", 3);
  // Tabs [0,54) "^板块", [54,114) "^能源1", [114,162) "自选".
  struct Case {
    const char *what;
    int x;
    int chosen;  // the pop-up's answer
    int wantOffered;
    BLOCK *wantCurrent;
    std::string wantCaption;
  };
  const Case cases[] = {
      {"away from the triangle", 114 - 17, 0, 0, g.subs[0], "^能源1"},
      {"by the triangle, a choice", 114 - 16, g.subs[2]->id, 1, g.subs[2], "^能源3"},
      {"by the triangle, none", 114 - 3, 0, 1, user_, "^能源1"},
  };
  // The triangle's zone begins 16 pixels before the tab's right edge: with the edge at 114, x = 97
  // just loads the tab and x = 98 brings the pop-up. An answer of 0 means no choice, and the list
  // then stays on user_.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Reopen({sector_, g.subs[0], user_}, user_);
    offered_ = 0;
    chosen_ = c.chosen;
    Press(c.x);
    EXPECT_EQ(offered_, c.wantOffered);
    EXPECT_EQ(view_->CurrentBlock(), c.wantCurrent);
    EXPECT_EQ(view_->Tabs->Tabs()->Strings(1), c.wantCaption);
    EXPECT_TRUE(view_->Active);
  }
  // The selected tab offers its group's blocks; a tab of another category does not.
  Reopen({sector_, g.subs[0], user_}, g.subs[0], Key(kSse, 100));
  offered_ = 0;
  chosen_ = g.subs[1]->id;
  // 60 is well left of the triangle's zone; the pop-up comes because the tab is already selected.
  Press(60);
  EXPECT_EQ(offered_, 1);
  EXPECT_EQ(view_->CurrentBlock(), g.subs[1]);
  Reopen({sector_, user_}, user_);
  offered_ = 0;
  Press(60);
  EXPECT_EQ(offered_, 0);
  EXPECT_EQ(view_->CurrentBlock(), user_);
}

TEST_F(ReportTabStripTest, TheTabCursorMovesWithoutLoadingAndEnterLoadsIt) {
  BLOCK *a = MakeBlock("甲", kBlockTitle, 4), *b = MakeBlock("乙", kBlockTitle, 5), *c = MakeBlock("丙", kBlockTitle, 6);
  Reopen({a, b, c}, c);
  ASSERT_EQ(view_->Tabs->TabIndex(), 2);
  struct Step {
    std::function<void()> act;
    int wantCursor;
    BLOCK *wantLoaded;
    TColor wantColor;
  };
  // The steps build on one another. A move changes the cursor's tab but not the loaded block, and
  // stops at the first and last tab. The colour is teal while the cursor is away from the loaded
  // tab and returns to the button face when the two agree, whether by restoring or by loading.
  const Step steps[] = {
      {[&] { view_->MoveTabCursor(-1); }, 1, c, clTeal},
      {[&] { view_->MoveTabCursor(-1); }, 0, c, clTeal},
      {[&] { view_->MoveTabCursor(-1); }, 0, c, clTeal},
      {[&] { view_->RestoreTabCursor(); }, 2, c, clBtnFace},
      {[&] { view_->MoveTabCursor(1); }, 2, c, clBtnFace},
      {[&] { view_->MoveTabCursor(-1); }, 1, c, clTeal},
      {[&] { view_->LoadTabUnderCursor(); }, 1, b, clBtnFace},
  };
  int n = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(n++);
    s.act();
    EXPECT_EQ(view_->Tabs->TabIndex(), s.wantCursor);
    EXPECT_EQ(view_->CurrentBlock(), s.wantLoaded);
    EXPECT_EQ(view_->TabCursorColor(), s.wantColor);
  }
}

}  // namespace
