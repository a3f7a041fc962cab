// The fatal-error report, the one-line input, the password change and the
// date picker.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "mainwindow/TChangeDiag.h"
#include "views/TDatePickerDlg.h"
#include "mainwindow/TGlobalErrRptDlg.h"
#include "views/TInputTextDlg.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"

namespace {

TEST(FatalErrorReport, StandsOnTopWithoutOwnerAndShowsThePath) {
  TForm main(nullptr);
  main.Show();
  TCustomForm *previous = Application->MainForm;
  // The application now points at a form on this test's stack, so the earlier value has to be put
  // back before the form goes away. The inner block also destroys the report before the main form.
  Application->MainForm = &main;
  {
    TGlobalErrRptDlg report(&main);
    // Creates the window without showing it, so that its owner and styles can be read.
    report.HandleNeeded();
    EXPECT_EQ(GetWindow(report.Handle(), GW_OWNER), nullptr);  // not even the main form
    EXPECT_NE(GetWindowLongA(report.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(report.Caption(), "程序运行出现错误");
    EXPECT_EQ(report.ClientWidth(), 511);
    EXPECT_EQ(report.ClientHeight(), 183);
    EXPECT_FALSE(report.XPButton1->Enabled());
    EXPECT_TRUE(report.Memo1->ReadOnly());
    // No dump written: the memo stays empty.
    report.SetReportPath("");
    EXPECT_EQ(report.ReportPath(), "");
    report.SetReportPath("..\\dump\\20260101-120000.dmp");
    EXPECT_EQ(report.ReportPath(), "..\\dump\\20260101-120000.dmp");
    report.XPButton2Click(report.XPButton2);
    EXPECT_EQ(report.ModalResult, mrOk);
  }
  Application->MainForm = previous;
}

// The check box shows only for a check text that is neither null nor empty. Mode 1 masks the input
// with '*', the other modes here do not. A maximum of -1 becomes a MaxLength of 0, which means no
// limit.
TEST(InputTextDialog, SetupFollowsItsArguments) {
  struct Case {
    const char *caption, *prompt, *check;
    int mode, max;
    bool checkShown;
    char passwordChar;
    int maxLength;
  } cases[] = {
      {"任意分钟技术分析", "请输入分钟数:", nullptr, 0, 10, false, 0, 10},
      {"新建指标分组", "请输入指标分组名称:", "", 0, 31, false, 0, 31},
      {"输入密码", "请输入指标公式的密码:", nullptr, 1, 31, false, '*', 31},
      {"输入密码", "prompt", "所有加密指标均使用此密码", 1, 31, true, '*', 31},
      {"unlimited", "p", nullptr, 0, -1, false, 0, 0},
      {"mode 2", "p", nullptr, 2, 5, false, 0, 5},
  };
  // One dialog serves all cases, so each Setup must also undo the one before: the fifth case has
  // to lose the mask and the check box of the fourth, and the text left over is cleared.
  TInputTextDlg d(nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    d.Edit1->SetText("left over");
    d.Setup(c.caption, c.prompt, c.check, c.mode, c.max);
    EXPECT_EQ(d.Caption(), c.caption);
    EXPECT_EQ(d.Label1->Caption(), c.prompt);
    EXPECT_EQ(d.CheckBox1->Visible(), c.checkShown);
    if (c.checkShown) {
      EXPECT_EQ(d.CheckBox1->Caption(), c.check);
    }
    EXPECT_EQ(d.Mode(), c.mode);
    EXPECT_EQ(d.Edit1->Text(), "");
    EXPECT_EQ(d.Edit1->PasswordChar(), c.passwordChar);
    EXPECT_EQ(d.Edit1->MaxLength(), c.maxLength);
  }
  // Unlimited: a long text is kept whole.
  d.Setup("x", "y", nullptr, 0, -1);
  const std::string longText(300, '7');
  d.Edit1->SetText(longText);
  EXPECT_EQ(d.Edit1->Text(), longText);
}

class PasswordDialog : public ::testing::Test {
 protected:
  // The list of message boxes is shared by the whole program, so it is emptied on both sides of
  // each test to keep the counts exact.
  void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }
  void TearDown() override { platform::HeadlessMessageBoxes().Clear(); }
  platform::testing::TempDir dir_;
};

TEST_F(PasswordDialog, NewPasswordsOfSixToElevenCharactersPass) {
  struct Case {
    const char *current, *first, *second;
    const char *message;  // null: accepted
  } cases[] = {
      {"old-pw", "123456", "123456", nullptr},
      {"old-pw", "12345678901", "12345678901", nullptr},
      {"old-px", "123456", "123456", "输入的“当前密码”不正确，请重新输入。  "},
      {"old-pw", "123456", "123457", "两次输入的“新密码”不相同，请重新输入。  "},
      {"old-pw", "12345", "12345", "输入的“新密码”太短，请重新输入。  "},
      {"old-pw", "", "", "输入的“新密码”太短，请重新输入。  "},
  };
  // The typed current password is compared with the held one only while the account library is not
  // loaded, so the third case depends on this.
  ASSERT_FALSE(AccountLibraryLoaded());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    platform::HeadlessMessageBoxes().Clear();
    TChangeDiag d(nullptr);
    d.SetAccount("trader", "old-pw");
    d.Show();
    EXPECT_EQ(d.Edit1->Text(), "trader");
    d.Edit2->SetText(c.current);
    d.Edit3->SetText(c.first);
    d.Edit4->SetText(c.second);
    // Starting from a value that is neither of the expected results shows that the click itself
    // set mrOk or mrNone.
    d.ModalResult = mrCancel;
    d.Button1Click(d.Button1);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    if (!c.message) {
      EXPECT_EQ(d.ModalResult, mrOk);
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(d.Edit3->Text(), c.first);  // for the caller to read
      continue;
    }
    EXPECT_EQ(d.ModalResult, mrNone);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, d.Handle());
    EXPECT_EQ(boxes[0].type & (MB_ICONWARNING | MB_TOPMOST), UINT(MB_ICONWARNING | MB_TOPMOST));
    // A wrong current password clears only that field and keeps both new ones, so they need not be
    // typed again. Any other refusal keeps the current password and clears the two new ones. The
    // focus goes to the first field that was cleared.
    const bool currentWrong = c.current != std::string("old-pw");
    EXPECT_EQ(d.Edit2->Text(), currentWrong ? "" : c.current);
    EXPECT_EQ(d.Edit3->Text(), currentWrong ? c.first : "");
    EXPECT_EQ(d.Edit4->Text(), currentWrong ? c.second : "");
    EXPECT_TRUE((currentWrong ? d.Edit2 : d.Edit3)->Focused());
  }
}

