#include <utility>
#include <vector>

#include "platform/vcl/RichEdit.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

class StdEdit : public VclTest {
 public:
  TForm *MakeForm() {
    auto *form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetClientSize(300, 200);
    return form;
  }
};

}  // namespace

TEST_F(StdEdit, TypedChineseArrivesAsGbkTextAndCaretStepsWholeCharacters) {
  TForm *form = MakeForm();
  auto *edit = new TEdit(form);
  edit->SetParent(form);
  int changes = 0;
  edit->OnChange = [&](TObject *) { ++changes; };
  form->Show();
  edit->SetFocus();
  Pump();
  platform::InjectText("股票600000");
  Pump();
  EXPECT_EQ(edit->Text(), "股票600000");
  EXPECT_EQ(changes, 8);  // one per character, not per byte
  // Left arrow over the digits and then over a double-byte character.
  for (int i = 0; i < 7; ++i) Key(VK_LEFT);
  Pump();
  EXPECT_EQ(edit->SelStart(), 2);
  platform::InjectText("\x08");  // backspace takes both bytes
  Pump();
  EXPECT_EQ(edit->Text(), "票600000");
}

TEST_F(StdEdit, SelectionClipboardLimitPasswordAndReadOnly) {
  TForm *form = MakeForm();
  auto *edit = new TEdit(form);
  edit->SetParent(form);
  form->Show();
  edit->SetText("abc中文");
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  EXPECT_EQ(edit->SelText(), "bc");
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), "a中文");
  edit->SelectAll();
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "bc");

  // A limit never splits a double-byte character.
  edit->SetText("");
  edit->SetMaxLength(3);
  edit->SetSelText("ab中");
  EXPECT_EQ(edit->Text(), "ab");

  // A password is not copied out.
  edit->SetMaxLength(0);
  edit->SetPasswordChar('*');
  platform::SetClipboardText("keep");
  edit->SetText("secret");
  edit->SelectAll();
  edit->CopyToClipboard();
  EXPECT_EQ(platform::ClipboardText(), "keep");

  edit->SetReadOnly(true);
  edit->SetFocus();
  Pump();
  platform::InjectText("x\x08");
  Pump();
  EXPECT_EQ(edit->Text(), "secret");
}

TEST_F(StdEdit, DigitsOnlyStyleRefusesOtherCharactersButPasteIsNotFiltered) {
  TForm *form = MakeForm();
  form->Show();
  platform::RegisterStandardControls();
  HWND edit = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_NUMBER, 0, 0, 100, 20, form->Handle(),
                              nullptr, nullptr, nullptr);
  SetFocus(edit);
  platform::InjectText("1a-.2中");
  Pump();
  char text[32] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "12");
  platform::SetClipboardText("x9");
  SendMessageA(edit, WM_PASTE, 0, 0);
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "12x9");
}

TEST_F(StdEdit, MemoBreaksLinesOnEnter) {
  TForm *form = MakeForm();
  auto *memo = new TMemo(form);
  memo->SetParent(form);
  form->Show();
  memo->SetFocus();
  Pump();
  platform::InjectText("a");
  Key(VK_RETURN);
  platform::InjectText("b");
  Pump();
  EXPECT_EQ(memo->Text(), "a\r\nb");
  EXPECT_EQ(SendMessageA(memo->Handle(), EM_GETLINECOUNT, 0, 0), 2);
}

// The memo's scroll bars are the frame's: each takes its room from the
// client area; word wrap off asks the class to keep lines whole. A new
// window for a changed setting keeps the text.
TEST_F(StdEdit, MemoScrollBarsAndWordWrapShapeItsWindow) {
  TForm *form = MakeForm();
  auto *memo = new TMemo(form);
  memo->SetBounds(0, 0, 200, 100);
  memo->SetParent(form);
  EXPECT_EQ(memo->ScrollBars(), ssNone);
  EXPECT_TRUE(memo->WordWrap());
  const std::string text = std::string(300, 'x') + "\r\n第二行";
  memo->SetText(text);
  form->Show();
  Pump();
  RECT plain{};
  GetClientRect(memo->Handle(), &plain);
  const int bar = GetSystemMetrics(SM_CXVSCROLL), barHigh = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    TScrollStyle bars;
    bool wrap;
    DWORD styles;  // of WS_HSCROLL, WS_VSCROLL and ES_AUTOHSCROLL
    int narrower, lower;
  };
  const Case cases[] = {
      {ssVertical, true, WS_VSCROLL, bar, 0},
      {ssHorizontal, true, WS_HSCROLL, 0, barHigh},
      {ssBoth, false, WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL, bar, barHigh},
      {ssNone, false, ES_AUTOHSCROLL, 0, 0},
      {ssNone, true, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.bars) * 2 + c.wrap);
    memo->SetScrollBars(c.bars);
    memo->SetWordWrap(c.wrap);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(memo->Handle(), GWL_STYLE));
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL), c.styles);
    EXPECT_TRUE(style & ES_MULTILINE);
    RECT rc{};
    GetClientRect(memo->Handle(), &rc);
    EXPECT_EQ(rc.right, plain.right - c.narrower);
    EXPECT_EQ(rc.bottom, plain.bottom - c.lower);
    EXPECT_EQ(memo->Text(), text);
    EXPECT_EQ(SendMessageA(memo->Handle(), EM_GETLINECOUNT, 0, 0), 2);
  }
  // Set before the window exists, the settings are the new window's.
  auto *early = new TMemo(form);
  early->SetScrollBars(ssBoth);
  early->SetWordWrap(false);
  early->SetParent(form);
  Pump();
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(early->Handle(), GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL),
            static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL));
}

