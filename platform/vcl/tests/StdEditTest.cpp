/*
 * Tests the edit, memo, rich edit and combo box through their windows: text, keys and messages go
 * in, and results are read back from properties, scroll positions and painted pixels. A test
 * usually takes a form from MakeForm, parents controls on it, shows it and calls Pump so that
 * input and painting are done before the checks. The scrolling tests run tables of messages in
 * which each row starts from the position the last one left, and compare the scroll bar with the
 * ink on screen.
 */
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
  // The form comes back still hidden, so a test can set its controls up before they are first
  // shown.
  TForm *MakeForm() {
    auto *form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetClientSize(300, 200);
    return form;
  }
};

// Whether any pixel of a client rectangle is the text's black.
bool Ink(HWND hwnd, RECT r) {
  HDC dc = GetDC(hwnd);
  bool ink = false;
  // Both loops test ink, so the search ends at the first hit. Right and bottom are exclusive, and
  // the colour must match exactly: a blended pixel at a glyph's edge does not count.
  for (int y = r.top; y < r.bottom && !ink; ++y)
    for (int x = r.left; x < r.right && !ink; ++x) ink = GetPixel(dc, x, y) == RGB(0, 0, 0);
  ReleaseDC(hwnd, dc);
  return ink;
}

TEXTMETRICA FontMetrics(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  // A new device context holds the system font, so the control's own font has to be selected or
  // the metrics would describe the wrong face. The old font goes back before the context is
  // released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm;
}

int BarPos(HWND hwnd, int which) {
  SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
  // If the window has no such bar the zeroed struct stays as it is and the result is 0, so callers
  // check once with GetScrollInfo that the bar exists.
  GetScrollInfo(hwnd, which, &bar);
  return bar.nPos;
}

// One row of a scrolling table. The unit of pos depends on the bar: lines for the vertical one,
// pixels for the horizontal one.
struct ScrollStep {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int pos;  // where the view starts after it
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
  // Two Chinese characters and six digits make 8 changes, though they take 10 bytes.
  EXPECT_EQ(changes, 8);  // one per character, not per byte
  // Left arrow over the digits and then over a double-byte character.
  for (int i = 0; i < 7; ++i) Key(VK_LEFT);
  Pump();
  // SelStart counts bytes. From the end at 10, six steps pass the digits to 4 and the seventh
  // passes both bytes of the second character to 2.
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
  // The cut leaves "bc" on the clipboard, and the paste below puts it in place of the whole
  // selected text.
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), "a中文");
  edit->SelectAll();
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "bc");

  // A limit never splits a double-byte character.
  edit->SetText("");
  edit->SetMaxLength(3);
  // The letters use 2 of the 3 bytes allowed. The Chinese character needs 2 more, so it is dropped
  // whole instead of leaving half of it behind.
  edit->SetSelText("ab中");
  EXPECT_EQ(edit->Text(), "ab");

  // A password is not copied out.
  edit->SetMaxLength(0);
  edit->SetPasswordChar('*');
  // A known clipboard value makes the refusal visible: a copy that went through would replace it
  // with the password.
  platform::SetClipboardText("keep");
  edit->SetText("secret");
  edit->SelectAll();
  edit->CopyToClipboard();
  EXPECT_EQ(platform::ClipboardText(), "keep");

  edit->SetReadOnly(true);
  edit->SetFocus();
  Pump();
  // One character to insert and one backspace, so that read-only is checked against both adding
  // and deleting by key.
  platform::InjectText("x\x08");
  Pump();
  EXPECT_EQ(edit->Text(), "secret");
}

