// The list view and the tab controls on a form, driven by injected input.
#include "platform/display/Display.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

// Every test builds its controls on form_, which SetUp creates but leaves hidden. A test can so
// add rows, pages and handlers first, and the first Show and Pump then run against the finished
// setup.
class ComCtrlsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    // Without a border the client area is the full 320 by 240, so the bounds given to the controls
    // can be used as they are.
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 320, 240);
    form_->SetColor(clWhite);
  }

  // Builds two columns and three rows. No column width is set here, and the header tests count on
  // the default of 50 for each.
  TListView *MakeList() {
    auto *list = new TListView(form_);
    list->SetParent(form_);
    list->SetBounds(10, 10, 300, 150);
    list->SetViewStyle(vsReport);
    list->Columns()->Add()->SetCaption("代码");
    list->Columns()->Add()->SetCaption("名称");
    // These codes are in neither rising nor falling order, so a list that sorted its rows by
    // itself would show up in the order checks.
    for (const char *code : {"600036", "000001", "300750"}) {
      TListItem *item = list->Items()->Add();
      item->SetCaption(code);
      // The first sub-item fills column 1, because column 0 is the caption.
      item->SubItems()->Add(std::string("名") + code);
    }
    return list;
  }

  // The colour of a client point of `control` as it shows on screen.
  COLORREF PixelOf(TWinControl *control, POINT p) {
    // The image goes through a file that each call overwrites. These are EXPECT checks because
    // ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), "comctrls_shot.png"));
    TBitmap shot;
    EXPECT_TRUE(shot.LoadFromFile("comctrls_shot.png"));
    RECT w{};
    GetWindowRect(form_->Handle(), &w);
    POINT s = p;
    ClientToScreen(control->Handle(), &s);
    // The shot starts at the window's top left corner, so taking that corner off the screen point
    // gives the position in the bitmap.
    return shot.Canvas()->Pixel(s.x - w.left, s.y - w.top);
  }

  // Gives a client point in the middle of the row's height, 20 pixels in from its left edge, for
  // use as a click or a pixel probe.
  POINT RowPoint(TListView *list, int row) {
    RECT r{};
    // The message reads r.left as the code of the part wanted. Zero is LVIR_BOUNDS, the whole row,
    // so r must be zeroed before the call.
    SendMessageA(list->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 20, (r.top + r.bottom) / 2};
  }

  TForm *form_ = nullptr;
};

// A header procedure of the kind a styled list puts in: paints flat,
// everything else to the procedure it replaced, kept in the user data.
int g_headerPaints = 0, g_headerErases = 0;
// The counters stand outside the procedure because a plain window procedure can't capture a test's
// locals. The test sets them to zero before it counts.
LRESULT CALLBACK FlatHeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    ++g_headerPaints;
    PAINTSTRUCT ps{};
    // BeginPaint validates the update region, without which WM_PAINT would keep coming. It also
    // sends WM_ERASEBKGND when an erase was asked for, and that is what the second counter sees.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) {
    ++g_headerErases;
    return 0;
  }
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Between the swap of the procedure and the setting of the user data there is no old procedure
  // yet; a message arriving then gets 0 instead of a call through null.
  return old ? CallWindowProcA(old, hwnd, msg, wParam, lParam) : 0;
}

}  // namespace

TEST_F(ComCtrlsTest, ListKeepsRowsInTheOrderAddedAndAnswersItsMessages) {
  TListView *list = MakeList();
  int clicked = -1;
  list->OnColumnClick = [&](TObject *, TListColumn *c) { clicked = c->Index(); };
  form_->Show();
  Pump();
  HWND h = list->Handle();
  ASSERT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 3);
  char text[16];
  LVITEMA it{};
  it.pszText = text;
  it.cchTextMax = sizeof text;
  const char *expected[] = {"600036", "000001", "300750"};
  for (int i = 0; i < 3; ++i) {
    SendMessageA(h, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    EXPECT_STREQ(text, expected[i]);
  }
  it.iSubItem = 1;
  SendMessageA(h, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(text, "名300750");
  // A buffer too small gets the text cut and terminated.
  it.iSubItem = 0;
  // The size counts the terminator, so 4 leaves room for three characters, and the message returns
  // the 3 it copied.
  it.cchTextMax = 4;
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&it)), 3);
  EXPECT_STREQ(text, "600");

  HWND header = reinterpret_cast<HWND>(SendMessageA(h, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  char title[260];
  HDITEMA hd{};
  // Only the fields named in the mask are filled in, so iOrder can't be checked without HDI_ORDER.
  hd.mask = HDI_TEXT | HDI_WIDTH | HDI_ORDER;
  hd.pszText = title;
  hd.cchTextMax = sizeof title;
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&hd)));
  EXPECT_STREQ(title, "名称");
  EXPECT_EQ(hd.iOrder, 1);
  RECT r{};
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  // Both columns have the default width of 50, so the second title runs from 50 to 100. The clicks
  // below rely on these numbers.
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 100);

  // A click on a title reports the column and leaves the rows unsorted.
  platform::InjectMouse(header, WM_LBUTTONDOWN, MK_LBUTTON, POINT{70, 5});
  platform::InjectMouse(header, WM_LBUTTONUP, 0, POINT{70, 5});
  Pump();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(list->Items()->Item(0)->Caption(), "600036");
  // The size was cut to 4 above and has to be put back, or the text would again come out as "600".
  it.cchTextMax = sizeof text;
  SendMessageA(h, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(text, "600036");

  // Dragging a divider sizes the column.
  platform::InjectMouse(header, WM_LBUTTONDOWN, MK_LBUTTON, POINT{49, 5});
  platform::InjectMouse(header, WM_MOUSEMOVE, MK_LBUTTON, POINT{79, 5});
  platform::InjectMouse(header, WM_LBUTTONUP, 0, POINT{79, 5});
  Pump();
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 80);
}

