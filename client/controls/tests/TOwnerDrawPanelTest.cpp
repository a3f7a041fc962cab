/*
 * Checks that the panel leaves its face and its input to handlers and shows just its colour when
 * no draw handler is set. A caption and a child label are there so that the tests can prove
 * neither gets drawn. The remaining tests cover the hooks for the left button, the cursor, the hit
 * test and the size limits, each by sending the window message and reading the result or the state
 * left behind.
 */
#include "controls/TOwnerDrawPanel.h"

#include "controls/tests/PaintProbe.h"
#include "platform/win/WinInput.h"

using namespace controltest;
using vexon::controls::TOwnerDrawPanel;

namespace {

class OwnerDrawPanelTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    panel_ = new TOwnerDrawPanel(form_);
    panel_->SetParent(form_);
    panel_->SetBounds(20, 20, 120, 40);
    panel_->SetCaption("Caption");
    label_ = new TLabel(form_);
    label_->SetParent(panel_);
    label_->SetBounds(2, 2, 60, 14);
    label_->SetCaption("Label");
  }
  // Every pixel of the client area is `colour`.
  static void ExpectOnly(TWinControl *c, COLORREF colour) {
    // Pixels of the given colour become dots, so any other character in a row is a foreign pixel.
    // The failing row is printed.
    const auto rows = Picture(c, {{colour, '.'}});
    for (const std::string &row : rows) ASSERT_EQ(row.find_first_not_of('.'), std::string::npos) << row;
  }
  TOwnerDrawPanel *panel_ = nullptr;
  TLabel *label_ = nullptr;
};

TEST_F(OwnerDrawPanelTest, WithoutOnDrawShowsOnlyItsColorAtAnySize) {
  // The sizes include a single pixel and an odd width and height, where a stray edge or an
  // uncovered last row would show.
  const struct {
    int w, h;
    TColor colour;
  } cases[] = {{120, 40, clYellow}, {1, 1, clRed}, {33, 7, RGB(12, 34, 56)}};
  ShowForm();
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    panel_->SetBounds(20, 20, c.w, c.h);
    panel_->SetColor(c.colour);
    panel_->Repaint();
    Pump();
    // A TColor can also name a system colour, so it is resolved before it is compared with pixels.
    ExpectOnly(panel_, ColorToRGB(c.colour));  // no caption, bevel or label
  }
}

TEST_F(OwnerDrawPanelTest, OnDrawDrawsTheWholeFace) {
  std::vector<RECT> rects;
  panel_->OnDraw = [&](TObject *sender, HDC dc, RECT *r) {
    EXPECT_EQ(sender, panel_);
    rects.push_back(*r);
    HBRUSH b = CreateSolidBrush(RGB(0, 128, 255));
    FillRect(dc, r, b);
    DeleteObject(b);
    // Right and bottom are exclusive, so this is the last pixel, (119, 39) in a panel of 120 by
    // 40. Finding it red later shows that drawing reaches the far corner.
    SetPixelV(dc, r->right - 1, r->bottom - 1, RGB(255, 0, 0));
  };
  ShowForm();
  ASSERT_FALSE(rects.empty());
  // The panel may paint more than once while the form is shown, so the latest rectangle is the one
  // checked.
  EXPECT_EQ(rects.back().left, 0);
  EXPECT_EQ(rects.back().top, 0);
  EXPECT_EQ(rects.back().right, 120);
  EXPECT_EQ(rects.back().bottom, 40);
  EXPECT_EQ(ClientPixel(panel_, 0, 0), RGB(0, 128, 255));
  EXPECT_EQ(ClientPixel(panel_, 119, 39), RGB(255, 0, 0));
  EXPECT_EQ(ClientPixel(panel_, 10, 8), RGB(0, 128, 255));  // the label is not drawn
  // Answering 1 tells the system that the background is dealt with, so it does not erase before
  // the handler draws.
  EXPECT_EQ(SendMessageA(panel_->Handle(), WM_ERASEBKGND, 0, 0), 1);
}

// The same press is made twice. With no left button handlers it raises OnMouseDown and OnClick;
// with them set, both counters stay at 1 and the handlers get the points instead.
TEST_F(OwnerDrawPanelTest, LeftButtonEventsReplaceThePanelsOwnClick) {
  ShowForm();
  int clicks = 0, downs = 0;
  panel_->OnClick = [&](TObject *) { ++clicks; };
  panel_->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++downs; };
  auto press = [&] {
    platform::InjectMouse(panel_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {70, 30});
    platform::InjectMouse(panel_->Handle(), WM_LBUTTONUP, 0, {70, 30});
    Pump();
    // Moves the manual clock on by a second, so that the next press does not count as the second
    // half of a double-click.
    clock_.Advance(1000);
  };
  press();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);

  std::vector<POINT> got;
  panel_->OnLButtonDown = [&](TObject *, int x, int y) { got.push_back({x, y}); };
  panel_->OnLButtonUp = [&](TObject *, int x, int y) { got.push_back({x, y}); };
  press();  // over the label too: the panel's events still take it
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].x, 70);
  EXPECT_EQ(got[1].y, 30);
}

TEST_F(OwnerDrawPanelTest, CursorHitTestAndSizeLimitHooks) {
  ShowForm();
  HWND h = panel_->Handle();
  // WM_SETCURSOR carries the hit code in the low word and the mouse message that caused it in the
  // high word.
  const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);

  // The cursor: a handler that sets the flag ends the message with 1; one
  // that leaves it clear lets the panel set its own cursor.
  panel_->Cursor = crHandPoint;
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  std::vector<int> hits;
  // Captured by reference, so clearing it later turns the same handler into one that declines.
  bool take = true;
  panel_->OnSetCursor = [&](TObject *, int hit, bool *handled) {
    EXPECT_FALSE(*handled);
    hits.push_back(hit);
    *handled = take;
  };
  // Starts from a cursor other than the panel's hand, so an unchanged arrow proves that the panel
  // set nothing.
  SetCursor(arrow);
  EXPECT_EQ(SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), overClient), 1);
  EXPECT_EQ(GetCursor(), arrow);
  take = false;
  SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), overClient);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  EXPECT_EQ(hits, (std::vector<int>{HTCLIENT, HTCLIENT}));

  // The hit test answers what the handler sets; coordinates as unsigned words.
  std::vector<POINT> asked;
  panel_->OnNcHittest = [&](TObject *, int x, int y, LRESULT *result) {
    asked.push_back({x, y});
    *result = HTCAPTION;
  };
  // As an unsigned word, -5 arrives as 0xFFFB, which is 65531, while 300 is unchanged.
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(300, static_cast<WORD>(-5))), HTCAPTION);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].x, 300);
  EXPECT_EQ(asked[0].y, 0xFFFB);
  panel_->OnNcHittest = nullptr;
  // With the handler gone the usual hit test answers, and it needs a real screen point inside the
  // panel.
  POINT inside{5, 5};
  ClientToScreen(h, &inside);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);

  // The size limits are the handler's to change.
  panel_->OnGetMinMaxInfo = [&](TObject *, MINMAXINFO *mmi) { mmi->ptMinTrackSize = POINT{77, 66}; };
  // Starts zeroed, so the 77 and 66 found afterwards can only have been written while the message
  // was handled.
  MINMAXINFO mmi{};
  EXPECT_EQ(SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)), 0);
  EXPECT_EQ(mmi.ptMinTrackSize.x, 77);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 66);
}

}  // namespace
