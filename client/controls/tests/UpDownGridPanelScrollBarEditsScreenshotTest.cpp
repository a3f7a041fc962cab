// A form with the up-downs, the message grid, the owner-drawn panels and
// scroll bars, the price edits and the image edits in each of their looks,
// written into the build folder as a picture for a person to look at.
#include <string>

#include "controls/StyledLook.h"
#include "controls/TMsgDrawGrid.h"
#include "controls/TOwnerDrawPanel.h"
#include "controls/TVexoScrollBar.h"
#include "controls/TXPImgEdit.h"
#include "controls/TXPPriceEdit.h"
#include "controls/TXPUpDown.h"
#include "controls/tests/PaintProbe.h"

using namespace controltest;
using namespace vexon::controls;

namespace {

constexpr char kShot[] = "styled_updown_grid_panel_scrollbar_edits.png";

void Fill(HDC dc, RECT r, COLORREF c) {
  // The brush is freed on each call because the panel's handler below calls this once per pixel
  // row.
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TLabel *Caption(TForm *form, int x, int y, const char *text) {
  auto *label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(x, y, 120, 16);
  label->SetCaption(text);
  label->Transparent = true;
  return label;
}

// Field pictures for the image edits: normal, hot, disabled, editing.
void FieldPictures(TImageList *list, int w, int h) {
  // The position in these two arrays becomes the picture's index in the list, so the order has to
  // match the indices given to the image edits: 0 normal, 1 hover, 2 disabled, 3 editing.
  const COLORREF faces[] = {RGB(236, 240, 246), RGB(214, 232, 252), RGB(200, 200, 200), RGB(250, 250, 250)};
  const COLORREF frames[] = {RGB(127, 157, 185), RGB(60, 120, 200), RGB(160, 160, 160), RGB(40, 90, 190)};
  TBitmap strip;
  strip.SetSize(w * 4, h);
  for (int i = 0; i < 4; ++i) {
    strip.Canvas()->Brush()->SetColor(static_cast<TColor>(faces[i]));
    // Each picture takes its own slice of the strip: with w = 120, picture 1 covers x 120 up to,
    // but not including, 240.
    strip.Canvas()->FillRect(RECT{i * w, 0, (i + 1) * w, h});
    strip.Canvas()->Brush()->SetColor(static_cast<TColor>(frames[i]));
    strip.Canvas()->FrameRect(RECT{i * w, 0, (i + 1) * w, h});
  }
  // The size is set before the strip is added, since the list cuts a wide bitmap into pictures by
  // its own width: 480 pixels at 120 each make four.
  list->Width = w;
  list->Height = h;
  list->Add(&strip, nullptr);
}

class ScreenshotTest : public ControlTest {};

TEST_F(ScreenshotTest, EveryLookOfTheseControlsIsWrittenToAPicture) {
  platform::gdi::SetTestFontDefault(false);  // a real font, for the eye
  form_->SetBounds(40, 40, 700, 400);
  form_->SetColor(clBtnFace);

  // Up-downs beside price edits, one for each look of the halves.
  const char *looks[] = {"normal", "upper hot", "lower hot", "upper pressed", "lower pressed"};
  // The controls are kept in arrays because the hover and press looks can be given only after the
  // form is shown, and the pixel checks need them again.
  TXPUpDown *updowns[5];
  for (int i = 0; i < 5; ++i) {
    const int x = 10 + i * 130;
    Caption(form_, x, 8, looks[i]);
    auto *edit = new TXPPriceEdit(form_);
    edit->SetParent(form_);
    edit->SetBounds(x, 26, 97, 21);
    updowns[i] = new TXPUpDown(form_);
    updowns[i]->SetParent(form_);
    updowns[i]->SetMax(1000);
    // The up-down gets no bounds here; it takes its place from the edit it is tied to, so the edit
    // is placed first.
    updowns[i]->SetAssociate(edit);
    updowns[i]->SetPosition(10 * (i + 1));
  }

  // Price edits: plain, coloured, disabled.
  const char *prices[] = {"12.5", "-3.75", "100"};
  TXPPriceEdit *priceEdits[3];
  for (int i = 0; i < 3; ++i) {
    const int x = 10 + i * 130;
    Caption(form_, x, 58, i == 0 ? "price" : i == 1 ? "price, coloured" : "price, disabled");
    priceEdits[i] = new TXPPriceEdit(form_);
    priceEdits[i]->SetParent(form_);
    priceEdits[i]->SetBounds(x, 76, 110, 21);
    priceEdits[i]->SetText(prices[i]);
  }
  priceEdits[1]->SetColor(RGB(255, 250, 205));
  priceEdits[2]->SetEnabled(false);

  // Image edits: normal, hot, disabled, editing with a selection, masked.
  auto *pictures = new TImageList(form_);
  FieldPictures(pictures, 120, 24);
  const char *fields[] = {"image normal", "image hot", "image disabled", "image editing", "image password"};
  TXPImgEdit *imgEdits[5];
  for (int i = 0; i < 5; ++i) {
    const int x = 10 + i * 130;
    Caption(form_, x, 108, fields[i]);
    auto *e = imgEdits[i] = new TXPImgEdit(form_);
    e->SetParent(form_);
    e->SetBounds(x, 126, 120, 24);
    e->WantReturns = false;
    e->SetImages(pictures);
    e->SetImageNormal(0);
    e->SetImageHover(1);
    e->SetImageDisable(2);
    e->SetImageEditting(3);
    e->SetClientRectLeft(6);
    // The text starts 5 pixels down, which leaves the rows above it free of glyphs; the hover
    // check samples row 2 for that reason.
    e->SetClientRectTop(5);
    e->Font()->SetStyle(fsBold);
    e->SetText(i == 4 ? "secret" : "600519");
  }
  imgEdits[2]->SetEnabled(false);
  imgEdits[4]->SetPasswordChar('*');

  // The message grid, an owner-drawn panel with and without OnDraw.
  Caption(form_, 10, 160, "message grid");
  auto *grid = new TMsgDrawGrid(form_);
  grid->ScrollBars = ssNone;
  grid->SetParent(form_);
  grid->SetBounds(10, 178, 300, 130);
  grid->SetColCount(4);
  grid->SetRowCount(6);
  grid->SetDefaultRowHeight(20);
  grid->SetDefaultColWidth(70);
  // The grid pointer is captured by value, because the handler runs at paint time through a copy
  // stored in the grid. Row 0 shows "col 2" and the like; column 2 in row 3 shows 203.
  grid->OnDrawCell = [grid](TObject *, int col, int row, RECT r, TGridDrawState) {
    const std::string text = row == 0 ? std::string("col ") + std::to_string(col) : std::to_string(col * 100 + row);
    // A clear brush lets the text go over the cell's background without a filled box behind it.
    grid->Canvas()->Brush()->SetStyle(bsClear);
    grid->Canvas()->TextOut(r.left + 4, r.top + 3, text);
  };

  Caption(form_, 330, 160, "panel, OnDraw");
  auto *drawn = new TOwnerDrawPanel(form_);
  drawn->SetParent(form_);
  drawn->SetBounds(330, 178, 160, 60);
  // Draws one line of colour per row. At the last row, y = 59, green is 178 and blue 179; green
  // would pass 255 from y = 98, so a panel much taller than this needs a gentler slope.
  drawn->OnDraw = [](TObject *, HDC dc, RECT *r) {
    for (int y = r->top; y < r->bottom; ++y)
      Fill(dc, RECT{r->left, y, r->right, y + 1}, RGB(40, 60 + 2 * y, 120 + y));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 8, 20, "OnDraw", 6);
  };
  Caption(form_, 510, 160, "panel, no OnDraw");
  auto *plain = new TOwnerDrawPanel(form_);
  plain->SetParent(form_);
  plain->SetBounds(510, 178, 160, 60);
  plain->SetColor(RGB(210, 225, 200));
  // The caption is set to show that it is not painted; the check at (80, 30) samples the middle of
  // this panel, where a centred caption would lie.
  plain->SetCaption("never shown");

  Caption(form_, 330, 250, "scroll bar, OnDraw");
  auto *barDrawn = new TVexoScrollBar(form_);
  barDrawn->SetParent(form_);
  barDrawn->SetBounds(330, 268, 340, 17);
  barDrawn->OnDraw = [](TObject *, HDC dc, RECT *r) {
    Fill(dc, *r, palette::DropNormal);
    // This thumb has a fixed place, x 120 to 180, and does not follow the bar's position.
    Fill(dc, RECT{120, 2, 180, r->bottom - 2}, palette::DropPressed);
  };
  Caption(form_, 330, 292, "scroll bar, standard");
  auto *barPlain = new TVexoScrollBar(form_);
  barPlain->SetParent(form_);
  barPlain->SetBounds(330, 310, 340, 17);
  barPlain->SetParams(40, 0, 100);

  ShowForm();

  // The looks that the pointer and the focus give, painted at once; the
  // leave notices they ask for are not delivered before the picture.
  imgEdits[3]->SetFocus();
  // The start is set before the length, since moving the start drops a selection. Start 1 and
  // length 3 select "005" of "600519".
  imgEdits[3]->SetSelStart(1);
  imgEdits[3]->SetSelLength(3);
  // Paints the areas already marked invalid, children included, without running the message loop.
  RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The message goes straight to the control while the real pointer stays where it is. With the
  // left button in keys the control looks pressed, yet no button-down is sent, so the focus stays
  // in the editing field.
  auto move = [](TWinControl *c, WPARAM keys, int x, int y) {
    SendMessageA(c->Handle(), WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
  };
  // The up-downs stand beside edits 21 pixels high, so y = 3 falls in the upper half and y = 17 in
  // the lower.
  move(updowns[1], 0, 5, 3);
  move(updowns[2], 0, 5, 17);
  move(updowns[3], MK_LBUTTON, 5, 3);
  move(updowns[4], MK_LBUTTON, 5, 17);
  move(imgEdits[1], 0, 30, 10);

  // The picture is taken straight after the moves; pumping messages in between could deliver the
  // leave notices and undo the hot and pressed looks.
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), kShot));
  TBitmap shot;
  ASSERT_TRUE(shot.LoadFromFile(kShot));
  RECT w{};
  GetWindowRect(form_->Handle(), &w);
  // Turns a client point into a picture point by way of the screen, taking off the window's corner
  // because the picture includes the form's frame.
  auto shotPixel = [&](TWinControl *c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    return shot.Canvas()->Pixel(p.x - w.left, p.y - w.top);
  };
  EXPECT_EQ(Rgb(shotPixel(updowns[0], 1, 2)), Rgb(palette::DropNormal));
  EXPECT_EQ(Rgb(shotPixel(updowns[1], 1, 2)), Rgb(palette::DropHot));
  // Row 12 lies in the lower half, the one held down on this up-down; the two checks before it
  // sample the upper half at row 2.
  EXPECT_EQ(Rgb(shotPixel(updowns[4], 1, 12)), Rgb(palette::DropPressed));
  EXPECT_EQ(Rgb(shotPixel(imgEdits[1], 60, 2)), Rgb(RGB(214, 232, 252)));
  EXPECT_EQ(Rgb(shotPixel(plain, 80, 30)), Rgb(RGB(210, 225, 200)));
}

}  // namespace
