/*
 * Clicks an up-down control through injected mouse input and checks its position, the text of its
 * buddy edit and what the parent is told. ParentProc notes each proposed step and each new
 * position in g_log, and g_refuse is its answer to a proposed step. The fixture builds parent,
 * edit and up-down anew for each test and clears both globals, so a test sets g_refuse only after
 * SetUp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/WinCtlStd.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinMessages.h"

namespace {

std::vector<std::string> g_log;
bool g_refuse = false;

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The notification comes before the step is taken: iPos is still the old position and iDelta the
  // change proposed. A nonzero answer stops the step.
  if (m == WM_NOTIFY && reinterpret_cast<NMHDR *>(l)->code == UDN_DELTAPOS) {
    auto *nm = reinterpret_cast<NMUPDOWN *>(l);
    g_log.push_back("delta " + std::to_string(nm->iPos) + " " + std::to_string(nm->iDelta));
    return g_refuse;
  }
  // The position travels in the upper 16 bits; the cast to SHORT keeps a negative one negative.
  if (m == WM_VSCROLL && LOWORD(w) == SB_THUMBPOSITION) g_log.push_back("pos " + std::to_string(static_cast<SHORT>(HIWORD(w))));
  return DefWindowProcA(h, m, w, l);
}

struct UpDownFixture : ::testing::Test {
  void SetUp() override {
    platform::RegisterStandardControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "UpDownTestParent";
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "UpDownTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
    edit = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent, nullptr, nullptr, nullptr);
    updown = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, 80, 0, 16, 20, parent,
                             nullptr, nullptr, nullptr);
    SendMessageA(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    // Cleared last, so that messages sent while the windows are made and paired do not count in a
    // test.
    g_log.clear();
    g_refuse = false;
  }
  // Destroying the parent takes its two child windows with it.
  void TearDown() override { DestroyWindow(parent); }
  std::string EditText() {
    char b[32] = {};
    GetWindowTextA(edit, b, sizeof b);
    return b;
  }
  void Click(bool up) {
    // The control is 16 by 20, so y 3 falls in the upper arrow and y 17 in the lower.
    const POINT p{8, up ? 3 : 17};
    platform::InjectMouse(updown, WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(updown, WM_LBUTTONUP, 0, p);
    // The queue is emptied before returning, so a test can check the outcome right after a click.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  HWND parent = nullptr, edit = nullptr, updown = nullptr;
};

}  // namespace

TEST_F(UpDownFixture, ArrowsStepTheBuddyWithinTheRangeAndWrap) {
  SendMessageA(updown, UDM_SETRANGE32, 0, 2000);
  SendMessageA(updown, UDM_SETPOS32, 0, 998);
  // From the first moment (0 seconds) each step is 5: 998 + 5 = 1003.
  UDACCEL accel{0, 5};
  SendMessageA(updown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  Click(true);
  EXPECT_EQ(EditText(), "1,003");  // thousands separators unless asked not to
  EXPECT_EQ(g_log, (std::vector<std::string>{"delta 998 5", "pos 1003"}));
  // The buddy's own text is where the next step starts.
  SetWindowTextA(edit, "1,999");
  // 1999 + 5 would be 2004, which is held at the upper limit. Stepping from the control's last
  // position, 1003, would have given 1008.
  Click(true);
  EXPECT_EQ(SendMessageA(updown, UDM_GETPOS32, 0, 0), 2000);
  // With wrapping, a step up from 2000 lands on 0 and a step down from 0 lands on 2000; the text
  // now comes without separators.
  SetWindowLongA(updown, GWL_STYLE, GetWindowLongA(updown, GWL_STYLE) | static_cast<LONG>(UDS_WRAP | UDS_NOTHOUSANDS));
  Click(true);
  EXPECT_EQ(EditText(), "0");
  Click(false);
  EXPECT_EQ(EditText(), "2000");
}

TEST_F(UpDownFixture, ParentCanRefuseAStep) {
  SendMessageA(updown, UDM_SETPOS32, 0, 5);
  g_refuse = true;
  Click(false);
  EXPECT_EQ(SendMessageA(updown, UDM_GETPOS32, 0, 0), 5);
  // Only the proposal is logged; no position message follows a refused step.
  EXPECT_EQ(g_log, (std::vector<std::string>{"delta 5 -1"}));
}
