/*
 * Reads back the pixels of a shown form to check how a scroll bar looks with and without an OnDraw
 * handler. With one, the handler's fills must make up the picture; without one, the bar must match
 * a TScrollBar of equal size and range. Either way WM_ERASEBKGND must return 1, meaning the
 * background counts as erased.
 */
#include "controls/TVexoScrollBar.h"

#include "controls/tests/PaintProbe.h"

using namespace controltest;
using vexon::controls::TVexoScrollBar;

namespace {

class VexoScrollBarTest : public ControlTest {};

TEST_F(VexoScrollBarTest, OnDrawPaintsTheFaceOverTheWholeClientArea) {
  auto *bar = new TVexoScrollBar(form_);
  bar->SetParent(form_);
  bar->SetBounds(10, 10, 150, 17);
  std::vector<RECT> rects;
  bar->OnDraw = [&](TObject *sender, HDC dc, RECT *r) {
    EXPECT_EQ(sender, bar);
    rects.push_back(*r);
    HBRUSH b = CreateSolidBrush(RGB(200, 100, 50));
    FillRect(dc, r, b);
    DeleteObject(b);
    // FillRect leaves out the right and bottom edges, so at height 17 this covers columns 40 to 59
    // and rows 2 to 14.
    RECT thumb{40, 2, 60, r->bottom - 2};
    HBRUSH t = CreateSolidBrush(RGB(20, 40, 60));
    FillRect(dc, &thumb, t);
    DeleteObject(t);
  };
  ShowForm();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.back().right, 150);
  EXPECT_EQ(rects.back().bottom, 17);
  const auto rows = Picture(bar, {{RGB(200, 100, 50), '.'}, {RGB(20, 40, 60), '#'}});
  const std::string plain(150, '.');
  const std::string thumbed = std::string(40, '.') + std::string(20, '#') + std::string(90, '.');
  for (int y = 0; y < 17; ++y) EXPECT_EQ(rows[static_cast<size_t>(y)], y < 2 || y >= 15 ? plain : thumbed) << y;
  EXPECT_EQ(SendMessageA(bar->Handle(), WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(VexoScrollBarTest, WithoutOnDrawTheStandardBarPaintsAndNothingErases) {
  auto *bar = new TVexoScrollBar(form_);
  bar->SetParent(form_);
  bar->SetBounds(10, 10, 150, 17);
  bar->SetParams(30, 0, 100);
  auto *plain = new TScrollBar(form_);
  plain->SetParent(form_);
  plain->SetBounds(10, 40, 150, 17);
  plain->SetParams(30, 0, 100);
  ShowForm();
  // ASSERT ends the test at the first differing pixel instead of reporting up to 2550.
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 150; ++x) ASSERT_EQ(ClientPixel(bar, x, y), ClientPixel(plain, x, y)) << x << "," << y;
  EXPECT_EQ(SendMessageA(bar->Handle(), WM_ERASEBKGND, 0, 0), 1);

  // The bar still scrolls as the standard one does.
  int pos = -1;
  bar->OnChange = [&](TObject *) { pos = bar->Position(); };
  // x = 145 falls on the right arrow, so one click steps the position from 30 to 31.
  platform::InjectMouse(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {145, 8});
  platform::InjectMouse(bar->Handle(), WM_LBUTTONUP, 0, {145, 8});
  Pump();
  EXPECT_EQ(pos, 31);
}

}  // namespace
