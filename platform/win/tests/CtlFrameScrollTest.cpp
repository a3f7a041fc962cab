// The scroll bars of a window's frame: kept values, presses and drags that
// become WM_VSCROLL, and their drawing.
#include <string>
#include <vector>

#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinTime.h"
#include "platform/win/tests/WindowTestSupport.h"

namespace {

// A window that scrolls by what its bar reports, as a list would.
class FrameScroll : public wintest::WindowTest {
 public:
  FrameScroll() : clock_(100000), useClock_(clock_) {}

  void SetUp() override {
    WindowTest::SetUp();
    wintest::CurrentHandler() = [this](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_VSCROLL) return std::nullopt;
      const WORD code = LOWORD(w);
      codes.push_back(code);
      SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(h, SB_VERT, &si);
      int pos = si.nPos;
      if (code == SB_LINEDOWN) ++pos;
      if (code == SB_LINEUP) --pos;
      if (code == SB_PAGEDOWN) pos += static_cast<int>(si.nPage);
      if (code == SB_PAGEUP) pos -= static_cast<int>(si.nPage);
      if (code == SB_THUMBTRACK) tracked.push_back(static_cast<SHORT>(HIWORD(w)));
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) pos = static_cast<SHORT>(HIWORD(w));
      SetScrollPos(h, SB_VERT, pos, TRUE);
      return 0;
    };
    hwnd = Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, RECT{0, 0, 120, 200});
    ASSERT_NE(hwnd, nullptr);
    RECT c{};
    GetClientRect(hwnd, &c);
    cw = c.right;
    ch = c.bottom;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    Pump();
  }

  // A press at a client point (on the bar: right of the client area),
  // moves, and the release at the last point.
  void Press(std::vector<POINT> path) {
    clock_.Advance(1000);  // never a double click
    codes.clear();
    tracked.clear();
    platform::InjectMouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, path.front());
    Pump();  // the bar holds the mouse from here, wherever it goes
    for (size_t i = 1; i < path.size(); ++i) {
      platform::InjectMouse(hwnd, WM_MOUSEMOVE, MK_LBUTTON, path[i]);
      Pump();
    }
    platform::InjectMouse(hwnd, WM_LBUTTONUP, 0, path.back());
    Pump();
  }

  COLORREF BarPixel(int y) {
    HDC dc = GetWindowDC(hwnd);
    const COLORREF c = GetPixel(dc, cw + GetSystemMetrics(SM_CXVSCROLL) / 2, y);
    ReleaseDC(hwnd, dc);
    return c;
  }

  platform::ManualClock clock_;
  platform::ScopedClock useClock_;
  HWND hwnd = nullptr;
  int cw = 0, ch = 0;
  std::vector<WORD> codes;
  std::vector<int> tracked;
};

}  // namespace

TEST_F(FrameScroll, KeepsItsValuesWithinTheRangeAndPage) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 500, 0};
  EXPECT_EQ(SetScrollInfo(hwnd, SB_VERT, &si, TRUE), 90);  // the last page starts at 90
  EXPECT_EQ(SetScrollPos(hwnd, SB_VERT, -5, TRUE), 90);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0);
  EXPECT_TRUE(SetScrollRange(hwnd, SB_VERT, 10, 20, TRUE));
  int lo = 0, hi = 0;
  EXPECT_TRUE(GetScrollRange(hwnd, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 10);
  SCROLLINFO all{sizeof all, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(hwnd, SB_VERT, &all));
  EXPECT_EQ(all.nPage, 10u);
  EXPECT_EQ(all.nTrackPos, 10);
  // The other bar keeps its own values; a window gone has none.
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 0);
  DestroyWindow(hwnd);
  EXPECT_FALSE(GetScrollInfo(hwnd, SB_VERT, &all));
}

TEST_F(FrameScroll, ArrowsTrackAndThumbSendTheirCodes) {
  const int x = cw + 3, arrow = GetSystemMetrics(SM_CYVSCROLL);
  Press({{x, ch - 3}});  // the down arrow
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 1);
  Press({{x, ch - arrow - 2}});  // the track below the thumb
  EXPECT_EQ(codes, (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 11);
  Press({{x, 3}});  // the up arrow
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 10);

  // The thumb dragged to the far end: the last page, told move by move.
  SetScrollPos(hwnd, SB_VERT, 0, TRUE);
  const int thumb = arrow + 4;
  Press({{x, thumb}, {x, thumb + 40}, {x, ch + 80}});
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_GT(tracked[0], 0);
  EXPECT_EQ(tracked[1], 90);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 90);
  // Drawn: the thumb at the bottom, the track above it.
  EXPECT_EQ(BarPixel(arrow + 3), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(BarPixel(ch - arrow - 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(FrameScroll, ABarThatCannotScrollTakesNoPress) {
  EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_BOTH);
  Press({{cw + 3, ch - 3}});
  EXPECT_TRUE(codes.empty());
  EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH);
  SCROLLINFO si{sizeof si, SIF_PAGE, 0, 0, 100, 0, 0};  // the page covers the range
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  Press({{cw + 3, ch - 3}});
  EXPECT_TRUE(codes.empty());
  // Hiding the bar gives its room to the client area.
  ShowScrollBar(hwnd, SB_VERT, FALSE);
  RECT c{};
  GetClientRect(hwnd, &c);
  EXPECT_EQ(c.right, cw + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL);
}
