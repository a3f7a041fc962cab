#include "platform/win/UpdateRegion.h"
#include "platform/win/WindowPaint.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

int CountPaints(HWND h) {
  Log().clear();
  WindowTest::Pump();
  return static_cast<int>(WindowTest::Sequence(h, {WM_PAINT}).size());
}

bool SameRect(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(UpdateRegion, IsARegionOfItsRectangles) {
  struct Case {
    RECT cut;
    RECT left;
  } cases[] = {
      {{0, 0, 100, 100}, {0, 0, 0, 0}},      // covers it
      {{-5, -5, 30, 200}, {30, 10, 90, 50}},  // a strip along the left edge
      {{60, 0, 200, 60}, {10, 10, 60, 50}},   // along the right
      {{0, 40, 100, 60}, {10, 10, 90, 40}},   // along the bottom
      {{20, 20, 30, 30}, {10, 10, 90, 50}},   // a hole: the bounds stay
  };
  for (const Case &c : cases) {
    platform::UpdateRegion r;
    r.Add({10, 10, 50, 50});
    r.Add({40, 20, 90, 30});
    r.Add({0, 0, 0, 0});  // empty rectangles add nothing
    ASSERT_TRUE(SameRect(r.Bounds(), {10, 10, 90, 50}));
    r.Subtract(c.cut);
    EXPECT_TRUE(SameRect(r.Bounds(), c.left)) << c.cut.left << "," << c.cut.top;
    // A true region: what was cut is gone, what lies between the two
    // rectangles never came in.
    EXPECT_FALSE(r.Area().Contains(c.cut.left, c.cut.top + 1)) << c.cut.left;
    EXPECT_FALSE(r.Area().Contains(80, 45));
  }
}

TEST_F(WindowTest, InvalidationGivesOnePaintUntilValidated) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  EXPECT_EQ(CountPaints(h), 1);  // shown: painted once
  EXPECT_EQ(CountPaints(h), 0);
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, TRUE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  EXPECT_TRUE(SameRect(update, {10, 5, 60, 20}));
  EXPECT_EQ(CountPaints(h), 1);
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
  // Beyond the client area there is nothing to paint.
  RECT outside{300, 300, 400, 400};
  InvalidateRect(h, &outside, FALSE);
  EXPECT_EQ(CountPaints(h), 0);
  // A window whose procedure paints nothing is asked again (as in Windows)
  // until it validates; ValidateRect ends it.
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return 0;
    return std::nullopt;
  };
  InvalidateRect(h, nullptr, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  ValidateRect(h, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, EraseFlagIsKeptAndTakenWithTheUpdate) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  Pump();
  RECT a{0, 0, 10, 10};
  InvalidateRect(h, &a, TRUE);
  InvalidateRect(h, nullptr, FALSE);  // does not clear the pending erase
  platform::PendingPaint pending;
  ASSERT_TRUE(platform::TakePendingPaint(h, &pending));
  EXPECT_TRUE(pending.erase);
  EXPECT_TRUE(SameRect(pending.update, {0, 0, 200, 100}));
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  EXPECT_EQ(CountPaints(h), 0);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  ASSERT_TRUE(platform::TakePendingPaint(h, &pending));
  EXPECT_FALSE(pending.erase);
  EXPECT_TRUE(pending.frame);
}

TEST_F(WindowTest, UpdateWindowPaintsAtOnce) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  Pump();
  Log().clear();
  UpdateWindow(h);
  EXPECT_EQ(Sequence(h, {WM_PAINT}).size(), 0u);  // nothing to paint
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(Sequence(h, {WM_PAINT}).size(), 1u);  // sent, not queued
  EXPECT_EQ(CountPaints(h), 0);
  Log().clear();
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(Sequence(h, {WM_PAINT}).size(), 1u);
}

