#include <string>
#include <vector>

#include "platform/gdi/TestFont.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

class ListBoxTest : public VclTest {
 public:
  // A shown form with a list of `n` items "item0".. of height 16, 5 rows high.
  TListBox *MakeList(int n, bool multi = false, bool extended = true) {
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(50, 50, 300, 200);
    auto *list = new TListBox(form_);
    list->SetBounds(10, 10, 120, 84);  // the client edge leaves 80: five rows
    list->SetMultiSelect(multi);
    list->SetExtendedSelect(extended);
    list->SetParent(form_);
    for (int i = 0; i < n; ++i) list->Items()->Add("item" + std::to_string(i));
    form_->Show();
    Pump();
    return list;
  }
  static void ClickRow(TListBox *list, int row, WPARAM keys = 0) {
    const POINT p{5, row * 16 + 3};
    platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, p);
    platform::InjectMouse(list->Handle(), WM_LBUTTONUP, keys, p);
    Pump();
  }
  std::vector<int> SelectedItems(TListBox *list) {
    std::vector<int> out;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Selected(i)) out.push_back(i);
    return out;
  }
  TForm *form_ = nullptr;
};

}  // namespace

TEST_F(ListBoxTest, SingleSelectionByMouseAndKeysScrollsTheCaretIntoView) {
  TListBox *list = MakeList(20);
  int clicks = 0, doubles = 0;
  list->OnClick = [&](TObject *) { ++clicks; };
  list->OnDblClick = [&](TObject *) { ++doubles; };
  EXPECT_EQ(list->ItemIndex(), -1);

  ClickRow(list, 2);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(clicks, 1);  // the selection's, not also the mouse's
  ClickRow(list, 2);     // soon after: a double click
  EXPECT_EQ(doubles, 1);

  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 3);
  Key(VK_END);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 19);
  EXPECT_EQ(list->TopIndex(), 15);
  EXPECT_EQ(list->ItemAtPos({5, 3}, true), 15);

  // Code changes the selection without a click event.
  const int before = clicks;
  list->SetItemIndex(0);
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_EQ(clicks, before);
  EXPECT_EQ(list->SelCount(), 1);
  list->SetItemIndex(-1);
  EXPECT_EQ(list->SelCount(), 0);

  // The wheel and the scroll codes move the view, not the selection.
  SendMessageA(list->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(list->TopIndex(), 5);
  SendMessageA(list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 99), 0);
  EXPECT_EQ(list->TopIndex(), 15);  // never past the last page
}

TEST_F(ListBoxTest, ItemAtPosBelowTheItems) {
  TListBox *list = MakeList(2);
  EXPECT_EQ(list->ItemAtPos({5, 20}, true), 1);
  EXPECT_EQ(list->ItemAtPos({5, 60}, true), -1);
  EXPECT_EQ(list->ItemAtPos({5, 60}, false), 2);
  EXPECT_EQ(list->ItemAtPos({500, 5}, false), -1);
}

TEST_F(ListBoxTest, ExtendedSelectionTakesShiftRangesAndCtrlToggles) {
  TListBox *list = MakeList(8, true);
  ClickRow(list, 1);
  clock_.Advance(1000);  // no double clicks between the steps
  ClickRow(list, 4, MK_SHIFT);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 2, 3, 4}));
  clock_.Advance(1000);
  ClickRow(list, 2, MK_CONTROL);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_EQ(list->ItemIndex(), 2);  // the caret, selected or not
  clock_.Advance(1000);
  ClickRow(list, 0);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{0}));

  list->SetSelected(6, true);
  list->SetSelected(-1, false);  // no item: not "all of them"
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{0, 6}));
}

TEST_F(ListBoxTest, PlainMultiSelectionTogglesPerClickAndSpace) {
  TListBox *list = MakeList(5, true, false);
  ClickRow(list, 1);
  clock_.Advance(1000);
  ClickRow(list, 3);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 3}));
  clock_.Advance(1000);
  ClickRow(list, 1);
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{3}));
  Key(VK_SPACE);  // the caret is on 1
  Pump();
  EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 3}));
}

