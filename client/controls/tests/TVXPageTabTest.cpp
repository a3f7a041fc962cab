#include "controls/TVXPageTab.h"

#include "controls/tests/PaintProbe.h"

using namespace controltest;
using vexon::controls::TVXPageTab;

// Rectangles compared and printed whole (found by lookup in RECT's own,
// the global, namespace).
static bool operator==(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
[[maybe_unused]] static std::ostream &operator<<(std::ostream &o, const RECT &r) {
  return o << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// Colours that tell every part of the strip apart.
constexpr COLORREF kBand = RGB(20, 40, 60);
constexpr COLORREF kBorder = RGB(128, 128, 128);
constexpr COLORREF kButton = RGB(100, 150, 200);
constexpr COLORREF kArrow = RGB(0, 0, 0);
constexpr COLORREF kActive = RGB(10, 90, 10);
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kActiveText = RGB(0, 0, 255);

// The default strip: 188 x 24, a 12-pixel font, so the spin buttons are
// (0,0,12,24) and (176,0,188,24) and tabs lie within x = 16..172 (slope 4).
class PageTabTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    tab_ = new TVXPageTab(form_);
    tab_->SetLeft(10);
    tab_->SetTop(10);
    tab_->SetColor(static_cast<TColor>(kBand));
    tab_->SetBorderColor(static_cast<TColor>(kBorder));
    tab_->SetButtonColor(static_cast<TColor>(kButton));
    tab_->SetArrowColor(static_cast<TColor>(kArrow));
    tab_->SetActiveButtonColor(static_cast<TColor>(kActive));
    tab_->SetParent(form_);
    tab_->OnTitleChange = [this](TObject *, int i) { changes_.push_back(i); };
  }
  // Titles of n characters each (the test font gives 6 pixels a character).
  void Titles(std::initializer_list<int> lengths) {
    std::vector<std::string> list;
    char c = 'A';
    for (int n : lengths) list.emplace_back(static_cast<size_t>(n), c++);
    tab_->SetTitles(&list);
  }
  void Press(int x, int y) { SendMessageA(tab_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Release(int x, int y) { SendMessageA(tab_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  std::vector<RECT> Rects() {
    std::vector<RECT> r;
    for (int i = std::max(tab_->FirstVisible() - 1, 0); i < tab_->EndOfVisible(); ++i) r.push_back(tab_->TabRect(i));
    return r;
  }
  COLORREF At(int x, int y) { return ClientPixel(tab_, x, y); }

  TVXPageTab *tab_ = nullptr;
  std::vector<int> changes_;
};

TEST_F(PageTabTest, StartsWithTheDocumentedLook) {
  TVXPageTab fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 188);
  EXPECT_EQ(fresh.Height(), 24);
  EXPECT_EQ(fresh.Font()->Name(), "Tahoma");
  EXPECT_EQ(fresh.Font()->Height(), -12);
  EXPECT_EQ(fresh.Font()->Style(), fsBold);
  EXPECT_EQ(fresh.Font()->Color(), clWhite);
  EXPECT_EQ(fresh.Color(), clBackground);
  EXPECT_EQ(fresh.ActiveFontColor(), static_cast<TColor>(RGB(0, 0, 255)));
  EXPECT_EQ(fresh.BorderColor(), static_cast<TColor>(RGB(128, 128, 128)));
  EXPECT_EQ(fresh.ButtonColor(), static_cast<TColor>(RGB(192, 192, 192)));
  EXPECT_EQ(fresh.ArrowColor(), clBlack);
  EXPECT_EQ(fresh.ActiveButtonColor(), clBlack);
  EXPECT_EQ(fresh.Slope(), 4);
  EXPECT_EQ(fresh.PressedSpinButton(), TVXPageTab::NoSpinButton);
  EXPECT_EQ(fresh.LeftButton(), (RECT{0, 0, 12, 24}));
  EXPECT_EQ(fresh.RightButton(), (RECT{176, 0, 188, 24}));
}

TEST_F(PageTabTest, TabsAreLaidOutBetweenTheSpinButtonsAndTheLastIsCut) {
  struct Case {
    int slope;
    std::initializer_list<int> titles;
    int end;
    std::vector<RECT> rects;
  };
  const Case cases[] = {
      // width(i) + 4S + 8 each, from LB.right + S, cut at RB.left - S.
      {4, {2, 4, 6, 2, 5}, 4, {{16, 0, 52, 24}, {52, 0, 100, 24}, {100, 0, 160, 24}, {160, 0, 172, 24}}},
      {0, {2, 4, 6, 2, 5}, 5, {{12, 0, 32, 24}, {32, 0, 64, 24}, {64, 0, 108, 24}, {108, 0, 128, 24}, {128, 0, 166, 24}}},
      {4, {1, 1}, 2, {{16, 0, 46, 24}, {46, 0, 76, 24}}},
      // One title wider than the room is laid out cut.
      {4, {40}, 1, {{16, 0, 172, 24}}},
  };
  ShowForm();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.slope);
    tab_->SetSlope(c.slope);
    Titles(c.titles);
    EXPECT_EQ(tab_->EndOfVisible(), c.end);
    EXPECT_EQ(Rects(), c.rects);
  }
}

TEST_F(PageTabTest, PixelsOfTheStrip) {
  Titles({2, 4, 6, 2, 5});
  ShowForm();
  struct Case {
    int x, y;
    COLORREF colour;
    const char *what;
  };
  const Case cases[] = {
      {0, 5, kBorder, "left spin frame"},
      {11, 20, kBorder, "left spin frame, right column"},
      {2, 20, kButton, "left spin face"},
      {7, 12, kArrow, "left arrow"},
      {8, 12, kArrow, "left arrow, its base"},
      {3, 12, kButton, "left of the left arrow's tip"},
      {176, 3, kBorder, "right spin frame"},
      {186, 20, kButton, "right spin face"},
      {181, 12, kArrow, "right arrow"},
      {180, 12, kArrow, "right arrow, its base"},
      {185, 12, kButton, "right of the right arrow's tip"},
      {52, 22, kBand, "band between two tab bottoms"},
      {13, 22, kBand, "band below the first tab's slope"},
      {174, 12, kBand, "band before the right spin button"},
      {30, 20, kActive, "active tab 0"},
      {70, 20, kButton, "tab 1"},
      {166, 20, kButton, "cut tab 3"},
      {64, 8, kText, "tab 1 title, first glyph (x = L + 2S + 4)"},
      {68, 15, kText, "tab 1 title, first glyph bottom row"},
      {69, 8, kButton, "tab 1 title, gap after the first glyph"},
      {64, 16, kButton, "below tab 1's title"},
      // Active title centred: x = 16 + (36 - 12) / 2.
      {28, 8, kActiveText, "active title"},
      {34, 15, kActiveText, "active title, second glyph"},
      {27, 8, kActive, "before the active title"},
  };
  for (const Case &c : cases) EXPECT_EQ(Rgb(At(c.x, c.y)), Rgb(c.colour)) << c.what << " (" << c.x << "," << c.y << ")";
}

TEST_F(PageTabTest, FlatActiveTabIsShadedTowardsItsEdges) {
  tab_->SetSlope(0);
  Titles({2, 2});
  ShowForm();
  // Tab 0 is (12,0,32,24): mid row 12; p = |y - 12| * 80 / 24 percent lighter.
  const COLORREF p36 = RGB(155, 187, 219), p30 = RGB(146, 181, 216), p20 = RGB(131, 171, 211), p3 = RGB(104, 153, 201);
  struct Case {
    int y;
    COLORREF colour;
  };
  const Case cases[] = {{0, kActive}, {1, p36}, {3, p30}, {6, p20}, {11, p3}, {12, kButton},
                        {13, p3}, {18, p20}, {21, p30}, {23, p36}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(Rgb(At(12, c.y)), Rgb(c.colour));  // the left edge is shaded too
    EXPECT_EQ(Rgb(At(31, c.y)), Rgb(c.colour));
    if (c.y > 0) {
      EXPECT_EQ(Rgb(At(32, c.y)), Rgb(kActive));  // the right edge keeps the active colour
    }
  }
  // The other tab is a flat rectangle with a border; no sliver is drawn.
  EXPECT_EQ(Rgb(At(40, 20)), Rgb(kButton));
  EXPECT_EQ(Rgb(At(40, 0)), Rgb(kBorder));
  EXPECT_EQ(Rgb(At(16, 8)), Rgb(kActiveText));  // centred: 12 + (20 - 12) / 2
}

TEST_F(PageTabTest, ClickingTheCutLastTabScrollsItIntoView) {
  Titles({2, 4, 6, 2, 5});
  ShowForm();
  Click(165, 10);  // tab 3, cut at 172
  EXPECT_EQ(tab_->ActiveTab(), 3);
  EXPECT_EQ(changes_, std::vector<int>{3});
  // The walk back steps by each laid-out width, so tab 3 shows whole.
  EXPECT_EQ(tab_->FirstVisible(), 1);
  EXPECT_EQ(tab_->EndOfVisible(), 5);
  EXPECT_EQ(tab_->TabRect(3), (RECT{124, 0, 160, 24}));
  EXPECT_EQ(Rgb(At(140, 20)), Rgb(kActive));
  // The sliver of tab 0 is a triangle along the left spin button, mostly
  // under tab 1's slope.
  EXPECT_EQ(tab_->TabRect(0), (RECT{12, 0, 16, 24}));
  EXPECT_EQ(Rgb(At(13, 17)), Rgb(kButton));
  EXPECT_EQ(Rgb(At(16, 19)), Rgb(kBand));

  // Clicking the sliver makes its tab active and scrolls back by one tab.
  Click(13, 2);
  EXPECT_EQ(tab_->ActiveTab(), 0);
  EXPECT_EQ(tab_->FirstVisible(), 0);
  EXPECT_EQ(changes_, (std::vector<int>{3, 0}));
  EXPECT_EQ(Rgb(At(30, 20)), Rgb(kActive));

  // A click on the active tab changes nothing.
  Click(30, 20);
  EXPECT_EQ(changes_.size(), 2u);
}

TEST_F(PageTabTest, NarrowCutTabsAlsoEndUpWhole) {
  // Many one-letter tabs (30 pixels laid out): the walk must count the
  // padding of every tab, or it would not scroll at all.
  Titles({1, 1, 1, 1, 1, 1, 1, 1});
  ShowForm();
  ASSERT_EQ(tab_->EndOfVisible(), 6);
  EXPECT_EQ(tab_->TabRect(5).right, 172);  // cut
  Click(168, 10);
  EXPECT_EQ(tab_->ActiveTab(), 5);
  EXPECT_EQ(tab_->FirstVisible(), 1);
  EXPECT_EQ(tab_->TabRect(5), (RECT{136, 0, 166, 24}));
}

TEST_F(PageTabTest, ATabWiderThanTheRoomBecomesTheFirstVisible) {
  Titles({3, 40, 2});
  ShowForm();
  Click(100, 10);  // tab 1, cut
  EXPECT_EQ(tab_->ActiveTab(), 1);
  EXPECT_EQ(tab_->FirstVisible(), 1);
  EXPECT_EQ(tab_->TabRect(1), (RECT{16, 0, 172, 24}));
}

TEST_F(PageTabTest, SpinButtonsScrollAndShowPressedUntilTheRelease) {
  Titles({2, 4, 6, 2, 5});
  ShowForm();
  // The left spin at the first tab only shows the pressed arrow.
  Press(5, 12);
  EXPECT_EQ(tab_->PressedSpinButton(), 0);
  EXPECT_EQ(tab_->FirstVisible(), 0);
  EXPECT_EQ(Rgb(At(3, 12)), Rgb(kArrow));
  EXPECT_EQ(Rgb(At(8, 12)), Rgb(kButton));
  Release(100, 12);  // anywhere on the strip
  EXPECT_EQ(tab_->PressedSpinButton(), TVXPageTab::NoSpinButton);
  EXPECT_EQ(Rgb(At(3, 12)), Rgb(kButton));
  EXPECT_EQ(Rgb(At(8, 12)), Rgb(kArrow));

  // The right spin scrolls by one tab while the last laid-out one is short
  // of room; the active tab may scroll out of view.
  Press(182, 12);
  EXPECT_EQ(Rgb(At(185, 12)), Rgb(kArrow));
  EXPECT_EQ(Rgb(At(180, 12)), Rgb(kButton));
  Release(182, 12);
  EXPECT_EQ(tab_->FirstVisible(), 1);
  EXPECT_EQ(tab_->ActiveTab(), 0);
  EXPECT_TRUE(changes_.empty());
  Click(182, 12);
  EXPECT_EQ(tab_->FirstVisible(), 2);
  // Tab 4 shows whole now but ends 6 pixels from the limit, short of the
  // room to spare the right spin asks for: one more step, then no more.
  EXPECT_EQ(tab_->TabRect(4), (RECT{112, 0, 166, 24}));
  Click(182, 12);
  EXPECT_EQ(tab_->FirstVisible(), 3);
  Click(182, 12);
  EXPECT_EQ(tab_->FirstVisible(), 3);
  // Back with the left spin.
  Click(5, 12);
  EXPECT_EQ(tab_->FirstVisible(), 2);
}

TEST_F(PageTabTest, RightSpinNeverScrollsPastTheLastTitle) {
  Titles({3, 40});  // the last title alone is wider than the room
  ShowForm();
  Click(182, 12);
  EXPECT_EQ(tab_->FirstVisible(), 1);
  for (int i = 0; i < 3; ++i) Click(182, 12);
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 1);
  EXPECT_EQ(tab_->TabRect(1), (RECT{16, 0, 172, 24}));
  Click(5, 12);  // one step brings the first title back
  EXPECT_EQ(tab_->FirstVisible(), 0);
}

