/*
 * Runs the page session against real files in a temporary folder tree and a fake page window. The
 * session reads a page file and hands the tree to the window, or collects a tree from the window
 * and writes it, so the tests check what the window received, how often it was asked, and the
 * bytes left on disk. The page table is a shared global which LoadPageIndex fills from the index
 * file and the two page folders. A test has to write its files before it creates the session or
 * loads the index.
 */
#include <gtest/gtest.h>

#include <string>

#include "views/tests/PageTestSupport.h"

using fixtures::FakeContext;
using pagetest::FakeHost;
using pagetest::PageFolders;
using pagetest::TempDir;

namespace {

class PageSessionTest : public ::testing::Test {
 protected:
  // The order of the members matters. The folders come first and go last, and context_ stands
  // before host_, which keeps a reference to it.
  PageFolders folders_;
  FakeContext context_ = recordgen::Context();
  FakeHost host_{context_};
};

}  // namespace

TEST_F(PageSessionTest, StartOpensTheLastPageOrTheDefaultFile) {
  TempDir::Write("../cfg/Default.ppg", pagegen::TwoPanePage(15, "默认"));
  TempDir::Write("../user/vxpage3.ppg", pagegen::TwoPanePage(12, "我的"));
  TempDir::Write("../user/vxpage4.ppg", pagegen::Head(16, "坏", 0));
  struct Case {
    // Mode 0 opens the last page, 2 the default page and 1 a single empty pane. The fallback has
    // two steps: a missing last page leads to Default.ppg, a damaged one to the built-in page
    // "Default", which is one quote list.
    const char *what;
    std::string lastPage;  // bytes of "LP3.DAT"
    int mode;
    std::string path;      // the page path afterwards
    int16_t firstKind;     // of the tree shown
  } cases[] = {
      {"a last page of 100 bytes", std::string(100, 'a'), 0, "..\\CFG\\Default.ppg", kViewQuoteList},
      {"the last page", pagetest::LastPageBytes("..\\user\\vxpage3.ppg"), 0, "..\\user\\vxpage3.ppg", kViewQuoteList},
      {"a last page that is gone", pagetest::LastPageBytes("..\\user\\vxpage9.ppg"), 0, "..\\CFG\\Default.ppg",
       kViewQuoteList},
      {"a damaged last page", pagetest::LastPageBytes("..\\user\\vxpage4.ppg"), 0, "Default", kViewQuoteList},
      {"the default page", "", 2, "..\\CFG\\Default.ppg", kViewQuoteList},
      {"one empty pane", "", 1, "", kViewEmpty},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Written in every round, also when empty, so that no case sees the last page of the one
    // before.
    TempDir::Write("../user/LP3.DAT", c.lastPage);
    PageSession session(host_, c.mode, "", context_);
    session.Create();
    EXPECT_EQ(session.Path(), c.path);
    ASSERT_TRUE(host_.shown);
    // The page files hold two panes below an inner node, while the built-in and the empty page are
    // one leaf. This picks the first pane in either shape.
    const PaneNode &first = host_.shown->leaf() ? *host_.shown : *host_.shown->first;
    ASSERT_TRUE(first.leaf());
    EXPECT_EQ(+first.pane->attr.kind, c.firstKind);
    EXPECT_EQ(host_.shown->leaf(), c.path == "Default" || c.mode == 1);
  }
  // Damaged pages stay on disk.
  EXPECT_EQ(TempDir::Read("../user/vxpage4.ppg"), pagegen::Head(16, "坏", 0));
}

TEST_F(PageSessionTest, NoSaveOverTheDefaultSystemOrForeignPages) {
  // A plain save writes only over numbered pages in the user folder. The default page and the
  // system pages in cfg are refused in either spelling, and so are other names and other folders.
  for (const char *path : {"Default", "..\\CFG\\DEFAULT.PPG", "..\\Cfg\\Default.ppg", "..\\cfg\\vxpage3.ppg",
                           "..\\CFG\\VXPAGE3.PPG", "..\\user\\other.ppg", "..\\elsewhere\\vxpage0.ppg"}) {
    SCOPED_TRACE(path);
    PageSession session(host_, 0, path, context_);
    session.SavePage(kSavePage);
    session.SavePage(kSaveAutomatic);
    // The refusal comes before the window is asked for its tree, and no new name is asked for
    // instead.
    EXPECT_EQ(host_.collected, 0);
    EXPECT_EQ(host_.asked, 0);
  }
  EXPECT_FALSE(TempDir::Exists("../user/other.ppg"));
  EXPECT_FALSE(TempDir::Exists("../cfg/vxpage3.ppg"));
  // A page without a path is saved automatically never, by name only on demand.
  PageSession unnamed(host_, 0, "", context_);
  unnamed.SavePage(kSaveAutomatic);
  EXPECT_EQ(host_.asked, 0);
}

