// Forms inside forms: a form with a Parent is a child window of it, paints
// within its own rectangle, shows without taking activation, and keeps its
// focused control while the focus is elsewhere.
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

// Fills far beyond its own client area; the window clips it.
class FilledForm : public TForm {
 public:
  FilledForm(TComponent *owner, COLORREF colour) : TForm(owner), colour_(colour) {
    OnPaint = [this](TObject *) {
      RECT all{-500, -500, 1000, 1000};
      HBRUSH brush = CreateSolidBrush(colour_);
      FillRect(Canvas()->Handle(), &all, brush);
      DeleteObject(brush);
    };
  }

 private:
  COLORREF colour_;
};

class ChildFormTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    top_ = new TForm(Application);
    top_->SetBorderStyle(bsNone);
    top_->SetBounds(0, 0, 300, 100);
    top_->SetColor(static_cast<TColor>(RGB(0, 255, 0)));
    top_->Show();
    left_ = MakeChild(0, RGB(255, 0, 0));
    right_ = MakeChild(150, RGB(0, 0, 255));
    editLeft_ = MakeEdit(left_);
    editRight_ = MakeEdit(right_);
    Pump();
  }

  FilledForm *MakeChild(int x, COLORREF colour) {
    auto *f = new FilledForm(top_, colour);
    f->SetBorderStyle(bsNone);
    f->SetBounds(x + 10, 10, 100, 80);
    f->SetParent(top_);
    f->Show();
    return f;
  }
  static TEdit *MakeEdit(TForm *form) {
    auto *e = new TEdit(form);
    e->SetBounds(5, 5, 50, 20);
    e->SetParent(form);
    return e;
  }
  // What shows at a client point of the top form, read through the window
  // that is there.
  COLORREF At(int x, int y) {
    POINT p{x, y};
    HWND w = ChildWindowFromPoint(top_->Handle(), p);
    if (!w) w = top_->Handle();
    MapWindowPoints(top_->Handle(), w, &p, 1);
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(w, dc);
    return c;
  }

  TForm *top_ = nullptr;
  FilledForm *left_ = nullptr;
  FilledForm *right_ = nullptr;
  TEdit *editLeft_ = nullptr;
  TEdit *editRight_ = nullptr;
};

}  // namespace

TEST_F(ChildFormTest, IsAChildWindowWithoutFrameOrOwner) {
  HWND h = left_->Handle();
  EXPECT_TRUE(left_->IsChildForm());
  EXPECT_EQ(GetParent(h), top_->Handle());
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_POPUP));
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 80);
  // Shown without taking the activation from the top-level form.
  EXPECT_EQ(GetActiveWindow(), top_->Handle());
  EXPECT_TRUE(left_->Showing());
  top_->Hide();
  EXPECT_FALSE(left_->Showing());
}

TEST_F(ChildFormTest, PaintingStaysInsideEachChild) {
  struct Case {
    int x, y;
    COLORREF expected;
  } cases[] = {
      {5, 5, RGB(0, 255, 0)},     {10, 10, RGB(255, 0, 0)},   {109, 89, RGB(255, 0, 0)},
      {110, 50, RGB(0, 255, 0)},  {109, 90, RGB(0, 255, 0)},  {159, 50, RGB(0, 255, 0)},
      {160, 10, RGB(0, 0, 255)},  {259, 89, RGB(0, 0, 255)},  {260, 50, RGB(0, 255, 0)},
  };
  for (const Case &c : cases) EXPECT_EQ(At(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(ChildFormTest, FocusMovesBetweenChildrenAndEachKeepsItsControl) {
  editLeft_->SetFocus();
  EXPECT_TRUE(editLeft_->Focused());
  EXPECT_EQ(left_->ActiveControl(), editLeft_);
  EXPECT_EQ(top_->ActiveControl(), left_);

  int exits = 0;
  left_->OnExit = [&](TObject *) { ++exits; };
  editRight_->SetFocus();
  EXPECT_TRUE(editRight_->Focused());
  EXPECT_EQ(right_->ActiveControl(), editRight_);
  EXPECT_EQ(left_->ActiveControl(), editLeft_) << "kept while the focus is elsewhere";
  EXPECT_EQ(top_->ActiveControl(), right_);
  EXPECT_EQ(exits, 1);

  // Focusing the child form hands the focus on to its own control.
  ::SetFocus(left_->Handle());
  EXPECT_TRUE(editLeft_->Focused());
  EXPECT_EQ(top_->ActiveControl(), left_);

  // The top-level form given a control inside a child form keeps the child.
  top_->SetActiveControl(editRight_);
  EXPECT_TRUE(editRight_->Focused());
  EXPECT_EQ(top_->ActiveControl(), right_);
  EXPECT_EQ(GetActiveWindow(), top_->Handle());
}

TEST_F(ChildFormTest, ClosingOneChildLeavesTheOther) {
  editLeft_->SetFocus();
  left_->OnClose = [](TObject *, TCloseAction &action) { action = caFree; };
  HWND gone = left_->Handle();
  left_->Close();
  Pump();
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(top_->ActiveControl(), nullptr);
  EXPECT_TRUE(IsWindow(right_->Handle()));
  EXPECT_TRUE(IsWindow(top_->Handle()));

  InvalidateRect(top_->Handle(), nullptr, TRUE);
  Pump();
  EXPECT_EQ(At(50, 50), RGB(0, 255, 0)) << "the closed child's place is the parent's again";
  EXPECT_EQ(At(200, 50), RGB(0, 0, 255));
  editRight_->SetFocus();
  EXPECT_TRUE(editRight_->Focused());
}

TEST_F(ChildFormTest, AFormShownFirstBecomesAChildWhenGivenAParent) {
  auto *later = new FilledForm(Application, RGB(255, 255, 0));
  later->SetBorderStyle(bsNone);
  later->SetBounds(120, 20, 20, 20);
  later->Show();
  EXPECT_FALSE(later->IsChildForm());
  later->SetParent(top_);
  EXPECT_TRUE(later->IsChildForm());
  EXPECT_EQ(GetParent(later->Handle()), top_->Handle());
  Pump();
  EXPECT_EQ(At(125, 25), RGB(255, 255, 0));
}