TEST_F(ComCtrlsTest, ClicksSelectRowsAndCtrlAndShiftExtendAMultiSelection) {
  TListView *list = MakeList();
  list->SetRowSelect(true);
  std::vector<std::pair<int, bool>> events;
  list->OnSelectItem = [&](TObject *, TListItem *item, bool selected) { events.emplace_back(item->Index(), selected); };
  form_->Show();
  Pump();
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(list, 1));
  platform::InjectMouse(list->Handle(), WM_LBUTTONUP, 0, RowPoint(list, 1));
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Selected(), list->Items()->Item(1));
  // No row was selected before, so there is one event for the new row and none for a row losing
  // its selection.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(1, true));

  // Single selection: a Ctrl-click still moves the one selected row.
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, RowPoint(list, 2));
  Pump();
  EXPECT_EQ(list->SelCount(), 1);
  EXPECT_TRUE(list->Items()->Item(2)->Selected());

  list->SetMultiSelect(true);  // a new window keeps the rows
  Pump();
  // The handle is asked for again in every call from here on, because one kept from before the
  // switch would name the old window.
  ASSERT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
  // The plain click must clear row 2, still selected from before. Otherwise the Ctrl-click after
  // it would switch row 2 off instead of on.
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(list, 0));
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, RowPoint(list, 2));
  Pump();
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_FALSE(list->Items()->Item(1)->Selected());
  // The range runs from the row last clicked with Ctrl, row 2, back to row 0, and so takes in all
  // three. Counted from row 0 it would hold a single row.
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, RowPoint(list, 0));
  Pump();
  EXPECT_EQ(list->SelCount(), 3);

  // Down moves the selection with the focus.
  list->SetFocus();
  // The last click left the focus on row 0, so Down goes to row 1 and the three selected rows
  // shrink to that one.
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(list->SelCount(), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ComCtrlsTest, HeaderPaintsThroughAReplacedWindowProcedure) {
  TListView *list = MakeList();
  form_->Show();
  Pump();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list->Handle(), LVM_GETHEADER, 0, 0));
  // The columns end at 100, so x 150 lies in the empty rest of the header. The fill has to cover
  // the full width to turn this pixel red.
  const COLORREF before = PixelOf(list, POINT{150, 5});
  EXPECT_NE(before, RGB(255, 0, 0));
  const LONG_PTR old = SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FlatHeaderProc));
  SetWindowLongPtrA(header, GWLP_USERDATA, old);
  g_headerPaints = g_headerErases = 0;
  // TRUE asks for an erase as well. With FALSE the erase counter would stay at 0.
  InvalidateRect(header, nullptr, TRUE);
  Pump();
  EXPECT_EQ(g_headerPaints, 1);
  EXPECT_EQ(g_headerErases, 1);
  EXPECT_EQ(PixelOf(list, POINT{150, 5}), RGB(255, 0, 0));
  // Messages it does not take still reach the header.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(ComCtrlsTest, CustomDrawCanSwitchOffTheDefaultDrawingOfARow) {
  TListView *list = MakeList();
  list->SetColor(clWhite);
  list->SetItemIndex(0);
  list->HideSelection = false;
  std::vector<int> drawn;
  list->OnCustomDrawItem = [&](TObject *, TListItem *item, TCustomDrawState state, bool &defaultDraw) {
    drawn.push_back(item->Index());
    if (item->Index() == 0) {
      EXPECT_TRUE(state.Contains(cdsSelected));
      RECT r{};
      SendMessageA(list->Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
      list->Canvas()->Brush()->SetColor(clLime);
      list->Canvas()->FillRect(r);
      // Left on, the default drawing of the row would go over the green fill.
      defaultDraw = false;
    }
  };
  form_->Show();
  Pump();
  // This checks the count as well as the order: a second paint before this point would leave more
  // than three entries.
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(PixelOf(list, RowPoint(list, 0)), RGB(0, 255, 0));
}

