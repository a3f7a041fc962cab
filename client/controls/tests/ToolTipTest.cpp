/*
 * Checks a tooltip window on live windows: the size it measures for a text, what it paints, what
 * hides it, and how it changes parents. Each test gets a fresh popup with a child over its right
 * half and a tip created on the popup; the tip goes first at the end. Expected sizes and pixels
 * all rest on the fixed cell of the test font, so another font would break the numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/ToolTip.h"
#include "platform/gdi/TestFont.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinPaint.h"

using namespace vexon::controls;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class is registered once per process, because registering the same name again would
    // fail; later tests reuse the stored atom.
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "VxTipParent";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    parent_ = CreateWindowExA(0, "VxTipParent", "", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    other_ = CreateWindowExA(0, "VxTipParent", "", WS_CHILD | WS_VISIBLE, 200, 0, 200, 300, parent_, nullptr,
                             nullptr, nullptr);
    tip_ = std::make_unique<EToolTip>(parent_);
  }
  void TearDown() override {
    // Destroying the parent also destroys its child windows, so the tip lets go of its window
    // before that.
    tip_.reset();
    DestroyWindow(parent_);
    MSG msg;
    // A paint message comes back until its area is validated, so it is validated here; the limit
    // of 1,000 keeps the drain finite.
    for (int n = 0; n < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
  }
  COLORREF Pixel(int x, int y) {
    // Paints what is still pending, so the pixel read is not from before the last change.
    UpdateWindow(tip_->GetHandle());
    HDC dc = GetDC(tip_->GetHandle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(tip_->GetHandle(), dc);
    return c;
  }

  platform::gdi::ScopedTestFont font_;  // 6 pixels a byte, 12 a line
  HWND parent_ = nullptr, other_ = nullptr;
  std::unique_ptr<EToolTip> tip_;
};

}  // namespace

TEST_F(ToolTipTest, MeasuresItsTextPlusFive) {
  // Width is the longest line in bytes times 6, plus 5; height is the lines times 12, plus 5.
  // "ab", a blank line and "wxyz" give 29 by 41. The kept length counts the line ends: 2 + 2 + 2 +
  // 4 = 10.
  struct Case {
    const char *name;
    std::string text;
    int width, height;
    bool multi;
    size_t kept;
  } cases[] = {
      {"one line", "abc", 18 + 5, 12 + 5, false, 3},
      {"two words, a blank line between", "ab\r\n\r\nwxyz", 24 + 5, 36 + 5, true, 10},
      {"a closing line end adds no line", "abc\r\n", 18 + 5, 12 + 5, true, 5},
      {"2,000 characters are cut to 1,023", std::string(2000, 'x'), 1023 * 6 + 5, 12 + 5, false, 1023},
      {"a double-byte character is not split", std::string(1022, 'x') + "中", 1022 * 6 + 5, 12 + 5, false, 1022},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SIZE size = EToolTip::MeasureText(tip_.get(), c.text.c_str());
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    EXPECT_EQ(tip_->IsMultiLine(), c.multi);
    EXPECT_EQ(std::string(tip_->GetText()).size(), c.kept);
    EXPECT_EQ(tip_->GetLineHeight(), 12);
  }
  // No text measures 0 by 0, without the added 5.
  const SIZE none = EToolTip::MeasureText(tip_.get(), "");
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  EXPECT_EQ(EToolTip::MeasureText(tip_.get(), nullptr).cx, 0);
}

TEST_F(ToolTipTest, ShowsPaleYellowWithAFrameAndHidesOnTheMouse) {
  ASSERT_TRUE(tip_->Show(POINT{20, 30}, "ab\r\ncd"));
  HWND tip = tip_->GetHandle();
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT r{};
  GetWindowRect(tip, &r);
  // The point counts from the parent's client corner at (50, 50): 50 + 20 and 50 + 30.
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 12 + 5);
  EXPECT_EQ(r.bottom - r.top, 24 + 5);
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(16, 28), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(1, 1), kToolTipColor);
  EXPECT_EQ(Pixel(3 + 1, 3 + 5), RGB(0, 0, 0));       // "a": its box from row 2 of its cell
  EXPECT_EQ(Pixel(3 + 1, 3 + 12 + 5), RGB(0, 0, 0));  // "c" on the second line
  EXPECT_EQ(Pixel(3 + 5, 3 + 5), kToolTipColor);      // between the boxes

  platform::InjectMouse(tip, WM_MOUSEMOVE, 0, POINT{5, 5});
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindowVisible(tip));

  ASSERT_TRUE(tip_->Show(POINT{10, 10}, "x"));
  EXPECT_FALSE(tip_->Show(POINT{10, 10}, ""));  // an empty text hides it
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(ToolTipTest, MovesToANewParentAndGivesTheFocusBack) {
  ASSERT_TRUE(tip_->Show(POINT{5, 6}, "hint", other_));
  EXPECT_EQ(GetParent(tip_->GetHandle()), other_);
  RECT r{};
  GetWindowRect(tip_->GetHandle(), &r);
  EXPECT_EQ(r.left, 50 + 200 + 5);
  // The child is now the tip's parent as well as the last focus holder, so either rule for handing
  // the focus back meets this check.
  SetFocus(other_);
  SetFocus(tip_->GetHandle());
  EXPECT_EQ(GetFocus(), other_);
}
