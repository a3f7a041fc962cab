/*
 * Checks where windows lie, how they are ordered, and which of them is visible, active, focused or
 * holds the capture. Two parameterised suites cover client areas by style and the messages of
 * SetWindowPos; the other tests each follow one short story. A typical test creates windows,
 * clears the log so that creation does not count, makes a call, and reads back both the state and
 * the messages, with Sequence for their order and Last for their parameters. Z-order, focus and
 * activation are shared between the windows of a test, so the order of creation is part of each
 * expectation.
 */
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

using Seq = std::vector<UINT>;

// A style and the client size it must leave of the same outer rectangle.
struct ClientCase {
  const char *name;
  DWORD style;
  DWORD exStyle;
  LONG width, height;  // of a 200 x 150 window
};

class ClientArea : public WindowTest, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(ClientArea, IsTheWindowLessItsBorders) {
  const ClientCase &c = GetParam();
  // A child window cannot be created without a parent; the other styles stand alone.
  HWND parent = (c.style & WS_CHILD) ? Create(WS_POPUP, nullptr, {0, 0, 500, 500}) : nullptr;
  HWND h = Create(c.style, parent, {0, 0, 200, 150}, c.exStyle);
  RECT r;
  ASSERT_TRUE(GetClientRect(h, &r));
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  EXPECT_EQ(r.right, c.width);
  EXPECT_EQ(r.bottom, c.height);
}

// The numbers follow from the border widths. A plain border takes 1 on each side, a caption 3 on
// each side plus 19 on top (150 - 6 - 19 = 125), and a thick frame 4. A tool window's caption is
// 15 high, a scroll bar 16 wide, a client edge 2 and a static edge 1.
INSTANTIATE_TEST_SUITE_P(
    Styles, ClientArea,
    ::testing::Values(ClientCase{"Plain", WS_POPUP, 0, 200, 150}, ClientCase{"Border", WS_POPUP | WS_BORDER, 0, 198, 148},
                      ClientCase{"Caption", WS_POPUP | WS_CAPTION, 0, 194, 125},
                      ClientCase{"ThickFrame", WS_POPUP | WS_THICKFRAME, 0, 192, 142},
                      ClientCase{"Overlapped", WS_OVERLAPPEDWINDOW, 0, 192, 123},
                      ClientCase{"ToolCaption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 194, 129},
                      ClientCase{"ScrollBars", WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, 184, 134},
                      ClientCase{"ClientEdge", WS_CHILD, WS_EX_CLIENTEDGE, 196, 146},
                      ClientCase{"StaticEdge", WS_CHILD, WS_EX_STATICEDGE, 198, 148}),
    [](const auto &info) { return std::string(info.param.name); });

// A target rectangle, the flags that say which parts of it count, and the messages expected in
// order. With SWP_NOSIZE or SWP_NOMOVE the unused half of the rectangle is filler, even where it
// gives a negative size.
struct PosCase {
  const char *name;
  RECT to;
  UINT flags;
  Seq messages;
};

class WindowPosition : public WindowTest, public ::testing::WithParamInterface<PosCase> {};

TEST_P(WindowPosition, SendsChangingChangedAndOnlyTheMovesThatHappened) {
  const PosCase &c = GetParam();
  HWND parent = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 500, 500});
  HWND h = Create(WS_CHILD | WS_VISIBLE | WS_BORDER, parent, {10, 10, 110, 60});
  // The child starts at 10,10 with 100 x 50; its creation messages must not mix with those of the
  // move.
  Log().clear();
  ASSERT_TRUE(SetWindowPos(h, nullptr, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, c.flags));
  EXPECT_EQ(Sequence(h, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.messages);
  // Cases without WM_SIZE skip this block, as the sequence check has already settled that. The
  // message carries the client size, so the border takes 2 off: 200 x 100 arrives as 198 x 98.
  if (auto size = Last(h, WM_SIZE)) {
    EXPECT_EQ(LOWORD(size->lParam), c.to.right - c.to.left - 2);
    EXPECT_EQ(HIWORD(size->lParam), c.to.bottom - c.to.top - 2);
  }
  if (auto move = Last(h, WM_MOVE)) {
    EXPECT_EQ(GET_X_LPARAM(move->lParam), c.to.left + 1);  // the client origin, inside the border
    EXPECT_EQ(GET_Y_LPARAM(move->lParam), c.to.top + 1);
  }
}

