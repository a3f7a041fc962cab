// Window contexts, the paint cycle and the pixels it leaves on the
// top-level window's surface.
#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/win/WinPaint.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

using Seq = std::vector<UINT>;

// A class of its own because the windows here need a background brush, which the class behind
// Create does not have.
constexpr const char *kBrushClass = "VxPaintTest";

// Reads one pixel of the top-level window's surface. Coordinates count from the outer corner of
// the window, border included, so a client pixel of a bordered window is one further right and
// down.
COLORREF At(HWND top, int x, int y) {
  auto s = platform::display::WindowSurface(top);
  return platform::gdi::PixelToColor(s->Get(x, y));
}

// The default rectangle reaches far past the windows on all sides, so the clipping of the context
// alone decides which pixels change. Like FillRect itself, it leaves out the right and bottom
// edges of r.
void Fill(HDC dc, COLORREF colour, RECT r = {-1000, -1000, 1000, 1000}) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Extends the common window fixture with windows that erase their own background, and with a view
// of the log reduced to painting.
class WindowDrawTest : public WindowTest {
 public:
  // The class is registered once for the whole process, since a second registration of the same
  // name would fail. The static keeps the atom, so later tests check the first result again.
  void SetUp() override {
    WindowTest::SetUp();
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = RecordingProc;
      // Win32 takes a system colour index plus one in place of a brush handle; the one keeps index
      // 0 apart from "no brush".
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
      wc.lpszClassName = kBrushClass;
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
  }

  // Takes edges, not a size: {20, 20, 80, 60} becomes a window of 60 x 40 at 20,20. A failed
  // creation returns null and is not added to created_.
  HWND CreateBrushed(DWORD style, HWND parent, RECT r, DWORD exStyle = 0) {
    HWND h = CreateWindowExA(exStyle, kBrushClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             parent, nullptr, nullptr, nullptr);
    if (h) created_.push_back(h);
    return h;
  }

  // The paint messages of all windows, in the order they came.
  static std::vector<std::pair<HWND, UINT>> PaintLog() {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged &l : Log())
      if (l.message == WM_PAINT || l.message == WM_NCPAINT || l.message == WM_ERASEBKGND)
        out.emplace_back(l.hwnd, l.message);
    return out;
  }
};

// Each fill has its own colour, so a pixel tells which context drew it last. Coordinates passed to
// At are those of top, which has no border.
TEST_F(WindowDrawTest, ContextsAreClippedToParentsAndSiblingsAbove) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, nullptr, {300, 200, 500, 300});
  HWND upper = Create(WS_CHILD | WS_VISIBLE, top, {60, 30, 160, 90});  // made first: on top
  HWND lower = Create(WS_CHILD | WS_VISIBLE | WS_BORDER, top, {10, 10, 110, 60});
  HWND inner = Create(WS_CHILD | WS_VISIBLE, lower, {90, 0, 150, 20});  // reaches out of its parent
  Pump();
  HDC all = GetDC(top);
  Fill(all, RGB(0, 0, 0));
  ReleaseDC(top, all);

  // The client area of lower runs from 11,11 up to but not including 109,59. The sibling above
  // takes everything from 60,30 on out of it, hence the checks on columns 59 and 60.
  HDC dc = GetDC(lower);
  EXPECT_EQ(WindowFromDC(dc), lower);
  Fill(dc, RGB(255, 0, 0));
  EXPECT_EQ(ReleaseDC(lower, dc), 1);
  // Once released, the handle no longer belongs to a window.
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  EXPECT_EQ(At(top, 11, 11), RGB(255, 0, 0));  // the client area starts inside the border
  EXPECT_EQ(At(top, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(At(top, 59, 40), RGB(255, 0, 0));
  EXPECT_EQ(At(top, 60, 40), RGB(0, 0, 0));  // under the sibling above
  EXPECT_EQ(At(top, 110, 20), RGB(0, 0, 0));

  // inner starts at 11 + 90 = 101 and would reach to 161, but its parent's client area ends before
  // 109. So 105 is painted and 110 is not.
  dc = GetDC(inner);
  Fill(dc, RGB(0, 255, 0));
  ReleaseDC(inner, dc);
  EXPECT_EQ(At(top, 105, 15), RGB(0, 255, 0));
  EXPECT_EQ(At(top, 110, 15), RGB(0, 0, 0));  // beyond its parent's client area

  // A window context includes the border, so 10,10 changes now, while the sibling above still cuts
  // it off at column 60.
  dc = GetWindowDC(lower);
  Fill(dc, RGB(0, 0, 255));
  ReleaseDC(lower, dc);
  EXPECT_EQ(At(top, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(At(top, 60, 40), RGB(0, 0, 0));

  // The parent draws over its children unless it clips them.
  dc = GetDC(top);
  Fill(dc, RGB(1, 1, 1));
  ReleaseDC(top, dc);
  EXPECT_EQ(At(top, 11, 11), RGB(1, 1, 1));
  // The style is changed between two contexts, so the next GetDC has to work out its clipping
  // anew. 11,11 belongs to a child and keeps the old colour; 5,5 is bare parent.
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_CLIPCHILDREN);
  dc = GetDC(top);
  Fill(dc, RGB(2, 2, 2));
  ReleaseDC(top, dc);
  EXPECT_EQ(At(top, 11, 11), RGB(1, 1, 1));
  EXPECT_EQ(At(top, 5, 5), RGB(2, 2, 2));

  // A hidden window draws nothing and covers nothing.
  ShowWindow(upper, SW_HIDE);
  dc = GetDC(upper);
  Fill(dc, RGB(3, 3, 3));
  ReleaseDC(upper, dc);
  EXPECT_EQ(At(top, 150, 80), RGB(1, 1, 1));  // what the clipping parent left there
  dc = GetDC(lower);
  Fill(dc, RGB(4, 4, 4));
  ReleaseDC(lower, dc);
  // This pixel lay under upper until it was hidden, and can now be reached from lower.
  EXPECT_EQ(At(top, 70, 40), RGB(4, 4, 4));

  // Releasing a handle that was never given out reports 0 and must not upset the count of contexts
  // in use, which is back to zero as each one taken above was released.
  EXPECT_EQ(ReleaseDC(top, reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234))), 0);
  EXPECT_EQ(platform::WindowContextsInUse(), 0u);
}