// Lines of the memo and of the rich edit follow each other at the font's
// full height (its cell and the face's room between lines), so that two
// lines of Chinese never touch.
TEST_F(StdEdit, TextBoxLinesAreSpacedByTheFontsFullHeight) {
  TForm *form = MakeForm();
  auto *memo = new TMemo(form);
  auto *rich = new TRichEdit(form);
  TWinControl *boxes[] = {memo, rich};
  for (int i = 0; i < 2; ++i) {
    boxes[i]->SetBounds(i * 140, 0, 130, 120);
    boxes[i]->SetParent(form);
  }
  memo->SetText("国国国\r\n国国国\r\n国国国");
  rich->SetText("国国国\r\n国国国\r\n国国国");
  form->Show();
  Pump();
  for (TWinControl *box : boxes) {
    SCOPED_TRACE(box == memo ? "memo" : "rich edit");
    HDC dc = GetDC(box->Handle());
    RECT rc{};
    GetClientRect(box->Handle(), &rc);
    // The rows with ink, gathered into one run per line.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < rc.bottom; ++y) {
      bool ink = false;
      for (int x = 0; x < rc.right && !ink; ++x) ink = GetPixel(dc, x, y) == RGB(0, 0, 0);
      if (!ink) continue;
      if (!runs.empty() && runs.back().second == y) ++runs.back().second;
      else runs.emplace_back(y, y + 1);
    }
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box->Handle(), WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(box->Handle(), dc);
    ASSERT_EQ(runs.size(), 3u);
    for (size_t i = 1; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first - runs[i - 1].first, tm.tmHeight + tm.tmExternalLeading) << i;
      EXPECT_GE(runs[i].first - runs[i - 1].second, 2) << "blank rows between lines " << i;
    }
  }
}

TEST_F(StdEdit, EditPaintsThroughAReplacedWindowProcedure) {
  TForm *form = MakeForm();
  auto *edit = new TEdit(form);
  edit->SetParent(form);
  form->Show();
  Pump();
  static WNDPROC previous = nullptr;
  static int paints = 0;
  paints = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      edit->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) ++paints;
        return CallWindowProcA(previous, h, m, w, l);
      })));
  edit->Invalidate();
  Pump();
  EXPECT_GE(paints, 1);
}

TEST_F(StdEdit, ComboDropsDownAndSelectsWithTheMouse) {
  TForm *form = MakeForm();
  auto *combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetStyle(csDropDownList);
  form->Show();
  for (const char *s : {"上海", "深圳", "北京"}) combo->Items()->Add(s);
  std::vector<std::string> events;
  combo->OnDropDown = [&](TObject *) { events.push_back("drop"); };
  combo->OnChange = [&](TObject *) { events.push_back("change " + combo->Text()); };
  combo->OnCloseUp = [&](TObject *) { events.push_back("close"); };
  Pump();
  platform::InjectMouse(combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{10, 10});
  platform::InjectMouse(combo->Handle(), WM_LBUTTONUP, 0, POINT{10, 10});
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  COMBOBOXINFO info{};
  SendMessageA(combo->Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_NE(info.hwndList, nullptr);
  const POINT second{10, 16 + 8};  // rows of 16
  platform::InjectMouse(info.hwndList, WM_MOUSEMOVE, 0, second);
  platform::InjectMouse(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, second);
  platform::InjectMouse(info.hwndList, WM_LBUTTONUP, 0, second);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "深圳");
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "change 深圳", "close"}));
}

TEST_F(StdEdit, ComboInnerEditIsReachableAndKeysStepTheSelection) {
  TForm *form = MakeForm();
  auto *combo = new TComboBox(form);
  combo->SetParent(form);
  form->Show();
  combo->Items()->Add("a");
  combo->Items()->AddObject("b", combo);
  EXPECT_EQ(combo->Items()->Objects(1), combo);
  HWND edit = combo->EditHandle();
  ASSERT_NE(edit, nullptr);
  combo->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), edit);
  platform::InjectText("zz");
  Pump();
  EXPECT_EQ(combo->Text(), "zz");
  SendMessageA(combo->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "a");
}