// Leaves z-order and activation alone, which also makes the null insert-after argument above
// meaningless; as a bare value it would mean HWND_TOP.
constexpr UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;
// WM_MOVE and WM_SIZE depend on a real change, not on the flags: SameRectangle allows both and
// gets neither. WM_NCCALCSIZE goes with a new size only. SWP_NOSENDCHANGING drops the first
// message and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Changes, WindowPosition,
    ::testing::Values(
        PosCase{"MoveAndSize", {20, 30, 220, 130}, kKeep,
                {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
        PosCase{"MoveOnly", {20, 30, 0, 0}, kKeep | SWP_NOSIZE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        PosCase{"SizeOnly", {0, 0, 50, 40}, kKeep | SWP_NOMOVE,
                {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
        PosCase{"SameRectangle", {10, 10, 110, 60}, kKeep, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        PosCase{"Nothing", {0, 0, 0, 0}, kKeep | SWP_NOMOVE | SWP_NOSIZE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        PosCase{"Silent", {20, 30, 220, 130}, kKeep | SWP_NOSENDCHANGING,
                {WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, PositionChangingHandlerCanAlterTheRectangle) {
  HWND h = Create(WS_POPUP);
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // The record is edited in place before the position is applied, so the asked width of 300
    // gives way to 77 while left stays 5.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS *>(l)->cx = 77;
    return std::nullopt;
  };
  MoveWindow(h, 5, 6, 300, 40, TRUE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 5 + 77);
  // A resizable window keeps to the track size of WM_GETMINMAXINFO.
  HWND sizable = Create(WS_POPUP | WS_THICKFRAME);
  // Replaces the first handler, which would otherwise force the width to 77 here too. The 400 x
  // 400 asked for is then cut to 150 x 100.
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO *>(l)->ptMaxTrackSize = POINT{150, 100};
    return std::nullopt;
  };
  MoveWindow(sizable, 0, 0, 400, 400, TRUE);
  GetWindowRect(sizable, &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 100);
}

// Only child has a border, so the way from top to its client area adds 1 in each direction, and
// the other steps add just their offsets. The client origin of grandchild ends up at 116,76 on the
// screen.
TEST_F(WindowTest, CoordinatesMapThroughNestedWindows) {
  HWND top = Create(WS_POPUP, nullptr, {100, 50, 500, 450});
  HWND child = Create(WS_CHILD | WS_BORDER, top, {10, 20, 210, 220});
  HWND grandchild = Create(WS_CHILD, child, {5, 5, 55, 35});
  POINT p{0, 0};
  ClientToScreen(grandchild, &p);
  EXPECT_EQ(p.x, 100 + 10 + 1 + 5);
  EXPECT_EQ(p.y, 50 + 20 + 1 + 5);
  // p holds screen coordinates by now; taking off the origin of top, 100,50, leaves 16,26.
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 26);
  RECT r;
  GetWindowRect(grandchild, &r);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(r.bottom, 76 + 30);
  POINT pts[2] = {{0, 0}, {3, 4}};
  // All points shift by 16,26, so 3,4 becomes 19,30. The return value packs the same shift, x in
  // the low word and y in the high word.
  int offset = MapWindowPoints(grandchild, top, pts, 2);
  EXPECT_EQ(pts[1].x, 19);
  EXPECT_EQ(pts[1].y, 30);
  EXPECT_EQ(static_cast<SHORT>(LOWORD(offset)), 16);
  MapWindowPoints(nullptr, grandchild, pts, 1);  // from the screen
  // pts[0] still holds 16,26 from the mapping before, and is now read as a screen point.
  EXPECT_EQ(pts[0].x, 16 - 116);
}

TEST_F(WindowTest, TreeZOrderAndEnumeration) {
  HWND top = Create(WS_POPUP);
  HWND a = Create(WS_CHILD, top, {0, 0, 10, 10}, 0, 1);
  HWND b = Create(WS_CHILD, top, {0, 0, 10, 10}, 0, 2);
  HWND b1 = Create(WS_CHILD, b, {0, 0, 5, 5}, 0, 3);
  HWND c = Create(WS_CHILD, top, {0, 0, 10, 10}, 0, 4);
  HWND owned = Create(WS_POPUP, b);  // the owner of a popup is the top-level window
  // Children keep creation order from the top, like dialog controls.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr);
  // The order becomes c, a, b; the next call puts c behind a, which leaves a, c, b for the
  // enumeration further down.
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);

  // Topmost top-level windows stay above the others.
  HWND pinned = Create(WS_POPUP);
  SetWindowPos(pinned, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // A new top-level window goes on top of its peers, but still below the topmost one.
  HWND later = Create(WS_POPUP);
  EXPECT_EQ(GetWindow(later, GW_HWNDFIRST), pinned);
  EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), later);
  EXPECT_TRUE(GetWindowLongA(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST);

  EXPECT_EQ(GetParent(b1), b);
  EXPECT_EQ(GetAncestor(b1, GA_ROOT), top);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_TRUE(IsChild(top, b1));
  // An owned popup is no child of its owner, although GetParent names the owner for it.
  EXPECT_FALSE(IsChild(top, owned));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgItem(top, 3), nullptr);  // only direct children

  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND> *>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // The walk goes in z-order and visits a window's own children right after it. The owned popup
  // does not appear.
  EXPECT_EQ(seen, (std::vector<HWND>{a, c, b, b1}));
  seen.clear();
  EnumChildWindows(
      top,
      [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND> *>(l)->push_back(h);
        // Returns FALSE once two handles are stored, which must end the walk.
        return static_cast<BOOL>(reinterpret_cast<std::vector<HWND> *>(l)->size() < 2);
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WindowTest, SetParentMovesAWindowAndRefusesCycles) {
  HWND one = Create(WS_POPUP);
  HWND two = Create(WS_POPUP);
  HWND child = Create(WS_CHILD, one);
  HWND grandchild = Create(WS_CHILD, child);
  // Accepting this would close a ring: one under grandchild, grandchild under child, child under
  // one.
  EXPECT_EQ(SetParent(one, grandchild), nullptr);  // its own descendant
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetParent(child, child), nullptr);
  // Success returns the former parent. The whole subtree moves along, so grandchild is now below
  // two.
  EXPECT_EQ(SetParent(child, two), one);
  EXPECT_TRUE(IsChild(two, grandchild));
  EXPECT_FALSE(IsChild(one, child));
  EXPECT_EQ(GetWindow(two, GW_CHILD), child);
}

TEST_F(WindowTest, ShowHideMaximizeRestore) {
  HWND top = Create(WS_OVERLAPPEDWINDOW, nullptr, {10, 10, 310, 210});
  HWND child = Create(WS_CHILD | WS_VISIBLE, top, {0, 0, 20, 20});
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  Log().clear();
  // ShowWindow returns whether the window was visible before, not whether the call worked. The
  // same holds for the TRUE at the hide below.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(Sequence(top, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (Seq{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  EXPECT_TRUE(Last(top, WM_SHOWWINDOW)->wParam);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(GetActiveWindow(), top);

  Log().clear();
  ShowWindow(top, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(top));
  auto size = Last(top, WM_SIZE);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->wParam, SIZE_MAXIMIZED);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, -4);  // the frame lies beyond the screen
  // The frame of 4 sticks out on both sides, so the width is the screen's plus 8.
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 8);
  EXPECT_EQ(Sequence(top, {WM_SHOWWINDOW}), Seq{});  // already visible

  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  GetWindowRect(top, &r);
  // The rectangle from before maximizing was kept and comes back unchanged.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 310);
  EXPECT_EQ(Last(top, WM_SIZE)->wParam, SIZE_RESTORED);

  Log().clear();
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  EXPECT_FALSE(Last(top, WM_SHOWWINDOW)->wParam);
  EXPECT_FALSE(IsWindowVisible(top));
  // No other top-level window is there to take over the activation.
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, FocusMessagesAndFocusAfterDestroy) {
  HWND top = Create(WS_POPUP | WS_VISIBLE);
  HWND a = Create(WS_CHILD | WS_VISIBLE, top);
  HWND b = Create(WS_CHILD | WS_VISIBLE, top);
  SetFocus(a);
  EXPECT_EQ(GetFocus(), a);
  Log().clear();
  // SetFocus returns the window that had the focus. Each of the two messages names the other party
  // in wParam.
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_TRUE(Last(a, WM_KILLFOCUS) && Last(b, WM_SETFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(Last(a, WM_KILLFOCUS)->wParam), b);
  EXPECT_EQ(reinterpret_cast<HWND>(Last(b, WM_SETFOCUS)->wParam), a);
  // Destroying the focus window gives the focus to its parent.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), top);
  // Disabling a window takes the focus away from it.
  SetFocus(a);
  EnableWindow(a, FALSE);
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_EQ(GetFocus(), nullptr);
  // EnableWindow returns whether the window was disabled before the call.
  EXPECT_TRUE(EnableWindow(a, TRUE));  // it was disabled
}

TEST_F(WindowTest, ActivationMovesBetweenTopLevelWindows) {
  HWND one = Create(WS_POPUP | WS_VISIBLE);
  HWND two = Create(WS_POPUP | WS_VISIBLE);
  // Creating a visible top-level window activates it, so the later one wins. With no child
  // focused, the focus rests on the active window itself.
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetFocus(), two);
  Log().clear();
  EXPECT_EQ(SetActiveWindow(one), two);
  // The state is in the low word of wParam only.
  EXPECT_EQ(LOWORD(Last(two, WM_ACTIVATE)->wParam), WA_INACTIVE);
  EXPECT_EQ(LOWORD(Last(one, WM_ACTIVATE)->wParam), WA_ACTIVE);
  EXPECT_EQ(GetFocus(), one);
  EXPECT_EQ(GetForegroundWindow(), one);
  // When the active window goes, another one becomes active.
  DestroyWindow(one);
  EXPECT_EQ(GetActiveWindow(), two);
}

TEST_F(WindowTest, CaptureChangesAreAnnounced) {
  HWND top = Create(WS_POPUP | WS_VISIBLE);
  HWND a = Create(WS_CHILD | WS_VISIBLE, top);
  HWND b = Create(WS_CHILD | WS_VISIBLE, top);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(b), a);
  // The loser learns in lParam who takes the capture; a plain release puts zero there.
  EXPECT_EQ(reinterpret_cast<HWND>(Last(a, WM_CAPTURECHANGED)->lParam), b);
  ReleaseCapture();
  EXPECT_EQ(Last(b, WM_CAPTURECHANGED)->lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, DefaultProcedureAnswers) {
  HWND h = Create(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, nullptr, {100, 100, 300, 250});
  // The window covers 100,100 to 300,250, with a frame of 4 and a caption of 19. The caption thus
  // fills rows 104 to 122 and the client area starts at 104,123. The point 298,248 lies in the
  // right and the bottom frame at once, which makes it a corner.
  struct {
    POINT screen;
    LRESULT hit;
  } hits[] = {{{150, 150}, HTCLIENT},   {{150, 110}, HTCAPTION},    {{101, 150}, HTLEFT},
              {{298, 248}, HTBOTTOMRIGHT}, {{50, 50}, HTNOWHERE}};
  for (const auto &c : hits)
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y)), c.hit)
        << c.screen.x << "," << c.screen.y;
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, 0, 0), 0);  // the class has no brush
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);         // closes, then destroys
  EXPECT_EQ(Sequence(h, {WM_CLOSE, WM_DESTROY}), (Seq{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