TEST_F(StdEdit, DigitsOnlyStyleRefusesOtherCharactersButPasteIsNotFiltered) {
  TForm *form = MakeForm();
  form->Show();
  // This edit is created by class name without a TEdit, so the class has to be registered before
  // CreateWindowExA looks it up.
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
  // The caret stands behind "12", so the paste is appended there. Its letter x gets in because
  // ES_NUMBER looks at typed characters only.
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
  // The client area without bars is the baseline for the cases below: a vertical bar must take
  // exactly its width from the right edge, a horizontal one its height from the bottom.
  RECT plain{};
  GetClientRect(memo->Handle(), &plain);
  const int bar = GetSystemMetrics(SM_CXVSCROLL), barHigh = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    TScrollStyle bars;
    bool wrap;
    DWORD styles;  // of WS_HSCROLL, WS_VSCROLL and ES_AUTOHSCROLL
    int narrower, lower;
  };
  // The cases run in order on one memo, so each must also undo the one before: after ssBoth,
  // ssNone has to give back both the width and the height. ES_AUTOHSCROLL is expected exactly
  // where wrap is off.
  const Case cases[] = {
      {ssVertical, true, WS_VSCROLL, bar, 0},
      {ssHorizontal, true, WS_HSCROLL, 0, barHigh},
      {ssBoth, false, WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL, bar, barHigh},
      {ssNone, false, ES_AUTOHSCROLL, 0, 0},
      {ssNone, true, 0, 0, 0},
  };
  for (const Case &c : cases) {
    // Wrap takes the low bit, so each pair of settings gives its own number in a failure message.
    SCOPED_TRACE(static_cast<int>(c.bars) * 2 + c.wrap);
    memo->SetScrollBars(c.bars);
    memo->SetWordWrap(c.wrap);
    // The handle is asked for again in each round, because a changed setting may have replaced the
    // window and a handle kept from before would be stale.
    const DWORD style = static_cast<DWORD>(GetWindowLongA(memo->Handle(), GWL_STYLE));
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL), c.styles);
    EXPECT_TRUE(style & ES_MULTILINE);
    RECT rc{};
    GetClientRect(memo->Handle(), &rc);
    EXPECT_EQ(rc.right, plain.right - c.narrower);
    EXPECT_EQ(rc.bottom, plain.bottom - c.lower);
    EXPECT_EQ(memo->Text(), text);
    // The long first line is expected to count as one even while it wraps; only the line break
    // adds to the count.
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

