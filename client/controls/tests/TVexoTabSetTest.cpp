#include "controls/TVexoTabSet.h"

#include <cstring>

#include "controls/tests/PaintProbe.h"

using namespace controltest;
using vexon::controls::TVexoTabSet;

namespace {

constexpr COLORREF kBack = RGB(30, 30, 30);
constexpr COLORREF kTab = RGB(200, 200, 200);
constexpr COLORREF kSelected = RGB(250, 250, 250);
constexpr COLORREF kHot = RGB(255, 200, 0);
constexpr COLORREF kSelectedHot = RGB(255, 240, 120);

struct Drawn {
  std::string caption;
  int left, right;
  bool selected, hot;
  bool operator==(const Drawn &) const = default;
};
[[maybe_unused]] std::ostream &operator<<(std::ostream &o, const Drawn &d) {
  return o << d.caption << " [" << d.left << "," << d.right << ")" << (d.selected ? " selected" : "")
           << (d.hot ? " hot" : "");
}

// A 200 x 20 set with the default start margin 5. Its form fills the
// background and each tab in a colour for its state, and keeps what the
// last paint drew.
class TabSetTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    set_ = new TVexoTabSet(form_);
    set_->SetBounds(10, 100, 200, 20);
    set_->SetParent(form_);
    set_->OnDrawBackGround = [this](TObject *, HDC dc, RECT *r) {
      drawn_.clear();
      Fill(dc, *r, kBack);
      EXPECT_EQ(r->right, set_->ClientWidth());
    };
    set_->OnDrawItem = [this](TObject *, HDC dc, RECT *r, const std::string &caption, bool selected, bool hot) {
      drawn_.push_back({caption, r->left, r->right, selected, hot});
      Fill(dc, *r, selected && hot ? kSelectedHot : selected ? kSelected : hot ? kHot : kTab);
      EXPECT_EQ(r->top, 0);
      EXPECT_EQ(r->bottom, 20);
      EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
      LOGFONTA lf{};
      GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf);
      EXPECT_EQ(lf.lfHeight, -12);
      EXPECT_STREQ(lf.lfFaceName, "宋体");
    };
    set_->OnLButtonDown = [this](TObject *, int item, int offset) {
      presses_.emplace_back(item, offset);
      return true;
    };
  }
  static void Fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // Tabs of 36, 48 and 60 pixels: 5..41, 41..89, 89..149.
  void ThreeTabs() {
    set_->Tabs()->Add("AB");
    set_->Tabs()->Add("行情");
    set_->Tabs()->Add("ABCDEF");
  }
  // Two more, of 42 and 36 (all end at 227): the buttons are shown and the
  // usable width is 172.
  void FiveTabs() {
    ThreeTabs();
    set_->Tabs()->Add("XYZ");
    set_->Tabs()->Add("PQ");
  }
  void Send(UINT msg, WPARAM keys, int x, int y) { SendMessageA(set_->Handle(), msg, keys, MAKELPARAM(x, y)); }
  void Press(int x, int y) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Send(WM_LBUTTONUP, 0, x, y);
  }
  void Move(int x, int y) {
    ASSERT_TRUE(platform::InjectMouse(set_->Handle(), WM_MOUSEMOVE, 0, POINT{x, y}));
    Pump();
  }
  COLORREF At(int x, int y) { return ClientPixel(set_, x, y); }

  TVexoTabSet *set_ = nullptr;
  std::vector<Drawn> drawn_;
  std::vector<std::pair<int, int>> presses_;
};

TEST_F(TabSetTest, TabWidthsCountTheCaptionBytes) {
  EXPECT_EQ(TVexoTabSet::TabWidthOf(""), 24);
  EXPECT_EQ(TVexoTabSet::TabWidthOf("行情"), 48);  // two GBK characters, four bytes
  EXPECT_EQ(TVexoTabSet::TabWidthOf("600519"), 60);
  ThreeTabs();
  set_->Font()->SetSize(30);
  ShowForm();
  RECT r{};
  ASSERT_TRUE(set_->GetItemRect(1, r));
  EXPECT_EQ(r.left, 41);
  EXPECT_EQ(r.right, 89);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_FALSE(set_->Overflow());
  EXPECT_EQ(drawn_, (std::vector<Drawn>{{"AB", 5, 41, false, false},
                                        {"行情", 41, 89, false, false},
                                        {"ABCDEF", 89, 149, false, false}}));
  EXPECT_EQ(Rgb(At(150, 10)), Rgb(kBack));
  EXPECT_EQ(Rgb(At(4, 10)), Rgb(kBack));
  EXPECT_EQ(Rgb(At(60, 10)), Rgb(kTab));
}

