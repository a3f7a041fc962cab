// A form with page tab strips and owner-drawn tab sets in their looks
// (active, scrolled with a sliver, a pressed spin button, the flat shaded
// tab; selected, hot, overflowing with a hot scroll button), written into
// the build folder as a picture for a person to look at.
#include <string>
#include <vector>

#include "controls/TVXPageTab.h"
#include "controls/TVexoTabSet.h"
#include "controls/tests/PaintProbe.h"

using namespace controltest;
using namespace vexon::controls;

namespace {

// A relative name, used both to save the picture and to load it back, so the working directory
// must not change in between.
constexpr char kShot[] = "styled_pagetab_tabset.png";

constexpr COLORREF kStripBand = RGB(236, 233, 216);
constexpr COLORREF kStripButton = RGB(214, 223, 247);
constexpr COLORREF kStripActive = RGB(255, 255, 255);
constexpr COLORREF kFlatButton = RGB(90, 120, 170);
constexpr COLORREF kSetBack = RGB(212, 208, 200);
constexpr COLORREF kSetTab = RGB(236, 233, 216);
constexpr COLORREF kSetSelected = RGB(255, 255, 255);
constexpr COLORREF kSetHot = RGB(255, 222, 150);

// FillRect leaves out the right and bottom edges, so a rectangle from top to top + 1 is a line one
// pixel high. The brush is deleted on each call, as painting comes through here many times.
void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Caption(TForm *form, int x, int y, const char *text) {
  auto *label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(x, y, 300, 16);
  label->SetCaption(text);
  label->Transparent = true;
}

// Builds one strip in either of two looks, chosen by the slope. A non-zero slope gets a white
// active tab with blue text; slope 0 gets dark buttons with light text. The seven titles are meant
// to be too wide for the strip, so that the last is cut and scrolling has something to do.
TVXPageTab *Strip(TForm *form, int x, int y, int width, int slope, COLORREF button) {
  auto *strip = new TVXPageTab(form);
  strip->SetBounds(x, y, width, 24);
  strip->SetColor(static_cast<TColor>(kStripBand));
  strip->SetBorderColor(static_cast<TColor>(RGB(127, 157, 185)));
  strip->SetButtonColor(static_cast<TColor>(button));
  strip->SetArrowColor(static_cast<TColor>(RGB(77, 97, 133)));
  strip->SetActiveButtonColor(static_cast<TColor>(slope ? kStripActive : RGB(30, 60, 120)));
  strip->SetActiveFontColor(static_cast<TColor>(slope ? RGB(0, 0, 255) : RGB(255, 255, 255)));
  strip->SetSlope(slope);
  strip->SetParent(form);
  strip->SetFontColor(static_cast<TColor>(slope ? RGB(0, 0, 0) : RGB(230, 230, 230)));
  const std::vector<std::string> titles = {"全部", "News", "公司公告", "Research", "行业", "Market", "Bonds"};
  strip->SetTitles(&titles);
  return strip;
}

// Makes a tab set whose whole look comes from the handlers set here, so the colours checked in the
// picture are the ones these handlers fill with.
TVexoTabSet *TabSet(TForm *form, int x, int y, int width, std::initializer_list<const char *> captions) {
  auto *set = new TVexoTabSet(form);
  set->SetBounds(x, y, width, 20);
  set->SetParent(form);
  for (const char *c : captions) set->Tabs()->Add(c);
  set->OnDrawBackGround = [](TObject *, HDC dc, RECT *r) {
    Fill(dc, *r, kSetBack);
    Fill(dc, RECT{r->left, r->top, r->right, r->top + 1}, RGB(128, 128, 128));
  };
  set->OnDrawItem = [](TObject *, HDC dc, RECT *r, const std::string &caption, bool selected, bool hot) {
    // The face leaves out the first and last column and the bottom row. The grey lines below go
    // into the last column and the bottom row.
    RECT face{r->left + 1, r->top, r->right - 1, r->bottom - 1};
    // Hot wins over selected: a tab that is both gets the hot face, and only its blue text still
    // shows that it is selected.
    Fill(dc, face, hot ? kSetHot : selected ? kSetSelected : kSetTab);
    Fill(dc, RECT{r->right - 1, r->top + 2, r->right, r->bottom - 1}, RGB(128, 128, 128));
    Fill(dc, RECT{r->left, r->bottom - 1, r->right, r->bottom}, RGB(128, 128, 128));
    SetTextColor(dc, selected ? RGB(0, 0, 160) : RGB(0, 0, 0));
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  // Makes the pressed tab the selected one. Capturing the set by pointer is sound because the
  // handler is stored in that same set.
  set->OnLButtonDown = [set](TObject *, int item, int) {
    set->SetTabIndex(item);
    return true;
  };
  return set;
}

class PageTabTabSetScreenshotTest : public ControlTest {};

TEST_F(PageTabTabSetScreenshotTest, EveryLookOfTheseControlsIsWrittenToAPicture) {
  // Switched before any control is created, so that widths are measured in the font the picture
  // shows.
  platform::gdi::SetTestFontDefault(false);  // a real font, for the eye
  form_->SetBounds(40, 40, 460, 330);
  form_->SetColor(clBtnFace);

  Caption(form_, 10, 6, "page tabs: first active, last cut");
  TVXPageTab *plain = Strip(form_, 10, 24, 330, 4, kStripButton);
  Caption(form_, 10, 54, "page tabs: scrolled, sliver, right spin pressed");
  TVXPageTab *scrolled = Strip(form_, 10, 72, 330, 4, kStripButton);
  Caption(form_, 10, 102, "page tabs: slope 0, shaded active tab");
  TVXPageTab *flat = Strip(form_, 10, 120, 330, 0, kFlatButton);

  Caption(form_, 10, 160, "tab set: selected, hot");
  TVexoTabSet *fitting = TabSet(form_, 10, 178, 420, {"日线", "周线", "月线", "Minute"});
  Caption(form_, 10, 208, "tab set: overflowing, hot \">\"");
  TVexoTabSet *overflowing =
      TabSet(form_, 10, 226, 300, {"自选股", "上证A股", "深证A股", "创业板", "中小板", "ETF"});
  Caption(form_, 10, 256, "tab set: scrolled, selected and hot");
  TVexoTabSet *scrolledSet =
      TabSet(form_, 10, 274, 300, {"自选股", "上证A股", "深证A股", "创业板", "中小板", "ETF"});

  ShowForm();

  // The looks the mouse gives; the leave notices asked for are not
  // delivered before the picture.
  auto send = [](TWinControl *c, UINT msg, WPARAM keys, int x, int y) {
    SendMessageA(c->Handle(), msg, keys, MAKELPARAM(x, y));
  };
  // No release follows, so the spin button stays pressed until the picture is taken.
  send(scrolled, WM_LBUTTONDOWN, MK_LBUTTON, 324, 12);  // the right spin, held down
  scrolled->SetActiveTabItem(3);
  flat->SetActiveTabItem(1);
  // The press selects tab 1; the move then makes a different tab hot, so both looks show side by
  // side.
  send(fitting, WM_LBUTTONDOWN, MK_LBUTTON, 80, 10);
  send(fitting, WM_MOUSEMOVE, 0, 150, 10);
  send(overflowing, WM_MOUSEMOVE, 0, 295, 10);
  // The scroll must come before the press at x = 20: only then is the second tab the first visible
  // one, to be selected and made hot.
  send(scrolledSet, WM_LBUTTONDOWN, MK_LBUTTON, 295, 10);
  send(scrolledSet, WM_LBUTTONDOWN, MK_LBUTTON, 20, 10);
  send(scrolledSet, WM_MOUSEMOVE, 0, 20, 10);
  // The states are asserted before the picture is taken, so that a wrong pixel further down points
  // to the drawing and not to the input.
  ASSERT_EQ(scrolled->PressedSpinButton(), 1);
  ASSERT_GT(scrolled->FirstVisible(), 0);
  ASSERT_EQ(fitting->TabIndex(), 1);
  ASSERT_TRUE(overflowing->Overflow());
  ASSERT_EQ(overflowing->HotItem(), TVexoTabSet::ScrollRight);
  ASSERT_EQ(scrolledSet->FirstVisible(), 1);
  // Paints what is already invalid, without invalidating more and without running the message
  // queue, so the waiting leave notices cannot undo the hot looks.
  RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), kShot));
  TBitmap shot;
  // The checks read the saved file and not the screen, so they cover the writing of the picture as
  // well.
  ASSERT_TRUE(shot.LoadFromFile(kShot));
  RECT w{};
  GetWindowRect(form_->Handle(), &w);
  // The picture starts at the corner of the form's window. With the form at (40, 40), the screen
  // point (52, 84) is pixel (12, 44).
  auto shotPixel = [&](TWinControl *c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    return shot.Canvas()->Pixel(p.x - w.left, p.y - w.top);
  };
  const RECT active = plain->TabRect(0);
  EXPECT_EQ(Rgb(shotPixel(plain, active.left + 8, 21)), Rgb(kStripActive));
  EXPECT_EQ(Rgb(shotPixel(plain, 2, 20)), Rgb(kStripButton));
  // The shaded tab is compared with the plain button colour, not the active one, and at row 12 of
  // 24, because its colour varies from row to row.
  EXPECT_EQ(Rgb(shotPixel(flat, flat->TabRect(1).left + 1, 12)), Rgb(kFlatButton));  // the middle row
  EXPECT_EQ(Rgb(shotPixel(overflowing, 295, 2)), Rgb(kSetHot));
  RECT selected{};
  ASSERT_TRUE(fitting->GetItemRect(1, selected));
  // Three pixels in and three down is inside the face, which starts one pixel in, and close enough
  // to the corner to keep clear of the centred text.
  EXPECT_EQ(Rgb(shotPixel(fitting, selected.left + 3, 3)), Rgb(kSetSelected));
  EXPECT_EQ(Rgb(shotPixel(fitting, 150, 3)), Rgb(kSetHot));
}

}  // namespace
