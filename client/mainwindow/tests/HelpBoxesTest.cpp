// The help menu's items as the settings leave them, the order panels'
// choices, the user information box and the about box with their links.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "controls/AntialiasedText.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/TAboutBox.h"
#include "mainwindow/TMFrame.h"
#include "mainwindow/Trighrbox.h"
#include "mainwindow/tests/Screenshots.h"
#include "platform/display/Display.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"

namespace {

// Shown items as a string in menu order: M F K - N U - Q S A, '.' hidden.
std::string Shown(const HelpMenuShown &shown) {
  // One mark for each item in menu order, separators included: the '-' at 3 and 6 are the two
  // separators, so a shown separator prints '-' and a hidden one '.'.
  static const char marks[] = "MFK-NU-QSA";
  std::string s;
  for (int i = 0; i < kHelpItemCount; ++i) s += shown[i] ? marks[i] : '.';
  return s;
}

TEST(HelpMenu, ItemsAndSeparatorsFollowTheSettings) {
  HelpMenuShown all;
  all.fill(true);
  // Stands for a menu whose online support item was hidden before the settings are applied.
  HelpMenuShown onlineHidden = all;
  onlineHidden[kHelpOnlineSrv] = false;
  //                     Manual FAQ Hotkey Disclaimer UserInfo OnlineSrv Feedback About
  const struct {
    const char *name;
    int reduced;
    // Eight keys for ten items, because the separators have none. The order is that of the heading
    // above, so from the fourth key on the key's index and the item's differ: OnlineSrv is key 5
    // but mark 7.
    std::array<int, 8> keys;
    HelpMenuShown before;
    const char *expected;
  } cases[] = {
      {"defaults", 0, {1, 0, 1, 1, 1, 1, 1, 1}, all, "M.K-NU-QSA"},
      {"reduced with every key 0", 1, {0, 0, 0, 0, 0, 0, 0, 0}, all, "..K-.U...."},
      {"reduced keeps the keys' items too", 1, {1, 1, 1, 1, 1, 1, 1, 1}, all, "..K-.U...."},
      {"about alone", 0, {0, 0, 0, 0, 0, 0, 0, 1}, all, ".........A"},
      {"no middle group: no separator", 0, {1, 0, 0, 0, 0, 1, 0, 0}, all, "M......Q.."},
      {"middle and last", 0, {0, 0, 0, 1, 0, 0, 1, 0}, all, "....N.-.S."},
      {"first and middle", 0, {0, 0, 1, 0, 1, 0, 0, 0}, all, "..K-.U...."},
      {"an item hidden before stays hidden", 0, {1, 1, 1, 1, 1, 1, 0, 0}, onlineHidden, "MFK-NU...."},
      {"every key 0", 0, {0, 0, 0, 0, 0, 0, 0, 0}, all, ".........."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    HelpMenuSettings s;
    s.reduced = c.reduced;
    s.keys = c.keys;
    // A separator shows only when the groups on both sides of it have a shown item. With Manual
    // and OnlineSrv alone the middle group is empty, so both separators go: "M......Q..". With
    // online support hidden before and the last two keys 0, the last group is empty and only the
    // first separator stays: "MFK-NU....". Reduced ignores the keys and leaves the hot key and
    // user information items.
    EXPECT_EQ(Shown(HelpMenuVisibility(s, c.before)), c.expected);
  }
}

TEST(HelpMenu, MissingKeysReadAsTheirDefaults) {
  // A user folder of this test's own, so that nothing is written where
  // the test runs.
  platform::testing::TempDir dir;
  // The path is set before Init is called, and the user file's name is asked for only after both.
  std::strcpy(UserPath, "..\\user\\");
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  cfg.Init();
  const std::string user = cfg.GetUserPath(7);
  // Run before the first read, so that the keys really are missing, and again at the end, because
  // ConfigureMgr is one shared instance.
  auto clear = [&] {
    cfg.DeleteKey("Parameter", "OlInfoAndQk", user.c_str());
    for (const char *key : {"ShowManual", "ShowHotkey", "ShowAbout"}) cfg.DeleteKey("Help", key, user.c_str());
  };
  clear();
  HelpMenuSettings s = ReadHelpMenuSettings();
  EXPECT_EQ(s.reduced, 0);
  EXPECT_EQ(s.keys, (std::array<int, 8>{1, 0, 1, 1, 1, 1, 1, 1}));  // "ShowFAQ" missing is 0
  cfg.WriteInt(7, "Parameter", "OlInfoAndQk", 1);
  cfg.WriteInt(7, "Help", "ShowManual", 0);
  cfg.WriteInt(7, "Help", "ShowAbout", 0);
  s = ReadHelpMenuSettings();
  EXPECT_EQ(s.reduced, 1);
  // Only the two keys written as 0 have changed, the first (ShowManual) and the last (ShowAbout).
  // ShowFAQ is still missing and still 0.
  EXPECT_EQ(s.keys, (std::array<int, 8>{0, 0, 1, 1, 1, 1, 1, 0}));
  clear();
}

TEST(HelpMenu, MissingItemsAreMadeAroundTheExistingOnes) {
  TMenuItem root(nullptr);
  auto *hotkey = new TMenuItem(nullptr);
  hotkey->Caption = "快捷键(&K)";
  auto *online = new TMenuItem(nullptr);
  online->Caption = "在线支持(&Q)";  // a caption the start-up already changed
  root.Add(hotkey);
  root.Add(online);
  // An empty slot means that the item does not exist yet. Two slots are filled with existing
  // items, so eight of the ten have to be made.
  std::array<TMenuItem *, kHelpItemCount> items{};
  items[kHelpHotkey] = hotkey;
  items[kHelpOnlineSrv] = online;
  MakeHelpMenuItems(&root, &root, items);
  const std::vector<std::string> expected = {"使用说明(&H)", "常见问题(&F)", "快捷键(&K)", "-",
                                             "免责条款(&N)", "用户信息(&U)", "-",          "在线支持(&Q)",
                                             "意见反馈(&S)", "关于(&A)"};
  ASSERT_EQ(root.Count(), kHelpItemCount);
  for (int i = 0; i < kHelpItemCount; ++i) {
    // The caption proves the order in the menu, and the pointer on the next line proves that the
    // array's slot holds the very item at that place.
    EXPECT_EQ(root.Items(i)->Caption, expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(root.Items(i), items[static_cast<size_t>(i)]) << i;
  }
  // The items that existed are kept as objects, not replaced by new ones with the same caption.
  // That is also why the changed caption of the online item survives.
  EXPECT_EQ(items[kHelpHotkey], hotkey);
  EXPECT_EQ(items[kHelpOnlineSrv], online);
}

TEST(HelpMenu, OrderPanelChoices) {
  const struct {
    int onlySpeculation;
    bool wxbxg;
    int dingjin;
    bool hideHedge, third;
    const char *first;
  } cases[] = {
      {0, false, 0, false, false, "订金"}, {1, false, 0, true, false, "订金"}, {0, true, 0, false, true, "订金"},
      {0, false, 1, false, true, "定金"},  {5, true, 2, true, true, "定金"},
  };
  // Three settings act on their own: onlySpeculation hides the hedge flag, either wxbxg or dingjin
  // shows the third choice, and dingjin alone picks its first text. The row with 5 and 2 shows
  // that values other than 1 count as set too.
  for (const auto &c : cases) {
    const OrderPanelChoices o = OrderPanelChoicesFor(c.onlySpeculation, c.wxbxg, c.dingjin);
    EXPECT_EQ(o.hideHedgeFlag, c.hideHedge);
    EXPECT_EQ(o.showThirdChoice, c.third);
    EXPECT_STREQ(o.thirdItems[0], c.first);
    EXPECT_STREQ(o.thirdItems[1], "仓单");
  }
}

// --- the boxes ---------------------------------------------------------------

COLORREF PixelOf(TForm &form, int x, int y) {
  // Reads from the window itself, in client coordinates, so the form must have been shown and
  // painted before. The device context is given back at once.
  HDC dc = GetDC(form.Handle());
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(form.Handle(), dc);
  return c;
}

// Handles the messages that are waiting, so that a box just shown gets its paint before its pixels
// are read.
void Pump() { Application->ProcessMessages(); }

// Gives each test a settings folder of its own and a web link opener that records and starts
// nothing. What the tests change in globals, settings and files is put back in TearDown, so they
// can run in any order.
class HelpBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings of a folder of this test's own: an earlier test's folder is
    // gone, and the settings would still point into it.
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    platform::HeadlessMessageBoxes().Clear();
    opened.clear();
    openSucceeds = true;
    // From here on a clicked link ends in `opened`, and openSucceeds decides whether the box is
    // told that it worked.
    SetWebLinkOpener(Record);
    savedVersion_ = ProgramVersion;
  }
  void TearDown() override {
    // Null brings back the desktop opener.
    SetWebLinkOpener(nullptr);
    platform::HeadlessMessageBoxes().Clear();
    ProgramVersion = savedVersion_;
    ConfigureMgr &cfg = *ConfigureMgr::Instance();
    // The paint test writes this name and the online test writes server.ini. Both are removed
    // after every test, whether or not it made them.
    cfg.DeleteKey("UserInfo", "name", cfg.GetUserPath(7).c_str());
    std::remove("server.ini");
  }
  static bool Record(const std::string &link) {
    opened.push_back(link);
    return openSucceeds;
  }
  // Static, so that Record works without a fixture object. The values would therefore last from
  // one test to the next, which is why SetUp resets both.
  static inline std::vector<std::string> opened;
  static inline bool openSucceeds = true;

 private:
  // As a member it is created before SetUp points the settings at it and is destroyed only after
  // TearDown has deleted its key.
  platform::testing::TempDir dir_;
  uint32_t savedVersion_ = 0;
};

TEST_F(HelpBoxes, UserInfoOfflineKeepsItsPlaceholdersDisabled) {
  TAboutBox box(nullptr);
  EXPECT_EQ(box.Caption(), "用户信息");
  EXPECT_EQ(box.ClientWidth(), 325);
  EXPECT_EQ(box.ClientHeight(), 184);
  EXPECT_EQ(box.BorderIcons(), 0);
  EXPECT_EQ(box.Button1->ModalResult, mrOk);
  EXPECT_TRUE(box.Button1->Default && box.Button1->Cancel);
  // Name and date are filled in although the state is offline, so the test shows that Fill goes by
  // ConnectionState and not by whether there is data. The 7 bytes are the name and its terminator.
  std::memcpy(box.UserName, "trader", 7);
  box.ExpiryDate = 20261231;
  box.ConnectionState = 0;
  box.Fill();
  const std::pair<TLabel *, const char *> values[] = {
      {box.ServerLabel, "未登录"}, {box.UserLabel, "－"}, {box.ExpiryLabel, "－"}};
  for (const auto &[label, text] : values) {
    EXPECT_EQ(label->Caption(), text);
    EXPECT_FALSE(label->Enabled());
  }
}

TEST_F(HelpBoxes, UserInfoOnlineShowsServerNameAndExpiry) {
  {
    // The stream sits in a block of its own, so that the file is written and closed before Fill
    // reads it.
    std::ofstream ini("server.ini");
    ini << "[Server]\r\ndsActual=" << "主站一" << "\r\n";
  }
  const struct {
    // States 1, 2 and 3 all count as online. The date is a decimal number of year, month and day:
    // 20260105 splits into 2026, 01 and 05, and 9990101 into a year of 999 that is padded to
    // "0999".
    uint32_t state, date;
    const char *expiry;
  } cases[] = {
      {1, 20260105, "2026年01月05日"},
      {2, 20271109, "2027年11月09日"},
      {3, 9990101, "0999年01月01日"},
  };
  for (const auto &c : cases) {
    TAboutBox box(nullptr);
    box.ConnectionState = c.state;
    box.ExpiryDate = c.date;
    std::memcpy(box.UserName, "abcdefghijklmnop", 16);  // all 16 bytes, no terminator
    box.Fill();
    EXPECT_EQ(box.ExpiryLabel->Caption(), c.expiry);
    EXPECT_EQ(box.UserLabel->Caption(), "abcdefghijklmnop");
    EXPECT_EQ(box.ServerLabel->Caption(), "主站一");
    for (TLabel *l : {box.ServerLabel, box.UserLabel, box.ExpiryLabel}) EXPECT_TRUE(l->Enabled());
  }
}

// The band, its line at y = 52 and the title painted by the box in the
// title label's font, through the anti-aliased text output when bound.
TEST_F(HelpBoxes, UserInfoPaintsItsBandAndTitle) {
  platform::gdi::ScopedTestFont testFont;
  // Static, because the text output function below captures nothing and can reach the list only
  // this way.
  static std::vector<std::string> drawn;
  drawn.clear();
  const struct {
    const char *name;
    bool helper;
  } cases[] = {{"Vexo 终端", false}, {"Vexo 终端", true}, {"", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.helper ? " helper" : " plain"));
    ConfigureMgr::Instance()->WriteString(7, "UserInfo", "name", c.name);
    AntialiasHelper helper;
    // Notes the text and then draws it as usual, so the recorder and the pixel checks see the same
    // title with the helper as without it.
    helper.textOut = [](HDC dc, int x, int y, const char *text, int length) -> BOOL {
      drawn.emplace_back(text, static_cast<size_t>(length));
      return TextOutA(dc, x, y, text, length);
    };
    if (c.helper) SetAntialiasHelper(&helper);
    TAboutBox box(nullptr);
    box.Fill();
    // An empty user copy's value gives way to the shipped one, so the
    // empty title is set here.
    if (!*c.name) box.TitleLabel->SetCaption("");
    platform::gdi::DrawRecorder recorder;
    {
      // Records only while the box is shown and painted, so FindText cannot pick up text from
      // anywhere else.
      platform::gdi::ScopedDrawRecording recording(recorder);
      box.Show();
      Pump();
    }
    // The helper lives only for this round of the loop and has to be unbound before it goes, or
    // later text output would call into a dead object.
    SetAntialiasHelper(nullptr);
    // Rows down to 51 are the white band, row 52 is the grey line over the full width of 325 (x
    // from 0 to 324), row 53 is white again, and from row 54 the box's own ground begins.
    EXPECT_EQ(PixelOf(box, 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(box, 3, 51), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(box, 0, 52), RGB(0xAC, 0xA8, 0x99));
    EXPECT_EQ(PixelOf(box, 324, 52), RGB(0xAC, 0xA8, 0x99));
    EXPECT_EQ(PixelOf(box, 3, 53), RGB(255, 255, 255));
    EXPECT_NE(PixelOf(box, 3, 54), RGB(255, 255, 255));
    const auto *title = recorder.FindText("Vexo 终端");
    if (!*c.name) {
      EXPECT_EQ(title, nullptr);
      // With an empty title the pixel that the first glyph would colour stays free of the title's
      // blue.
      EXPECT_NE(PixelOf(box, 17, 22), RGB(0, 0, 255));
      continue;
    }
    ASSERT_NE(title, nullptr) << recorder.Dump();
    EXPECT_EQ(title->face, "楷体_GB2312");
    EXPECT_EQ(title->fontHeight, -17);
    EXPECT_EQ(title->fontWeight, FW_BOLD);
    EXPECT_EQ(title->textColor, RGB(0, 0, 255));
    EXPECT_EQ(title->points.at(0).x, 16);
    // The text starts at (16, 18), so the first glyph's box covers x from 16 to 20 and y from 20
    // to 27. The pixel tested next, (17, 22), lies inside it.
    EXPECT_EQ(title->points.at(0).y, 18);
    // The test font's first glyph box: columns 0-4, rows 2-9 of its cell.
    EXPECT_EQ(PixelOf(box, 17, 22), RGB(0, 0, 255));
    // The title looks the same both ways, so only this count tells which way it was drawn: once
    // through the helper when bound, otherwise not at all.
    EXPECT_EQ(drawn.size(), c.helper ? 1u : 0u);
    drawn.clear();
  }
}

TEST_F(HelpBoxes, AboutShowsTheVersionAndItsChangeLog) {
  const struct {
    // The last four digits are the third part, the three before them the second, and the rest the
    // first, each without leading zeros. 50010115 splits into 5, 001 and 0115 and reads "5.1.115";
    // the largest 32-bit number splits into 429, 496 and 7295.
    uint32_t number;
    const char *text;
  } cases[] = {{50010115, "5.1.115"}, {50000022, "5.0.22"}, {0, "0.0.0"}, {4294967295u, "429.496.7295"}};
  for (const auto &c : cases) EXPECT_EQ(VersionText(c.number), c.text);
  // Set before the box is created, because both the version label and the change log's address are
  // made from it.
  ProgramVersion = 50000022;
  Trighrbox box(nullptr);
  box.DoCreate();
  EXPECT_EQ(box.Caption(), "关于");
  EXPECT_EQ(box.ClientWidth(), 418);
  EXPECT_EQ(box.ClientHeight(), 267);
  EXPECT_EQ(box.Label10->Caption(), "5.0.22");
  EXPECT_EQ(box.Label10->Cursor, crHandPoint);
  const std::string log = box.ChangeLogAddress();
  // The address ends in the plain number and not in the dotted text: "#v" and eight digits are the
  // ten characters compared.
  EXPECT_EQ(log.substr(log.size() - 10), "#v50000022");
  EXPECT_NE(log.find("/helponline5/sjsm/updatelog.htm#v"), std::string::npos);
}

// Only web addresses leave the program; one that cannot be opened, or any
// other address, gives the one error box and leaves the box open.
TEST_F(HelpBoxes, LinksOpenOnlyWebAddresses) {
  ProgramVersion = 50010115;
  Trighrbox box(nullptr);
  box.DoCreate();
  box.Show();
  // The label's caption is itself the address that its click opens, so changing the caption is
  // enough to try another one. The version label opens the change log's address instead.
  box.Label8->SetCaption("https://www.vexon.example/");
  box.Label8Click(box.Label8);
  box.Label10Click(box.Label10);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://www.vexon.example/");
  EXPECT_EQ(opened[1], box.ChangeLogAddress());
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());