TEST_F(PageTabTest, RightSpinWithEverythingFittingOnlyPresses) {
  Titles({2, 2});
  ShowForm();
  Press(182, 12);
  EXPECT_EQ(tab_->PressedSpinButton(), 1);
  EXPECT_EQ(tab_->FirstVisible(), 0);
  Release(182, 12);
}

TEST_F(PageTabTest, ArrowKeysScrollWithoutChangingTheActiveTab) {
  Titles({2, 4, 6, 2, 5});
  ShowForm();
  EXPECT_EQ(SendMessageA(tab_->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 0);
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 1);
  EXPECT_EQ(tab_->ActiveTab(), 0);
  // The active tab 0 is the sliver now.
  EXPECT_EQ(Rgb(At(13, 2)), Rgb(kActive));
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 2);
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 2);  // tab 4 shows whole: no further
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 0);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(PageTabTest, SetActiveTabItemScrollsToTheTab) {
  Titles({2, 4, 6, 2, 5, 3, 3});
  ShowForm();
  struct Case {
    int index;
    int active, first;
    size_t changes;
  };
  const Case cases[] = {
      {6, 6, 4, 1},   // beyond the laid-out tabs: walked back
      {6, 6, 4, 1},   // the active one: ignored
      {-1, 6, 4, 1},  // out of range: ignored
      {7, 6, 4, 1},
      {1, 1, 1, 2},   // before the first visible: becomes it
      {4, 4, 1, 3},   // laid out: no scroll
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    tab_->SetActiveTabItem(c.index);
    EXPECT_EQ(tab_->ActiveTab(), c.active);
    EXPECT_EQ(tab_->FirstVisible(), c.first);
    EXPECT_EQ(changes_.size(), c.changes);
  }
  EXPECT_EQ(changes_.back(), 4);
}