TEST_F(ListBoxTest, SortedOwnerDrawnItemsKeepTheirObjectsAcrossStyleChanges) {
  TListBox *list = MakeList(0);
  int a = 1, b = 2, c = 3;
  list->Items()->AddObject("c", &c);
  list->Items()->AddObject("a", &a);
  list->Items()->AddObject("b", &b);
  list->SetItemIndex(1);  // "a"
  list->SetSorted(true);
  ASSERT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(list->Items()->Strings(0), "a");
  EXPECT_EQ(list->Items()->Objects(0), &a);
  EXPECT_EQ(list->Items()->Objects(2), &c);
  list->Items()->Add("ab");
  EXPECT_EQ(list->Items()->IndexOf("ab"), 1);
  list->SetItemIndex(2);

  struct Drawn {
    int index;
    RECT rect;
    bool selected;
  };
  std::vector<Drawn> drawn;
  list->OnDrawItem = [&](TWinControl *, int index, RECT rect, TOwnerDrawState state) {
    drawn.push_back({index, rect, state.count(odSelected) != 0});
  };
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  EXPECT_EQ(list->Items()->Strings(2), "b");
  EXPECT_EQ(list->ItemIndex(), 2);
  UpdateWindow(list->Handle());
  ASSERT_EQ(drawn.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn[static_cast<size_t>(i)].index, i);
    EXPECT_EQ(drawn[static_cast<size_t>(i)].rect.top, i * 20);
    EXPECT_EQ(drawn[static_cast<size_t>(i)].selected, i == 2);
  }
}

TEST_F(ListBoxTest, TheFrameBarShowsTheRowsInViewAndScrollsTheList) {
  TListBox *list = MakeList(20);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(si.nPage, 5u);
  const int x = list->ClientWidth() + 3, bottom = list->ClientHeight() - 3;
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, bottom});  // the down arrow
  platform::InjectMouse(list->Handle(), WM_LBUTTONUP, 0, POINT{x, bottom});
  Pump();
  EXPECT_EQ(list->TopIndex(), 1);
  list->SetTopIndex(15);
  EXPECT_EQ(GetScrollPos(list->Handle(), SB_VERT), 15);
  // Dragging the thumb back to the top scrolls as it goes.
  const int thumb = list->ClientHeight() - GetSystemMetrics(SM_CYVSCROLL) - 4;
  clock_.Advance(1000);
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, thumb});
  Pump();
  platform::InjectMouse(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{x, -40});
  platform::InjectMouse(list->Handle(), WM_LBUTTONUP, 0, POINT{x, -40});
  Pump();
  EXPECT_EQ(list->TopIndex(), 0);
}

// A list of three columns: the items run down the first column, then the
// next, each column a third of the client width; the frame's bar and the
// keys move the view sideways by whole columns.
TEST_F(ListBoxTest, MultiColumnItemsFlowDownEachColumnAndScrollSideways) {
  platform::gdi::ScopedTestFont testFont;
  form_ = new TForm(Application);
  form_->SetBorderStyle(bsNone);
  form_->SetBounds(50, 50, 400, 200);
  auto *list = new TListBox(form_);
  list->SetColumns(3);
  list->SetParent(form_);
  for (int i = 0; i < 13; ++i) list->Items()->Add("上");
  form_->Show();
  Pump();
  // Sized for a client of 240 x 80 under the sideways bar: 5 rows of 16.
  list->SetBounds(10, 10, 244, 84);
  const int bar = list->ClientHeight() < 80 ? 80 - list->ClientHeight() : 0;
  list->SetBounds(10, 10, 244, 84 + bar);
  Pump();
  ASSERT_EQ(list->ClientWidth(), 240);
  ASSERT_EQ(list->ClientHeight(), 80);

  HDC dc = GetDC(list->Handle());
  // The wide glyph's box covers columns 0-10 after the 2-pixel indent.
  auto inked = [&](int column, int row) { return GetPixel(dc, column * 80 + 2 + 5, row * 16 + 8) == RGB(0, 0, 0); };
  for (int i = 0; i < 15; ++i) EXPECT_EQ(inked(i / 5, i % 5), i < 13) << i;
  ReleaseDC(list->Handle(), dc);
  const RECT r = list->ItemRect(12);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(list->ItemAtPos({85, 20}, true), 6);
  EXPECT_EQ(list->ItemAtPos({170, 70}, true), -1);  // below the last item of the third column

  // Seven more make a fourth column: the bar pages by whole columns.
  for (int i = 0; i < 7; ++i) list->Items()->Add("上");
  Pump();
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list->Handle(), SB_HORZ, &si));
  EXPECT_EQ(si.nMax, 3);
  EXPECT_EQ(si.nPage, 3u);
  SendMessageA(list->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(list->TopIndex(), 5);
  EXPECT_EQ(list->ItemRect(5).left, 0);
  EXPECT_EQ(list->ItemAtPos({170, 70}, true), 19);
  SendMessageA(list->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);  // no further than the last column
  EXPECT_EQ(list->TopIndex(), 5);
  SendMessageA(list->Handle(), WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(list->TopIndex(), 0);

  // Right moves the caret a column on and brings its column into view.
  list->SetFocus();
  list->SetItemIndex(12);
  Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 17);
  EXPECT_EQ(list->TopIndex(), 5);
  Key(VK_LEFT);
  Key(VK_LEFT);
  Key(VK_LEFT);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->TopIndex(), 0);
}
