// Painting of the drawn objects into a pane picture.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "drawing/tests/PaneHost.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/TestFont.h"

using panehost::kPane;
using panehost::PaneHost;

namespace {

class LinePaint : public PaneHost {
 protected:
  // The base comes first, since PaintBars draws with the dc, context and bars it provides.
  void SetUp() override {
    PaneHost::SetUp();
    PaintBars();
  }
  // Candles of two colours over a grid, so that XOR has real pixels to undo.
  void PaintBars() {
    const RECT &pane = context.pane;
    HPEN grid = CreatePen(PS_DOT, 1, RGB(60, 60, 90));
    HGDIOBJ old = SelectObject(dc, grid);
    // In the small pane 26 pixels are 10 units of value.
    for (int y = pane.top; y < pane.bottom; y += 26) MoveToEx(dc, pane.left, y, nullptr), LineTo(dc, pane.right, y);
    // A pen must be out of the dc before it is deleted, so the old one is selected back first; the
    // wick below does the same.
    SelectObject(dc, old);
    DeleteObject(grid);
    for (int i = 0; i < context.barCount; ++i) {
      const int x = BarCentreX(context, i);
      const KLINEDATA &k = bars[i];
      HBRUSH brush = CreateSolidBrush(i % 2 ? RGB(255, 60, 60) : RGB(60, 255, 255));
      // FillRect leaves out the right and bottom edges, so a body is 6 pixels wide. The 2 units
      // added at each end give it height even when open equals close.
      const RECT body{x - 3, ValueToY(context, std::max(k.open, k.close) + 2), x + 3,
                      ValueToY(context, std::min(k.open, k.close) - 2)};
      FillRect(dc, &body, brush);
      DeleteObject(brush);
      HPEN wick = CreatePen(PS_SOLID, 1, i % 2 ? RGB(255, 60, 60) : RGB(60, 255, 255));
      HGDIOBJ was = SelectObject(dc, wick);
      MoveToEx(dc, x, ValueToY(context, k.high), nullptr), LineTo(dc, x, ValueToY(context, k.low));
      SelectObject(dc, was);
      DeleteObject(wick);
    }
  }
  // Counts differing pixels; both pictures must have the same size, because only a's length bounds
  // the loop.
  int Changed(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // Tells whether an object changed a bar's column between two pictures. One differing pixel is
  // enough, so a dashed line would count too.
  bool ColumnPainted(const std::vector<uint32_t> &before, const std::vector<uint32_t> &after, int x) {
    // Below the cycle numbers, which may reach the next bar's column.
    for (int y = kPane.top + 20; y < kPane.bottom; ++y)
      if (before[y * panehost::kWidth + x] != after[y * panehost::kWidth + x]) return true;
    return false;
  }
  // One object of every kind, placed across the pane (the small pane's
  // places stretched by sx and sy for a larger one).
  std::vector<std::unique_ptr<TLine>> EveryKind(double sx = 1, double sy = 1) {
    std::vector<std::unique_ptr<TLine>> out;
    // Hides the fixture's Make within this method: it stretches both places and then calls the
    // fixture's by its qualified name.
    auto Make = [&](int kind, POINT a, POINT b = POINT{0, 0}) {
      // Places are stretched from the pane's upper left corner (40, 20), which the small and the
      // large pane share. With sx 2.875, x 61 becomes 40 + 60 = 100.
      auto at = [&](POINT p) {
        return POINT{kPane.left + static_cast<int>((p.x - kPane.left) * sx), kPane.top + static_cast<int>((p.y - kPane.top) * sy)};
      };
      return PaneHost::Make(kind, at(a), at(b));
    };
    out.push_back(Make(1, {61, 200}, {141, 120}));
    out.push_back(Make(2, {61, 240}, {181, 180}));
    out.push_back(Make(3, {101, 150}, {181, 130}));
    out.push_back(Make(4, {93, 100}, {133, 70}));
    out.push_back(Make(5, {205, 240}, {285, 160}));
    out.push_back(Make(6, {205, 100}, {285, 60}));
    out.push_back(Make(7, {221, 150}, {261, 190}));
    out.push_back(Make(8, {301, 60}, {341, 100}));
    out.push_back(Make(9, {69, 260}, {109, 230}));
    out.push_back(Make(10, {237, 60}));
    out.push_back(Make(11, {301, 120}, {325, 120}));
    out.push_back(Make(12, {125, 260}, {165, 220}));
    out.push_back(Make(13, {53, 100}, {173, 100}));
    out.push_back(Make(14, {181, 100}, {349, 100}));
    // A text label needs its text set before it can show anything; the other kinds are complete
    // once placed.
    auto text = Make(15, {301, 200});
    std::snprintf(text->label, sizeof text->label, "%s", "Label");
    text->colour = RGB(255, 255, 255);
    out.push_back(std::move(text));
    out.push_back(Make(16, {77, 50}));
    out.push_back(Make(17, {85, 50}));
    out.push_back(Make(20, {93, 40}));
    out.push_back(Make(21, {101, 40}));
    out.push_back(Make(22, {109, 40}));
    out.push_back(Make(23, {117, 40}));
    out.push_back(Make(24, {200, 270}));
    out.push_back(Make(25, {349, 150}));
    out.push_back(Make(26, {261, 260}));
    out.push_back(Make(27, {301, 30}));
    out.push_back(Make(29, {45, 150}, {85, 250}));
    return out;
  }
};

// A mixed (XOR) paint is its own inverse, which is how an object is taken off the picture without
// redrawing what lies beneath. A kind that writes its pixels plainly cannot be removed that way.
TEST_F(LinePaint, PaintingTwiceTakesEveryKindOffExceptWhatIsCopied) {
  platform::gdi::ScopedTestFont font;
  for (auto &line : EveryKind()) {
    const int kind = line->kind;
    const std::vector<uint32_t> before = Pixels();
    line->PaintSelected(dc, true);
    const std::vector<uint32_t> once = Pixels();
    // Makes sure something was drawn at all; otherwise an object that paints nothing would pass
    // the comparisons below.
    EXPECT_GT(Changed(before, once), 5) << kind;
    line->PaintSelected(dc, true);
    const std::vector<uint32_t> twice = Pixels();
    // The marks and the text label write plain pixels, so the second paint repeats the first and
    // changes nothing.
    const bool copied = kind == 15 || (kind >= 16 && kind <= 23);
    if (copied) {
      EXPECT_EQ(twice, once) << kind;
    } else if (kind == 5 || kind == 6 || kind == 29 || kind == 10) {
      // The lines go; their labels were written, not mixed, and stay.
      const uint32_t text = line->GetDrawColour(false);
      // A COLORREF keeps red in its lowest byte and the picture keeps blue there, so the two swap:
      // 0x3264C8 becomes 0xC86432.
      const uint32_t textPixel = (text & 0xFF) << 16 | (text & 0xFF00) | (text >> 16 & 0xFF);
      for (size_t i = 0; i < twice.size(); ++i)
        if (twice[i] != before[i]) {
          // The highest byte of a pixel carries no colour and is masked off.
          ASSERT_EQ(twice[i] & 0xFFFFFF, textPixel) << kind << " at " << i;
        }
      // What remains must be less than one paint drew, which shows that the lines themselves are
      // gone.
      EXPECT_LT(Changed(before, twice), Changed(before, once)) << kind;
    } else {
      EXPECT_EQ(Changed(before, twice), 0) << kind;
    }
    // Restores the bars on a plain background, so that labels left by one kind do not lie under
    // the next.
    Fill(ThemeColors[0]);
    PaintBars();
  }
}

// The distance is measured in luminance, from 0 to 255000. Against black, grey 20 is 20000 away
// and is replaced, while grey 24 at 24000 is kept.
TEST_F(LinePaint, TheColourKeepsClearOfTheBackground) {
  struct Case {
    COLORREF background, colour, shown;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},        // black on black: white
      {RGB(0, 0, 0), RGB(20, 20, 20), RGB(255, 255, 255)},     // too close to a dark background
      {RGB(0, 0, 0), RGB(24, 24, 24), RGB(24, 24, 24)},        // 24000 apart: its own
      {RGB(255, 255, 255), RGB(250, 250, 250), RGB(0, 0, 0)},  // too close to a light one
      {RGB(0, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)},          // far enough: its own
      {RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0)},  // luminance 128000: light
  };
  for (const Case &c : cases) {
    ThemeColors[0] = c.background;
    auto line = Make(24, {100, 100});
    line->colour = c.colour;
    EXPECT_EQ(line->GetDrawColour(false), c.shown) << c.colour;
    // Mixed onto the background, this value yields the shown colour: (shown ^ background) ^
    // background is shown.
    EXPECT_EQ(line->GetDrawColour(true), c.shown ^ c.background) << c.colour;
  }
}

