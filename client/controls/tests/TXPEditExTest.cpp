/*
 * Types into a focused edit and checks what it lets through, which events it raises and what it
 * tells its parent. The edit sits on a recording panel rather than directly on the form, so its
 * notifications can be read back in order of arrival. A second edit exists to take the focus away.
 */
#include <vector>

#include "client/controls/tests/FrameProbe.h"
#include "controls/TXPEditEx.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

// A parent that keeps the reports its edits post.
class Recorder : public TPanel {
 public:
  explicit Recorder(TComponent *owner) : TPanel(owner) {}
  void WndProc(TMessage &m) override {
    // The range test relies on the four message numbers being consecutive. Recorded messages still
    // go on to the base class.
    if (m.Msg >= XPEM_UP && m.Msg <= XPEM_LEFT) reports.push_back({m.Msg, m.WParam, m.LParam});
    TPanel::WndProc(m);
  }
  struct Report {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Report> reports;
};

class EditEx : public FrameProbe {
 public:
  void SetUp() override {
    FrameProbe::SetUp();
    parent_ = Place<Recorder>(10, 10, 300, 100);
    // The form owns the edit, but the recorder is its parent and so receives the reports.
    edit_ = new TXPEditEx(form_);
    edit_->SetParent(parent_);
    edit_->SetBounds(10, 10, 120, 21);
    other_ = Place<TXPEdit>(10, 150, 120, 21);
    ShowAll();
    edit_->SetFocus();
    Pump();
  }
  void Type(const char *text) {
    platform::InjectText(text);
    Pump();
  }
  Recorder *parent_ = nullptr;
  TXPEditEx *edit_ = nullptr;
  TXPEdit *other_ = nullptr;
};

}  // namespace

TEST_F(EditEx, NumberOnlyRefusesTypedNonDigitsButNotPastedText) {
  Type("a1");
  EXPECT_EQ(edit_->Text(), "a1");
  edit_->SetText("");
  edit_->SetNumberOnly(true);
  Type("a1-2.3+");
  EXPECT_EQ(edit_->Text(), "123");
  // The literal is split because a hex escape would swallow the 4 as another digit. Backspace
  // turns 123 into 12, then the 4 makes 124.
  Type("\x08" "4");
  EXPECT_EQ(edit_->Text(), "124");
  platform::SetClipboardText("x-9");
  edit_->PasteFromClipboard();
  EXPECT_EQ(edit_->Text(), "124x-9");
}

TEST_F(EditEx, EnterAndLeavingAcceptEscCancelsAndKeepsTheText) {
  int accepted = 0, cancelled = 0;
  edit_->OnAccept = [&](TObject *s) {
    EXPECT_EQ(s, edit_);
    ++accepted;
  };
  edit_->OnCancel = [&](TObject *) { ++cancelled; };
  edit_->SetText("600000");
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(accepted, 1);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(edit_->Text(), "600000");
  // Leaving accepts even after Enter and Esc with the text unchanged, so an accept handler must
  // bear repeated calls.
  other_->SetFocus();
  Pump();
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(cancelled, 1);
}

// The arrow keys and the wheel are reported to the parent; the caret stays.
TEST_F(EditEx, ArrowKeysAndWheelArePostedToTheParent) {
  edit_->SetText("12345");
  edit_->SetSelStart(2);
  for (int vk : {VK_UP, VK_DOWN, VK_RIGHT, VK_LEFT}) Key(vk);
  Pump();
  SendMessageA(edit_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  SendMessageA(edit_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // A wheel delta of zero must report nothing: the six expected entries are four keys and two
  // wheel turns, where up repeats the code of the right arrow and down that of the left.
  SendMessageA(edit_->Handle(), WM_MOUSEWHEEL, 0, 0);
  Pump();
  EXPECT_EQ(edit_->SelStart(), 2);
  std::vector<UINT> got;
  for (const auto &r : parent_->reports) {
    got.push_back(r.msg);
    EXPECT_EQ(r.w, reinterpret_cast<WPARAM>(edit_->Handle()));
    EXPECT_EQ(r.l, 0);
  }
  EXPECT_EQ(got, (std::vector<UINT>{4024, 4025, 4026, 4027, 4026, 4027}));
}

TEST_F(EditEx, AlignmentIsAStyleOfTheWindow) {
  edit_->SetText("88");
  edit_->SetAlignment(taRightJustify);
  EXPECT_TRUE(GetWindowLongA(edit_->Handle(), GWL_STYLE) & ES_RIGHT);
  edit_->SetAlignment(taCenter);
  EXPECT_TRUE(GetWindowLongA(edit_->Handle(), GWL_STYLE) & ES_CENTER);
  // Two alignment changes must not cost the edit its text.
  EXPECT_EQ(edit_->Text(), "88");
  Pump();
  EXPECT_TRUE(RingIs(edit_, 0, palette::FlatFrame));
}
