// The pane command strip: its image against the glyph table drawn by a
// rasterizer of the test's own, its size and place, and what each button
// posts.
#include <array>
#include <vector>

#include "platform/win/WinInput.h"
#include "views/TMVCmdBox.h"
#include "views/tests/PaneFixture.h"

using namespace panetest;

namespace {

using Chain = std::vector<std::array<int, 2>>;

// The glyphs as the design draws them: a chain of points joined by lines.
const std::vector<Chain> &GlyphTable(int kind) {
  // Static because the function returns a reference; it serves kinds without a glyph, such as -1.
  static const std::vector<Chain> none;
  static const std::vector<std::vector<Chain>> table = {
      {{{4, 3}, {11, 10}}, {{5, 3}, {12, 10}}, {{4, 9}, {11, 2}}, {{5, 9}, {12, 2}}},
      {{{3, 2}, {13, 2}}, {{3, 3}, {13, 3}}, {{3, 4}, {3, 10}, {12, 10}, {12, 3}}},
      {{{6, 2}, {13, 2}},
       {{6, 3}, {13, 3}},
       {{6, 4}, {6, 6}},
       {{12, 4}, {12, 8}},
       {{12, 7}, {8, 7}},
       {{3, 6}, {10, 6}},
       {{3, 7}, {10, 7}},
       {{3, 8}, {3, 11}, {9, 11}, {9, 7}}},
      {{{4, 6}, {14, 6}}, {{4, 7}, {14, 7}}},
      {{{8, 2}, {8, 12}}, {{9, 2}, {9, 12}}},
      {{{2, 6}, {6, 2}, {6, 4}, {13, 4}, {13, 8}, {6, 8}, {6, 10}, {2, 6}}},
      {{{13, 6}, {9, 2}, {9, 4}, {2, 4}, {2, 8}, {9, 8}, {9, 10}, {13, 6}}},
      {{{1, 8}, {10, 8}}, {{10, 1}, {10, 13}}, {{12, 3}, {14, 3}}, {{12, 5}, {14, 5}}, {{12, 7}, {14, 7}},
       {{12, 9}, {14, 9}}},
      {{{5, 9}, {5, 2}, {13, 2}, {13, 12}, {10, 12}},
       {{7, 4}, {11, 4}},
       {{6, 6}, {12, 6}},
       {{8, 3}, {8, 7}},
       {{7, 8}, {10, 8}, {10, 10}, {7, 10}, {7, 8}},
       {{4, 10}, {4, 12}},
       {{3, 12}, {4, 12}},
       {{16, 2}, {16, 9}},
       {{19, 2}, {19, 11}},
       {{15, 3}, {21, 3}},
       {{17, 5}, {19, 5}},
       {{17, 7}, {19, 7}},
       {{15, 9}, {21, 9}},
       {{22, 11}, {22, 2}, {25, 2}, {25, 12}, {23, 12}},
       {{23, 5}, {25, 5}},
       {{23, 8}, {25, 8}},
       {{17, 10}, {18, 10}},
       {{16, 11}, {17, 11}},
       {{15, 12}, {16, 12}},
       {{20, 11}, {21, 11}},
       {{21, 12}, {22, 12}},
       {{3, 13}, {27, 13}}},
  };
  return kind >= 0 && kind < static_cast<int>(table.size()) ? table[static_cast<size_t>(kind)] : none;
}

// The strip as it must look: lines without their end points (all the
// glyphs' lines are level, upright or at 45 degrees), frames of 16 x 14.
std::vector<COLORREF> Expected(const std::vector<int> &kinds, int hover, COLORREF back, COLORREF button) {
  // A button takes 17 pixels, a 16-pixel frame and a gap, and kind 8 takes 31. The image leaves
  // out the last gap: kinds 8, -1, 5, 6, 7 add up to 99, so w is 98.
  int width = 0;
  for (int k : kinds) width += k == 8 ? 31 : 17;
  const int w = width - 1;
  std::vector<COLORREF> image(static_cast<size_t>(w * 14), back);
  // Clips to the image, so a pixel outside cannot land in a neighbouring row or past the vector.
  auto set = [&](int x, int y, COLORREF c) {
    if (x >= 0 && x < w && y >= 0 && y < 14) image[static_cast<size_t>(y * w + x)] = c;
  };
  int x0 = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const COLORREF c = static_cast<int>(i) == hover ? RGB(255, 150, 63) : button;
    for (const Chain &chain : GlyphTable(kinds[i]))
      for (size_t p = 0; p + 1 < chain.size(); ++p) {
        // Each segment starts at its own first point, so an inner point left out by one segment is
        // drawn by the next; just the chain's last point stays blank, unless the chain closes on
        // itself.
        int x = chain[p][0], y = chain[p][1];
        // The steps are -1, 0 or 1 and fixed for the segment. With any other slope x and y would
        // never both reach the end and the loop would not stop, so a new glyph must keep to these
        // directions.
        const int dx = (chain[p + 1][0] > x) - (chain[p + 1][0] < x), dy = (chain[p + 1][1] > y) - (chain[p + 1][1] < y);
        while (x != chain[p + 1][0] || y != chain[p + 1][1]) {
          set(x0 + x, y, c);
          x += dx;
          y += dy;
        }
      }
    // Kind -1 is a bare gap and kind 8 has no frame, so both skip this.
    if (kinds[i] != -1 && kinds[i] != 8)
      for (int t = 0; t < 16; ++t) {
        set(x0 + t, 0, c);
        set(x0 + t, 13, c);
        if (t < 14) {
          set(x0, t, c);
          set(x0 + 15, t, c);
        }
      }
    x0 += kinds[i] == 8 ? 31 : 17;
  }
  return image;
}