// A handle is an open square reaching three pixels each way: around (42, 100) its sides are x 39
// and 45, y 97 and 103. Only x 39 lies outside the pane, which starts at 40.
TEST_F(LinePaint, AHandleShowsOnlyTheSidesInsideThePane) {
  Fill(RGB(0, 0, 0));
  auto line = Make(24, {100, 100});
  line->colour = RGB(255, 255, 255);
  line->DrawHandleAt(42, 100, dc, kPane);
  const COLORREF white = RGB(255, 255, 255);
  for (int y = 95; y <= 105; ++y) EXPECT_NE(At(39, y), white) << y;  // no left side
  EXPECT_EQ(At(40, 103), white);                                      // the bottom, cut at the edge
  EXPECT_EQ(At(44, 97), white);                                       // the top
  EXPECT_EQ(At(45, 100), white);                                      // the right side
  // The middle stays unpainted, so the picture shows through the handle.
  EXPECT_NE(At(42, 100), white);
  // Wholly outside: nothing.
  const std::vector<uint32_t> before = Pixels();
  // Around x 36 even the right side, at 39, is left of the pane.
  line->DrawHandleAt(36, 100, dc, kPane);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(LinePaint, RatioLinesCarryTheirLabelsAndValues) {
  platform::gdi::ScopedTestFont font;
  struct Case {
    int kind;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {5, {"38.2% ", "50%   ", "61.8% ", "161.8%", "261.8%"}},
      {6, {"25%", "50%", "75%"}},
      {29, {"12.5%", "25%  ", "37.5%", "50%  ", "62.5%", "75%  ", "87.5%", "33.3%", "66.7%"}},
  };
  for (const Case &c : cases) {
    // From y 250 up to y 150 (golden lines beyond reach up to -12, off the pane).
    auto line = Make(c.kind, {101, 250}, {181, 150});
    // Records the drawing calls, so texts, faces and positions can be checked without reading
    // pixels.
    platform::gdi::DrawRecorder log;
    {
      // The inner block ends the recording before the log is read.
      platform::gdi::ScopedDrawRecording on(log);
      line->PaintSelected(dc, false);
    }
    std::vector<std::string> labels;
    for (const auto *t : log.Texts()) {
      // The ratio labels are the texts starting 4 pixels inside the left edge. The values sit at
      // the right edge and are passed over, as is a text recorded without a position.
      if (t->points.empty() || t->points[0].x != kPane.left + 4) continue;
      labels.push_back(t->text);
      EXPECT_EQ(t->face, "Tahoma");
      EXPECT_EQ(t->fontHeight, 13);
    }
    std::vector<std::string> expected = c.labels;
    // The first anchor is at 250 and the rise 100 pixels, so 161.8% lies near y 88 and 261.8% near
    // -12, where the pane begins at 20.
    if (c.kind == 5) expected.resize(4);  // 261.8% lies above the pane
    EXPECT_EQ(labels, expected) << c.kind;
    // Each value "%-7.2f", its right edge on R, at its line's height.
    char value[32];
    // Each ratio line has two points, so points[4] starts the third line: 38.2% for kind 5, 50%
    // for kind 6 and 25% for kind 29.
    std::snprintf(value, sizeof value, "%-7.2f", line->points[4].value);
    const auto *shown = log.FindText(value);
    ASSERT_NE(shown, nullptr) << c.kind << " " << log.Dump();
    // The trailing blanks of "%-7.2f" belong to the text, so it is the padded box that touches the
    // right edge.
    EXPECT_EQ(shown->textBox.right, kPane.right) << c.kind;
    EXPECT_EQ(shown->points[0].y, line->points[4].y);
  }
}

TEST_F(LinePaint, GoldenLinesShowOnThePaneEdgeAndPercentageLinesDoNot) {
  for (int kind : {5, 6}) {
    // The first anchor sits on the pane's top row, and the 0% line with it. The two kinds treat
    // that row differently, so their edge tests must not be merged.
    auto line = AtPixels(kind, {101, kPane.top}, {181, 120});
    const std::vector<uint32_t> before = Pixels();
    if (kind == 5) line->BuildGoldenLines();
    else line->BuildPercentLines();
    line->Paint(dc, false);
    const std::vector<uint32_t> after = Pixels();
    int onEdge = 0;
    for (int x = kPane.left; x < kPane.right; ++x)
      onEdge += before[kPane.top * panehost::kWidth + x] != after[kPane.top * panehost::kWidth + x];
    // A line would change far more than 100 of the row's 320 pixels; a smaller number counts as no
    // line.
    EXPECT_EQ(onEdge > 100, kind == 5) << kind;
  }
}

// The second anchor is the vertex and stays at (150, 150); the first moves around it, and its side
// decides the shape. The notes on the cases tell where the second lies seen from the first.
TEST_F(LinePaint, TheArcTakesFourShapes) {
  struct Case {
    POINT a, b;
    bool painted;
  };
  const Case cases[] = {
      {{100, 100}, {150, 150}, true},   // right and below: opens upward through P1
      {{100, 200}, {150, 150}, true},   // right and above: bulges right
      {{200, 100}, {150, 150}, true},   // left and below: bulges left
      {{200, 200}, {150, 150}, true},   // left and above: opens downward
      {{100, 150}, {150, 150}, false},  // right and level: nothing
      {{150, 200}, {150, 150}, false},  // straight above: nothing
  };
  for (const Case &c : cases) {
    // On plain black a changed pixel can only come from the arc, and white shows as pure white.
    Fill(RGB(0, 0, 0));
    auto arc = AtPixels(7, c.a, c.b);
    arc->colour = RGB(255, 255, 255);
    const std::vector<uint32_t> before = Pixels();
    arc->Paint(dc, false);
    EXPECT_EQ(Pixels() != before, c.painted) << c.a.x << "," << c.a.y;
    if (c.painted) {
      EXPECT_EQ(At(150, 150), RGB(255, 255, 255)) << c.a.x << "," << c.a.y;  // the vertex
    }
  }
}

// Reads the painted bars back from the picture: a line stands on a bar when that bar's column
// changed.
TEST_F(LinePaint, CycleLinesRunFromTheirAnchorBothWays) {
  platform::gdi::ScopedTestFont font;
  auto columns = [&](TLine &line) {
    const std::vector<uint32_t> before = Pixels();
    line.PaintSelected(dc, false);
    const std::vector<uint32_t> after = Pixels();
    std::set<int> bars;
    for (int i = 0; i < 40; ++i)
      if (ColumnPainted(before, after, BarCentreX(context, i))) bars.insert(i);
    // The second paint takes the lines off again, so the next object starts over the bars alone.
    line.PaintSelected(dc, false);
    return bars;
  };
  auto fibonacci = Make(10, {45, 100});
  // The lines stand at Fibonacci distances from the anchor's bar 0. After 34 comes 55, beyond the
  // 40 bars.
  EXPECT_EQ(columns(*fibonacci), (std::set<int>{0, 1, 2, 3, 5, 8, 13, 21, 34}));
  auto right = Make(11, {125, 100}, {149, 100});  // bars 10 and 13
  // The distance between the anchors is the step, here 3; the line after 37 would be bar 40, one
  // past the last.
  EXPECT_EQ(columns(*right), (std::set<int>{10, 13, 16, 19, 22, 25, 28, 31, 34, 37}));
  auto left = Make(11, {149, 100}, {125, 100});
  // With the anchors exchanged the step is -3 and the lines run left from 13, ending at 1 because
  // the next would be -2.
  EXPECT_EQ(columns(*left), (std::set<int>{13, 10, 7, 4, 1}));
  auto once = Make(11, {125, 100}, {125, 100});
  // Both anchors on one bar make a step of zero, which has to end after a single line instead of
  // repeating on the spot.
  EXPECT_EQ(columns(*once), (std::set<int>{10}));
}

// The box of kind 16 reaches 9 pixels above its anchor. With the pane's top at 20, an anchor at 28
// puts the box at 19 and nothing is drawn; at 29 it just fits.
TEST_F(LinePaint, AnArrowNeedsItsWholeBoxInsideThePane) {
  for (int below : {8, 9}) {
    auto arrow = AtPixels(16, {100, kPane.top + below});
    const std::vector<uint32_t> before = Pixels();
    arrow->Paint(dc, false);
    EXPECT_EQ(Pixels() != before, below == 9) << below;
  }
  auto down = AtPixels(17, {100, 100});
  down->Paint(dc, false);
  // Arrows are written plainly and not mixed, so the theme colour can be compared directly.
  EXPECT_EQ(At(100, 109), ThemeColors[1]);  // its tip, in the down colour
}

// For a person to look at: one object of every kind over the bars.
TEST_F(LinePaint, Screenshot) {
  // The setting is shared by later tests, so it is remembered here and put back below.
  const bool testFont = platform::gdi::TestFontDefault();
  platform::gdi::SetTestFontDefault(false);
  // The pane is 920 by 580 where the small one is 320 by 260, hence the factors 2.875 and about
  // 2.23 below. 115 bars at 8 pixels fill its width, on a wave between 120 and 180.
  Resize(1000, 620, RECT{40, 20, 960, 600}, 115, [](int i) { return static_cast<int32_t>(150 + 30 * std::sin(i / 9.0)); });
  PaintBars();
  for (auto &line : EveryKind(2.875, 2.23)) line->PaintSelected(dc, line->kind == 1);
  // Put back before the assertion, because a failed ASSERT leaves the test at once.
  platform::gdi::SetTestFontDefault(testFont);
  const std::filesystem::path shot = std::filesystem::current_path() / "drawn_objects.png";
  // Removes a picture from an earlier run, so the size check below can only pass on the new one.
  std::filesystem::remove(shot);
  ASSERT_TRUE(platform::SavePngFile(bitmap, shot.string()));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

}  // namespace
