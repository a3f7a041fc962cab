// Regions, and clipping of every drawing call.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TestFont.h"
#include "platform/gdi/tests/Canvas.h"

using platform::gdi::ScopedTestFont;
using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

// Checks region arithmetic first, then the clipping built on it. Regions are probed point by point
// and by their boxes, with right and bottom edges left out. A table of drawing calls is then
// replayed on two new canvases per entry, one free and one clipped, and the pictures are compared
// pixel by pixel. The last two tests pin down coordinate spaces: clip rectangles and clip boxes
// are logical, selected regions are device coordinates, and a surface context adds its own origin
// and visible region beneath both.
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(Regions, CombineModes) {
  // The squares overlap in 5..9 on both axes. Of the probe points, (2,2) lies only in a, (7,7) in
  // both, (12,12) only in b, and (12,2) in neither, although it is within the bounding box of
  // their union. CombineRgn writes into an existing region, so d is created empty first.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    // The kind is CombineRgn's return value. An overlap of two rectangles is one rectangle, hence
    // SIMPLEREGION, while the union here is a staircase that takes several.
    int mode, kind;
    bool in2_2, in7_7, in12_12, in12_2;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, false, true, false, false},
      {RGN_OR, COMPLEXREGION, true, true, true, false},
      {RGN_XOR, COMPLEXREGION, true, false, true, false},
      {RGN_DIFF, COMPLEXREGION, true, false, false, false},
      {RGN_COPY, SIMPLEREGION, true, true, false, false},
  };
  for (const Case &k : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, k.mode), k.kind) << k.mode;
    // The expected bool is promoted to int for the comparison, so a hit must be reported as
    // exactly 1.
    EXPECT_EQ(PtInRegion(d, 2, 2), k.in2_2) << k.mode;
    EXPECT_EQ(PtInRegion(d, 7, 7), k.in7_7) << k.mode;
    EXPECT_EQ(PtInRegion(d, 12, 12), k.in12_12) << k.mode;
    EXPECT_EQ(PtInRegion(d, 12, 2), k.in12_2) << k.mode;
  }
  RECT box;
  // The loop ended with RGN_COPY, which left a's square in d, so the intersection is built again
  // before it is measured.
  CombineRgn(d, a, b, RGN_AND);
  EXPECT_EQ(GetRgnBox(d, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{5, 5, 10, 10}));
  EXPECT_FALSE(PtInRegion(d, 10, 7));  // right edge excluded
  EXPECT_EQ(OffsetRgn(d, 1, 2), SIMPLEREGION);
  GetRgnBox(d, &box);
  EXPECT_EQ(box, (RECT{6, 7, 11, 12}));

  // Neighbours merge into one rectangle; disjoint ones meet in nothing.
  SetRectRgn(b, 10, 0, 20, 10);
  // Column 10 is b's first and lies just past a's last, 9. The two therefore share an edge but no
  // pixel: the union is a plain rectangle and the intersection is empty.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION);
  GetRgnBox(d, &box);
  EXPECT_EQ(box, (RECT{0, 0, 20, 10}));
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION);
  // RGN_OR needs two sources, so a null second one is an error. RGN_COPY reads only the first,
  // which is why the next test may pass null.
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
  for (HRGN r : {a, b, d}) DeleteObject(r);
}

