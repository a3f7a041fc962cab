// Every standard control on one form, driven by injected input as a user
// would, and its picture written into the build folder
// ("all_controls_form.png"; the X11 tests show the same form on a server and
// compare it with its headless picture).
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/display/Display.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/tests/AllControlsForm.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinRichEdit.h"

using namespace vcltest;

namespace {

// Paints a header red, everything else to the procedure it replaced (kept
// in the header's user data), as a styled list view's header procedure.
LRESULT CALLBACK RedHeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return old ? CallWindowProcA(old, hwnd, msg, wParam, lParam) : 0;
}

class AllControls : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    allcontrols::Build(f);
    f.form->Show();
    Pump();
    ASSERT_EQ(RegisterDragDrop(f.dropPanel->Handle(), &f.target), S_OK);
  }
  void TearDown() override {
    RevokeDragDrop(f.dropPanel->Handle());
    VclTest::TearDown();
  }

  void Click(TWinControl *c, POINT p) {
    clock_.Advance(1000);  // never a double click
    platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p);
    Pump();
  }

  // The colour of a client point of a control on the form's picture.
  COLORREF Shown(const TBitmap &shot, TControl *c, POINT p) {
    const POINT s = c->ClientToScreen(p);
    RECT w{};
    GetWindowRect(f.form->Handle(), &w);
    return const_cast<TBitmap &>(shot).Canvas()->Pixel(s.x - w.left, s.y - w.top);
  }

  bool Shoot(TBitmap &shot, const char *name) {
    Pump();
    return platform::display::SaveWindowScreenshot(f.form->Handle(), name) && shot.LoadFromFile(name);
  }

  allcontrols::Form f;
};

}  // namespace

