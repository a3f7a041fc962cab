/*
 * Tests the main window's page bar: which page gets a button or a menu item, what a click opens,
 * how the last page is remembered, and what is painted. The fixture fills the shared page table
 * with Add or SystemPages, BuildPagesMenu turns it into buttons and menus, and clicks go in
 * through OpenPageClick or SysPageClickAt. An OpeningPage stands in for the page window and
 * records what it is asked to open. The table has to be filled before BuildPagesMenu runs, since
 * buttons and items carry the page numbers as tags. The painting tests read pixels from a memory
 * surface, the last one from the window itself.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/mainwindow/tests/FrameFixture.h"
#include "client/mainwindow/tests/Screenshots.h"
#include "controls/Skin.h"
#include "foundation/UserPath.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/display/Display.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"
#include "views/PageIndex.h"
#include "views/PageSession.h"
#include "views/RecordContext.h"

using namespace frametest;

namespace {

// A page window that records the pages it is asked to open.
class OpeningPage : public RecordingPage {
 public:
  // Besides recording the call it moves path on, as if the page had really opened. A test that
  // clicks repeatedly must therefore set path back before each click, or the frame sees another
  // current page.
  void OpenPage(const std::string &p, int mode) override {
    opened.emplace_back(p, mode);
    path = mode == kPageDefault ? "Default" : p;
  }
  std::vector<std::pair<std::string, int>> opened;
};

// A memory surface to draw page buttons on and read back.
struct Surface {
  // The members are initialised in the order declared, so screen exists before dc and bitmap use
  // it. The bitmap is made from the screen's DC because a new memory DC holds a monochrome bitmap
  // and would yield another monochrome one.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap;
  HGDIOBJ old;
  Surface(int w, int h, COLORREF background) : bitmap(CreateCompatibleBitmap(screen, w, h)) {
    old = SelectObject(dc, bitmap);
    HBRUSH b = CreateSolidBrush(background);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  ~Surface() {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// kBack differs from every colour SetUp gives the bar, so a pixel that still reads kBack was not
// painted. The others differ among themselves, so one pixel tells which colour was used.
constexpr COLORREF kBack = RGB(1, 1, 1), kText = RGB(10, 20, 30), kHot = RGB(200, 0, 0), kEdge = RGB(0, 0, 255),
                   kFill = RGB(0, 255, 0), kNormal = RGB(250, 250, 0);

// Each test starts with an empty page table, a fresh frame and an OpeningPage as its page window.
// The table and UserPath are global, so both are reset again at the end.
class PageBar : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    std::strcpy(savedUser_, UserPath);
    // The directories made below are the same place in the host's spelling; page files and LP3.DAT
    // are written there through HostPath.
    std::strcpy(UserPath, "..\\user\\");
    std::filesystem::create_directories("../user");
    std::filesystem::create_directories("../cfg");
    Pages() = PageTable{};
    frame_ = new TMFrame(Application);
    page_ = new OpeningPage;
    frame_->PageWindow = page_;
    PageBarColors &c = frame_->PageColors;
    c.top = RGB(100, 100, 100);
    c.bottom = RGB(0, 0, 0);
    c.selectedTop = RGB(255, 255, 255);
    c.selectedBottom = kFill;
    c.normalTop = kNormal;
    c.text = kText;
    c.hotText = kHot;
    c.border = kEdge;
  }
  void TearDown() override {
    // The frame goes first, while the page table and user path it worked with are still in place.
    DestroyFrame();
    Pages() = PageTable{};
    std::strcpy(UserPath, savedUser_);
    FrameTest::TearDown();
  }
  // A page of the table; its file exists unless `gone`.
  int Add(const std::string &name, const std::string &path, bool gone = false) {
    // Returns the page's number, which counts from 1: the first call fills entries[0] and returns
    // 1. This is the number BuildPagesMenu takes and the buttons and menu items carry as their
    // tag.
    PageTable &t = Pages();
    CPageData &e = t.entries[t.count++];
    SetFieldText(e.name, sizeof e.name, name);
    SetFieldText(e.path, sizeof e.path, path);
    if (!gone) platform::WriteFileAtomic(platform::HostPath(path), "page");
    return t.count;
  }
  void SystemPages(int n) {
    for (int i = 0; i < n; ++i) Add("系统" + std::to_string(i + 1), SystemPagePath(i + 1));
  }
  // Caption and tag of each item in menu order, so that one comparison checks the names, the
  // numbers and the order together.
  std::vector<std::pair<std::string, intptr_t>> Items(TMenuItem *menu) {
    std::vector<std::pair<std::string, intptr_t>> items;
    for (int i = 0; i < menu->Count(); ++i) items.emplace_back(menu->Items(i)->Caption, menu->Items(i)->Tag);
    return items;
  }
  // Finds a page's item by its number, not its position, as the menu leaves out the pages that
  // have buttons. Null when no item has the number, so call it after BuildPagesMenu.
  TMenuItem *ImportItem(int tag) {
    for (int i = 0; i < frame_->ImportPagesMenu->Count(); ++i)
      if (frame_->ImportPagesMenu->Items(i)->Tag == tag) return frame_->ImportPagesMenu->Items(i);
    return nullptr;
  }

  OpeningPage *page_ = nullptr;
  char savedUser_[260] = {};
};

// The numbers run from 1 to 18: 1 to 13 go to buttons, 14 to 16 to the menu, 17 is the empty entry
// that shows nowhere, and 18 is the last user page.
TEST_F(PageBar, TheFirstThirteenSystemPagesGetButtonsTheRestMenuItems) {
  SystemPages(15);
  Add("自选一", UserPagePath(0));
  Add("", "");  // an empty entry keeps its number
  Add("自选二", UserPagePath(1));
  frame_->BuildPagesMenu(0);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(frame_->PageButtons[i]->Caption(), "系统" + std::to_string(i + 1));
    EXPECT_EQ(frame_->PageButtons[i]->Tag, i + 1);
    EXPECT_TRUE(frame_->PageButtons[i]->Visible());
  }
  const std::vector<std::pair<std::string, intptr_t>> rest = {
      {"系统14", 14}, {"系统15", 15}, {"自选一", 16}, {"自选二", 18}};
  EXPECT_EQ(Items(frame_->ImportPagesMenu), rest);
  // Three fixed entries with tag 0 come before the pages in the pop-up; the tests of the pop-up
  // count on them.
  std::vector<std::pair<std::string, intptr_t>> popup = {{"新建页面(&N)", 0}, {"另存页面(&E)", 0}, {"-", 0}};
  popup.insert(popup.end(), rest.begin(), rest.end());
  EXPECT_EQ(Items(frame_->PopupMenu2->Items()), popup);

  // Building again from a shorter table must clear what the longer one left: buttons 6 to 13 lose
  // their number and hide, and the pop-up falls back to its three fixed entries.
  Pages() = PageTable{};
  SystemPages(5);
  frame_->BuildPagesMenu(0);
  for (int i = 5; i < 13; ++i) {
    EXPECT_EQ(frame_->PageButtons[i]->Tag, -1);
    EXPECT_FALSE(frame_->PageButtons[i]->Visible());
  }
  EXPECT_EQ(frame_->ImportPagesMenu->Count(), 0);
  EXPECT_EQ(frame_->PopupMenu2->Items()->Count(), 3);
}

TEST_F(PageBar, TheSelectedPageIsPressedOnItsButtonOrShownOnPageOther) {
  SystemPages(3);
  const int user = Add("自选一", UserPagePath(0));
  struct Case {
    int selected;
    int button;  // pressed page button, -1 none
    const char *other;
    bool otherDown;
  } cases[] = {
      {2, 1, nullptr, false},
      {user, -1, "自选一", true},
      {-2, -1, "我的页面", true},
  };
  // The cases share one frame, so each also shows that the press of the case before is taken back.
  // The first leaves the caption unchecked, because PageOther keeps its old one while a system
  // page is selected.
  for (const Case &c : cases) {
    frame_->BuildPagesMenu(c.selected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame_->PageButtons[i]->Down(), i == c.button) << c.selected;
    if (c.other) {
      EXPECT_EQ(frame_->PageOther->Caption(), c.other);
    }
    EXPECT_EQ(frame_->PageOther->Down(), c.otherDown) << c.selected;
    EXPECT_EQ(frame_->PageOther->Tag, c.otherDown ? 1 : 0);
  }
  frame_->BuildPagesMenu(user);
  EXPECT_TRUE(ImportItem(user)->Checked);

  // "LP3.DAT" names the page, in another case.
  std::string path = UserPagePath(0);
  // The cast matters: toupper is undefined for a negative char, which a byte above 127 may be.
  for (char &ch : path) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ASSERT_TRUE(WriteLastPage(path));
  // Selecting page 2 first releases PageOther. The checks after it can then hold only if -1 looked
  // up the page named in LP3.DAT.
  frame_->BuildPagesMenu(2);
  frame_->BuildPagesMenu(-1);
  EXPECT_TRUE(frame_->PageOther->Down());
  EXPECT_TRUE(ImportItem(user)->Checked);
}

// A Chinese character takes two bytes here. Fifteen of them are 30 bytes and are cut to fourteen,
// exactly 28. With a leading "a" the limit would fall inside the fourteenth, so thirteen remain
// and the caption is 27 bytes long.
TEST_F(PageBar, PageOtherShowsTheNameCutTo28BytesOfWholeCharacters) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四"},  // 30 bytes
      {"a一二三四五六七八九十一二三四五", "a一二三四五六七八九十一二三"},  // 31 bytes
      {"短名", "短名"},
  };
  for (const Case &c : cases) {
    Pages() = PageTable{};
    const int n = Add(c.name, UserPagePath(0));
    frame_->BuildPagesMenu(n);
    EXPECT_EQ(frame_->PageOther->Caption(), c.shown);
  }
}

TEST_F(PageBar, PageOtherReopensAPageWithALongNameByItsPath) {
  SystemPages(2);
  const std::string longName = "一二三四五六七八九十一二三四五六七八九十";
  const int lengthy = Add(longName, UserPagePath(0));
  // A page whose name is what the caption shows: the name alone would find it.
  Add("一二三四五六七八九十一二三四", UserPagePath(1));
  frame_->BuildPagesMenu(lengthy);
  frame_->BuildPagesMenu(1);  // a system page now: PageOther keeps the caption
  // Tag 0 says that PageOther is not the selected page, though its caption still names one. The
  // click has to open the page behind that caption, and must not search for the shortened name,
  // which is the second user page's full name.
  ASSERT_EQ(frame_->PageOther->Tag, 0);
  frame_->SysPageClickAt(frame_->PageOther, POINT{10, 10});
  ASSERT_EQ(page_->opened.size(), 1u);
  EXPECT_EQ(page_->opened[0].first, UserPagePath(0));
  EXPECT_EQ(ReadLastPage(), UserPagePath(0));
}

TEST_F(PageBar, EverySwitchRewritesTheLastPage) {
  SystemPages(2);
  const int user = Add("自选一", UserPagePath(0));
  frame_->BuildPagesMenu(0);
  frame_->OpenPageClick(frame_->PageButtons[1]);
  EXPECT_EQ(page_->opened.back(), std::make_pair(SystemPagePath(2), kPageFromFile));
  EXPECT_EQ(ReadLastPage(), SystemPagePath(2));
  EXPECT_TRUE(frame_->PageButtons[1]->Down());
  EXPECT_FALSE(frame_->PageOther->Down());

  frame_->OpenPageClick(ImportItem(user));
  EXPECT_EQ(ReadLastPage(), UserPagePath(0));
  EXPECT_TRUE(frame_->PageOther->Down());
  EXPECT_EQ(frame_->PageOther->Caption(), "自选一");
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(platform::HostPath("..\\user\\LP3.DAT"), bytes));
  // The file has a fixed size, however short the path in it.
  EXPECT_EQ(bytes.size(), 260u);

  // Without a sender there is no tag to read, and -1 here names no page either, so the request
  // comes out as the default mode with an empty path.
  frame_->SearchPageIndex = -1;
  frame_->OpenPageClick(nullptr);  // no page chosen: the default page
  EXPECT_EQ(page_->opened.back(), std::make_pair(std::string(), kPageDefault));
  EXPECT_EQ(ReadLastPage(), "Default");
}

// Choosing the page already shown differs by kind: a system page is read from its file again,
// while a user page is left alone and nothing is opened.
TEST_F(PageBar, TheCurrentSystemPageReloadsTheCurrentUserPageStays) {
  SystemPages(2);
  const int user = Add("自选一", UserPagePath(0));
  frame_->BuildPagesMenu(1);
  page_->path = SystemPagePath(1);
  frame_->OpenPageClick(frame_->PageButtons[0]);
  ASSERT_EQ(page_->opened.size(), 1u);
  EXPECT_EQ(page_->opened[0], std::make_pair(SystemPagePath(1), kPageFromFile));

  page_->opened.clear();
  page_->path = UserPagePath(0);
  // Released by hand, so the last check proves that the click presses the button again even though
  // no page is opened.
  frame_->PageOther->SetDown(false);
  frame_->OpenPageClick(ImportItem(user));
  EXPECT_TRUE(page_->opened.empty());
  EXPECT_TRUE(frame_->PageOther->Down());
}

TEST_F(PageBar, APageWhoseFileHasGoneIsReportedAndTheCurrentPageStays) {
  SystemPages(1);
  const int gone = Add("自选一", UserPagePath(3), true);
  frame_->BuildPagesMenu(1);
  // Puts a known path in LP3.DAT, so that the check after the failed click can tell that it was
  // not rewritten.
  ASSERT_TRUE(WriteLastPage(SystemPagePath(1)));
  platform::HeadlessMessageBoxes().Clear();
  frame_->OpenPageClick(ImportItem(gone));
  EXPECT_TRUE(page_->opened.empty());
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "指定的页面不存在。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(ReadLastPage(), SystemPagePath(1));
  EXPECT_EQ(FindPage(UserPagePath(3)), -1) << "the index was read again";

  // An item older than the table names a number it no longer holds.
  TMenuItem stale(nullptr);
  stale.Tag = 99;
  platform::HeadlessMessageBoxes().Clear();
  frame_->OpenPageClick(&stale);
  EXPECT_TRUE(page_->opened.empty());
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "指定的页面不存在。  ");
}

TEST_F(PageBar, AnUnsavedPageWithAnEmptyPaneHoldsTheSwitch) {
  SystemPages(2);
  frame_->BuildPagesMenu(0);
  page_->path = "";
  struct Case {
    int answer;
    bool emptyPane;
    size_t boxes, saves, opened;
  } cases[] = {{IDNO, true, 1, 0, 1}, {IDYES, true, 2, 0, 0}, {IDYES, false, 1, 1, 1}};
  // An empty path marks the page as unsaved. Answering No opens the new page without saving. Yes
  // with an empty pane brings the second message and neither saves nor opens. Yes without one
  // saves once and then opens.
  for (const Case &c : cases) {
    // Needed in each round: a switch that went through has set path to the opened page, and the
    // next click would not ask about saving.
    page_->path = "";
    page_->opened.clear();
    page_->saves.clear();
    page_->emptyPane = c.emptyPane;
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    frame_->OpenPageClick(frame_->PageButtons[1]);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    ASSERT_EQ(boxes.size(), c.boxes) << c.answer << c.emptyPane;
    EXPECT_EQ(boxes[0].text, "是否保存当前页面？  ");
    if (c.boxes == 2) {
      EXPECT_EQ(boxes[1].text, "请先指定空白窗口的内容。  ");
    }
    EXPECT_EQ(page_->saves.size(), c.saves);
    EXPECT_EQ(page_->opened.size(), c.opened);
  }
}

TEST_F(PageBar, TheDropDownMarkOpensThePagesPopUp) {
  SystemPages(1);
  const int user = Add("自选一", UserPagePath(0));
  // Selecting the user page first puts its name on PageOther. With page 1 selected afterwards, a
  // click off the mark still has a page to open.
  frame_->BuildPagesMenu(user);
  frame_->BuildPagesMenu(1);
  int popups = 0;
  POINT corner{};
  UINT answer = 0;
  // Replaces the tracking of the pop-up: it records where the menu would open and returns the
  // entry to be taken as chosen, 0 for none. The menu holds the three fixed entries and the user
  // page, hence 4. The variables are captured by reference, so a later change of answer takes
  // effect.
  frame_->TrackPagesPopup = [&](HMENU menu, POINT at) {
    ++popups;
    corner = at;
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    return answer;
  };
  POINT bar{0, 0};
  ClientToScreen(frame_->PageBar->Handle(), &bar);
  struct Case {
    bool upright;
    POINT at;
    int popups;
  } cases[] = {
      {false, {62, 5}, 1},  // 80 wide: the mark from 62 on
      {false, {61, 5}, 0},
      {true, {5, 58}, 1},  // 82 high: the mark from 58 down
      {true, {5, 57}, 0},
  };
  for (const Case &c : cases) {
    frame_->ArrangePageBar(c.upright, c.upright ? 26 : 80, c.upright ? 82 : 26);
    frame_->BuildPagesMenu(1);
    // A click off the mark leaves the user page as the current one, and a current user page is not
    // opened again. Without this reset later clicks could open nothing for that reason.
    page_->path = SystemPagePath(1);
    popups = 0;
    page_->opened.clear();
    frame_->SysPageClickAt(frame_->PageOther, c.at);
    EXPECT_EQ(popups, c.popups) << c.at.x << "," << c.at.y;
    EXPECT_EQ(page_->opened.size(), c.popups ? 0u : 1u) << "off the mark the shown page opens";
    // The pop-up's corner is in screen coordinates: just below the bar when it lies across, at its
    // right edge when it is upright.
    if (c.popups && !c.upright) {
      EXPECT_EQ(corner.y, bar.y + 26);
    }
    if (c.popups && c.upright) {
      EXPECT_EQ(corner.x, bar.x + frame_->PageBar->Width());
    }
  }
  // "我的页面" opens the pop-up anywhere; its fourth entry is the user page.
  frame_->ArrangePageBar(false, 80, 26);
  frame_->BuildPagesMenu(-2);
  // This is the position in the pop-up counted from 1, not a page number: the user page is page 2
  // of the table but the fourth entry, after the three fixed ones.
  answer = 4;
  page_->path = SystemPagePath(1);
  page_->opened.clear();
  popups = 0;
  frame_->SysPageClickAt(frame_->PageOther, POINT{5, 5});
  EXPECT_EQ(popups, 1);
  ASSERT_EQ(page_->opened.size(), 1u);
  EXPECT_EQ(page_->opened[0].first, UserPagePath(0));
}

TEST_F(PageBar, VerticalTextWrapsByWholeCharactersAndStopsAtTheBottom) {
  platform::gdi::ScopedTestFont font;
  struct Case {
    const char *text;
    RECT rect;
    std::vector<std::pair<std::string, POINT>> want;
  } cases[] = {
      {"ab沪深", {0, 0, 12, 100}, {{"a", {0, 0}}, {"b", {6, 0}}, {"沪", {0, 12}}, {"深", {0, 24}}}},
      {"一二三四五", {3, 10, 15, 50}, {{"一", {3, 10}}, {"二", {3, 22}}, {"三", {3, 34}}}},
      {"沪a", {0, 0, 12, 100}, {{"沪", {0, 0}}, {"a", {0, 12}}}},
  };
  for (const Case &c : cases) {
    Surface s(40, 120, kBack);
    platform::gdi::DrawRecorder rec;
    platform::gdi::AttachRecorder(s.dc, &rec);
    DrawVerticalText(s.dc, c.text, c.rect);
    // Detached before the recorder goes out of scope, as the DC outlives it: s was declared first
    // and is destroyed last.
    platform::gdi::AttachRecorder(s.dc, nullptr);
    const auto texts = rec.Texts();
    ASSERT_EQ(texts.size(), c.want.size()) << c.text << rec.Dump();
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i]->text, c.want[i].first);
      EXPECT_EQ(texts[i]->points[0].x, c.want[i].second.x) << c.text << i;
      EXPECT_EQ(texts[i]->points[0].y, c.want[i].second.y) << c.text << i;
    }
  }
}

TEST_F(PageBar, ButtonsPaintTheirHighlightTabsAndMarks) {
  platform::gdi::ScopedTestFont font;
  SystemPages(2);
  frame_->BuildPagesMenu(-2);
  // Across the top: PageOther at 0..80, a highlight ramp and the mark.
  {
    Surface s(200, 26, kBack);
    frame_->DrawPageButton(s.dc, frame_->PageOther, true);
    EXPECT_EQ(s.At(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.At(2, 25), kFill);
    // With R = 80 and M = 14 the mark is a triangle pointing down: its top row at y = 12 runs from
    // x = 67 to 73 and its tip is at (70, 15). The pixels at 69 and 74 beside these must not have
    // its colour; they are not compared with kBack because the ramp lies beneath.
    const int R = 80, M = 26 / 2 + 1;
    EXPECT_EQ(s.At(R - 10, M + 1), kHot);
    EXPECT_NE(s.At(R - 11, M + 1), kHot);
    for (int x = R - 13; x <= R - 7; ++x) EXPECT_EQ(s.At(x, M - 2), kHot) << x;
    EXPECT_NE(s.At(R - 6, M - 2), kHot);
    // A page button not highlighted draws only its caption.
    Surface plain(200, 26, kBack);
    frame_->DrawPageButton(plain.dc, frame_->PageButtons[0], false);
    EXPECT_EQ(plain.At(81, 1), kBack);
  }
  // Upright: tabs of 26 x 82, the first at 0..82.
  frame_->ArrangePageBar(true, 26, 82);
  {
    // As wide as the bar: the tab is open to the bar's right edge.
    Surface s(26, 200, kBack);
    frame_->DrawPageButton(s.dc, frame_->PageOther, false);
    const int L = 0, T = 0, R = 26, B = 82;
    // The outline starts at x = 4 in the top row and steps down to the left edge at x = 2, cutting
    // the corner. The left edge still stands at y = 71, but by y = 79 the slanted bottom has left
    // x = 4 outside the tab.
    EXPECT_EQ(s.At(L + 4, T), kEdge);
    EXPECT_EQ(s.At(L + 3, T), kBack);
    EXPECT_EQ(s.At(L + 3, T + 1), kEdge);
    EXPECT_EQ(s.At(L + 2, T + 2), kEdge);
    EXPECT_EQ(s.At(L + 2, B - 11), kEdge);
    EXPECT_EQ(s.At(L + 1, T + 20), kBack);
    EXPECT_EQ(s.At(L + 20, T + 5), kNormal) << "flood-filled";
    EXPECT_EQ(s.At(L + 4, B - 3), kBack) << "below the slant";
    // The mark: c = (left + right + 1) / 2 of the text column, b = its bottom - 6.
    const int left = L + (R - L - 12 - 2) / 2 + 3, c = (left + left + 12 + 1) / 2, b = B - 19 - 6;
    EXPECT_EQ(s.At(c + 1, b + 8), kText);
    EXPECT_EQ(s.At(c + 1, b + 7), kNormal);
    for (int y = b + 5; y <= b + 11; ++y) EXPECT_EQ(s.At(c - 2, y), kText) << y;

    Surface hot(26, 200, kBack);
    frame_->DrawPageButton(hot.dc, frame_->PageOther, true);
    EXPECT_EQ(hot.At(L + 20, T + 5), kFill);
  }
}

// The window itself: the bar across the top and upright, the quote row at
// the right, painted through the message loop and kept as screenshots.
TEST_F(PageBar, TheWindowPaintsThePageBarInBothArrangementsAndTheQuoteRow) {
  SystemPages(3);
  Add("自选一", UserPagePath(0));
  frame_->BuildPagesMenu(2);
  // Unchecked first, so that the click turns the quote row on whatever state the item had.
  frame_->QuoteBoardItem->Checked = false;
  frame_->QuoteBoardItem->Click();
  frame_->MeasureQuoteRowCells();
  frame_->LayoutQuoteRow(true);
  // The window alone: no start-up behind it.
  frame_->OnCreate = nullptr;
  frame_->OnShow = nullptr;
  frame_->Show();
  struct Case {
    bool upright;
    const char *file;
  } cases[] = {{false, "page_bar_across.png"}, {true, "page_bar_upright.png"}};
  // The layout is a global that other tests share, so it is put back after the loop.
  const int savedLayout = vexon::controls::g_nSkinLayout;
  for (const Case &c : cases) {
    // Layout 1 puts the bar upright at the left.
    vexon::controls::g_nSkinLayout = c.upright ? 1 : 0;
    // As the options dialog does: the layout, then the skin sizes the bars.
    // The test's own bar colours stay, whatever the skin says.
    const PageBarColors colors = frame_->PageColors;
    frame_->ApplyBarLayout();
    frame_->LoadSkin();
    frame_->PageColors = colors;
    frame_->Invalidate();
    // The pixels are read from the window's own DC, so the paint messages must have been handled
    // first.
    Pump();
    HDC dc = GetDC(frame_->PageBar->Handle());
    // The bar's ramp shows between the buttons; Page2 holds the page.
    const RECT pressed = frame_->PageButtons[1]->BoundsRect();
    const int last = frame_->PageBar->Width() - 1;
    // Row 0 shows the ramp's top colour where no button covers it: in the last column when the bar
    // lies across, in column 0, left of the tab's outline, when it is upright.
    EXPECT_EQ(GetPixel(dc, c.upright ? 0 : last, 0), RGB(100, 100, 100)) << c.file;
    if (c.upright) {
      EXPECT_EQ(GetPixel(dc, pressed.left + 20, pressed.top + 5), kFill) << "the pressed tab";
      EXPECT_EQ(GetPixel(dc, frame_->PageButtons[0]->Left() + 20, frame_->PageButtons[0]->Top() + 5), kNormal);
    } else {
      EXPECT_EQ(GetPixel(dc, pressed.left + 2, pressed.bottom - 1), kFill) << "the pressed button's ramp";
    }
    ReleaseDC(frame_->PageBar->Handle(), dc);
    const std::filesystem::path path = BesideTheProgram(c.file);
    // An earlier run's picture is removed, so the size check below can only measure the new one.
    // It guards against an empty file; the picture is not compared with anything.
    std::filesystem::remove(path);
    ASSERT_TRUE(platform::display::SaveWindowScreenshot(frame_->Handle(), path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  vexon::controls::g_nSkinLayout = savedLayout;
  frame_->ApplyBarLayout();
  frame_->LoadSkin();
  // Switching the layout there and back must leave the quote row shown and exactly as wide as its
  // columns.
  EXPECT_TRUE(frame_->DrawGrid1->Visible());
  EXPECT_EQ(frame_->QuoteRowPanel->Width(), frame_->QuoteRowCell.width * frame_->QuoteRowColumns);
}

}  // namespace