// Reads the image row by row, the order Expected stores it in, so the two vectors compare index by
// index. The bitmap is deselected before the DC is deleted.
std::vector<COLORREF> Pixels(const TMVCmdBox &box) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, box.Bitmap());
  std::vector<COLORREF> out;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < box.Width() - 1; ++x) out.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

// The strips share one pane of 300 by 200. strips_ owns them, so a pointer from Strip stays good
// while later strips are added: growing the vector moves the owners, not the boxes.
class CmdBoxTest : public PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    pane_ = page_->NewPane({0, 0, 300, 200});
    Pump();
  }
  TMVCmdBox *Strip(const std::vector<int> &kinds) {
    strips_.emplace_back(new TMVCmdBox(pane_, kinds.data(), static_cast<int>(kinds.size())));
    return strips_.back().get();
  }
  TMultiViewChild *pane_ = nullptr;
  std::vector<std::unique_ptr<TMVCmdBox>> strips_;
};

}  // namespace

// Compares each strip with the rasterizer's image, and a hovered one again after the mouse has
// left. The last two cases bracket the limit between dark and light: brightness is weighted 299,
// 587, 114, so one more unit of blue lifts 127,000 to 127,114 and switches the button colour.
TEST_F(CmdBoxTest, PaintsTheGlyphTablePixelForPixel) {
  struct Case {
    std::vector<int> kinds;
    COLORREF background;
    COLORREF button;
    int hover;
  } cases[] = {
      {{1}, RGB(255, 255, 255), 0x875F0B, -1},
      {{8, -1, 5, 6, 7}, RGB(0, 0, 0), 0xFFBF7F, -1},
      {{0, 2, 3, 4}, RGB(255, 255, 255), 0x875F0B, 1},
      {{8, 1}, RGB(0, 0, 0), 0xFFBF7F, 0},
      {{7}, RGB(127, 127, 127), 0xFFBF7F, -1},  // 127,000: still dark
      {{7}, RGB(127, 127, 128), 0x875F0B, -1},  // 127,114
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kinds));
    ThemeColors[0] = c.background;
    TMVCmdBox *box = Strip(c.kinds);
    EXPECT_EQ(box->ButtonColor(), c.button);
    if (c.hover >= 0) {
      // Adds up the slots before the hovered button; for index 1 in kinds 0, 2, 3, 4 that is 17,
      // and the mouse goes to x 19.
      int x = 0;
      for (int i = 0; i < c.hover; ++i) x += c.kinds[static_cast<size_t>(i)] == 8 ? 31 : 17;
      SendMessageA(box->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(x + 2, 5));
      EXPECT_EQ(box->HoverIndex(), c.hover);
    }
    const auto want = Expected(c.kinds, c.hover, c.background, c.button);
    const auto got = Pixels(*box);
    ASSERT_EQ(got.size(), want.size());
    const int w = box->Width() - 1;
    // Counts wrong pixels so that at most five are reported per image.
    int wrong = 0;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i] && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << i % static_cast<size_t>(w) << "," << i / static_cast<size_t>(w) << ") "
                      << std::hex << got[i] << " not " << want[i];
    if (c.hover >= 0) {
      SendMessageA(box->GetHandle(), WM_MOUSELEAVE, 0, 0);
      EXPECT_EQ(box->HoverIndex(), -1);
      EXPECT_EQ(Pixels(*box), Expected(c.kinds, -1, c.background, c.button));
    }
  }
}