TEST_F(PageSessionTest, SaveInPlaceKeepsTheNameAndNoOldTail) {
  TempDir::Write("../user/vxpage0.ppg", pagegen::TwoPanePage(16, "老名字"));
  PageSession session(host_, 0, "..\\USER\\VXPAGE0.PPG", context_);
  session.SavePage(kSavePage);
  const std::string file = TempDir::Read("../user/vxpage0.ppg");
  // The old file held two panes and the new page has one. The exact size shows that the file was
  // cut to the new length.
  ASSERT_EQ(file.size(), 6996u);
  std::unique_ptr<PaneNode> top;
  std::string name;
  ASSERT_EQ(ReadPageBytes(file, context_, top, &name), PageRead::kOk);
  // The fake window supplies no name, so the name must have been carried over from the old file.
  EXPECT_EQ(name, "老名字");
  // The kind comes from the fake window's tree, so the file holds what was collected and not the
  // old panes.
  EXPECT_EQ(+top->pane->attr.kind, kViewKLine);
  EXPECT_EQ(std::filesystem::directory_iterator("../user")->path().filename(), "vxpage0.ppg");
}

TEST_F(PageSessionTest, OpenPageSavesFirstOnlyWhenAskedTo) {
  TempDir::Write("../user/vxpage0.ppg", pagegen::TwoPanePage(16));
  TempDir::Write("../user/vxpage1.ppg", pagegen::TwoPanePage(16));
  PageSession session(host_, 0, "..\\user\\vxpage0.ppg", context_);
  // The third argument is false here, and the page left behind is not collected.
  session.OpenPage("..\\user\\vxpage1.ppg", 0, false);
  EXPECT_EQ(host_.collected, 0);
  session.OpenPage("..\\user\\vxpage0.ppg", 1, true);
  EXPECT_EQ(host_.collected, 0);
  EXPECT_EQ(session.Path(), "..\\user\\vxpage0.ppg");
  session.OpenPage("", 2, true);
  EXPECT_EQ(host_.collected, 1);
  // The page written is the one being left, not the one being opened. Its two panes have been
  // replaced by the single pane of the fake window.
  EXPECT_EQ(TempDir::Read("../user/vxpage0.ppg").size(), 6996u);
  EXPECT_EQ(session.Mode(), kPageDefault);
  EXPECT_EQ(session.Path(), "Default");  // no Default.ppg: one quote list
}

TEST_F(PageSessionTest, SaveUnderANewNameWritesTheFileFirst) {
  TempDir::Write("../user/vxpage0.ppg", pagegen::TwoPanePage(16, "甲"));
  // Picks up vxpage0.ppg from the folder, which makes number 1 the first free one for the new
  // page.
  LoadPageIndex();
  ASSERT_EQ(Pages().count, 1);
  host_.answer = "新页";
  PageSession session(host_, 0, "", context_);
  session.SavePage(kSaveAsNew);
  EXPECT_EQ(session.Path(), "..\\user\\vxpage1.ppg");
  EXPECT_EQ(TempDir::Read("../user/vxpage1.ppg").size(), 6996u);
  ASSERT_EQ(Pages().count, 2);
  EXPECT_EQ(FieldText(Pages().entries[1].name), "新页");
  // The new page also becomes the last page: its path, padded to 260 bytes, is all that LP3.DAT
  // holds.
  EXPECT_EQ(TempDir::Read("../user/LP3.DAT"), pagetest::LastPageBytes("..\\user\\vxpage1.ppg"));
  // The index has a four-byte head and 260 bytes for each page, so two pages make 524.
  EXPECT_EQ(TempDir::Read("../user/vxpage.idx").size(), 4u + 2 * 260);
  EXPECT_EQ(host_.menus, std::vector<int>{2});

  // Cancelled: nothing.
  host_.answer.clear();
  session.SavePage(kSaveAsNew);
  EXPECT_EQ(Pages().count, 2);

  // A file that cannot be made: an error box, nothing else changes.
  std::strcpy(UserPath, "..\\nouser\\");
  host_.answer = "丙";
  session.SavePage(kSaveAsNew);
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "错误");
  EXPECT_EQ(Pages().count, 2);
  EXPECT_EQ(session.Path(), "..\\user\\vxpage1.ppg");
  EXPECT_EQ(host_.menus.size(), 1u);
}

