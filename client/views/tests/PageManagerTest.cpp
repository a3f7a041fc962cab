/*
 * Drives the page dialog through its controls and compares the global page table, the list box,
 * the files on disk and the message boxes afterwards. Before each test the fixture fills the table
 * and writes two user pages, then opens the dialog, so table and list start out equal. The dialog
 * works in two ways: it takes a name for a new page, or, after SetManagementMode, it deletes
 * entries. Answers to questions have to be queued before the click that asks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/TestFont.h"
#include "platform/vcl/vcl.h"
#include "views/PageManager.h"
#include "views/tests/PageTestSupport.h"

using pagetest::TempDir;

namespace {

class PageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Application is a process-wide global, so the one found here is put back in TearDown.
    saved_ = Application;
    Application = new TApplication(nullptr);
    AddPage("..\\cfg\\vxpage0.ppg", "系统");
    AddPage("..\\user\\vxpage0.ppg", "甲");
    AddPage("..\\user\\vxpage1.ppg", "ab");
    TempDir::Write("../user/vxpage0.ppg", "a");
    TempDir::Write("../user/vxpage1.ppg", "b");
    // The table has to be filled before this, since the dialog takes its list from it.
    dialog_ = new TPageMngr(Application);
    dialog_->Show();
  }
  void TearDown() override {
    // The dialog was made with Application as its owner, so it goes before its owner does.
    delete dialog_;
    delete Application;
    Application = saved_;
  }
  static void AddPage(const char *path, const char *name) {
    CPageData &entry = Pages().entries[Pages().count++];
    SetFieldText(entry.path, sizeof entry.path, path);
    SetFieldText(entry.name, sizeof entry.name, name);
  }
  static std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Pages().count; ++i) names.push_back(FieldText(Pages().entries[i].name));
    return names;
  }
  std::vector<std::string> ListNames() {
    std::vector<std::string> names;
    for (int i = 0; i < dialog_->ListBox1->Items()->Count(); ++i) names.push_back(dialog_->ListBox1->Items()->Strings(i));
    return names;
  }
  static std::vector<platform::HeadlessMessageBox::Shown> Boxes() { return platform::HeadlessMessageBoxes().Boxes(); }

  // Built before SetUp runs and destroyed after TearDown: it empties the page table that SetUp
  // fills and makes the folders that the files go into.
  pagetest::PageFolders folders_;
  platform::gdi::ScopedTestFont font_;
  TApplication *saved_ = nullptr;
  TPageMngr *dialog_ = nullptr;
};

}  // namespace

TEST_F(PageManagerTest, NamingRefusesEmptyAndExactDuplicateNames) {
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"系统", "甲", "ab"}));
  EXPECT_EQ(dialog_->Edit1->MaxLength(), 10);
  struct Case {
    const char *name;
    const char *caption;  // of the box, null for none
    const char *text;
    UINT type;
  } cases[] = {
      {"", "未命名", "请指定页面文件的名称。  ", MB_ICONWARNING | MB_TOPMOST},
      {"甲", "提示", "同名页面已存在，请使用其它名称。  ", MB_ICONINFORMATION | MB_TOPMOST},
      {"AB", nullptr, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessMessageBoxes().Clear();
    // The result is reset in each round, so that mrNone after a refused name means the dialog
    // really stayed open.
    dialog_->ModalResult = mrNone;
    dialog_->Edit1->SetText(c.name);
    dialog_->Button1->Click();
    if (c.caption) {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].caption, c.caption);
      EXPECT_EQ(Boxes()[0].text, c.text);
      EXPECT_EQ(Boxes()[0].type, c.type);
      EXPECT_EQ(dialog_->ModalResult, mrNone);
    } else {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(dialog_->ModalResult, mrOk);
      EXPECT_EQ(FieldText(dialog_->Chosen.name), "AB");
      // The dialog hands back a name only; finding a file for it is left to the caller.
      EXPECT_EQ(dialog_->Chosen.path[0], '\0');
    }
  }
  // A click on a list entry copies its name into the edit field.
  dialog_->ListBox1->SetItemIndex(1);
  dialog_->ListBox1Click(dialog_->ListBox1);
  EXPECT_EQ(dialog_->Edit1->Text(), "甲");
}

TEST_F(PageManagerTest, ManagementRefusesSystemAndCurrentPagesAndDeletesOthers) {
  // The path is spelled in capitals while the table has it in small letters, and the entry must
  // still count as the current page in the second case below.
  dialog_->SetManagementMode("..\\USER\\VXPAGE0.PPG");
  EXPECT_EQ(dialog_->Button1->Caption(), "删除");
  EXPECT_TRUE(dialog_->Button2->Default);
  EXPECT_FALSE(dialog_->Edit1->Enabled());
  struct Case {
    int index;
    // 0 means that no question is expected. Nothing is queued then, so no answer is left over for
    // the next case.
    int answer;
    const char *text;
  } cases[] = {
      {0, 0, "不允许删除系统页面。  "},
      {1, 0, "您不能删除当前正在使用的页面。  "},
      {2, IDNO, "确定删除页面 ab 吗？  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    platform::HeadlessMessageBoxes().Clear();
    if (c.answer) platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    dialog_->ListBox1->SetItemIndex(c.index);
    dialog_->Button1->Click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text);
    EXPECT_EQ(dialog_->ModalResult, mrNone);
  }
  // The boxes are cleared in each round, so this one is the question from the last case.
  EXPECT_EQ(Boxes()[0].type, MB_ICONQUESTION | MB_YESNO | MB_TOPMOST);
  EXPECT_FALSE(dialog_->Changed);
  EXPECT_EQ(Pages().count, 3);

  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  dialog_->ListBox1->SetItemIndex(2);
  dialog_->Button1->Click();
  EXPECT_TRUE(dialog_->Changed);
  // The user page's file goes together with its entry, and the current page's file stays.
  EXPECT_FALSE(TempDir::Exists("../user/vxpage1.ppg"));
  EXPECT_TRUE(TempDir::Exists("../user/vxpage0.ppg"));
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"系统", "甲"}));
  EXPECT_EQ(ListNames(), TableNames());
}

TEST_F(PageManagerTest, UpAndDownMoveTheEntryInTableAndList) {
  dialog_->ListBox1->SetItemIndex(0);
  dialog_->XPButton1Click(nullptr);  // already the first
  EXPECT_FALSE(dialog_->Changed);
  dialog_->XPButton2Click(nullptr);
  // The selection moves with the entry, from 0 to 1, so pressing again would carry the same page
  // further.
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"甲", "系统", "ab"}));
  EXPECT_EQ(dialog_->ListBox1->ItemIndex(), 1);
  dialog_->ListBox1->SetItemIndex(2);
  dialog_->XPButton2Click(nullptr);  // already the last
  // The press before changed nothing at the end of the list, so one step up takes the third entry
  // to the second place.
  dialog_->XPButton1Click(nullptr);
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"甲", "ab", "系统"}));
  EXPECT_EQ(ListNames(), TableNames());
  EXPECT_EQ(dialog_->ListBox1->ItemIndex(), 1);
  EXPECT_TRUE(dialog_->Changed);
}

// An entry of the index naming another file than a user page goes from
// the list, the file stays.
TEST_F(PageManagerTest, DeletingAnEntryOfAnotherFileKeepsTheFile) {
  // The two extra entries are added after the fixture opened its dialog, so a new dialog has to be
  // made to list them.
  delete dialog_;
  AddPage("..\\user\\Setting.ini", "设置");
  AddPage("..\\user\\vxpage64.ppg", "超出");
  TempDir::Write("../user/Setting.ini", "[UI]\r\n");
  TempDir::Write("../user/vxpage64.ppg", "c");
  dialog_ = new TPageMngr(Application);
  dialog_->Show();
  dialog_->SetManagementMode("..\\user\\vxpage0.ppg");
  // Index 3 serves twice: once the first extra entry is gone, the second one moves up into its
  // place.
  for (int twice = 0; twice < 2; ++twice) {
    platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
    dialog_->ListBox1->SetItemIndex(3);
    dialog_->Button1->Click();
  }
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"系统", "甲", "ab"}));
  EXPECT_TRUE(TempDir::Exists("../user/Setting.ini"));
  // A name of the right form is not enough: the number 64 does not pass for a user page, so only
  // the entry goes.
  EXPECT_TRUE(TempDir::Exists("../user/vxpage64.ppg"));
}