// A memo's vertical bar, the wheel and EM_LINESCROLL move its first line
// shown; the bar follows, and a caret moved out of view brings its line in.
TEST_F(StdEdit, MemoScrollsItsLinesWithTheBarTheWheelAndTheCaret) {
  TForm *form = MakeForm();
  auto *memo = new TMemo(form);
  memo->SetBounds(0, 0, 200, 100);
  memo->SetScrollBars(ssVertical);
  memo->SetParent(form);
  std::string text(20, 'W');  // only the first line reaches across the memo
  // Adds 29 lines to the first, 30 in all, numbered 0 to 29. That is why the bar's nMax is 29.
  for (int i = 1; i < 30; ++i) text += "\r\nW";
  memo->SetText(text);
  form->Show();
  Pump();
  HWND h = memo->Handle();
  SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &bar));
  EXPECT_EQ(bar.nMin, 0);
  EXPECT_EQ(bar.nMax, 29);
  EXPECT_EQ(bar.nPos, 0);
  const int page = static_cast<int>(bar.nPage);
  ASSERT_GT(page, 1);
  // With a page of at most 13, a line and a page down reach 14 at the furthest, while last is at
  // least 17. So neither that step nor the thumb at 7 is cut short by the end.
  ASSERT_LT(page, 14);
  const int last = 30 - page;
  RECT rc{};
  GetClientRect(h, &rc);
  const RECT band{40, 0, 60, rc.bottom};  // ink of the first line only
  EXPECT_TRUE(Ink(h, band));
  // With a page of 6 the first rows go 1, 7, 6, 7, and the thumb at 500 is held at 24. A wheel
  // turn of 120 is three lines up, to 21; -240 would be six down, to 27, and stops at 24.
  const ScrollStep steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 0, 1},
      {WM_VSCROLL, SB_PAGEDOWN, 0, 1 + page},
      {WM_VSCROLL, SB_LINEUP, 0, page},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0, 7},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0, last},
      {WM_VSCROLL, SB_PAGEDOWN, 0, last},
      {WM_VSCROLL, SB_ENDSCROLL, 0, last},
      {WM_VSCROLL, SB_TOP, 0, 0},
      {WM_VSCROLL, SB_LINEUP, 0, 0},
      {WM_VSCROLL, SB_PAGEUP, 0, 0},
      {WM_VSCROLL, SB_BOTTOM, 0, last},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, last - 3},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0, last},
      {EM_LINESCROLL, 0, -5, last - 5},
      {EM_LINESCROLL, 0, -100000, 0},
      {EM_LINESCROLL, 0, 2, 2},
  };
  for (const ScrollStep &step : steps) {
    SCOPED_TRACE(testing::Message() << step.message << " " << step.wParam << " " << step.lParam);
    SendMessageA(h, step.message, step.wParam, step.lParam);
    // Read before Pump, since the scroll has to be done when SendMessage returns. The bar and the
    // pixels are checked after it.
    EXPECT_EQ(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0), step.pos);
    Pump();
    EXPECT_EQ(BarPos(h, SB_VERT), step.pos);
    EXPECT_EQ(Ink(h, band), step.pos == 0);
  }
  // The caret at the last line scrolls it into view, at the first back up.
  const auto lastLine = static_cast<WPARAM>(SendMessageA(h, EM_LINEINDEX, 29, 0));
  // Equal start and end place a bare caret without a selection.
  SendMessageA(h, EM_SETSEL, lastLine, static_cast<LPARAM>(lastLine));
  Pump();
  EXPECT_EQ(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0), last);
  EXPECT_EQ(BarPos(h, SB_VERT), last);
  SendMessageA(h, EM_SETSEL, 0, 0);
  Pump();
  EXPECT_EQ(BarPos(h, SB_VERT), 0);
  EXPECT_TRUE(Ink(h, band));
  // A single-line edit has no lines to scroll.
  auto *edit = new TEdit(form);
  edit->SetParent(form);
  EXPECT_EQ(SendMessageA(edit->Handle(), EM_LINESCROLL, 0, 3), FALSE);
  EXPECT_EQ(SendMessageA(edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// With word wrap off a memo's long lines scroll across by pixels, with its
// horizontal bar, EM_LINESCROLL's characters and the caret.
TEST_F(StdEdit, MemoWithoutWordWrapScrollsLongLinesAcross) {
  TForm *form = MakeForm();
  auto *memo = new TMemo(form);
  memo->SetBounds(0, 0, 200, 100);
  memo->SetScrollBars(ssBoth);
  memo->SetWordWrap(false);
  memo->SetParent(form);
  memo->SetText("W\r\n" + std::string(60, 'W'));
  form->Show();
  Pump();
  HWND h = memo->Handle();
  RECT rc{};
  GetClientRect(h, &rc);
  SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &bar));
  EXPECT_EQ(bar.nMin, 0);
  // This bar counts in pixels, so its page is the width of the client area.
  EXPECT_EQ(static_cast<int>(bar.nPage), rc.right);
  EXPECT_EQ(bar.nPos, 0);
  // nMax is inclusive, hence the 1: content 600 wide has nMax 599, and in a view of 180 the last
  // start is 420.
  const int last = bar.nMax + 1 - rc.right;
  // Makes sure that one page step from 0 is not cut short by the end of the range.
  ASSERT_GT(last, rc.right);
  const TEXTMETRICA tm = FontMetrics(h);
  // An arrow step and one character of EM_LINESCROLL both move by the average character width.
  const int step = tm.tmAveCharWidth;
  const RECT firstLine{0, 0, 14, tm.tmHeight};  // the short line's character
  EXPECT_TRUE(Ink(h, firstLine));
  // The vertical names serve here too, as SB_PAGEDOWN, SB_TOP and SB_BOTTOM have the same values
  // as SB_PAGERIGHT, SB_LEFT and SB_RIGHT. EM_LINESCROLL takes its characters in wParam, which
  // must be read as signed: -100 from 2 * step stops at 0.
  const ScrollStep steps[] = {
      {WM_HSCROLL, SB_LINERIGHT, 0, step},
      {WM_HSCROLL, SB_LINELEFT, 0, 0},
      {WM_HSCROLL, SB_PAGEDOWN, 0, static_cast<int>(rc.right)},
      {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0, 5},
      {WM_HSCROLL, SB_BOTTOM, 0, last},
      {WM_HSCROLL, SB_LINERIGHT, 0, last},
      {WM_HSCROLL, SB_TOP, 0, 0},
      {EM_LINESCROLL, 2, 0, 2 * step},
      {EM_LINESCROLL, static_cast<WPARAM>(-100), 0, 0},
      {EM_LINESCROLL, 100000, 0, last},
  };
  for (const ScrollStep &s : steps) {
    SCOPED_TRACE(testing::Message() << s.message << " " << s.wParam);
    SendMessageA(h, s.message, s.wParam, s.lParam);
    Pump();
    EXPECT_EQ(BarPos(h, SB_HORZ), s.pos);
    // Only the two ends settle what the box shows. After a small move, such as 5 pixels, part of
    // the short line's character can still be in it.
    if (s.pos == 0 || s.pos == last) {
      EXPECT_EQ(Ink(h, firstLine), s.pos == 0);
    }
    // Scrolling across must leave the first visible line alone.
    EXPECT_EQ(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  }
  // The caret at the end of the long line brings its end into view.
  SendMessageA(h, WM_HSCROLL, SB_TOP, 0);
  // The line break counts as two characters, so the end is at 1 + 2 + 60 = 63.
  const auto end = static_cast<WPARAM>(memo->Text().size());
  SendMessageA(h, EM_SETSEL, end, static_cast<LPARAM>(end));
  Pump();
  EXPECT_EQ(BarPos(h, SB_HORZ), last);
  EXPECT_FALSE(Ink(h, firstLine));
  SendMessageA(h, EM_SETSEL, 0, 0);
  Pump();
  EXPECT_EQ(BarPos(h, SB_HORZ), 0);
  EXPECT_TRUE(Ink(h, firstLine));
}

// Lines of the memo and of the rich edit follow each other at the font's
// full height (its cell and the face's room between lines), so that two
// lines of Chinese never touch.
TEST_F(StdEdit, TextBoxLinesAreSpacedByTheFontsFullHeight) {
  TForm *form = MakeForm();
  auto *memo = new TMemo(form);
  auto *rich = new TRichEdit(form);
  TWinControl *boxes[] = {memo, rich};
  // The boxes are 130 wide and start 140 apart, so neither covers pixels that are read from the
  // other.
  for (int i = 0; i < 2; ++i) {
    boxes[i]->SetBounds(i * 140, 0, 130, 120);
    boxes[i]->SetParent(form);
  }
  // The same character on each line puts the first inked row at the same height within its line,
  // so the distance between two runs is the line spacing.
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
    // A run holds its first row and the row after its last. Ink in rows 3 to 14 gives (3, 15); the
    // next inked row, say 19, is not 15 and so opens a new run.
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
    // Touching lines would merge into fewer runs, and a gap inside a character would give more;
    // the spacing below means something only with one run per line.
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
  // A lambda converts to a plain window procedure only if it captures nothing, so what it shares
  // with the test has to be static.
  static WNDPROC previous = nullptr;
  static int paints = 0;
  // Statics outlive the test, so a repeated run in the same process has to start from 0 again.
  paints = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      edit->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Counts and then passes the message on. Without that the edit would not paint, and its
        // area would stay invalid and bring WM_PAINT again.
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
  // Records the text as it is during the event, which shows that the selection is already in place
  // when OnChange runs.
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
  // The list is a window of its own and takes points in its own coordinates. y = 24 is the middle
  // of the second row, 16 to 32, which is index 1.
  const POINT second{10, 16 + 8};  // rows of 16
  platform::InjectMouse(info.hwndList, WM_MOUSEMOVE, 0, second);
  platform::InjectMouse(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, second);
  platform::InjectMouse(info.hwndList, WM_LBUTTONUP, 0, second);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "深圳");
  // The change is reported before the list closes, and only once for the move, press and release
  // together.
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "change 深圳", "close"}));
}

TEST_F(StdEdit, ComboInnerEditIsReachableAndKeysStepTheSelection) {
  TForm *form = MakeForm();
  auto *combo = new TComboBox(form);
  combo->SetParent(form);
  form->Show();
  combo->Items()->Add("a");
  // The combo serves as its own attached object, simply a pointer that can be recognised when read
  // back.
  combo->Items()->AddObject("b", combo);
  EXPECT_EQ(combo->Items()->Objects(1), combo);
  HWND edit = combo->EditHandle();
  ASSERT_NE(edit, nullptr);
  combo->SetFocus();
  Pump();
  // Focus given to the combo ends up in its inner edit, which is where the typed text goes.
  EXPECT_EQ(GetFocus(), edit);
  platform::InjectText("zz");
  Pump();
  EXPECT_EQ(combo->Text(), "zz");
  // The typed text selected no item, so the step down lands on index 0 and its caption replaces
  // "zz".
  SendMessageA(combo->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "a");
}
