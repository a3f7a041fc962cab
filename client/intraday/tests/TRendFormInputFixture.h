// The intraday chart's input tests: keystrokes through the window's input
// (what the view posts stays queued for Posted) and the day's ticks of an
// instrument as the all-ticks agent loads them.
#pragma once

#include <vector>

#include "TRendFormFixture.h"
#include "foundation/PackedDateTime.h"
#include "platform/win/DisplayInput.h"

namespace rendtest {

class RendInputTest : public RendTest {
 protected:
  void Press(TestRend *view, int vk) { Stroke(view, WM_KEYDOWN, vk); }
  void Release(TestRend *view, int vk) { Stroke(view, WM_KEYUP, vk); }
  static void Stroke(TestRend *view, UINT message, int vk) {
    view->SetFocus();
    platform::InjectKey(message, vk);
    RunInput();
  }
  // Runs the keys and the mouse that wait, in their order; posted
  // messages of the windows' own numbers stay queued.
  static void RunInput() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Shift or Ctrl held around a keystroke.
  void PressWith(TestRend *view, int modifier, int vk) {
    platform::InjectKeyEvent(modifier, true, false);
    Press(view, vk);
    platform::InjectKeyEvent(modifier, false, false);
    Stroke(view, WM_KEYUP, modifier);
  }
  int PagePosts(UINT message) { return static_cast<int>(Posted(page_->Handle(), message, message).size()); }

  // n ticks one second apart from 09:30:00, price 10000 + i, volume
  // 100 x (i + 1), side 1 for even i.
  static std::vector<TICKREC> WriteTicks(const char *folder, const char *code, int n) {
    std::vector<TICKREC> ticks;
    for (int i = 0; i < n; ++i)
      ticks.push_back(fixtures::Tick(MakePackedTickTime(3, 10, 9 + (30 + i / 60) / 60, (30 + i / 60) % 60, i % 60),
                                     i % 2 ? 2 : 1, 10000 + i, 100.0 * (i + 1)));
    fixtures::WriteTickFile(folder, std::string(code) + ".tk1", fixtures::FileTime(2010, 3, 10, 9, 30),
                            static_cast<uint32_t>(n), ticks);
    return ticks;
  }
};

}  // namespace rendtest
