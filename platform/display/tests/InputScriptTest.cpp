// The headless input script: its steps, and a run of one over a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/display/InputScript.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinTime.h"
#include "platform/win/windows.h"

namespace {

using platform::display::ScriptStep;

// Script files are UTF-8; literals here are GBK unless marked.
std::string Utf8(const char8_t *text) { return reinterpret_cast<const char *>(text); }

TEST(InputScript, ParsesStepsAndRefusesWhatItDoesNotKnow) {
  std::vector<ScriptStep> steps;
  int bad = 0;
  ASSERT_TRUE(platform::display::ParseInputScript(
      Utf8(u8"# a comment\r\nwait-window 连接至服务器\r\n\r\n  click 登  录\nkey RETURN\nclose\nkey END\nmove-to 3 4\n"),
      &steps, &bad));
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[5].argument, "3 4");
  EXPECT_EQ(steps[0].argument, "连接至服务器");  // GBK, as the windows have it
  EXPECT_EQ(steps[1].argument, "登  录");
  EXPECT_EQ(steps[1].line, 4);
  struct Case {
    const char *text;
    int line;
  };
  // Modifiers with a letter, a digit or a named key.
  EXPECT_TRUE(platform::display::ParseInputScript("key CTRL+L\nkey CTRL+5\nkey ALT+F12\n", &steps, &bad));
  const Case cases[] = {{"sleep 10\nrm -rf /\n", 2}, {"key NOSUCHKEY\n", 1}, {"click\n", 1}, {"wait-window\n", 1},
                        {"move-to\n", 1},  {"answer MAYBE\n", 1}, {"answer\n", 1},
                        {"key ALT+\n", 1}, {"key HYPER+F1\n", 1}, {"key ALT+NOSUCHKEY\n", 1},
                        {"key CTRL+ALT\n", 1}, {"key l\n", 1}};
  for (const Case &c : cases) {
    EXPECT_FALSE(platform::display::ParseInputScript(c.text, &steps, &bad)) << c.text;
    EXPECT_EQ(bad, c.line) << c.text;
  }
  // Modifier keys held around a key.
  EXPECT_TRUE(platform::display::ParseInputScript("key ALT+F12\nkey CTRL+SHIFT+HOME\n", &steps, &bad));
  EXPECT_EQ(steps.size(), 2u);
  std::string many;
  for (int i = 0; i < 300; ++i) many += "sleep 1\n";
  EXPECT_FALSE(platform::display::ParseInputScript(many, &steps, &bad));
}

int g_clicks = 0;
std::vector<POINT> g_moves;

LRESULT CALLBACK Button(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONUP) ++g_clicks;
  if (m == WM_MOUSEMOVE && w == 0) g_moves.push_back(POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))});
  return DefWindowProcA(h, m, w, l);
}

// The script starts with the first window shown, once per process: this is
// the only test of this binary that runs one.
TEST(InputScript, DrivesTheWindowsByRealInputAndTakesScreenshots) {
  platform::testing::TempDir dir;
  const std::string shot = (std::filesystem::current_path() / "login.png").string();
  platform::testing::TempDir::Write("script.txt", Utf8(u8"wait-window 演示登录\nclick 登  录\nmove-to 40 35\nscreenshot ") + shot +
                                                      Utf8(u8"\nsleep 100\nanswer NO\nclose\nwait-gone 演示登录\n"));
  setenv("VEXON_INPUT_SCRIPT", "script.txt", 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "VxScriptTop";
  RegisterClassA(&wc);
  wc.lpfnWndProc = Button;
  wc.lpszClassName = "VxScriptButton";
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "VxScriptTop", "演示登录", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "VxScriptButton", "登  录", WS_CHILD | WS_VISIBLE, 20, 20, 80, 30, top, nullptr, nullptr, nullptr);
  MSG msg;
  const ULONGLONG end = GetTickCount64() + 10000;
  while (IsWindow(top) && GetTickCount64() < end) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
  unsetenv("VEXON_INPUT_SCRIPT");
  EXPECT_EQ(g_clicks, 1);
  // The pointer moved over the button after the click, to a point given in
  // the top window's client area, no button down.
  ASSERT_FALSE(g_moves.empty());
  EXPECT_EQ(g_moves.back().x, 20);
  EXPECT_EQ(g_moves.back().y, 15);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_FALSE(IsWindow(top));  // closed by the script
  // The script's answer, not the default button, answers the next box.
  EXPECT_EQ(MessageBoxA(nullptr, "?", "确认", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "?", "确认", MB_YESNO), IDYES);
}

}  // namespace
