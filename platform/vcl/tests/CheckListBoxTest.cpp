/*
 * Drives a three-item check list with injected clicks and keys, then checks its states, its change
 * events and its pixels. The tests get their list from MakeList, which shows the form and pumps
 * messages so that input and drawing have a live window. Row positions rest on a row height of 16
 * pixels.
 */
#include "platform/gdi/TestFont.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

class CheckListBoxTest : public VclTest {
 public:
  TCheckListBox *MakeList() {
    auto *form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 300, 200);
    auto *list = new TCheckListBox(form);
    list->SetBounds(10, 10, 150, 100);
    list->SetParent(form);
    for (const char *s : {"上证", "深证", "中金"}) list->Items()->Add(s);
    form->Show();
    Pump();
    return list;
  }
  void Click(TCheckListBox *list, int x, int row) {
    // `x` picks the part that is hit, 5 for the box and 80 for the text; row 2 gives y = 35.
    const POINT p{x, row * 16 + 3};
    platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(list->Handle(), WM_LBUTTONUP, 0, p);
    Pump();
    // Moves the clock on so that the next click is not taken as the second half of a double click.
    clock_.Advance(1000);
  }
};

}  // namespace

TEST_F(CheckListBoxTest, AClickOnTheBoxOrSpaceChecksAndAClickOnTheTextOnlySelects) {
  TCheckListBox *list = MakeList();
  int checks = 0;
  list->OnClickCheck = [&](TObject *) { ++checks; };
  Click(list, 5, 1);
  EXPECT_TRUE(list->Checked(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  Click(list, 80, 2);
  EXPECT_FALSE(list->Checked(2));
  EXPECT_EQ(list->ItemIndex(), 2);
  platform::InjectText(" ");
  Pump();
  EXPECT_TRUE(list->Checked(2));
  // The box click and the space count; the click on the text adds nothing.
  EXPECT_EQ(checks, 2);

  list->AllowGrayed = true;
  Click(list, 5, 2);
  // Item 2 was already checked, and with AllowGrayed the next state after checked is grayed.
  EXPECT_EQ(list->State(2), cbGrayed);
  list->SetState(0, cbGrayed);  // from code: no click event
  EXPECT_EQ(checks, 3);
}

TEST_F(CheckListBoxTest, ObjectsAndChecksStayWithTheirItems) {
  TCheckListBox *list = MakeList();
  int a = 1, b = 2;
  list->Items()->SetObjects(0, &a);
  list->SetChecked(0, true);
  list->Items()->SetObjects(2, &b);
  list->SetChecked(1, true);
  // Item 1 is checked but has no object, item 2 the reverse. Once item 2 moves up to index 1, a
  // check left behind by position would show there.
  list->Items()->Delete(1);
  EXPECT_EQ(list->Items()->Objects(0), &a);
  EXPECT_TRUE(list->Checked(0));
  EXPECT_EQ(list->Items()->Objects(1), &b);
  EXPECT_FALSE(list->Checked(1));
  EXPECT_EQ(list->Items()->Count(), 2);
  list->Items()->Clear();
  list->Items()->Add("x");
  // The old item 0 was checked and had an object; a new item at the same index must inherit
  // neither.
  EXPECT_FALSE(list->Checked(0));
  EXPECT_EQ(list->Items()->Objects(0), nullptr);
}

// Item texts sit centred in their 16-pixel rows, in the check list as in
// the plain list: the test font's double-byte boxes (rows 1-11 of a
// 12-pixel cell) cover rows 3-13 of each row.
TEST_F(CheckListBoxTest, ItemTextIsCentredInItsRowAsInTheListBox) {
  platform::gdi::ScopedTestFont testFont;
  TCheckListBox *checks = MakeList();
  auto *plain = new TListBox(checks->Owner());
  plain->SetBounds(170, 10, 100, 100);
  plain->SetParent(checks->Parent());
  for (const char *s : {"上证", "深证", "中金"}) plain->Items()->Add(s);
  Pump();
  struct Case {
    const char *name;
    TListBox *list;
    int x;  // inside the first character's box
  } cases[] = {{"check list", checks, 17 + 2 + 5}, {"list box", plain, 2 + 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = GetDC(c.list->Handle());
    for (int row = 0; row < 3; ++row) {
      const int top = row * 16;
      // A 12-pixel cell centred in 16 leaves 2 rows above it, so box row 1 lands on row 3 and box
      // row 11 on row 13. Rows 2 and 14 must still be background, which catches a shift of one
      // pixel either way.
      EXPECT_EQ(GetPixel(dc, c.x, top + 2), RGB(255, 255, 255)) << row;
      EXPECT_EQ(GetPixel(dc, c.x, top + 3), RGB(0, 0, 0)) << row;
      EXPECT_EQ(GetPixel(dc, c.x, top + 13), RGB(0, 0, 0)) << row;
      EXPECT_EQ(GetPixel(dc, c.x, top + 14), RGB(255, 255, 255)) << row;
    }
    ReleaseDC(c.list->Handle(), dc);
  }
}
