// The caption text of a window's frame: the system's caption face, bold,
// whole inside the caption bar; a window that paints its own frame keeps
// it when its activation changes.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinPaint.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

using Ink = std::set<std::pair<int, int>>;

// The points moved so that the box of them starts at (0, 0).
Ink FromOrigin(const Ink &ink) {
  int left = 1 << 20, top = 1 << 20;
  for (auto [x, y] : ink) {
    left = std::min(left, x);
    top = std::min(top, y);
  }
  Ink out;
  for (auto [x, y] : ink) out.emplace(x - left, y - top);
  return out;
}

std::string Picture(const Ink &ink) {
  int w = 0, h = 0;
  for (auto [x, y] : ink) {
    w = std::max(w, x + 1);
    h = std::max(h, y + 1);
  }
  std::string s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s += ink.count({x, y}) ? '#' : '.';
    s += '\n';
  }
  return s;
}

// The text in the regular face, emboldened the way a bold face without a
// bold design is: each stroke doubled one pixel to the right, each
// character one pixel wider.
Ink RegularEmboldened(const char *face, int height, const char *text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, 200, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(static_cast<void *>(GetStockObject(WHITE_BRUSH))));
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int x = 4;
  for (const char *p = text; *p;) {
    const int n = static_cast<unsigned char>(*p) >= 0x81 && p[1] ? 2 : 1;
    TextOutA(dc, x, 4, p, n);
    SIZE size{};
    GetTextExtentPoint32A(dc, p, n, &size);
    x += size.cx + 1;
    p += n;
  }
  Ink ink;
  for (int y = 0; y < 40; ++y)
    for (int px = 0; px < 200; ++px)
      if (GetPixel(dc, px, y) == RGB(0, 0, 0)) {
        ink.emplace(px, y);
        ink.emplace(px + 1, y);
      }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return FromOrigin(ink);
}

TEST_F(WindowTest, CaptionIsTheRegularChineseFaceMadeBoldAndWholeInItsBar) {
  for (const char *title : {"网络设置", "样式控件：编辑框"}) {
    SCOPED_TRACE(platform::GbkToUtf8(title));
    HWND top = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, {100, 100, 400, 300}, 0, 0, title);
    ASSERT_NE(top, nullptr);
    RedrawWindow(top, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    auto surface = platform::display::WindowSurface(top);
    ASSERT_NE(surface, nullptr);
    // Frame 3, caption bar 18 rows (3..20); the text runs from the left,
    // the buttons at the right.
    const COLORREF ink = GetSysColor(GetActiveWindow() == top ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    Ink caption;
    for (int y = 3; y < 21; ++y)
      for (int x = 3; x < 220; ++x)
        if (platform::gdi::PixelToColor(surface->Get(x, y)) == ink) caption.emplace(x, y);
    ASSERT_FALSE(caption.empty());
    int first = 1 << 20, last = -1;
    for (auto [x, y] : caption) {
      first = std::min(first, y);
      last = std::max(last, y);
    }
    EXPECT_GT(first, 3);  // below the bar's top row, nothing cut
    EXPECT_LT(last, 20);
    const Ink expected = RegularEmboldened("宋体", -12, title);
    EXPECT_EQ(Picture(FromOrigin(caption)), Picture(expected));
    DestroyWindow(top);
  }
}

// The caption shows a change of activation through the window's own
// WM_NCPAINT: a skinned frame is not painted over by the classic one.
TEST_F(WindowTest, ActivationRepaintsTheFrameThroughTheWindowsOwnPainting) {
  constexpr COLORREF kSkin = RGB(10, 200, 30);
  HWND top = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, {100, 100, 400, 300});
  ASSERT_NE(top, nullptr);
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd != top || message != WM_NCPAINT) return std::nullopt;
    HDC dc = GetWindowDC(hwnd);
    RECT all{0, 0, 300, 200};
    HBRUSH brush = CreateSolidBrush(kSkin);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
    return 0;
  };
  for (BOOL active : {TRUE, FALSE, TRUE}) {
    SendMessageA(top, WM_NCACTIVATE, active, 0);
    auto surface = platform::display::WindowSurface(top);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(40, 10)), kSkin) << "active " << active;
  }
  CurrentHandler() = nullptr;
  DestroyWindow(top);
}

}  // namespace