// Regions of more rectangles than a region keeps in place: a checkerboard
// of 18 squares, built up, copied, moved and cut, holds every square.
TEST(Regions, ManyRectanglesSurviveCopiesAndCombines) {
  // The board starts empty, so the first union yields just the first cell.
  HRGN board = CreateRectRgn(0, 0, 0, 0), cell = CreateRectRgn(0, 0, 0, 0);
  for (int row = 0; row < 6; ++row)
    for (int col = row % 2; col < 6; col += 2) {
      // Odd rows start at column 1, giving three cells in each of six rows. Row 1, column 1
      // becomes the square from (4,4) to (8,8), which touches its neighbours only at corners and
      // so cannot merge with them.
      SetRectRgn(cell, col * 4, row * 4, col * 4 + 4, row * 4 + 4);
      // The board is source and destination at once, so the old rectangles have to be read before
      // the result replaces them.
      CombineRgn(board, board, cell, RGN_OR);
    }
  HRGN copy = CreateRectRgn(0, 0, 0, 0), cut = CreateRectRgn(0, 0, 0, 0), half = CreateRectRgn(0, 0, 12, 24);
  EXPECT_EQ(CombineRgn(copy, board, nullptr, RGN_COPY), COMPLEXREGION);
  // Moving the copy must not move the board; the scan below checks both.
  EXPECT_EQ(OffsetRgn(copy, 1, 1), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(cut, board, half, RGN_AND), COMPLEXREGION);
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 26; ++x) {
      const bool in = x < 24 && y < 24 && (x / 4 + y / 4) % 2 == 0;
      // This is the board's test shifted back by one. The lower bounds are needed because integer
      // division rounds toward zero: at x = 0, (0 - 1) / 4 is 0 and would pass for the first
      // column.
      const bool movedIn = x >= 1 && y >= 1 && x < 25 && y < 25 && ((x - 1) / 4 + (y - 1) / 4) % 2 == 0;
      ASSERT_EQ(PtInRegion(board, x, y) != 0, in) << x << "," << y;
      ASSERT_EQ(PtInRegion(copy, x, y) != 0, movedIn) << x << "," << y;
      ASSERT_EQ(PtInRegion(cut, x, y) != 0, in && x < 12) << x << "," << y;
    }
  for (HRGN r : {board, cell, copy, cut, half}) DeleteObject(r);
}

// Each drawing call, drawn once without a clip and once inside a clip
// with a hole: inside the clip both pictures agree, outside it the clipped
// one is untouched.
struct Primitive {
  const char *name;
  // The second context is read only by the blits; the other entries leave it unnamed.
  std::function<void(HDC, HDC)> draw;  // target, a source context
};

