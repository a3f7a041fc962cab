// The common dialogs answered from a script.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/TempDir.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"

namespace {

// Answers the open, save, colour, font and print dialogs from a shared script instead of a person.
// A test queues answers, runs a dialog and then compares the returned values with what the script
// recorded as shown. The fixture clears the script before and after a test and prepares two files
// and a filled-in request, which the tests alter through its flags and sizes. An empty queue
// counts as a cancel.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HeadlessDialogs().Clear();
    platform::testing::TempDir::Write("data/a.vio", "x");
    platform::testing::TempDir::Write("data/ro.vio", "x");
    // Without write permission this file can be opened but is refused as a save name.
    std::filesystem::permissions("data/ro.vio", std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write, std::filesystem::perm_options::remove);
    GetCurrentDirectoryA(MAX_PATH, cwd_);
    std::memset(name_, 0, sizeof name_);
    ofn_ = OPENFILENAMEA{};
    ofn_.lStructSize = sizeof ofn_;
    // Pairs of label and pattern; the literal's own terminator adds the second NUL that ends the
    // list.
    ofn_.lpstrFilter = "指标导出文件(*.vio)\0*.vio\0全部(*.*)\0*.*\0";
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = name_;
    ofn_.nMaxFile = MAX_PATH;
    ofn_.lpstrInitialDir = ".\\data";
    ofn_.lpstrTitle = "指标导入";
    ofn_.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
  }
  void TearDown() override { platform::HeadlessDialogs().Clear(); }

  std::string InData(const char *file) const { return std::string(cwd_) + "\\data\\" + file; }

  platform::testing::TempDir dir_;
  char cwd_[MAX_PATH] = {};
  char name_[MAX_PATH] = {};
  OPENFILENAMEA ofn_{};
};

TEST_F(DialogsTest, OpenShowsWhatWasAskedAndReturnsTheFullPath) {
  auto &d = platform::HeadlessDialogs();
  std::strcpy(name_, "a.vio");
  // The answer also picks filter 2, while the request starts at 1, so the two indexes below
  // differ.
  d.QueueFileName("a.vio", 2);
  ASSERT_TRUE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(std::string(name_), InData("a.vio"));
  // Both offsets index into the full path: one to the file name, the other just past the dot.
  EXPECT_EQ(std::string(name_ + ofn_.nFileOffset), "a.vio");
  EXPECT_EQ(std::string(name_ + ofn_.nFileExtension), "vio");
  EXPECT_EQ(ofn_.nFilterIndex, 2u);
  const auto requests = d.FileRequests();
  ASSERT_EQ(requests.size(), 1u);
  const auto &r = requests[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, "指标导入");
  EXPECT_EQ(r.initialDir, ".\\data");
  EXPECT_EQ(r.fileName, "a.vio");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0], (std::pair<std::string, std::string>{"指标导出文件(*.vio)", "*.vio"}));
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.flags, ofn_.Flags);
  char now[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, now);
  EXPECT_STREQ(now, cwd_);  // OFN_NOCHANGEDIR
}

TEST_F(DialogsTest, RefusedNamesAreAskedAgainAndCancelReturnsFalse) {
  auto &d = platform::HeadlessDialogs();
  // Open: a missing file is refused, then a cancel.
  d.QueueFileName("missing.vio");
  // One call shows the dialog twice: OFN_FILEMUSTEXIST refuses the missing file, then the queue is
  // empty and that cancels.
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  // Zero tells a cancel from a real failure, since both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(d.Shown(), (std::vector<std::string>{"open", "open"}));
  // Save: a new name in a missing folder and a read-only file are refused.
  ofn_.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
  // One save call uses up all three answers: the first fails OFN_PATHMUSTEXIST, the second
  // OFN_NOREADONLYRETURN, and the third is accepted with its ".." resolved.
  d.QueueFileName("nofolder\\b.vio");
  d.QueueFileName("ro.vio");
  d.QueueFileName("..\\data\\new.vio");
  ASSERT_TRUE(GetSaveFileNameA(&ofn_));
  EXPECT_EQ(std::string(name_), InData("new.vio"));
  // Two open showings from before plus three save showings.
  EXPECT_EQ(d.Shown().size(), 5u);
  EXPECT_TRUE(d.FileRequests().back().save);
}

TEST_F(DialogsTest, ANameLongerThanTheBufferIsAnErrorWithTheSizeNeeded) {
  platform::HeadlessDialogs().QueueFileName("a.vio");
  // Eight bytes cannot hold the full path, although "a.vio" alone would fit.
  ofn_.nMaxFile = 8;
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  WORD need = 0;
  // On this error the buffer's first two bytes hold the needed size, terminator included, instead
  // of a name.
  std::memcpy(&need, name_, sizeof need);
  EXPECT_EQ(need, InData("a.vio").size() + 1);
  ofn_.lStructSize = 4;
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(DialogsTest, WithoutNoChangeDirTheCurrentFolderFollowsTheChoice) {
  platform::HeadlessDialogs().QueueFileName("a.vio");
  // Replaces the fixture's flags, so OFN_NOCHANGEDIR is gone and the current folder moves to the
  // chosen file's.
  ofn_.Flags = OFN_FILEMUSTEXIST;
  ASSERT_TRUE(GetOpenFileNameA(&ofn_));
  char now[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, now);
  EXPECT_EQ(std::string(now), std::string(cwd_) + "\\data");
}

TEST(DialogComponents, ColourFontAndPrintTakeTheScriptedAnswers) {
  auto &d = platform::HeadlessDialogs();
  // This test has no fixture, so it must clear the shared script itself, here and at the end.
  d.Clear();
  TColorDialog color(nullptr);
  color.Color = clRed;
  d.QueueColor(RGB(1, 2, 3));
  ASSERT_TRUE(color.Execute());
  EXPECT_EQ(color.Color, static_cast<TColor>(RGB(1, 2, 3)));
  // The script records the colour the dialog opened with, not the one it returned.
  EXPECT_EQ(d.ColorsShown(), (std::vector<COLORREF>{RGB(255, 0, 0)}));
  EXPECT_FALSE(color.Execute());  // nothing queued: cancelled
  EXPECT_EQ(color.Color, static_cast<TColor>(RGB(1, 2, 3)));

  TFontDialog font(nullptr);
  font.Font()->SetName("Tahoma");
  d.QueueFont(platform::FontChoice{"宋体", -16, 1, RGB(0, 0, 255)});
  ASSERT_TRUE(font.Execute());
  // Likewise the font from before the answer, which then replaces name, height, style and colour
  // together.
  EXPECT_EQ(d.FontsShown().back().name, "Tahoma");
  EXPECT_EQ(font.Font()->Name(), "宋体");
  EXPECT_EQ(font.Font()->Height(), -16);
  EXPECT_EQ(font.Font()->Style(), 1);
  EXPECT_EQ(font.Font()->Color(), static_cast<TColor>(RGB(0, 0, 255)));

  // An answer waits for its own kind of dialog; a cancel ends any.
  TPrintDialog print(nullptr);
  d.QueuePrint(true);
  EXPECT_FALSE(color.Execute());
  EXPECT_TRUE(print.Execute());
  // The cancel is queued ahead of the print answer, so the first Execute() takes it and the second
  // gets the answer.
  d.QueueCancel();
  d.QueuePrint(true);
  EXPECT_FALSE(print.Execute());
  EXPECT_TRUE(print.Execute());
  d.Clear();
}

}  // namespace