TEST_F(PasswordDialog, TypingStopsAtElevenAndLongerTextIsRefused) {
  TChangeDiag d(nullptr);
  d.SetAccount("trader", "old-pw");
  EXPECT_EQ(d.Edit3->MaxLength(), 11);
  EXPECT_EQ(d.Edit4->MaxLength(), 11);
  EXPECT_EQ(d.Edit2->PasswordChar(), '*');
  EXPECT_EQ(d.Edit3->PasswordChar(), '*');
  EXPECT_EQ(d.Edit4->PasswordChar(), '*');
  d.Show();
  // Text put in other than by typing is not held to the limit.
  d.Edit2->SetText("old-pw");
  // Twelve characters, one above the limit of 11, and equal in both fields, so that the length
  // alone causes the refusal.
  d.Edit3->SetText("123456789012");
  d.Edit4->SetText("123456789012");
  ASSERT_EQ(d.Edit3->Text().size(), 12u);
  d.Button1Click(d.Button1);
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "输入的“新密码”太长，请重新输入。  ");
  EXPECT_EQ(d.ModalResult, mrNone);
  EXPECT_EQ(d.Edit3->Text(), "");
  EXPECT_EQ(d.Edit4->Text(), "");
  // A held password longer than 16 characters is cut to 16.
  d.SetAccount("a-user-name-longer-than-16", "a-password-longer-than-16");
  // The user name is held to the same 16 characters as the password.
  EXPECT_EQ(std::string(d.account.user), "a-user-name-long");
  EXPECT_EQ(std::string(d.account.password), "a-password-longe");
}

TEST_F(PasswordDialog, WithTheAccountLibraryTheCurrentPasswordIsNotCompared) {
  // The stub is copied under the name Acctkit.so, while the load asks for the Windows name; the
  // platform layer has to match the two.
  std::filesystem::copy_file(VEXON_ACCTKIT_STUB, "Acctkit.so");
  HMODULE library = LoadLibraryA(".\\Acctkit.dll");
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(AccountLibraryLoaded());
  {
    TChangeDiag d(nullptr);
    d.SetAccount("trader", "old-pw");
    d.Show();
    // Differs from the held password, yet the change is accepted, since the comparison is skipped
    // once the library is loaded. The new passwords are valid, so nothing else can refuse them.
    d.Edit2->SetText("wrong");
    d.Edit3->SetText("123456");
    d.Edit4->SetText("123456");
    d.Button1Click(d.Button1);
    EXPECT_EQ(d.ModalResult, mrOk);
    EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  }
  // The library is released after the dialog is gone, and the check below makes sure that later
  // tests compare passwords again.
  FreeLibrary(library);
  EXPECT_FALSE(AccountLibraryLoaded());
}

TEST(DatePicker, LaysItselfOutAroundTheCalendarAndShowsToday) {
  TDatePickerDlg d(nullptr);
  d.Show();
  const int border = GetSystemMetrics(SM_CXBORDER), caption = GetSystemMetrics(SM_CYCAPTION);
  const TMonthCalendar *cal = d.MonthCalendar1;
  EXPECT_EQ(cal->Left(), 0);
  EXPECT_EQ(cal->Top(), 0);
  EXPECT_EQ(d.Width(), cal->Width() + 2 * border + 4);
  EXPECT_EQ(d.Height(), cal->Height() + d.Button1->Height() + border + caption + 18);
  EXPECT_EQ(d.Button1->Top(), cal->Height() + 7);
  EXPECT_EQ(d.Button2->Top(), cal->Height() + 7);
  // Button2 ends 12 short of the form's width. Button1 stands to its left with a gap of 17 - 12 =
  // 5 between them.
  EXPECT_EQ(d.Button2->Left(), d.Width() - d.Button2->Width() - 12);
  EXPECT_EQ(d.Button1->Left(), d.Width() - d.Button2->Width() - d.Button1->Width() - 17);
  // The whole part of a date value is the day and the fraction the time, so rounding both down
  // compares the days only.
  EXPECT_EQ(std::floor(cal->Date()), std::floor(Date()));
  EXPECT_EQ(d.Caption(), "选择日期");
  EXPECT_EQ(d.Button1->ModalResult, mrOk);
  EXPECT_EQ(d.Button2->ModalResult, mrCancel);
}

}  // namespace
