// Lines, pens, mix modes and filled figures, pixel by pixel.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gdi/Raster.h"

#include "platform/gdi/tests/Canvas.h"

using platform::gdi::testing::Canvas;
using platform::gdi::testing::Selected;

namespace {

// Checks rasterisation by exact pixels: which ones a line, pen, figure or fill covers, and what
// colour they get. Most tests draw on a small canvas and then ask for single pixels, a bounding
// box or a count of one colour; boxes and rectangles leave out their right and bottom edges.
// Inverting modes are tested over seeded noise, where drawing twice must bring back the snapshot.
// The last tests aim at the wide fills, trying start positions and lengths around their block
// sizes and looking for spills beside the run.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The drawing calls accept a system colour index plus one as a brush, so index 0 does not turn
// into a null handle.
HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(index + 1)); }

// A background that is not one colour, so restoring it means something.
void Noise(Canvas &c, unsigned seed) {
  // A fixed seed gives the same picture on each run. The mask keeps a COLORREF's unused top byte
  // zero.
  std::mt19937 rng(seed);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) SetPixel(c.dc(), x, y, rng() & 0xFFFFFF);
}

struct LineCase {
  POINT from, to;
};

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, StartDrawnEndLeftOutOnePixelPerStep) {
  Canvas c;
  LineCase k = GetParam();
  MoveToEx(c.dc(), k.from.x, k.from.y, nullptr);
  LineTo(c.dc(), k.to.x, k.to.y);
  EXPECT_TRUE(c.Set(k.from.x, k.from.y));
  EXPECT_FALSE(c.Set(k.to.x, k.to.y));
  // One pixel is drawn per step along the longer axis: (1,1) to (30,9) takes 29 steps and so 29
  // pixels, the start included and the end not.
  int steps = std::max(std::abs(k.to.x - k.from.x), std::abs(k.to.y - k.from.y));
  EXPECT_EQ(static_cast<int>(c.Changed().size()), steps);
  POINT cp;
  // The position moves to the end point although that pixel is not painted. The next LineTo starts
  // there, so joined lines paint the joint once, which matters in the inverting modes.
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, k.to.x);
  EXPECT_EQ(cp.y, k.to.y);
  // Drawn the other way round: the same count, the other end left out.
  c.Clear();
  MoveToEx(c.dc(), k.to.x, k.to.y, nullptr);
  LineTo(c.dc(), k.from.x, k.from.y);
  EXPECT_TRUE(c.Set(k.to.x, k.to.y));
  EXPECT_FALSE(c.Set(k.from.x, k.from.y));
  EXPECT_EQ(static_cast<int>(c.Changed().size()), steps);
}

// Horizontal, vertical, diagonal, shallow and steep lines, two of them running up or leftwards, so
// that either axis can lead in either direction.
INSTANTIATE_TEST_SUITE_P(Lines, LineEnds,
                         ::testing::Values(LineCase{{2, 3}, {20, 3}}, LineCase{{5, 2}, {5, 25}},
                                           LineCase{{2, 2}, {12, 12}}, LineCase{{1, 1}, {30, 9}},
                                           LineCase{{3, 27}, {9, 2}}, LineCase{{30, 5}, {4, 18}}));

TEST(Lines, ZeroLengthDrawsNothingAndHorizontalRunIsExact) {
  Canvas c;
  MoveToEx(c.dc(), 7, 7, nullptr);
  LineTo(c.dc(), 7, 7);
  EXPECT_TRUE(c.Changed().empty());
  MoveToEx(c.dc(), 10, 4, nullptr);
  LineTo(c.dc(), 4, 4);
  // Running left from 10 to 4 paints columns 10 down to 5; with the right edge left out the box is
  // 5..11.
  EXPECT_EQ(c.Box(), (RECT{5, 4, 11, 5}));
}