// An entry has to draw the same picture on both canvases and put some colour other than the
// background inside the clip. The clip is the ring from (8,6) to (32,24) without the hole from
// (16,12) to (24,18).
const Primitive kPrimitives[] = {
    {"LineTo",
     [](HDC dc, HDC) {
       MoveToEx(dc, 0, 0, nullptr);
       LineTo(dc, 39, 29);
       // Row 15 crosses the ring, the hole and the ring again, so one horizontal run has to be cut
       // into two pieces, columns 8..15 and 24..31.
       MoveToEx(dc, 0, 15, nullptr);
       LineTo(dc, 40, 15);
     }},
    {"WidePolyline",
     [](HDC dc, HDC) {
       Selected pen(dc, CreatePen(PS_SOLID, 5, RGB(0, 0, 255)));
       POINT pts[] = {{2, 2}, {37, 10}, {3, 27}, {36, 26}};
       Polyline(dc, pts, 4);
     }},
    {"DottedLine",
     [](HDC dc, HDC) {
       Selected pen(dc, CreatePen(PS_DOT, 1, RGB(0, 0, 255)));
       MoveToEx(dc, 0, 13, nullptr);
       LineTo(dc, 40, 20);
     }},
    {"Rectangle",
     [](HDC dc, HDC) {
       Selected brush(dc, CreateSolidBrush(kRed));
       Rectangle(dc, 2, 2, 38, 28);
     }},
    {"RoundRect",
     [](HDC dc, HDC) {
       Selected brush(dc, CreateSolidBrush(kRed));
       RoundRect(dc, 1, 1, 39, 29, 5, 5);
     }},
    {"Polygon",
     [](HDC dc, HDC) {
       Selected brush(dc, CreateSolidBrush(kRed));
       POINT pts[] = {{20, 0}, {40, 30}, {0, 30}};
       Polygon(dc, pts, 3);
     }},
    {"FillRect",
     [](HDC dc, HDC) {
       RECT r{0, 0, 40, 30};
       // FillRect takes a system colour index plus one in place of a brush handle; the added one
       // keeps index 0 distinct from a null handle.
       FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_HIGHLIGHT + 1)));
     }},
    {"FrameRect",
     [](HDC dc, HDC) {
       // Both frames lie wholly in the ring. The outer one runs one pixel inside the clip's outer
       // edge, and the inner one hugs the hole: its left column is 15 and the hole starts at 16. A
       // clip that is one pixel too tight would lose a side.
       RECT r{9, 7, 31, 23};
       FrameRect(dc, &r, static_cast<HBRUSH>(static_cast<void *>(GetStockObject(BLACK_BRUSH))));
       RECT s{15, 11, 25, 19};
       FrameRect(dc, &s, static_cast<HBRUSH>(static_cast<void *>(GetStockObject(BLACK_BRUSH))));
     }},
    {"DrawFocusRect",
     [](HDC dc, HDC) {
       RECT r{9, 7, 31, 23};
       DrawFocusRect(dc, &r);
       RECT s{15, 11, 25, 19};
       DrawFocusRect(dc, &s);
     }},
    {"SetPixel",
     [](HDC dc, HDC) {
       // The dots scatter over all three zones: i = 10 gives (10,10) in the ring, and i = 19 gives
       // (19,13) in the hole.
       for (int i = 0; i < 40; ++i) SetPixel(dc, i, (i * 7) % 30, kRed);
     }},
    {"FloodFill",
     [](HDC dc, HDC) {
       Selected brush(dc, CreateSolidBrush(kRed));
       // The start (10,8) has to be visible in the clipped context too. From there the ring is
       // connected all the way round the hole.
       ExtFloodFill(dc, 10, 8, RGB(255, 255, 255), FLOODFILLSURFACE);
     }},
    {"BitBlt", [](HDC dc, HDC src) { BitBlt(dc, 0, 0, 40, 30, src, 0, 0, SRCCOPY); }},
    {"StretchBlt", [](HDC dc, HDC src) { StretchBlt(dc, 0, 0, 40, 30, src, 0, 0, 20, 15, SRCINVERT); }},
    {"PatBlt",
     [](HDC dc, HDC) {
       Selected brush(dc, CreateSolidBrush(kRed));
       PatBlt(dc, 0, 0, 40, 30, PATCOPY);
     }},
    {"TransparentBlt",
     [](HDC dc, HDC src) { TransparentBlt(dc, 0, 0, 40, 30, src, 0, 0, 40, 30, RGB(0, 0, 0)); }},
    {"AlphaBlend",
     [](HDC dc, HDC src) {
       // A constant alpha of 85 out of 255 is one third, so a source blue of 99 over white gives
       // about 203.
       AlphaBlend(dc, 0, 0, 40, 30, src, 0, 0, 40, 30, BLENDFUNCTION{AC_SRC_OVER, 0, 85, 0});
     }},
    {"GradientFill",
     [](HDC dc, HDC) {
       // Colour channels are 16 bits wide with the value in the high byte. The blend runs from
       // blue at the top to red at the bottom and must be measured from the rectangle, not from
       // the clip's top edge, or the rows would differ.
       TRIVERTEX v[2] = {{0, 0, 0, 0, 0xFF00, 0}, {40, 30, 0xFF00, 0, 0, 0}};
       GRADIENT_RECT r{0, 1};
       GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
     }},
    {"TextOut",
     [](HDC dc, HDC) {
       SetBkColor(dc, RGB(0, 200, 0));
       // The length counts bytes: seven letters and two double-byte characters make 11.
       TextOutA(dc, 0, 9, "ABCDEFG提示", 11);
     }},
    {"ExtTextOut",
     [](HDC dc, HDC) {
       RECT r{0, 0, 40, 30};
       SetBkColor(dc, RGB(0, 200, 0));
       ExtTextOutA(dc, 1, 12, ETO_OPAQUE, &r, "Wx提示", 6, nullptr);
     }},
    {"DrawText",
     [](HDC dc, HDC) {
       RECT r{0, 0, 40, 30};
       // DT_NOCLIP turns off DrawText's own clipping, leaving the context's clip to do the work.
       DrawTextA(dc, "one two three four five", -1, &r, DT_WORDBREAK | DT_NOCLIP);
     }},
};