TEST_F(AllControls, EveryControlShowsAndAnswersInjectedInput) {
  TBitmap shot;
  ASSERT_TRUE(Shoot(shot, "all_controls_form.png"));
  EXPECT_EQ(Shown(shot, f.image, POINT{16, 16}), ColorToRGB(clYellow));
  EXPECT_EQ(Shown(shot, f.image, POINT{2, 2}), ColorToRGB(clNavy));
  EXPECT_EQ(Shown(shot, f.paintBox, POINT{5, 5}), ColorToRGB(clTeal));
  EXPECT_EQ(Shown(shot, f.edit, POINT{50, 10}), ColorToRGB(clWindow));

  // Chinese typed into the edit arrives as its GBK bytes.
  f.edit->SetFocus();
  platform::InjectText("招商银行");
  Pump();
  EXPECT_EQ(f.edit->Text(), "\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0");

  // The combo box drops down and takes the clicked item.
  Click(f.combo, POINT{10, 10});
  ASSERT_TRUE(f.combo->DroppedDown());
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  SendMessageA(f.combo->Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const POINT third{10, 2 * 16 + 8};
  platform::InjectMouse(info.hwndList, WM_MOUSEMOVE, 0, third);
  platform::InjectMouse(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, third);
  platform::InjectMouse(info.hwndList, WM_LBUTTONUP, 0, third);
  Pump();
  EXPECT_FALSE(f.combo->DroppedDown());
  EXPECT_EQ(f.combo->Text(), "北京");

  // The grid scrolls by its arrow, selects a clicked cell, sizes a column by
  // its divider and edits a cell in place.
  TStringGrid *grid = f.grid;
  const int cw = grid->ClientWidth(), ch = grid->ClientHeight();
  Click(grid, POINT{cw + 3, ch - 3});  // the vertical bar's down arrow
  EXPECT_EQ(grid->TopRow(), 2);
  const RECT cell = grid->CellRect(1, 3);
  Click(grid, POINT{cell.left + 5, cell.top + 5});
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->Col(), 1);
  const int divider = grid->CellRect(1, 0).right;
  platform::InjectMouse(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{divider, 5});
  platform::InjectMouse(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{divider + 20, 5});
  platform::InjectMouse(grid->Handle(), WM_LBUTTONUP, 0, POINT{divider + 20, 5});
  Pump();
  EXPECT_EQ(grid->ColWidths(1), 80);
  Key(VK_RETURN);
  Pump();
  ASSERT_TRUE(grid->EditorMode());
  platform::InjectText("\b\b\b卖出");
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(grid->Cells(1, 3), "卖出");

  // The list view keeps its rows as added, a column click included, and
  // its header paints through a replaced window procedure.
  HWND header = reinterpret_cast<HWND>(SendMessageA(f.listView->Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  int columnClicks = 0;
  f.listView->OnColumnClick = [&](TObject *, TListColumn *) { ++columnClicks; };
  RECT headerRect{};
  GetClientRect(header, &headerRect);
  const POINT onHeader{10, headerRect.bottom / 2};
  clock_.Advance(1000);
  platform::InjectMouse(header, WM_LBUTTONDOWN, MK_LBUTTON, onHeader);
  platform::InjectMouse(header, WM_LBUTTONUP, 0, onHeader);
  Pump();
  EXPECT_EQ(columnClicks, 1);
  std::vector<std::string> rows;
  for (int i = 0; i < f.listView->Items()->Count(); ++i) rows.push_back(f.listView->Items()->Item(i)->Caption());
  EXPECT_EQ(rows, (std::vector<std::string>{"600036", "000001", "300750"}));
  SetWindowLongPtrA(header, GWLP_USERDATA,
                    SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RedHeaderProc)));
  InvalidateRect(header, nullptr, TRUE);
  ASSERT_TRUE(Shoot(shot, "all_controls_header.png"));
  POINT inHeader{headerRect.right - 5, headerRect.bottom / 2};
  ClientToScreen(header, &inHeader);
  RECT w{};
  GetWindowRect(f.form->Handle(), &w);
  EXPECT_EQ(shot.Canvas()->Pixel(inHeader.x - w.left, inHeader.y - w.top), RGB(255, 0, 0));

  // The up-down steps the edit it is associated with.
  Click(f.upDown, POINT{5, 3});
  Click(f.upDown, POINT{5, 3});
  EXPECT_EQ(f.numberEdit->Text(), "2");

  // The tab control stays on its tab while OnChanging refuses.
  f.tabs->OnChanging = [](TObject *, bool &allow) { allow = false; };
  RECT tab{};
  ASSERT_TRUE(SendMessageA(f.tabs->Handle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab)));
  Click(f.tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  EXPECT_EQ(f.tabs->TabIndex(), 0);

  // A row dragged out of the list box drops its text on the panel.
  TListBox *list = f.list;
  bool dragging = false;
  HRESULT dragResult = E_FAIL;
  DWORD effect = 0;
  list->OnMouseMove = [&](TObject *, TShiftState shift, int, int) {
    if (dragging || !shift.Contains(ssLeft) || list->ItemIndex() < 0) return;
    dragging = true;
    auto *data = new platform::TextDataObject(list->Items()->Strings(list->ItemIndex()));
    dragResult = DoDragDrop(data, &f.source, DROPEFFECT_COPY, &effect);
    data->Release();
  };
  RECT item{};
  SendMessageA(list->Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  const POINT onItem{20, (item.top + item.bottom) / 2};
  clock_.Advance(1000);
  platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onItem);
  platform::InjectMouse(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{onItem.x + 6, onItem.y});
  platform::InjectMouse(f.dropPanel->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{30, 30});
  platform::InjectMouse(f.dropPanel->Handle(), WM_LBUTTONUP, 0, POINT{30, 30});
  Pump();
  if (GetCapture() == list->Handle()) ReleaseCapture();
  EXPECT_EQ(dragResult, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(f.target.dropped, (std::vector<std::string>{"SZ,000001"}));
}

TEST_F(AllControls, TheFormPrintedLandsAsOneA4PdfPage) {
  TBitmap shot;
  ASSERT_TRUE(Shoot(shot, "all_controls_print.png"));
  platform::testing::TempDir dir;
  TPrinter printer;
  printer.FileName = "AllControls.pdf";
  printer.BeginDoc();
  printer.Canvas()->Draw(60, 60, &shot);
  ASSERT_TRUE(printer.EndDoc());
  std::ifstream in("AllControls.pdf", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream all;
  all << in.rdbuf();
  const std::string pdf = all.str();
  const std::regex page(R"(/Type\s*/Page[^s])");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
  std::smatch box;
  ASSERT_TRUE(std::regex_search(pdf, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")));
  EXPECT_NEAR(std::stod(box[1]), 595.2, 0.5);
  EXPECT_NEAR(std::stod(box[2]), 841.9, 0.5);
}