TEST_F(TabSetTest, HitTestsWithAndWithoutTheScrollButtons) {
  struct Case {
    int x, y;
    int item, offset;
  };
  const Case fitting[] = {
      {4, 5, -1, 0}, {5, 5, 0, 36}, {40, 19, 0, 1}, {41, 0, 1, 48}, {148, 5, 2, 1},
      {149, 5, -1, 0}, {175, 5, -1, 0}, {199, 5, -1, 0}, {50, -1, -1, 0}, {50, 20, -1, 0},
  };
  const Case overflowing[] = {
      {4, 5, -1, 0},  {5, 5, 0, 36},  {148, 5, 2, 1}, {150, 5, -1, 0}, {171, 5, -1, 0},
      {172, 5, -2, 0}, {185, 5, -2, 0}, {186, 5, -3, 0}, {199, 5, -3, 0}, {190, 20, -1, 0},
  };
  auto check = [this](const Case &c) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    int offset = 0;
    EXPECT_EQ(set_->ItemAtPosI(c.x, c.y, &offset), c.item);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(set_->ItemAtPosI(c.x, c.y), c.item);
  };
  ThreeTabs();
  ShowForm();
  for (const Case &c : fitting) check(c);
  set_->Tabs()->Add("XYZ");
  set_->Tabs()->Add("PQ");
  Pump();
  ASSERT_TRUE(set_->Overflow());
  for (const Case &c : overflowing) check(c);
}

TEST_F(TabSetTest, OverflowDrawsTheScrollButtonsAndTheTabsThatFit) {
  FiveTabs();
  set_->SetTabIndex(1);
  ShowForm();
  EXPECT_EQ(drawn_, (std::vector<Drawn>{{"AB", 5, 41, false, false},
                                        {"行情", 41, 89, true, false},
                                        {"ABCDEF", 89, 149, false, false},
                                        {"<", 172, 186, false, false},
                                        {">", 186, 200, false, false}}));
  RECT r{};
  EXPECT_FALSE(set_->GetItemRect(3, r));  // would end at 191, past 172
  EXPECT_FALSE(set_->GetItemRect(5, r));
  EXPECT_FALSE(set_->GetItemRect(-1, r));
  EXPECT_EQ(Rgb(At(60, 10)), Rgb(kSelected));
  EXPECT_EQ(Rgb(At(160, 10)), Rgb(kBack));
}

TEST_F(TabSetTest, ScrollButtonsStepThroughTheTabs) {
  FiveTabs();
  ShowForm();
  Press(190, 10);  // ">"
  EXPECT_EQ(set_->FirstVisible(), 1);
  EXPECT_EQ(drawn_.front(), (Drawn{"行情", 5, 53, false, false}));  // repainted at once
  RECT r{};
  EXPECT_FALSE(set_->GetItemRect(0, r));
  Press(190, 10);
  EXPECT_EQ(set_->FirstVisible(), 2);  // 60 + 42 + 36 fit in 172
  Press(190, 10);
  EXPECT_EQ(set_->FirstVisible(), 2);
  ASSERT_TRUE(set_->GetItemRect(4, r));
  EXPECT_EQ(r.left, 107);
  EXPECT_EQ(r.right, 143);

  // A quick second click on "<" is a second step.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 180, 10);
  Send(WM_LBUTTONUP, 0, 180, 10);
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 180, 10);
  Send(WM_LBUTTONUP, 0, 180, 10);
  EXPECT_EQ(set_->FirstVisible(), 0);
  Press(180, 10);
  EXPECT_EQ(set_->FirstVisible(), 0);
  EXPECT_TRUE(presses_.empty());  // the buttons are not reported as tabs
}

