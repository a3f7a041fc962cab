#include "controls/TXPPriceEdit.h"

#include "controls/StyledLook.h"
#include "controls/tests/PaintProbe.h"
#include "platform/win/WinCtlStd.h"

using namespace controltest;
using vexon::controls::TXPPriceEdit;
namespace palette = vexon::controls::palette;

namespace {

class XPPriceEditTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    edit_ = new TXPPriceEdit(form_);
    edit_->SetParent(form_);
    edit_->SetBounds(10, 10, 121, 21);
    ShowForm();
    edit_->SetFocus();
    Pump();
  }
  void Type(const std::string &keys) {
    for (char c : keys) SendMessageA(edit_->Handle(), WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  // Each pixel of the ring `inset` pixels inside the window rectangle.
  void ExpectRing(int inset, COLORREF colour) {
    const int w = edit_->Width(), h = edit_->Height();
    for (int x = inset; x < w - inset; ++x) {
      ASSERT_EQ(Rgb(WindowPixel(edit_, x, inset)), Rgb(colour)) << x;
      ASSERT_EQ(Rgb(WindowPixel(edit_, x, h - 1 - inset)), Rgb(colour)) << x;
    }
    for (int y = inset; y < h - inset; ++y) {
      ASSERT_EQ(Rgb(WindowPixel(edit_, inset, y)), Rgb(colour)) << y;
      ASSERT_EQ(Rgb(WindowPixel(edit_, w - 1 - inset, y)), Rgb(colour)) << y;
    }
  }
  TXPPriceEdit *edit_ = nullptr;
};

TEST_F(XPPriceEditTest, CharacterFilter) {
  const struct Case {
    const char *text;
    int selStart, selEnd;
    char typed;
    const char *after;
  } cases[] = {
      {"12", 2, 2, '7', "127"},
      {"12", 0, 0, '0', "012"},
      {"12", 2, 2, '.', "12."},
      {"1.5", 3, 3, '.', "1.5"},     // a second point anywhere
      {"1.5", 1, 2, '.', "1.5"},     // also in place of the selected point
      {"", 0, 0, '-', "-"},
      {"-5", 0, 0, '-', "--5"},      // at the start even after a minus
      {"5", 1, 1, '-', "5"},
      {"12", 0, 2, '-', "12"},       // the whole text selected
      {"12", 2, 2, '\b', "1"},
      {"12", 2, 2, 'a', "12"},
      {"12", 2, 2, ' ', "12"},
      {"12", 2, 2, '+', "12"},
      {"12", 2, 2, ',', "12"},
      {"12", 2, 2, '\r', "12"},
      {"12", 2, 2, 27, "12"},
      {"12", 2, 2, 22, "12"},        // Ctrl+V typed into the field
      {"12", 0, 2, 1, "12"},         // Ctrl+A
      {"12", 2, 2, static_cast<char>(0xB0), "12"},  // a lead byte of a Chinese character
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(static_cast<unsigned char>(c.typed)));
    edit_->SetText(c.text);
    SendMessageA(edit_->Handle(), EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
    const LRESULT r = SendMessageA(edit_->Handle(), WM_CHAR, static_cast<unsigned char>(c.typed), 1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(edit_->Text(), c.after);
  }
}

TEST_F(XPPriceEditTest, TypedPricesAndWhatPassesUnfiltered) {
  edit_->SetText("");
  platform::InjectText("-12.5.x+3");
  Pump();
  EXPECT_EQ(edit_->Text(), "-12.53");

  // A point beyond the first 63 characters still refuses another.
  edit_->SetText(std::string(70, '1') + ".5");
  edit_->SetSelStart(0);
  Type(".");
  EXPECT_EQ(edit_->Text(), std::string(70, '1') + ".5");

  // Pasted text and the keys the edit handles itself are not filtered.
  auto *source = new TEdit(form_);
  source->SetParent(form_);
  source->SetText("ab+c");
  source->SelectAll();
  source->CopyToClipboard();
  edit_->SetText("1");
  edit_->SetSelStart(1);
  edit_->PasteFromClipboard();
  EXPECT_EQ(edit_->Text(), "1ab+c");
  edit_->SetSelStart(0);
  SendMessageA(edit_->Handle(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(edit_->Text(), "ab+c");
  edit_->SetText("x y");  // text set by the program
  EXPECT_EQ(edit_->Text(), "x y");
}

TEST_F(XPPriceEditTest, FlatTwoColourFrameAtSeveralSizes) {
  const struct {
    int w, h;
    TColor colour;
  } cases[] = {{121, 21, clWindow}, {60, 30, clYellow}, {5, 5, RGB(10, 20, 30)}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    edit_->SetColor(c.colour);
    edit_->SetBounds(10, 10, c.w, c.h);
    Pump();
    ExpectRing(0, palette::FlatFrame);
    ExpectRing(1, ColorToRGB(c.colour));
  }
}

TEST_F(XPPriceEditTest, FrameReturnsAfterEveryNonClientPaint) {
  Smear(edit_, RGB(1, 2, 3));
  SendMessageA(edit_->Handle(), WM_NCPAINT, 1, 0);
  ExpectRing(0, palette::FlatFrame);
  ExpectRing(1, ColorToRGB(clWindow));
  EXPECT_EQ(WindowPixel(edit_, 5, 5), RGB(1, 2, 3));  // the client area waits for its own paint
}

}  // namespace