// Width counts the trailing gap, while the window and its bitmap are one pixel narrower.
TEST_F(CmdBoxTest, SizesAndPlace) {
  struct Case {
    std::vector<int> kinds;
    int width;
  } cases[] = {{{1}, 17}, {{8, -1, 5, 6, 7}, 31 + 4 * 17}, {{8}, 31}};
  for (const Case &c : cases) {
    TMVCmdBox *box = Strip(c.kinds);
    EXPECT_EQ(box->Width(), c.width);
    EXPECT_EQ(box->Height(), 14);
    BITMAP info{};
    GetObjectA(box->Bitmap(), sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.width - 1);
    EXPECT_EQ(info.bmHeight, 14);
    RECT r{};
    GetClientRect(box->GetHandle(), &r);
    EXPECT_EQ(r.right, c.width - 1);
    EXPECT_EQ(r.bottom, 14);
  }
  // The pane's own strip follows its top-right corner.
  pane_->SetBounds(0, 0, 250, 150);
  RECT r{};
  GetWindowRect(pane_->CmdBox()->GetHandle(), &r);
  POINT corner{r.left, r.top};
  ScreenToClient(pane_->Handle(), &corner);
  // 233, which leaves one 17-pixel slot at the right edge.
  EXPECT_EQ(corner.x, 250 - 17);
  EXPECT_EQ(corner.y, 1);
}

// The x values probe the slot edges: 30 is the last pixel of kind 8, 39 lies in the blank slot, 81
// ends the fourth slot, 82 starts the fifth, and 200 is past the 99 pixels in use.
TEST_F(CmdBoxTest, EachKindPostsItsMessage) {
  TMVCmdBox *chart = Strip({8, -1, 5, 6, 7});
  TMVCmdBox *frame = Strip({0, 1, 2, 3, 4});
  // The menu is expected at the strip's lower left corner, in screen coordinates.
  POINT corner{0, 14};
  ClientToScreen(chart->GetHandle(), &corner);
  struct Case {
    TMVCmdBox *box;
    int x;
    HWND to;  // null: nothing posted
    UINT message;
    LPARAM lParam;
  } cases[] = {
      {chart, 30, pane_->Handle(), 2554, MAKELPARAM(corner.x, corner.y)},
      {chart, 31 + 8, nullptr, 0, 0},
      {chart, 48 + 2, page_->Handle(), 2549, reinterpret_cast<LPARAM>(pane_)},
      {chart, 65 + 16, page_->Handle(), 2550, reinterpret_cast<LPARAM>(pane_)},
      {chart, 82, pane_->Handle(), 2553, 0},
      {chart, 200, nullptr, 0, 0},
      {frame, 0, page_->Handle(), 2538, reinterpret_cast<LPARAM>(pane_)},
      {frame, 17, page_->Handle(), 2534, reinterpret_cast<LPARAM>(pane_)},
      {frame, 34, page_->Handle(), 2535, reinterpret_cast<LPARAM>(pane_)},
      {frame, 51, page_->Handle(), 2536, reinterpret_cast<LPARAM>(pane_)},
      {frame, 68, page_->Handle(), 2537, reinterpret_cast<LPARAM>(pane_)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    // Clears the active pane so that the Active check below depends on this click alone.
    page_->SetActiveChild(nullptr);
    // The result is unused: the call takes earlier messages out of the queue, leaving the later
    // one just what the click posts.
    Posted(nullptr, 2500, 2900);
    SendMessageA(c.box->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 5));
    EXPECT_TRUE(pane_->Active) << "every click activates the pane";
    const auto got = Posted(nullptr, 2500, 2900);
    if (!c.to) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, c.to);
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[0].lParam, c.lParam);
  }
}