TEST(Lines, FarOffEndsDrawOnlyTheVisiblePartAndTheSamePixels) {
  // A line whose ends lie far outside must give the pixels the same line
  // gives when walked whole; compare with a short line on the same slope.
  Canvas a, b;
  // Both lines pass through the origin with slope 1/2. Cutting the long one at the surface edge
  // and restarting from the rounded cut could shift its steps; the snapshots would then differ.
  MoveToEx(a.dc(), -1000000, -500000, nullptr);
  LineTo(a.dc(), 1000000, 500000);
  MoveToEx(b.dc(), -100, -50, nullptr);
  LineTo(b.dc(), 100, 50);
  EXPECT_EQ(a.Snapshot(), b.Snapshot());
  // Two blank canvases would also be equal, so the line must have drawn something.
  EXPECT_FALSE(a.Changed().empty());
}

TEST(Lines, ExtremeCoordinatesAreSafe) {
  Canvas c;
  MoveToEx(c.dc(), INT32_MIN, INT32_MIN, nullptr);
  // The distance between these ends is 2^32 - 1, which does not fit in a 32-bit coordinate, so
  // differences and sizes have to be worked out in a wider type.
  LineTo(c.dc(), INT32_MAX, INT32_MAX);
  Rectangle(c.dc(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  RECT r{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // The canvas is black from here on. The text calls that follow land far outside it and must
  // leave all 40 x 30 pixels as they are.
  FillRect(c.dc(), &r, static_cast<HBRUSH>(static_cast<void *>(GetStockObject(BLACK_BRUSH))));
  SetViewportOrgEx(c.dc(), INT32_MAX, INT32_MAX, nullptr);
  DrawTextA(c.dc(), "text", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK);
  TextOutA(c.dc(), INT32_MAX, INT32_MIN, "text", 4);
  OffsetViewportOrgEx(c.dc(), INT32_MAX, INT32_MAX, nullptr);
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  EXPECT_EQ(c.Count(kBlack), c.width() * c.height());
}

TEST(Lines, XorTwiceRestoresForEveryPen) {
  // Pairs of style and width.
  const int pens[][2] = {{PS_SOLID, 0}, {PS_SOLID, 1}, {PS_DOT, 1}, {PS_DASH, 1}, {PS_SOLID, 2},
                         {PS_SOLID, 3}, {PS_SOLID, 5}, {PS_SOLID, 7}};
  for (const auto &p : pens) {
    // These modes undo themselves: d ^ p ^ p is d again, and the same holds for the negated form
    // and for plain inversion.
    for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
      Canvas c(60, 50);
      Noise(c, 7);
      auto before = c.Snapshot();
      Selected pen(c.dc(), CreatePen(p[0], p[1], RGB(0x5A, 0xA5, 0x3C)));
      SetROP2(c.dc(), rop);
      std::mt19937 rng(11);
      for (int pass = 0; pass < 2; ++pass) {
        // Seeding again makes the second pass repeat the same strokes; any others would leave
        // marks.
        rng.seed(11);
        for (int i = 0; i < 12; ++i) {
          // Starting points range over -10..69 and -10..59 on a 60 x 50 canvas, so some strokes
          // begin outside and are cut.
          POINT a{static_cast<LONG>(rng() % 80) - 10, static_cast<LONG>(rng() % 70) - 10};
          POINT pts[3] = {a, {static_cast<LONG>(rng() % 60), static_cast<LONG>(rng() % 50)},
                          {static_cast<LONG>(rng() % 60), static_cast<LONG>(rng() % 50)}};
          MoveToEx(c.dc(), a.x, a.y, nullptr);
          LineTo(c.dc(), pts[1].x, pts[1].y);
          Polyline(c.dc(), pts, 3);
        }
        if (pass == 0) {
          // The first pass has to leave a trace, or the restored picture would mean nothing.
          EXPECT_NE(c.Snapshot(), before) << "style " << p[0] << " width " << p[1];
        }
      }
      EXPECT_EQ(c.Snapshot(), before) << "style " << p[0] << " width " << p[1] << " rop " << rop;
    }
  }
}

TEST(Lines, PenWidthsAreCentredAndWideOnesCoverTheirEnds) {
  // An odd width is centred, and an even one puts its extra pixel on the left. Columns run from 20
  // - w / 2 to 20 + (w - 1) / 2, so width 4 covers 18..21. Width 0 draws like width 1.
  struct Case {
    int width;
    int from, to;  // columns covered at a middle row of a vertical line at x = 20
  } cases[] = {{0, 20, 20}, {1, 20, 20}, {2, 19, 20}, {3, 19, 21}, {4, 18, 21}, {5, 18, 22}, {7, 17, 23}};
  for (const Case &k : cases) {
    Canvas c;
    Selected pen(c.dc(), CreatePen(PS_SOLID, k.width, kBlack));
    MoveToEx(c.dc(), 20, 5, nullptr);
    LineTo(c.dc(), 20, 20);
    for (int x = 10; x < 30; ++x) EXPECT_EQ(c.Set(x, 12), x >= k.from && x <= k.to) << "width " << k.width << " x " << x;
    // A thin line leaves out its end pixel, but a wide one is painted as an area that reaches
    // around the end point.
    EXPECT_EQ(c.Set(20, 20), k.width > 1) << "width " << k.width;
  }
}

TEST(Lines, DottedPenPatternAndBackgroundMode) {
  Canvas c(40, 10);
  Selected pen(c.dc(), CreatePen(PS_DOT, 1, kBlack));
  SetBkColor(c.dc(), kRed);
  SetBkMode(c.dc(), TRANSPARENT);
  MoveToEx(c.dc(), 0, 2, nullptr);
  LineTo(c.dc(), 24, 2);
  // The pattern is three pixels on and three off, counted from the start: x = 0..2 black, 3..5
  // gap, 6..8 black.
  for (int x = 0; x < 24; ++x) EXPECT_EQ(c.At(x, 2), (x / 3) % 2 == 0 ? kBlack : kWhite) << x;
  // Opaque mode fills the gaps with the background colour.
  SetBkMode(c.dc(), OPAQUE);
  MoveToEx(c.dc(), 0, 5, nullptr);
  LineTo(c.dc(), 24, 5);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(c.At(x, 5), (x / 3) % 2 == 0 ? kBlack : kRed) << x;
  // A dotted pen wider than one pixel draws solid.
  Selected wide(c.dc(), CreatePen(PS_DOT, 2, kBlue));
  MoveToEx(c.dc(), 0, 8, nullptr);
  LineTo(c.dc(), 24, 8);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(c.At(x, 8), kBlue) << x;
}

TEST(MixModes, EachModeAgainstAKnownPixel) {
  const COLORREF dst = RGB(0x12, 0x34, 0x56), pen = RGB(0xF0, 0x0F, 0x55);
  // A mode combines pen and pixel bit by bit within each channel. For red, XOR gives 0x12 ^ 0xF0 =
  // 0xE2. The negated case is masked to a byte because ~ works on int and sets the upper bits too.
  struct Case {
    int rop;
    COLORREF expected;
  } cases[] = {
      {R2_COPYPEN, pen},
      {R2_XORPEN, RGB(0x12 ^ 0xF0, 0x34 ^ 0x0F, 0x56 ^ 0x55)},
      {R2_NOTXORPEN, RGB(~(0x12 ^ 0xF0) & 0xFF, ~(0x34 ^ 0x0F) & 0xFF, ~(0x56 ^ 0x55) & 0xFF)},
      {R2_NOT, RGB(0xED, 0xCB, 0xA9)},
      {R2_BLACK, kBlack},
      {R2_WHITE, kWhite},
      {R2_NOP, dst},
      {R2_MERGEPEN, RGB(0x12 | 0xF0, 0x34 | 0x0F, 0x56 | 0x55)},
      {R2_MASKPEN, RGB(0x12 & 0xF0, 0x34 & 0x0F, 0x56 & 0x55)},
      {R2_NOTCOPYPEN, RGB(0x0F, 0xF0, 0xAA)},
  };
  for (const Case &k : cases) {
    Canvas c(10, 10, dst);
    Selected p(c.dc(), CreatePen(PS_SOLID, 1, pen));
    // SetROP2 returns the mode it replaces, which on a new canvas is R2_COPYPEN.
    EXPECT_EQ(SetROP2(c.dc(), k.rop), R2_COPYPEN);
    MoveToEx(c.dc(), 1, 1, nullptr);
    LineTo(c.dc(), 5, 1);
    EXPECT_EQ(c.At(2, 1), k.expected) << "rop " << k.rop;
    EXPECT_EQ(c.At(2, 2), dst);
  }
}

TEST(Figures, RectangleOutlineFillAndNullPen) {
  Canvas c;
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  Rectangle(c.dc(), 5, 5, 15, 12);
  EXPECT_EQ(c.Box(), (RECT{5, 5, 15, 12}));
  EXPECT_EQ(c.At(5, 8), kBlack);
  EXPECT_EQ(c.At(14, 8), kBlack);
  EXPECT_EQ(c.At(9, 5), kBlack);
  EXPECT_EQ(c.At(9, 11), kBlack);
  EXPECT_EQ(c.At(6, 6), kRed);
  EXPECT_EQ(c.At(13, 10), kRed);
  // The outline takes columns 5 and 14 and rows 5 and 11 of the 10 x 7 box, leaving 8 x 5 for the
  // brush.
  EXPECT_EQ(c.Count(kRed), 8 * 5);

  // Without a pen the fill is one pixel smaller to the right and below.
  c.Clear();
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  Rectangle(c.dc(), 5, 5, 15, 12);
  EXPECT_EQ(c.Box(), (RECT{5, 5, 14, 11}));
  // The box shrinks to 9 x 6, and with no outline the brush fills all of it.
  EXPECT_EQ(c.Count(kRed), 9 * 6);

  // A hollow brush leaves the inside alone; swapped corners are ordered.
  c.Clear();
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  HGDIOBJ old = SelectObject(c.dc(), GetStockObject(HOLLOW_BRUSH));
  // The corners are given in reverse, yet the box matches the first one.
  Rectangle(c.dc(), 15, 12, 5, 5);
  EXPECT_EQ(c.Box(), (RECT{5, 5, 15, 12}));
  EXPECT_EQ(c.At(8, 8), kWhite);
  SelectObject(c.dc(), old);
}

TEST(Figures, WidePenRectangleIsCentredOnTheOutline) {
  Canvas c;
  Selected pen(c.dc(), CreatePen(PS_SOLID, 3, kBlue));
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  Rectangle(c.dc(), 10, 10, 20, 20);
  // The outline runs along columns 10 and 19. A pen of width 3 adds one pixel on either side,
  // covering 9..11 and 18..20, so the fill is left with 12..17.
  EXPECT_EQ(c.Box(), (RECT{9, 9, 21, 21}));
  EXPECT_EQ(c.At(11, 15), kBlue);
  EXPECT_EQ(c.At(12, 15), kRed);
  EXPECT_EQ(c.At(17, 15), kRed);
  EXPECT_EQ(c.At(18, 15), kBlue);
}

TEST(Figures, FillRectAndFrameRectLeaveOutRightAndBottom) {
  Canvas c;
  RECT r{3, 4, 9, 8};
  EXPECT_NE(FillRect(c.dc(), &r, SysBrush(COLOR_HIGHLIGHT)), 0);
  EXPECT_EQ(c.Box(), r);
  EXPECT_EQ(c.Count(GetSysColor(COLOR_HIGHLIGHT)), 24);
  c.Clear();
  HBRUSH blue = CreateSolidBrush(kBlue);
  FrameRect(c.dc(), &r, blue);
  EXPECT_EQ(c.Box(), r);
  // Two full rows of 6 and the two remaining pixels of each side make 16; the inside stays white.
  EXPECT_EQ(c.Count(kBlue), 2 * 6 + 2 * 2);
  EXPECT_EQ(c.At(5, 6), kWhite);
  // An empty rectangle draws nothing.
  c.Clear();
  // Left is greater than right here. Unlike Rectangle, these calls do not swap the edges but treat
  // the rectangle as empty.
  RECT empty{9, 4, 3, 8};
  FillRect(c.dc(), &empty, blue);
  FrameRect(c.dc(), &empty, blue);
  EXPECT_TRUE(c.Changed().empty());
  DeleteObject(blue);
}

TEST(Figures, RoundRectWithFiveByFiveCorners) {
  Canvas c;
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  RoundRect(c.dc(), 2, 2, 14, 10, 5, 5);
  // The picture shows which pixels were touched, outline and fill alike: 12 x 8 less the four
  // corners. The single pixels below tell pen from brush.
  EXPECT_EQ(c.Picture(RECT{2, 2, 14, 10}),
            ".##########.\n"
            "############\n"
            "############\n"
            "############\n"
            "############\n"
            "############\n"
            "############\n"
            ".##########.\n");
  // The outline runs inside the box: corner pixels are cut, edges are pen.
  EXPECT_EQ(c.At(3, 2), kBlack);
  EXPECT_EQ(c.At(2, 3), kBlack);
  EXPECT_EQ(c.At(3, 3), kRed);  // the outline steps diagonally round the corner
  EXPECT_EQ(c.At(4, 4), kRed);
  EXPECT_EQ(c.At(13, 5), kBlack);
  EXPECT_EQ(c.At(14, 5), kWhite);
}

TEST(Figures, PolygonFillLeavesOutRightAndBottomEdges) {
  Canvas c;
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  Polygon(c.dc(), square, 4);
  EXPECT_EQ(c.Box(), (RECT{2, 2, 8, 8}));
  // Columns 2..7 and rows 2..7 are filled; the edges at 8 are left out, so polygons that share an
  // edge do not overlap.
  EXPECT_EQ(c.Count(kRed), 36);
  // With a pen the outline covers every vertex once.
  c.Clear();
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  Polygon(c.dc(), square, 4);
  // The pen does draw the edges at 8, so the box grows to 7 x 7: 24 pixels of outline around 5 x 5
  // of fill.
  EXPECT_EQ(c.Box(), (RECT{2, 2, 9, 9}));
  EXPECT_EQ(c.Count(kBlack), 24);
  EXPECT_EQ(c.Count(kRed), 25);
}

TEST(Figures, PolygonFillModes) {
  // A five-pointed star: its middle is inside only when winding.
  POINT star[] = {{20, 2}, {27, 26}, {8, 11}, {32, 11}, {13, 26}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c;
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc(), mode);
    Polygon(c.dc(), star, 5);
    // The star's edges go round its middle twice. WINDING counts that as inside, while ALTERNATE
    // sees an even number of crossings and leaves it empty. The top point at (20,6) is enclosed
    // once and filled either way.
    EXPECT_EQ(c.At(20, 15) == kRed, mode == WINDING) << mode;
    EXPECT_EQ(c.At(20, 6), kRed);
  }
}

TEST(Figures, DrawFocusRectInvertsEveryOtherPixelAndTwiceRestores) {
  Canvas c(30, 20);
  Noise(c, 3);
  auto before = c.Snapshot();
  RECT r{4, 3, 20, 15};
  DrawFocusRect(c.dc(), &r);
  int changed = 0;
  auto after = c.Snapshot();
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ++changed;
    EXPECT_EQ(after[i], ~before[i] & 0xFFFFFF);
  }
  // The border of a 16 x 12 rectangle has 2 * 16 + 2 * 10 = 52 pixels, and half of them, 26, are
  // inverted.
  EXPECT_EQ(changed, (2 * 16 + 2 * 10) / 2);
  DrawFocusRect(c.dc(), &r);
  EXPECT_EQ(c.Snapshot(), before);
}