TEST_F(WindowTest, HiddenWindowsCollectNoPaint) {
  HWND h = Create(WS_POPUP, nullptr, {0, 0, 200, 100});
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_EQ(CountPaints(h), 0);
  ShowWindow(h, SW_SHOWNA);
  EXPECT_EQ(CountPaints(h), 1);
  // Redrawing switched off keeps invalidation from reaching the window.
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_EQ(CountPaints(h), 0);
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowTest, ChildrenShareTheParentsInvalidationUnlessClipped) {
  for (DWORD clip : {DWORD{0}, WS_CLIPCHILDREN}) {
    HWND parent = Create(WS_POPUP | WS_VISIBLE | clip, nullptr, {0, 0, 300, 200});
    HWND inside = Create(WS_CHILD | WS_VISIBLE, parent, {10, 10, 60, 60});
    HWND apart = Create(WS_CHILD | WS_VISIBLE, parent, {200, 100, 250, 150});
    Pump();
    RECT r{0, 0, 100, 100};
    InvalidateRect(parent, &r, FALSE);
    RECT update{};
    EXPECT_EQ(GetUpdateRect(inside, &update, FALSE), clip ? FALSE : TRUE);
    if (!clip) {
      EXPECT_TRUE(SameRect(update, {0, 0, 50, 50}));
    }
    EXPECT_FALSE(GetUpdateRect(apart, nullptr, FALSE));
    Pump();
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_TRUE(GetUpdateRect(apart, nullptr, FALSE));
    DestroyWindow(parent);
  }
}

// A child window that moves with its parent has no picture at the new
// place: the move paints the children too, a change of size alone only the
// parent (its clipped children keep their pixels where they are).
TEST_F(WindowTest, AMovedParentRepaintsItsChildren) {
  HWND top = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, {0, 0, 400, 300});
  HWND panel = Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, top, {10, 10, 210, 110});
  HWND edit = Create(WS_CHILD | WS_VISIBLE, panel, {5, 5, 105, 25});
  Pump();
  struct Case {
    const char *what;
    int x, y, cx, cy;
    bool childPainted;
  } cases[] = {{"moved", 20, 150, 200, 100, true}, {"moved and sized", 5, 5, 250, 120, true}, {"sized", 5, 5, 260, 90, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowPos(panel, nullptr, c.x, c.y, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(CountPaints(edit), c.childPainted ? 1 : 0);
  }
  // The same for a grandchild when the grandparent moves.
  HWND area = Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, top, {250, 10, 390, 200});
  HWND inner = Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area, {0, 0, 100, 100});
  HWND box = Create(WS_CHILD | WS_VISIBLE, inner, {2, 2, 50, 20});
  Pump();
  SetWindowPos(area, nullptr, 240, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(CountPaints(box), 1);
}

// A window that goes away or moves off a sibling (a drop-down list over a
// button) gives the sibling its picture back, not only the parent.
TEST_F(WindowTest, ASiblingUncoveredRepaints) {
  HWND top = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, {0, 0, 400, 300});
  HWND button = Create(WS_CHILD | WS_VISIBLE, top, {10, 100, 90, 140});
  HWND apart = Create(WS_CHILD | WS_VISIBLE, top, {300, 10, 390, 40});
  HWND list = Create(WS_CHILD | WS_VISIBLE, top, {20, 80, 140, 150});
  SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Pump();
  ShowWindow(list, SW_HIDE);
  Log().clear();
  Pump();
  EXPECT_EQ(Sequence(button, {WM_PAINT}).size(), 1u);
  EXPECT_EQ(Sequence(apart, {WM_PAINT}).size(), 0u) << "nothing of it was covered";
  ShowWindow(list, SW_SHOWNA);
  Pump();
  SetWindowPos(list, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(CountPaints(button), 1);
}

TEST_F(WindowTest, RootWindowGivesTheClientOffsetWithinTheTopLevelWindow) {
  HWND top = Create(WS_POPUP | WS_CAPTION, nullptr, {100, 100, 400, 300});  // frame 3, caption 19
  HWND child = Create(WS_CHILD | WS_BORDER, top, {10, 20, 110, 70});
  POINT offset;
  EXPECT_EQ(platform::RootWindow(child, &offset), top);
  EXPECT_EQ(offset.x, 3 + 10 + 1);
  EXPECT_EQ(offset.y, 3 + 19 + 20 + 1);
  EXPECT_EQ(platform::RootWindow(top, &offset), top);
  EXPECT_EQ(offset.y, 22);
}

}  // namespace
