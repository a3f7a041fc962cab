#include "controls/TXPImgEdit.h"

#include "controls/StyledLook.h"
#include "controls/tests/PaintProbe.h"

using namespace controltest;
using vexon::controls::TXPImgEdit;
namespace palette = vexon::controls::palette;

namespace {

constexpr int kW = 120, kH = 24;
// The pictures of the four states, solid so that a pixel tells which shows.
constexpr COLORREF kPictures[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
constexpr COLORREF kInk = RGB(0, 0, 0);
// Where the text starts: the offset of the text area plus the two-pixel
// margin; each character of the test font is a box of columns 0-4 and rows
// 2-9 of its 6 x 12 cell.
constexpr int kTextX = 25 + 2, kTextY = 6;

void AddPictures(TCustomImageList *list, std::initializer_list<COLORREF> colours) {
  TBitmap strip;
  strip.SetSize(kW * static_cast<int>(colours.size()), kH);
  int i = 0;
  for (COLORREF c : colours) {
    strip.Canvas()->Brush()->SetColor(static_cast<TColor>(c));
    strip.Canvas()->FillRect(RECT{i * kW, 0, (i + 1) * kW, kH});
    ++i;
  }
  list->Add(&strip, nullptr);
}

class XPImgEditTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    images_ = new TImageList(form_);
    images_->Width = kW;
    images_->Height = kH;
    AddPictures(images_, {kPictures[0], kPictures[1], kPictures[2], kPictures[3]});
    edit_ = new TXPImgEdit(form_);
    edit_->SetParent(form_);
    edit_->SetBounds(20, 20, kW, kH);
    edit_->WantReturns = false;
    other_ = new TEdit(form_);
    other_->SetParent(form_);
    other_->SetBounds(20, 100, 100, 21);
    ShowForm();
  }
  // The login window's password field.
  void LikeThePasswordField() {
    edit_->SetImages(images_);
    edit_->SetImageNormal(0);
    edit_->SetImageHover(1);
    edit_->SetImageDisable(2);
    edit_->SetImageEditting(3);
    edit_->SetClientRectLeft(25);
    edit_->SetClientRectTop(6);
    other_->SetFocus();  // the form gave the first field the focus
    Pump();
  }
  COLORREF Face() { return ClientPixel(edit_, 2, 2); }
  // What character cell i shows: 'B' a box in `ink`, ' ' the picture
  // `picture`, '?' anything else.
  std::string Cells(int count, COLORREF ink, COLORREF picture) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      const int x = kTextX + 6 * i;
      const COLORREF inside = ClientPixel(edit_, x + 2, kTextY + 5);
      const COLORREF corner = ClientPixel(edit_, x + 4, kTextY + 9);
      const COLORREF gap = ClientPixel(edit_, x + 5, kTextY + 5);
      if (inside == ink && corner == ink && gap == picture) out += 'B';
      else if (inside == picture && corner == picture) out += ' ';
      else out += '?';
    }
    return out;
  }
  TImageList *images_ = nullptr;
  TXPImgEdit *edit_ = nullptr;
  TEdit *other_ = nullptr;
};

TEST_F(XPImgEditTest, PicturePerStateByPriority) {
  LikeThePasswordField();
  EXPECT_EQ(Face(), kPictures[0]);

  // Hot from the first move until the pointer leaves.
  ASSERT_TRUE(platform::InjectMouse(edit_->Handle(), WM_MOUSEMOVE, 0, {10, 10}));
  Pump();
  EXPECT_TRUE(edit_->Hot());
  EXPECT_EQ(Face(), kPictures[1]);
  platform::InjectMouse(edit_->Handle(), WM_MOUSEMOVE, 0, {60, 12});
  Pump();
  EXPECT_EQ(Face(), kPictures[1]);
  platform::InjectMouse(form_->Handle(), WM_MOUSEMOVE, 0, {300, 250});
  Pump();
  EXPECT_FALSE(edit_->Hot());
  EXPECT_EQ(Face(), kPictures[0]);

  // With the focus the editing picture shows whatever the pointer does.
  edit_->SetFocus();
  Pump();
  EXPECT_TRUE(edit_->Editing());
  EXPECT_EQ(Face(), kPictures[3]);
  platform::InjectMouse(edit_->Handle(), WM_MOUSEMOVE, 0, {10, 10});
  Pump();
  EXPECT_EQ(Face(), kPictures[3]);
  platform::InjectMouse(form_->Handle(), WM_MOUSEMOVE, 0, {300, 250});
  Pump();
  EXPECT_EQ(Face(), kPictures[3]);

  // Disabled wins over everything, its text in the disabled colour.
  edit_->SetText("ab");
  edit_->SetEnabled(false);
  Pump();
  EXPECT_EQ(Face(), kPictures[2]);
  EXPECT_EQ(Cells(2, palette::DisabledText, kPictures[2]), "BB");
}