TEST(Clipping, EveryCallStaysInsideTheClip) {
  ScopedTestFont font;
  HRGN clip = CreateRectRgn(8, 6, 32, 24), hole = CreateRectRgn(16, 12, 24, 18);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  Canvas source(40, 30, RGB(0, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x * y) % 3) SetPixel(source.dc(), x, y, RGB(x * 6, y * 8, 99));
  for (const Primitive &p : kPrimitives) {
    // New canvases for each entry keep state such as a changed background colour from leaking into
    // the next one.
    Canvas free, clipped;
    p.draw(free.dc(), source.dc());
    EXPECT_EQ(SelectClipRgn(clipped.dc(), clip), COMPLEXREGION);
    p.draw(clipped.dc(), source.dc());
    int inside = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        bool in = PtInRegion(clip, x, y);
        // Read through a context without a clip.
        SelectClipRgn(clipped.dc(), nullptr);
        COLORREF got = clipped.At(x, y);
        SelectClipRgn(clipped.dc(), clip);
        if (in) {
          ASSERT_EQ(got, free.At(x, y)) << p.name << " at " << x << "," << y;
          // Counting changed pixels guards against an empty success: a call that drew nothing on
          // either canvas would pass the comparisons.
          inside += got != clipped.background();
        } else {
          ASSERT_EQ(got, clipped.background()) << p.name << " at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(inside, 0) << p.name << " drew nothing inside the clip";
  }
  DeleteObject(clip);
  DeleteObject(hole);
}

TEST(Clipping, LogicalRectanglesFollowTheViewportAndRegionsAreDevice) {
  Canvas c;
  HDC dc = c.dc();
  int saved = SaveDC(dc);
  SetViewportOrgEx(dc, 10, 5, nullptr);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 4, 4), SIMPLEREGION);
  RECT box;
  GetClipBox(dc, &box);
  // The viewport puts logical (0,0) at device (10,5). GetClipBox answers in logical units, so the
  // rectangle comes back as it was given.
  EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
  RECT all{-50, -50, 50, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(static_cast<void *>(GetStockObject(BLACK_BRUSH))));
  // Restoring drops the moved origin along with the clip, so the painted box is now read in device
  // coordinates: 0 + 10, 0 + 5 to 4 + 10, 4 + 5.
  RestoreDC(dc, saved);
  EXPECT_EQ(c.Box(), (RECT{10, 5, 14, 9}));
  SaveDC(dc);
  SetViewportOrgEx(dc, 10, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 4, 4);

  // Taking the middle 2 x 2 out of a 4 x 4 square leaves a ring. GetPixel then fails in the hole
  // and still answers at the corner.
  EXPECT_EQ(ExcludeClipRect(dc, 1, 1, 3, 3), COMPLEXREGION);
  EXPECT_EQ(GetPixel(dc, 2, 2), CLR_INVALID);
  EXPECT_NE(GetPixel(dc, 0, 0), CLR_INVALID);

  // A selected region is in device coordinates, whatever the viewport.
  HRGN r = CreateRectRgn(0, 0, 3, 3);
  SelectClipRgn(dc, r);
  GetClipBox(dc, &box);
  // Device 0..3 minus the origin (10,5) gives -10..-7 and -5..-2.
  EXPECT_EQ(box, (RECT{-10, -5, -7, -2}));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn fills an existing region and returns 1, or returns 0 when no clip is selected. The
  // copy is in device coordinates, so (2,2) is inside it.
  EXPECT_EQ(GetClipRgn(dc, copy), 1);
  EXPECT_TRUE(PtInRegion(copy, 2, 2));
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipRgn(dc, copy), 0);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (RECT{-10, -5, 30, 25}));
  // The selected region is a copy: changing the original changes nothing.
  SelectClipRgn(dc, r);
  SetRectRgn(r, 0, 0, 40, 30);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (RECT{-10, -5, -7, -2}));
  DeleteObject(r);
  DeleteObject(copy);
}

