/*
 * Runs the message box calls without a screen and checks what the headless boxes record and
 * answer. Each box takes the next queued answer, or its default button once the queue is empty,
 * until an installed handler takes the calls over. The handler and the record are reached through
 * platform functions and are not part of the fixture, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/win/WinMessageBox.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }
  // Passing nullptr takes out a handler that lived on the test's stack, so a later test cannot
  // call into it.
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    platform::HeadlessMessageBoxes().Clear();
  }
};

TEST_F(MessageBoxTest, HeadlessBoxRecordsAndAnswersAsScripted) {
  auto &boxes = platform::HeadlessMessageBoxes();
  // One answer for two boxes: the first takes IDNO, the second must fall back to its default,
  // IDOK.
  boxes.QueueAnswer(IDNO);
  HWND owner = reinterpret_cast<HWND>(0x10010);
  EXPECT_EQ(MessageBoxA(owner, "确定要退出吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "连接服务器失败。  ", nullptr, MB_OK | MB_ICONERROR), IDOK);  // script used up
  auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].text, "确定要退出吗？  ");
  EXPECT_EQ(shown[0].caption, "确认");
  EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
  EXPECT_EQ(shown[1].caption, "Error");  // the Windows caption for none
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
}

TEST_F(MessageBoxTest, UnscriptedAnswerIsTheDefaultButton) {
  struct {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
               {MB_RETRYCANCEL, IDRETRY},
               {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
               {MB_OK | MB_HELP | MB_DEFBUTTON2, IDHELP},
               {MB_YESNO | MB_DEFBUTTON4, IDYES}};  // no fourth button: the first
  for (const auto &c : cases) EXPECT_EQ(MessageBoxA(nullptr, "", "", c.type), c.answer) << std::hex << c.type;
}

TEST_F(MessageBoxTest, InstalledHandlerTakesOver) {
  struct Counting : platform::MessageBoxHandler {
    int shown = 0;
    int Show(HWND, const std::string &, const std::string &, UINT) override { return ++shown, IDRETRY; }
    void Beep(UINT) override {}
  } counting;
  platform::SetMessageBoxHandler(&counting);
  // A box with only an OK button cannot give IDRETRY by itself, so this answer must come from the
  // handler.
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), IDRETRY);
  EXPECT_EQ(counting.shown, 1);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

}  // namespace