TEST_F(XPImgEditTest, HoverRepaintsAtOnceAndSettersRepaintNow) {
  LikeThePasswordField();
  SendMessageA(edit_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(Face(), kPictures[1]);  // no pump in between
  edit_->SetImageHover(3);
  EXPECT_EQ(Face(), kPictures[3]);
  Pump();  // the pointer is not over it: the leave comes at once
  EXPECT_EQ(Face(), kPictures[0]);
}

TEST_F(XPImgEditTest, TextSitsInTheOffsetAreaAndThePasswordCharMasksOnlyTheDrawing) {
  LikeThePasswordField();
  edit_->SetText("a b");
  Pump();
  EXPECT_EQ(Cells(4, kInk, kPictures[0]), "B B ");
  EXPECT_EQ(ClientPixel(edit_, kTextX - 1, kTextY + 5), kPictures[0]);
  EXPECT_EQ(ClientPixel(edit_, kTextX, kTextY + 1), kPictures[0]);
  EXPECT_EQ(ClientPixel(edit_, kTextX, kTextY + 2), kInk);

  edit_->SetPasswordChar('*');
  EXPECT_EQ(Cells(4, kInk, kPictures[0]), "BBB ");
  EXPECT_EQ(edit_->Text(), "a b");

  // Typing goes into the text as typed and shows masked.
  edit_->SetFocus();
  edit_->SetSelStart(3);
  platform::InjectText("xy");
  Pump();
  EXPECT_EQ(edit_->Text(), "a bxy");
  EXPECT_EQ(Cells(6, kInk, kPictures[3]), "BBBBB ");
}

TEST_F(XPImgEditTest, SelectionInHighlightColoursAndGoneWithTheFocus) {
  LikeThePasswordField();
  const COLORREF back = RGB(0, 0, 128), text = RGB(255, 255, 0);
  edit_->SetHighlightBKColor(static_cast<TColor>(back));
  edit_->SetHighlightTextColor(static_cast<TColor>(text));
  edit_->SetText("abcd");
  edit_->SetFocus();
  edit_->SetSelStart(1);
  edit_->SetSelLength(2);
  Pump();
  // Characters 1 and 2 on the highlight, at the offset of the first.
  EXPECT_EQ(Cells(1, kInk, kPictures[3]), "B");
  for (int i = 1; i <= 2; ++i) {
    const int x = kTextX + 6 * i;
    EXPECT_EQ(Rgb(ClientPixel(edit_, x + 2, kTextY + 5)), Rgb(text)) << i;
    EXPECT_EQ(Rgb(ClientPixel(edit_, x + 5, kTextY + 5)), Rgb(back)) << i;
    EXPECT_EQ(Rgb(ClientPixel(edit_, x + 2, kTextY)), Rgb(back)) << i;
    EXPECT_EQ(Rgb(ClientPixel(edit_, x + 2, kTextY + 11)), Rgb(back)) << i;
  }
  EXPECT_EQ(Rgb(ClientPixel(edit_, kTextX + 5, kTextY + 5)), Rgb(kPictures[3]));
  EXPECT_EQ(Cells(4, kInk, kPictures[3]).substr(3), "B");

  other_->SetFocus();
  Pump();
  EXPECT_FALSE(edit_->Editing());
  EXPECT_EQ(edit_->SelLength(), 0);
  EXPECT_EQ(Cells(5, kInk, kPictures[0]), "BBBB ");
}

TEST_F(XPImgEditTest, EnterAndExitFollowTheFocus) {
  LikeThePasswordField();
  std::string events;
  edit_->OnEnter = [&](TObject *s) { events += s == edit_ ? "E" : "?"; };
  edit_->OnExit = [&](TObject *s) { events += s == edit_ ? "X" : "?"; };
  edit_->SetFocus();
  Pump();
  other_->SetFocus();
  Pump();
  // The form announces the change too; the control's own announcements
  // come in the same order.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.substr(0, events.find('X')).find_first_not_of('E'), std::string::npos) << events;
  EXPECT_EQ(events.back(), 'X');
  EXPECT_EQ(edit_->Editing(), false);
}

TEST_F(XPImgEditTest, WithoutImagesNothingOfItsOwnShows) {
  edit_->SetClientRectLeft(25);
  edit_->SetClientRectTop(6);
  Smear(edit_, RGB(1, 2, 3));
  edit_->SetFocus();
  platform::InjectText("abc");
  Pump();
  EXPECT_EQ(edit_->Text(), "abc");
  const auto rows = Picture(edit_, {{RGB(1, 2, 3), '.'}});
  for (const std::string &row : rows) ASSERT_EQ(row, std::string(kW, '.'));
}

TEST_F(XPImgEditTest, AChangeInsideTheImageListWaitsForTheNextPaint) {
  LikeThePasswordField();
  EXPECT_EQ(Face(), kPictures[0]);
  images_->Clear();
  AddPictures(images_, {RGB(9, 99, 199)});
  Pump();
  EXPECT_EQ(Face(), kPictures[0]);
  edit_->Repaint();
  EXPECT_EQ(Face(), RGB(9, 99, 199));

  // A freed list is dropped: the control then draws nothing of its own.
  delete images_;
  images_ = nullptr;
  EXPECT_EQ(edit_->Images(), nullptr);
  edit_->Repaint();
  EXPECT_EQ(Face(), RGB(9, 99, 199));
}

}  // namespace