TEST(Figures, FloodFillStopsAtTheBorderColour) {
  Canvas c;
  Selected pen(c.dc(), CreatePen(PS_SOLID, 1, kBlue));
  // With a hollow brush the frame's inside stays white for the flood fill to colour.
  SelectObject(c.dc(), GetStockObject(HOLLOW_BRUSH));
  Rectangle(c.dc(), 5, 5, 20, 15);
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  EXPECT_TRUE(ExtFloodFill(c.dc(), 10, 10, kBlue, FLOODFILLBORDER));
  // The frame is 15 x 10, so the fill covers 13 x 8 = 104 pixels and the 46 of the outline keep
  // their blue.
  EXPECT_EQ(c.Count(kRed), 13 * 8);
  EXPECT_EQ(c.Count(kBlue), 2 * 15 + 2 * 8);
  EXPECT_EQ(c.At(3, 3), kWhite);
  // Starting on the border itself does nothing.
  EXPECT_FALSE(ExtFloodFill(c.dc(), 5, 5, kBlue, FLOODFILLBORDER));

  // Surface mode fills the white region around the frame, which is
  // everything white connected to the start.
  Selected green(c.dc(), CreateSolidBrush(RGB(0, 255, 0)));
  EXPECT_TRUE(ExtFloodFill(c.dc(), 0, 0, kWhite, FLOODFILLSURFACE));
  EXPECT_EQ(c.Count(kWhite), 0);
  EXPECT_EQ(c.Count(kRed), 13 * 8);
  // The start pixel is red by now and does not match the given white, so nothing is filled and the
  // call fails.
  EXPECT_FALSE(ExtFloodFill(c.dc(), 10, 10, kWhite, FLOODFILLSURFACE));
}