  openSucceeds = false;
  box.Label8Click(box.Label8);
  SetWebLinkOpener(nullptr);  // the desktop opener's own rule
  for (const char *address : {"file:///etc/passwd", "..\\bin\\vexon", "calc.exe https://x", ""}) {
    box.Label8->SetCaption(address);
    box.Label8Click(box.Label8);
  }
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 5u);
  for (const auto &b : boxes) {
    EXPECT_EQ(b.text, "无法启动浏览器。  ");
    EXPECT_EQ(b.caption, "错误");
    EXPECT_EQ(b.type, static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
    // The error box belongs to the about box, so it comes up in front of it.
    EXPECT_EQ(b.owner, box.Handle());
  }
  EXPECT_TRUE(box.Visible());
}

TEST_F(HelpBoxes, Screenshots) {
  ProgramVersion = 50010115;
  TAboutBox user(nullptr);
  user.ConnectionState = 3;
  user.ExpiryDate = 20261231;
  std::memcpy(user.UserName, "trader", 7);
  user.Fill();
  user.Show();
  Trighrbox about(nullptr);
  about.Show();
  // Both windows are shown first and painted here together, before either picture is taken.
  Pump();
  for (auto [window, file] : {std::pair{user.Handle(), "help_user_info_box.png"}, {about.Handle(), "help_about_box.png"}}) {
    const std::filesystem::path path = BesideTheProgram(file);
    // A picture from an earlier run is removed first, so that the check for the file below proves
    // this run wrote it.
    std::filesystem::remove(path);
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(window, path.string()));
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
}

}  // namespace