TEST_F(ComCtrlsTest, TabControlRefusesAChangeThatOnChangingForbids) {
  auto *tabs = new TTabControl(form_);
  tabs->SetParent(form_);
  tabs->SetBounds(10, 10, 300, 200);
  tabs->Tabs()->Add("委托");
  tabs->Tabs()->Add("成交");
  tabs->Tabs()->Add("持仓");
  // Captured by reference, so the same handler refuses the first click and allows the second.
  bool allow = false;
  int changes = 0, asked = 0;
  tabs->OnChanging = [&](TObject *, bool &allowChange) {
    ++asked;
    allowChange = allow;
  };
  tabs->OnChange = [&](TObject *) { ++changes; };
  form_->Show();
  Pump();
  EXPECT_EQ(tabs->TabIndex(), 0);
  RECT second{};
  ASSERT_TRUE(SendMessageA(tabs->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  // The tab's size is asked from the control, so the click doesn't depend on how wide the font
  // makes the title.
  const POINT at{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
  platform::InjectMouse(tabs->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  platform::InjectMouse(tabs->Handle(), WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(tabs->TabIndex(), 0);
  EXPECT_EQ(changes, 0);

  allow = true;
  platform::InjectMouse(tabs->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  Pump();
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(changes, 1);
  // The program's own change asks nothing.
  tabs->SetTabIndex(2);
  EXPECT_EQ(tabs->TabIndex(), 2);
  // The refused click and the allowed click asked once each, and SetTabIndex added nothing.
  EXPECT_EQ(asked, 2);
}

TEST_F(ComCtrlsTest, PageControlShowsOnlyTheActiveSheetInsideThePageArea) {
  auto *pages = new TPageControl(form_);
  pages->SetParent(form_);
  pages->SetBounds(0, 0, 300, 200);
  auto *a = new TTabSheet(form_);
  a->SetPageControl(pages);
  a->SetCaption("买入");
  auto *b = new TTabSheet(form_);
  b->SetPageControl(pages);
  b->SetCaption("卖出");
  form_->Show();
  Pump();
  EXPECT_EQ(pages->ActivePage(), a);
  EXPECT_TRUE(a->Visible());
  EXPECT_FALSE(b->Visible());
  const RECT d = pages->DisplayRect();
  EXPECT_EQ(a->Top(), d.top);
  // The tab strip lies above the page area, so the sheet can't start at 0.
  EXPECT_GT(d.top, 0);
  pages->SetActivePage(b);
  EXPECT_TRUE(b->Visible());
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  // The active sheet goes while the control still shows it, so the control has to drop it and fall
  // back to the sheet that is left.
  delete b;
  EXPECT_EQ(pages->PageCount(), 1);
  EXPECT_EQ(pages->ActivePage(), a);
  EXPECT_TRUE(a->Visible());
}

TEST_F(ComCtrlsTest, ListShowsAFrameBarWhileItsRowsDoNotFitAndScrollsByIt) {
  TListView *list = MakeList();
  form_->Show();
  Pump();
  HWND h = list->Handle();
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  RECT wide{};
  GetClientRect(h, &wide);
  for (int i = 0; i < 30; ++i) list->Items()->Add()->SetCaption("60" + std::to_string(1000 + i));
  // There is no Pump after the rows are added: the bar has to be there as soon as they no longer
  // fit.
  ASSERT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  RECT narrow{};
  GetClientRect(h, &narrow);
  EXPECT_EQ(narrow.right, wide.right - GetSystemMetrics(SM_CXVSCROLL));
  HWND header = reinterpret_cast<HWND>(SendMessageA(h, LVM_GETHEADER, 0, 0));
  RECT headerRect{};
  GetClientRect(header, &headerRect);
  EXPECT_EQ(headerRect.right, narrow.right);  // the header follows the client width
  // The bar lies outside the client area, so the point is 3 pixels past the client's right edge,
  // and 3 above its bottom to meet the lower arrow.
  const POINT downArrow{narrow.right + 3, narrow.bottom - 3};
  platform::InjectMouse(h, WM_LBUTTONDOWN, MK_LBUTTON, downArrow);
  platform::InjectMouse(h, WM_LBUTTONUP, 0, downArrow);
  Pump();
  // One click on the arrow moves by one row, and the list's top row and the bar's position must
  // agree.
  EXPECT_EQ(SendMessageA(h, LVM_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 1);
  list->Items()->Clear();
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
}
