/*
 * Puts a date field on a form, feeds it injected text and window messages, and reads the results
 * back from its child edit through plain Win32 calls. Each test gets a shown field first, because
 * the window checks need live handles. Injected characters travel through the message queue, so a
 * pump comes between typing and reading. Queries made with SendMessageA answer at once and need
 * none.
 */
#include <strings.h>

#include "client/controls/tests/FrameProbe.h"
#include "controls/TXPDateTimePicker.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

std::string TextOf(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

class DateField : public FrameProbe {
 public:
  TXPDateTimePicker *Field() {
    auto *field = Place<TXPDateTimePicker>(20, 20, 120, 24);
    ShowAll();
    return field;
  }
};

}  // namespace

TEST_F(DateField, HoldsAnEditInsideItsFrame) {
  TXPDateTimePicker *field = Field();
  HWND edit = field->EditWindow();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), field->Handle());
  EXPECT_EQ(GetDlgCtrlID(edit), 1001);
  char cls[32] = {};
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_EQ(strcasecmp(cls, "Edit"), 0);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(edit, GWL_STYLE));
  EXPECT_TRUE((style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP)) == (WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  EXPECT_TRUE(GetWindowLongA(field->Handle(), GWL_STYLE) & WS_TABSTOP);
  RECT client{}, er{};
  GetClientRect(field->Handle(), &client);
  GetWindowRect(edit, &er);
  POINT at{er.left, er.top};
  ScreenToClient(field->Handle(), &at);
  EXPECT_EQ(at.x, 2);
  EXPECT_EQ(at.y, 2);
  // The edit starts 2 in and is 12 narrower than the client area, which leaves 10 pixels free at
  // its right; vertically 2 stay free above and 2 below.
  EXPECT_EQ(er.right - er.left, client.right - 12);
  EXPECT_EQ(er.bottom - er.top, client.bottom - 4);
  EXPECT_TRUE(RingIs(field, 0, palette::FlatFrame));
  // Going, it takes its edit with it.
  delete field;
  EXPECT_FALSE(IsWindow(edit));
}

// Digits and backspace pass, the separators become hyphens, the rest is
// dropped.
TEST_F(DateField, TypedDatesGetHyphensAndLettersAreDropped) {
  TXPDateTimePicker *field = Field();
  field->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), field->EditWindow());
  platform::InjectText("2018.04.24");
  Pump();
  EXPECT_EQ(TextOf(field->EditWindow()), "2018-04-24");
  // The x is dropped, the slash, comma and backslash each give a hyphen, and the backspace takes
  // the 9 away again, so three hyphens follow the date.
  platform::InjectText("x/,\\9\x08");
  Pump();
  EXPECT_EQ(TextOf(field->EditWindow()), "2018-04-24---");
  SetWindowTextA(field->EditWindow(), "");
  // Space and colon are not separators: they vanish like the letters, leaving 2019.
  platform::InjectText("a2b0 1:9");
  Pump();
  EXPECT_EQ(TextOf(field->EditWindow()), "2019");
}

// Focus on the field selects the whole text of its edit; keys sent to the
// field are the edit's.
TEST_F(DateField, FocusSelectsAllAndKeysGoToTheEdit) {
  TXPDateTimePicker *field = Field();
  HWND edit = field->EditWindow();
  SetWindowTextA(edit, "2024-01-02");
  SendMessageA(edit, EM_SETSEL, 3, 3);
  field->SetFocus();
  Pump();
  // 9 is neither expected value, so a query that writes nothing fails the checks.
  DWORD start = 9, end = 9;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 10u);
  // Sent to the field's own handle; Home collapses the 0 to 10 selection only if the key reaches
  // the edit.
  SendMessageA(field->Handle(), WM_KEYDOWN, VK_HOME, 0);
  SendMessageA(field->Handle(), WM_KEYUP, VK_HOME, 0);
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
}

TEST_F(DateField, EditFontFollowsTheFieldFont) {
  auto *field = Place<TXPDateTimePicker>(20, 20, 120, 24, [](TXPDateTimePicker *f) {
    f->SetParentFont(false);
    f->Font()->SetHeight(-14);
    f->Font()->SetStyle(fsBold | fsItalic);
  });
  ShowAll();
  auto font = reinterpret_cast<HFONT>(SendMessageA(field->EditWindow(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_FALSE(lf.lfUnderline);
  // The high four bits hold the font family and the low ones the pitch, which is masked out.
  EXPECT_EQ(lf.lfPitchAndFamily & 0xF0, FF_SWISS);
}