TEST(Pixels, OutsideTheSurfaceIgnoredAndInvalid) {
  Canvas c(10, 10);
  EXPECT_EQ(SetPixel(c.dc(), 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc(), 3, 4), RGB(1, 2, 3));
  // One step past each of the four edges; valid coordinates run from 0 to 9.
  for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{10, 0}, POINT{0, 10}}) {
    EXPECT_EQ(SetPixel(c.dc(), p.x, p.y, kRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc(), p.x, p.y), CLR_INVALID);
  }
  EXPECT_EQ(c.Count(kRed), 0);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  // A memory context that still holds its 1 x 1 stock bitmap.
  HDC bare = CreateCompatibleDC(nullptr);
  // The bitmap's only pixel is (0,0), so (1,0) is already outside.
  EXPECT_EQ(GetPixel(bare, 1, 0), CLR_INVALID);
  DeleteDC(bare);
}

// Runs of every length a row may hold, from every 4-byte place in a 16-byte
// line: the wide stores fill the run exactly and nothing beside it.
TEST(Pixels, WideFillCoversTheRunExactly) {
  for (size_t start = 0; start < 8; ++start) {
    // Lengths at and around 4, 8, 16 and 32 exercise the block loop and the leftover pixels, and 0
    // must write nothing.
    for (size_t count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 100, 1921}) {
      // The vector leaves 8 pixels behind the run, so a store that goes too far changes the filler
      // instead of running out of the buffer.
      std::vector<uint32_t> row(start + count + 8, 0xABCDEF);
      platform::gdi::FillPixels32(row.data() + start, count, 0x123456);
      for (size_t i = 0; i < row.size(); ++i) {
        const bool inside = i >= start && i < start + count;
        ASSERT_EQ(row[i], inside ? 0x123456u : 0xABCDEFu) << start << " " << count << " " << i;
      }
    }
  }
}

// The same on a 24-bit picture, whose fill lays out sixteen pixels at a
// time, through FillRect of a colour that is not a grey.
TEST(Pixels, Wide24BitFillCoversTheRectExactly) {
  Canvas c(70, 3, kWhite, 24);
  // The three channels differ, so a block laid down one byte out of step would show as wrong
  // colours; a grey would hide it.
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  // Each step moves the run's start by three bytes. The largest case ends at 5 + 64 = 69, leaving
  // one column on the right to reveal a spill, and rows 0 and 2 do the same above and below.
  for (int left = 0; left < 6; ++left) {
    for (int width : {1, 15, 16, 17, 33, 64}) {
      c.Clear();
      RECT r{left, 1, left + width, 2};
      FillRect(c.dc(), &r, brush);
      for (int x = 0; x < 70; ++x)
        for (int y = 0; y < 3; ++y)
          ASSERT_EQ(c.At(x, y), y == 1 && x >= left && x < left + width ? RGB(10, 20, 30) : kWhite)
              << left << " " << width << " " << x << "," << y;
    }
  }
  DeleteObject(brush);
}

}  // namespace