// top is created hidden and shown just before the log is cleared, so the first full paint falls
// into Pump and is logged alone.
TEST_F(WindowDrawTest, PaintGoesFrameBackgroundContentParentsFirst) {
  HWND top = CreateBrushed(WS_POPUP | WS_BORDER, nullptr, {100, 100, 200, 180});
  HWND child = CreateBrushed(WS_CHILD | WS_VISIBLE, top, {20, 20, 80, 60}, WS_EX_CLIENTEDGE);
  CurrentHandler() = [child](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h != child || m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    // BeginPaint sends the frame and erase messages that are due, which is why WM_PAINT stands
    // before them in the log and the blue square lands on top of the background.
    HDC dc = BeginPaint(h, &ps);
    Fill(dc, RGB(0, 0, 255), RECT{0, 0, 10, 10});
    EndPaint(h, &ps);
    return 0;
  };
  ShowWindow(top, SW_SHOWNA);
  Log().clear();
  Pump();
  const std::vector<std::pair<HWND, UINT>> want = {{top, WM_PAINT},   {top, WM_NCPAINT},   {top, WM_ERASEBKGND},
                                                   {child, WM_PAINT}, {child, WM_NCPAINT}, {child, WM_ERASEBKGND}};
  EXPECT_EQ(PaintLog(), want);

  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(At(top, 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border
  // The window is 100 x 80, so 99,79 is its last pixel.
  EXPECT_EQ(At(top, 99, 79), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(At(top, 1, 1), window);
  // The child starts at 20 plus the parent's border, 21. Its edge is two pixels wide, so 21 and 22
  // are the edge and 23 is its first client pixel. It ends before 81,61, which makes 79,59 the
  // inner line of the lower right edge.
  EXPECT_EQ(At(top, 21, 21), GetSysColor(COLOR_BTNSHADOW));  // the child's sunken edge
  EXPECT_EQ(At(top, 22, 22), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(top, 79, 59), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(At(top, 23, 23), RGB(0, 0, 255));  // its content over its background
  // The content is 10 pixels wide from 23 on, so 32 is its last pixel and 33 shows the background.
  EXPECT_EQ(At(top, 32, 32), RGB(0, 0, 255));
  EXPECT_EQ(At(top, 33, 33), window);

  // Two separate invalidations repaint only themselves.
  CurrentHandler() = [child](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h != child || m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // Fills without limits on purpose: only the update region held by the paint context keeps it
    // to the two rectangles.
    Fill(dc, RGB(0, 200, 0));
    EndPaint(h, &ps);
    return 0;
  };
  RECT a{0, 0, 5, 5}, b{30, 20, 35, 25};
  InvalidateRect(child, &a, FALSE);
  InvalidateRect(child, &b, FALSE);
  // GetUpdateRgn fills a region that must already exist and stays with the caller. COMPLEXREGION
  // shows that the two rectangles were not merged into their bounding box.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(child, update, FALSE), COMPLEXREGION);
  DeleteObject(update);
  Log().clear();
  Pump();
  EXPECT_EQ(PaintLog(), (std::vector<std::pair<HWND, UINT>>{{child, WM_PAINT}}));  // no erase asked for
  EXPECT_EQ(At(top, 23 + 4, 23 + 4), RGB(0, 200, 0));
  EXPECT_EQ(At(top, 23 + 32, 23 + 22), RGB(0, 200, 0));
  // Client point 15,10 lies inside the box around both rectangles but in neither of them, so it
  // must keep its old colour.
  EXPECT_EQ(At(top, 23 + 15, 23 + 10), window);
}

TEST_F(WindowDrawTest, EraseIsAskedForAndReportedInThePaintRecord) {
  // A class without a brush leaves the erasing to the window.
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 50, 50});
  // Uses up the first paint of the new window; otherwise its update area would still cover the
  // whole client and hide the small rectangle.
  Pump();
  // Starts empty, so a handler that never ran fails the comparison with FALSE as well as with
  // TRUE.
  std::optional<BOOL> fErase;
  RECT rcPaint{};
  CurrentHandler() = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (w != h || m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    fErase = ps.fErase;
    rcPaint = ps.rcPaint;
    EndPaint(w, &ps);
    return 0;
  };
  RECT r{5, 6, 7, 8};
  InvalidateRect(h, &r, TRUE);
  Log().clear();
  Pump();
  EXPECT_EQ(Sequence(h, {WM_PAINT, WM_ERASEBKGND}), (Seq{WM_PAINT, WM_ERASEBKGND}));
  // WM_ERASEBKGND was sent but nobody erased, so the paint record passes the duty on to the
  // painter.
  EXPECT_EQ(fErase, TRUE);
  EXPECT_EQ(rcPaint.left, 5);
  EXPECT_EQ(rcPaint.bottom, 8);
  InvalidateRect(h, nullptr, FALSE);
  Log().clear();
  Pump();
  EXPECT_EQ(Sequence(h, {WM_PAINT, WM_ERASEBKGND}), Seq{WM_PAINT});
  EXPECT_EQ(fErase, FALSE);
}

TEST_F(WindowDrawTest, RedrawFlagsChooseWhoPaintsBeforeTheCallReturns) {
  // One call of RedrawWindow and who must have painted by its return. Without a flag about
  // children they are included, unless the parent has WS_CLIPCHILDREN; RDW_NOCHILDREN and
  // RDW_ALLCHILDREN override that.
  struct Case {
    DWORD parentStyle;
    UINT flags;
    bool parentPaints, childPaints, frame;
  } cases[] = {
      {0, RDW_INVALIDATE | RDW_UPDATENOW, true, true, false},
      {0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN, true, false, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_UPDATENOW, true, false, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN, true, true, false},
      {0, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN, true, false, true},
      {0, RDW_INVALIDATE | RDW_ERASE, false, false, false},  // no UPDATENOW: nothing yet
  };
  for (const Case &c : cases) {
    HWND parent = Create(WS_POPUP | WS_VISIBLE | c.parentStyle, nullptr, {0, 0, 100, 100});
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, {10, 10, 50, 50});
    // Clears away the paint due from creation, so that only the flags under test can cause
    // messages.
    Pump();
    Log().clear();
    // No Pump follows before the checks: a message in the log was sent from inside this call.
    RedrawWindow(parent, nullptr, nullptr, c.flags);
    EXPECT_EQ(!Sequence(parent, {WM_PAINT}).empty(), c.parentPaints) << std::hex << c.flags;
    EXPECT_EQ(!Sequence(child, {WM_PAINT}).empty(), c.childPaints) << std::hex << c.flags;
    EXPECT_EQ(!Sequence(parent, {WM_NCPAINT}).empty(), c.frame) << std::hex << c.flags;
    // Validation takes back what is still waiting.
    RedrawWindow(parent, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_ALLCHILDREN);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
    DestroyWindow(parent);
  }
}

// A copy from the screen context shows what is on the screen: the windows
// over the desktop, as they are at the time of the copy.
TEST_F(WindowDrawTest, TheScreenContextShowsTheWindowsOnIt) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, nullptr, {300, 200, 340, 230});
  Pump();
  HDC dc = GetDC(top);
  Fill(dc, RGB(0, 200, 0));
  ReleaseDC(top, dc);
  // Copies one screen pixel through a memory bitmap, taking a new screen context each time so that
  // no earlier state helps.
  auto copied = [](int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 1, 1, screen, x, y, SRCCOPY);
    const COLORREF c = GetPixel(memory, 0, 0);
    // A bitmap has to be out of its context before it is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return c;
  };
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  EXPECT_EQ(copied(300, 200), RGB(0, 200, 0));
  // The window is 40 x 30 at 300,200, so 339,229 is its last pixel and column 340 is desktop
  // again.
  EXPECT_EQ(copied(339, 229), RGB(0, 200, 0));
  EXPECT_EQ(copied(340, 229), desktop);
  EXPECT_EQ(copied(299, 200), desktop);
  ShowWindow(top, SW_HIDE);
  EXPECT_EQ(copied(300, 200), desktop);  // not what an earlier copy saw

  // A screen context that measures text and makes compatible objects reads
  // no pixel, and composes no screen.
  ShowWindow(top, SW_SHOW);
  // Read before GetDC, so a composition at any point of the context's life would show.
  const int composed = platform::display::ScreenCompositions();
  HDC screen = GetDC(nullptr);
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32A(screen, "abc", 3, &size));
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(platform::display::ScreenCompositions(), composed);
  EXPECT_EQ(copied(300, 200), RGB(0, 200, 0));
  // The single BitBlt in copied accounts for the one composition.
  EXPECT_EQ(platform::display::ScreenCompositions(), composed + 1);
}

}  // namespace
