// The class library's message box on a real X server: its pixels on the
// server show the icon, the text and the buttons, and a key pressed at the
// server answers it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/display/Display.h"
#include "platform/display/x11/testing/ServerProbe.h"
#include "platform/vcl/MessageDialog.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TTimer.h"

namespace {

struct Seen {
  bool shown = false;
  COLORREF icon = 0;
  int textPixels = 0;
  int buttons = 0;
  int framedButtons = 0;
};

class MessageDialogX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
    ASSERT_TRUE(serverprobe::Open());
  }
  void TearDown() override { serverprobe::Close(); }

  // Shows a box and, once the server shows it with the input focus, reads
  // its pixels from the server and presses `key` there.
  int Run(const char *text, UINT type, serverprobe::Key key, Seen &seen) {
    TMessageBoxHandler handler;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    handler.OnShown = [&](TForm *box) {
      auto *poll = new TTimer(box);
      poll->SetInterval(10);
      poll->OnTimer = [&, box, poll](TObject *) {
        if (std::chrono::steady_clock::now() > deadline) {
          poll->SetEnabled(false);
          box->ModalResult = mrAbort;  // never shown: the test fails
          return;
        }
        if (!serverprobe::ShownWithFocus(box->Handle())) return;
        poll->SetEnabled(false);
        Read(box, seen);
        serverprobe::Tap(key);
      };
    };
    platform::SetMessageBoxHandler(&handler);
    const int answer = MessageBoxA(nullptr, text, "提示", type);
    platform::SetMessageBoxHandler(nullptr);
    return answer;
  }

  static void Read(TForm *box, Seen &seen) {
    box->Repaint();
    // The surface reaches the server within a few rounds of the loop.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = serverprobe::Pixels(box->Handle(), width, height);
    if (pixels.empty()) return;
    RECT frame{};
    GetWindowRect(box->Handle(), &frame);
    auto at = [&](TControl *c, int x, int y) {
      const POINT p = c->ClientToScreen(POINT{x, y});
      const int x0 = p.x - frame.left, y0 = p.y - frame.top;
      if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height) return CLR_INVALID;
      const uint32_t v = pixels[static_cast<size_t>(y0) * width + x0];
      return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    seen.shown = true;
    seen.icon = at(box, 18, 28);  // inside the disc, beside its sign
    const COLORREF face = ColorToRGB(clBtnFace);
    for (int i = 0; i < box->ControlCount(); ++i) {
      TControl *c = box->Controls(i);
      if (auto *label = dynamic_cast<TLabel *>(c)) {
        for (int y = 0; y < label->Height(); ++y)
          for (int x = 0; x < label->Width(); ++x) seen.textPixels += at(label, x, y) != face;
      } else if (auto *button = dynamic_cast<TButton *>(c)) {
        ++seen.buttons;
        // A frame at the edge and a caption inside.
        int caption = 0;
        for (int x = 10; x < button->Width() - 10; ++x) caption += at(button, x, button->Height() / 2) != face;
        seen.framedButtons += at(button, button->Width() / 2, button->Height() - 1) != face && caption > 0;
      }
    }
  }
};

}  // namespace

TEST_F(MessageDialogX11, ShowsIconTextAndButtonsAndAnswersAKey) {
  struct Case {
    UINT type;
    serverprobe::Key key;
    COLORREF icon;
    int buttons;
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONHAND, serverprobe::Key::Return, RGB(255, 0, 0), 1, IDOK},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, serverprobe::Key::Return, RGB(0, 0, 255), 2, IDNO},
      {MB_OKCANCEL | MB_ICONINFORMATION, serverprobe::Key::Escape, RGB(0, 0, 255), 2, IDCANCEL},
  };
  for (const Case &c : cases) {
    Seen seen;
    EXPECT_EQ(Run("连接服务器失败，无法取得即时数据。", c.type, c.key, seen), c.answer) << c.type;
    ASSERT_TRUE(seen.shown) << c.type;
    EXPECT_EQ(seen.icon, c.icon) << c.type;
    EXPECT_GT(seen.textPixels, 50) << c.type;
    EXPECT_EQ(seen.buttons, c.buttons) << c.type;
    EXPECT_EQ(seen.framedButtons, c.buttons) << c.type;
  }
}
