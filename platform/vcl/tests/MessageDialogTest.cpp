/*
 * Answers real MessageBoxA calls from inside the box and checks the returned codes and the look of
 * the box. MessageBoxA blocks until the box closes, so the handler's OnShown callback has to queue
 * the closing key while the box is up. The handler is a local object, so each test unregisters it
 * before leaving.
 */
#include "platform/display/Display.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct BoxCase {
  const char *name;
  UINT type;
  int key;  // pressed while the box shows
  int expected;
};

class MessageBoxOnScreen : public VclTest, public ::testing::WithParamInterface<BoxCase> {};

}  // namespace

TEST_P(MessageBoxOnScreen, AnswersWithTheWindowsCodes) {
  TMessageBoxHandler handler;
  int hooked = 0;
  Application->OnMessage = [&](MSG &, bool &) { ++hooked; };
  handler.OnShown = [&](TForm *box) {
    EXPECT_TRUE(GetWindowLongA(box->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Messages from before the box showed don't count; the count must stay 0 from here until the
    // box has closed.
    hooked = 0;
    Key(GetParam().key);
  };
  platform::SetMessageBoxHandler(&handler);
  const int answer = MessageBoxA(nullptr, "连接服务器失败，无法取得即时数据。  ", "错误", GetParam().type);
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(answer, GetParam().expected);
  EXPECT_EQ(hooked, 0);  // the box's loop is not the application's
}

// Escape on a box with only OK still answers IDOK, while with a Cancel button it answers IDCANCEL.
// MB_DEFBUTTON2 makes Enter press the second button, No.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxOnScreen,
    ::testing::Values(BoxCase{"OkByEnter", MB_OK | MB_ICONHAND, VK_RETURN, IDOK},
                      BoxCase{"OkByEscape", MB_OK, VK_ESCAPE, IDOK},
                      BoxCase{"SecondDefault", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, VK_RETURN, IDNO},
                      BoxCase{"CancelByEscape", MB_YESNOCANCEL | MB_ICONEXCLAMATION, VK_ESCAPE, IDCANCEL}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(VclTest, MessageBoxShowsTextIconAndButtonsInAScreenshot) {
  TMessageBoxHandler handler;
  bool saved = false;
  int buttons = 0;
  COLORREF iconPixel = 0;
  handler.OnShown = [&](TForm *box) {
    box->Repaint();
    saved = platform::display::SaveWindowScreenshot(box->Handle(), "vcl_message_box.png");
    TBitmap shot;
    ASSERT_TRUE(shot.LoadFromFile("vcl_message_box.png"));
    // The screenshot starts at the window's corner, not the client area's, so the client point
    // goes through screen coordinates and the window's origin is subtracted.
    const POINT icon = box->ClientToScreen(POINT{28, 28});
    RECT w{};
    GetWindowRect(box->Handle(), &w);
    iconPixel = shot.Canvas()->Pixel(icon.x - w.left, icon.y - w.top);
    for (int i = 0; i < box->ControlCount(); ++i) buttons += dynamic_cast<TButton *>(box->Controls(i)) != nullptr;
    Key(VK_ESCAPE);
  };
  platform::SetMessageBoxHandler(&handler);
  MessageBoxA(nullptr, "委托已发送。  ", "提示", MB_OKCANCEL | MB_ICONINFORMATION);
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_TRUE(saved);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(iconPixel, RGB(0, 0, 255));
}