TEST_F(TabSetTest, WideningBringsEarlierTabsBack) {
  FiveTabs();
  ShowForm();
  Press(190, 10);
  Press(190, 10);
  ASSERT_EQ(set_->FirstVisible(), 2);
  // Still overflowing at 220 (227 needed), but 48 + 60 + 42 + 36 fit in 192.
  set_->SetWidth(220);
  set_->Invalidate();
  Pump();
  EXPECT_TRUE(set_->Overflow());
  EXPECT_EQ(set_->FirstVisible(), 1);
  EXPECT_EQ(drawn_.front().caption, "行情");
  // Everything fits at 240: no buttons, back to the first tab.
  set_->SetWidth(240);
  set_->Invalidate();
  Pump();
  EXPECT_FALSE(set_->Overflow());
  EXPECT_EQ(set_->FirstVisible(), 0);
  EXPECT_EQ(drawn_.size(), 5u);
}

TEST_F(TabSetTest, PressesOnTabsGoToTheForm) {
  ThreeTabs();
  ShowForm();
  Press(50, 10);
  Press(4, 10);   // left of the start margin: no hit
  Press(180, 10);  // past the tabs
  EXPECT_EQ(presses_, (std::vector<std::pair<int, int>>{{1, 39}}));
  // Only the form's handler selects; a double click on a tab selects nothing.
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 50, 10);
  Send(WM_LBUTTONUP, 0, 50, 10);
  EXPECT_EQ(set_->TabIndex(), -1);
  EXPECT_EQ(presses_.size(), 1u);
}

TEST_F(TabSetTest, WithoutTheFormsHandlersTheBaseSelectsAndPaints) {
  set_->OnLButtonDown = nullptr;
  set_->OnDrawBackGround = nullptr;
  set_->SetColor(static_cast<TColor>(RGB(1, 2, 3)));
  ThreeTabs();
  ShowForm();
  EXPECT_TRUE(drawn_.empty());
  EXPECT_EQ(Rgb(At(190, 10)), "1,2,3");  // the base's own painting
  // The base's selection follows this set's layout: x = 35 is in tab 0.
  Press(35, 10);
  EXPECT_EQ(set_->TabIndex(), 0);
  Press(100, 10);
  EXPECT_EQ(set_->TabIndex(), 2);
  Press(3, 10);
  EXPECT_EQ(set_->TabIndex(), 2);
}

TEST_F(TabSetTest, TheHotTabFollowsThePointerAndLeavesWithIt) {
  FiveTabs();
  set_->SetTabIndex(0);
  ShowForm();
  Move(20, 10);
  EXPECT_TRUE(set_->Hovered());
  EXPECT_EQ(set_->HotItem(), 0);
  EXPECT_EQ(Rgb(At(20, 10)), Rgb(kSelectedHot));

  // Only the old and the new hot tab are painted again.
  Smear(set_, RGB(5, 5, 5));
  Move(60, 10);
  EXPECT_EQ(set_->HotItem(), 1);
  EXPECT_EQ(Rgb(At(20, 10)), Rgb(kSelected));
  EXPECT_EQ(Rgb(At(60, 10)), Rgb(kHot));
  EXPECT_EQ(Rgb(At(4, 10)), Rgb(kBack));  // one pixel left of the old tab
  EXPECT_EQ(Rgb(At(3, 10)), "5,5,5");
  EXPECT_EQ(Rgb(At(120, 10)), "5,5,5");
  // A move within the same tab paints nothing.
  Move(70, 12);
  EXPECT_EQ(Rgb(At(120, 10)), "5,5,5");

  // The buttons are hot items too, each painted on its own.
  Move(190, 10);
  EXPECT_EQ(set_->HotItem(), TVexoTabSet::ScrollRight);
  EXPECT_EQ(Rgb(At(193, 10)), Rgb(kHot));
  EXPECT_EQ(Rgb(At(178, 10)), "5,5,5");
  Move(175, 10);
  EXPECT_EQ(set_->HotItem(), TVexoTabSet::ScrollLeft);
  EXPECT_EQ(Rgb(At(178, 10)), Rgb(kHot));
  EXPECT_EQ(Rgb(At(193, 10)), Rgb(kTab));
  EXPECT_EQ(drawn_.back(), (Drawn{">", 186, 200, false, false}));

  // The pointer leaves: nothing is hot, painted at once.
  ASSERT_TRUE(platform::InjectMouse(form_->Handle(), WM_MOUSEMOVE, 0, POINT{300, 250}));
  Pump();
  EXPECT_FALSE(set_->Hovered());
  EXPECT_EQ(set_->HotItem(), TVexoTabSet::NoItem);
  EXPECT_EQ(Rgb(At(178, 10)), Rgb(kTab));
  EXPECT_EQ(Rgb(At(120, 10)), Rgb(kTab));
}

}  // namespace