TEST_F(PageTabTest, TitlesAreAddedClearedAndCapped) {
  ShowForm();
  // No titles: the spin buttons and the band only; nothing scrolls.
  EXPECT_EQ(Rgb(At(90, 12)), Rgb(kBand));
  Click(182, 12);
  SendMessageA(tab_->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(tab_->FirstVisible(), 0);

  tab_->AddTitle(nullptr);
  EXPECT_EQ(tab_->TitleCount(), 0);
  for (int i = 0; i < 130; ++i) tab_->AddTitle("T");
  EXPECT_EQ(tab_->TitleCount(), TVXPageTab::MaxTitles);
  tab_->SetActiveTabItem(127);
  EXPECT_EQ(tab_->ActiveTab(), 127);

  std::vector<std::string> many(200, "X");
  tab_->SetTitles(&many);
  EXPECT_EQ(tab_->TitleCount(), TVXPageTab::MaxTitles);
  EXPECT_EQ(tab_->ActiveTab(), 0);
  EXPECT_EQ(tab_->FirstVisible(), 0);
  tab_->SetTitles(nullptr);
  EXPECT_EQ(tab_->TitleCount(), TVXPageTab::MaxTitles);

  tab_->ClearTitle();
  EXPECT_EQ(tab_->TitleCount(), 0);
  EXPECT_EQ(tab_->EndOfVisible(), 0);
  EXPECT_EQ(Rgb(At(30, 20)), Rgb(kBand));
}

TEST_F(PageTabTest, SettersPaintAtOnce) {
  Titles({2, 4, 6, 2, 5});
  ShowForm();
  tab_->SetColor(static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(Rgb(At(52, 22)), "1,2,3");
  tab_->SetFontColor(static_cast<TColor>(RGB(250, 200, 0)));
  EXPECT_EQ(Rgb(At(64, 8)), "250,200,0");
  tab_->SetActiveFontColor(static_cast<TColor>(RGB(7, 7, 7)));
  EXPECT_EQ(Rgb(At(28, 8)), "7,7,7");
  tab_->SetArrowColor(static_cast<TColor>(RGB(9, 9, 9)));
  EXPECT_EQ(Rgb(At(7, 12)), "9,9,9");
  tab_->SetButtonColor(static_cast<TColor>(RGB(40, 40, 40)));
  EXPECT_EQ(Rgb(At(2, 20)), "40,40,40");
  EXPECT_EQ(Rgb(At(70, 20)), "40,40,40");

  // With the active tab scrolled out of view its colours paint nothing.
  Click(182, 12);
  Click(182, 12);
  ASSERT_EQ(tab_->FirstVisible(), 2);
  Smear(tab_, RGB(5, 5, 5));
  tab_->SetActiveFontColor(static_cast<TColor>(RGB(8, 8, 8)));
  tab_->SetActiveButtonColor(static_cast<TColor>(RGB(8, 8, 8)));
  EXPECT_EQ(Rgb(At(90, 12)), "5,5,5");
}

}  // namespace