TEST_F(PageSessionTest, NoNewPageAtTheLimit) {
  host_.answer = "满";
  PageSession session(host_, 0, "", context_);
  // Two separate limits end in the same refusal: first a full table with free file numbers, then
  // an empty table whose file numbers are all taken on disk.
  for (int filled : {0, 1}) {
    SCOPED_TRACE(filled);
    platform::HeadlessMessageBoxes().Clear();
    if (filled == 0) {
      Pages().count = kMaxPages;  // the table is full
    } else {
      Pages().count = 0;
      for (int i = 0; i < kMaxPageNumber; ++i) TempDir::Write("../user/vxpage" + std::to_string(i) + ".ppg", "x");
    }
    session.SavePage(kSaveAsNew);
    ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
    const auto box = platform::HeadlessMessageBoxes().Boxes()[0];
    EXPECT_EQ(box.text, "页面文件的数目已经达到上限，无法创建新页面。  ");
    EXPECT_EQ(box.caption, "提示");
    EXPECT_EQ(box.type, MB_ICONHAND | MB_TOPMOST);
    EXPECT_EQ(session.Path(), "");
    // A refused page must not touch the index either.
    EXPECT_FALSE(TempDir::Exists("../user/vxpage.idx"));
  }
}

TEST_F(PageSessionTest, IndexListsItsPagesThenSystemThenUserPages) {
  TempDir::Write("../cfg/vxpage0.ppg", pagegen::TwoPanePage(16, "系统甲"));
  TempDir::Write("../cfg/vxpage1.ppg", pagegen::TwoPanePage(16, "坏").substr(0, 100));
  TempDir::Write("../cfg/vxpage2.ppg", pagegen::Head(16, "空", 0));  // listed: the page window refuses it
  TempDir::Write("../user/vxpage0.ppg", pagegen::TwoPanePage(9, "用户甲"));
  TempDir::Write("../user/vxpage5.ppg", pagegen::TwoPanePage(16, std::string(63, 'n')));
  // The length is given because the text contains zero bytes; without it the string would end
  // after the first byte.
  std::string index("\x01\0\0\0", 4);
  // Of these three entries only the first gets into the table: the second names a file that does
  // not exist, and the third fills all 260 bytes and so has no end.
  index += pagetest::LastPageBytes("..\\user\\vxpage5.ppg");
  index += pagetest::LastPageBytes("..\\user\\gone.ppg");
  index += std::string(260, 'z');  // no terminator: no path
  TempDir::Write("../user/vxpage.idx", index);

  LoadPageIndex();
  std::vector<std::string> names, paths;
  for (int i = 0; i < Pages().count; ++i) {
    names.push_back(FieldText(Pages().entries[i].name));
    paths.push_back(FieldText(Pages().entries[i].path));
  }
  // The index gives the first place to vxpage5. The cfg folder adds its pages 0 and 2 but not the
  // cut one, and the user folder adds page 0. vxpage5 is found there again but not listed twice.
  EXPECT_EQ(names, (std::vector<std::string>{std::string(63, 'n'), "系统甲", "空", "用户甲"}));
  EXPECT_EQ(paths, (std::vector<std::string>{"..\\user\\vxpage5.ppg", "..\\cfg\\vxpage0.ppg", "..\\cfg\\vxpage2.ppg",
                                             "..\\user\\vxpage0.ppg"}));
  EXPECT_TRUE(TempDir::Exists("../cfg/vxpage1.ppg"));
  // The scans added pages: the index now lists the table.
  std::string written = TempDir::Read("../user/vxpage.idx");
  ASSERT_EQ(written.size(), 4u + 4 * 260);
  // The second record starts after the head and one entry, at byte 264.
  EXPECT_EQ(written.substr(4 + 260, 260), pagetest::LastPageBytes("..\\cfg\\vxpage0.ppg"));

  // Nothing added: the index stays as it is, its stale entry too.
  written += pagetest::LastPageBytes("..\\user\\gone.ppg");
  TempDir::Write("../user/vxpage.idx", written);
  LoadPageIndex();
  EXPECT_EQ(Pages().count, 4);
  EXPECT_EQ(TempDir::Read("../user/vxpage.idx"), written);

  // Another format number: the folders alone.
  TempDir::Write("../user/vxpage.idx", std::string("\x02\0\0\0", 4) + pagetest::LastPageBytes("..\\user\\vxpage5.ppg"));
  LoadPageIndex();
  // With the index ignored vxpage5 loses its first place, and the table starts with the cfg
  // folder.
  EXPECT_EQ(FieldText(Pages().entries[0].path), "..\\cfg\\vxpage0.ppg");
}

TEST_F(PageSessionTest, IndexHoldsAtMost128Pages) {
  TempDir::Write("../user/vxpage0.ppg", pagegen::TwoPanePage(16));
  std::string index("\x01\0\0\0", 4);
  // All entries name the same existing file. Repeats within the index are kept, so 140 valid
  // entries run into the table's limit.
  for (int i = 0; i < 140; ++i) index += pagetest::LastPageBytes("..\\user\\vxpage0.ppg");
  TempDir::Write("../user/vxpage.idx", index);
  LoadPageIndex();
  EXPECT_EQ(Pages().count, kMaxPages);
  // The folder scan finds only a page that is already listed, so the index is not cut down to the
  // table's size.
  EXPECT_EQ(TempDir::Read("../user/vxpage.idx"), index);
}