TEST(Clipping, SurfaceContextsDrawAtTheirOriginInsideTheirVisibleRegion) {
  // A window's context: its client area at (10, 5) of the top-level
  // surface, partly covered by a sibling at (20, 5, 40, 30).
  auto surface = std::make_shared<platform::gdi::Surface>(40, 30, 32, true);
  // Subtracting the sibling leaves columns 10..19 and rows 5..24 of the surface, the left half of
  // the client area. The region is given in surface coordinates, while drawing is relative to the
  // origin.
  platform::gdi::Region visible = platform::gdi::Region::Combine(platform::gdi::Region(RECT{10, 5, 30, 25}),
                                                                 platform::gdi::Region(RECT{20, 5, 40, 30}), RGN_DIFF);
  HDC dc = platform::gdi::CreateSurfaceDC(surface, POINT{10, 5}, visible);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_DC);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 10, 20}));
  RECT all{-100, -100, 100, 100};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  // A COLORREF keeps red in its low byte, so RGB(1, 2, 3) is 0x030201 there and 0x010203 on the
  // surface.
  EXPECT_EQ(surface->Get(10, 5), 0x010203u);  // pixel values are 0x00RRGGBB
  EXPECT_EQ(GetPixel(dc, 12, 3), CLR_INVALID);  // under the sibling
  // The program's clip region is in the window's device coordinates.
  HRGN r = CreateRectRgn(2, 2, 4, 4);
  SelectClipRgn(dc, r);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (RECT{2, 2, 4, 4}));
  int reds = 0, others = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint32_t p = surface->Get(x, y);
      bool inVisible = x >= 10 && x < 20 && y >= 5 && y < 25;
      if (p == 0xFF0000) {
        EXPECT_TRUE(inVisible) << x << "," << y;
        ++reds;
      } else if (p != 0) {
        ++others;
      }
    }
  }
  // The visible part is 10 x 20 pixels, and SetPixel replaced one of them. The surface is read
  // directly, so the clip selected above hides nothing from the count.
  EXPECT_EQ(reds, 10 * 20 - 1);
  EXPECT_EQ(others, 1);
  // A window context holds no bitmap.
  HBITMAP b = CreateCompatibleBitmap(nullptr, 2, 2);
  EXPECT_EQ(SelectObject(dc, b), nullptr);
  DeleteObject(b);
  DeleteObject(r);
  EXPECT_TRUE(DeleteDC(dc));

  // Without a visible region the whole surface is visible, and clip
  // rectangles start from it in device coordinates.
  HDC whole = platform::gdi::CreateSurfaceDC(surface, POINT{10, 5}, std::nullopt);
  // Window pixel (0,0) is surface pixel (10,5). Removing it leaves a hole but does not shrink the
  // box.
  EXPECT_EQ(ExcludeClipRect(whole, 0, 0, 1, 1), COMPLEXREGION);
  GetClipBox(whole, &box);
  EXPECT_EQ(box, (RECT{-10, -5, 30, 25}));
  EXPECT_EQ(GetPixel(whole, 0, 0), CLR_INVALID);
  // Window (29,24) is surface (39,29), the last pixel, and (-10,-5) is the first.
  EXPECT_NE(GetPixel(whole, 29, 24), CLR_INVALID);
  EXPECT_NE(GetPixel(whole, -10, -5), CLR_INVALID);
  DeleteDC(whole);
}

}  // namespace
