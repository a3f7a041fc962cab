// The column-scheme dialog driven as a user drives it: clicks on tabs, list
// items and buttons, typed widths and counts, and the modal OK and cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/testing/TempDir.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/ColumnSchemes.h"
#include "quotelists/TAdjTitle.h"
#include "views/QuoteColumns.h"

using platform::testing::TempDir;
using Strings = std::vector<std::string>;

namespace {

POINT Center(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Each test starts from the same process-wide state, because the settings, column names, scheme
// store and message-box record are globals that would otherwise carry over. SetUp clears them
// before the test, and TearDown clears the schemes and boxes after it.
class AdjTitleTest : public ::testing::Test {
 protected:
  // The members dir_ and font_ are already constructed when this runs, so the relative user path
  // is written and Init called with the temporary directory in place. The path is set before Init,
  // not after.
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    ResetColumnNames();
    ForgetColumnSchemes();
    platform::HeadlessMessageBoxes().Clear();
    script_ = std::make_unique<platform::testing::ModalScript>();
  }
  // The script goes first, before the state its steps might look at is cleared.
  void TearDown() override {
    script_.reset();
    ForgetColumnSchemes();
    platform::HeadlessMessageBoxes().Clear();
  }

  // ShowTables comes before Show, so the first paint and the pumped messages already see filled
  // tabs and lists. The dialog is modeless here, and the caller deletes it.
  TAdjTitle *Open(int index, int mode = TAdjTitle::kQuoteLists) {
    auto *dlg = new TAdjTitle(Application);
    dlg->ShowTables(index, mode);
    dlg->Show();
    Pump();
    return dlg;
  }
  static void Pump() { Application->ProcessMessages(); }

  // The button-up message carries just the extra keys, since the left button is no longer down by
  // then. A failed ASSERT returns from this helper alone: the up message is skipped, but the
  // calling test runs on with the failure recorded.
  static void Click(TWinControl *c, POINT p, WPARAM keys = 0) {
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, keys, p));
    Pump();
  }
  static void Press(TWinControl *c) { Click(c, {c->Width() / 2, c->Height() / 2}); }
  // Passing MK_CONTROL as keys adds the item to the selection, where a plain click would replace
  // it.
  static void ClickItem(TListBox *list, int index, WPARAM keys = 0) { Click(list, Center(list->ItemRect(index)), keys); }
  // Two plain clicks at the same point are sent and no double-click message, so pairing them is
  // left to the input layer, as with a real mouse.
  static void DoubleClickItem(TListBox *list, int index) {
    ClickItem(list, index);
    ClickItem(list, index);
  }
  // The tab control itself says where the tab lies. It answers FALSE for an index it does not
  // have, and the assertion then stops before a click lands on the empty rectangle.
  static void ClickTab(TTabControl *tabs, int index) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(tabs->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    Click(tabs, Center(r));
  }
  static void Key(int vk, bool extended = false) {
    platform::InjectKeyEvent(vk, true, extended);
    platform::InjectKeyEvent(vk, false, extended);
    Pump();
  }
  // Clicks into the edit, selects its text and types over it.
  static void TypeOver(TWinControl *edit, const char *text) {
    Press(edit);
    // The click may put the caret anywhere in the text, so End and then Shift+Home selects the
    // whole of it from either starting place. Both keys go in as extended ones, which sets them
    // apart from the numeric pad.
    Key(VK_END, true);
    // Shift stays down across the Home key, whose pump lets the edit handle it while Shift still
    // counts, and is released before the text is typed.
    platform::InjectKeyEvent(VK_SHIFT, true, false);
    Key(VK_HOME, true);
    platform::InjectKeyEvent(VK_SHIFT, false, false);
    platform::InjectText(text);
    Pump();
  }
  static Strings Items(TListBox *list) {
    Strings items;
    for (int i = 0; i < list->Items()->Count(); ++i) items.push_back(list->Items()->Strings(i));
    return items;
  }
  // The two pointers form a range of the first count entries, so unused slots at the end of the
  // array are left out of the comparison.
  static std::vector<int> Ids(const TAdjTitle::SchemeRecord &r) { return {r.ids, r.ids + r.count}; }
  static std::vector<int> Ids(const ColumnScheme &s) { return {s.ids, s.ids + s.count}; }
  static Strings Names(std::initializer_list<int> ids) {
    Strings names;
    for (int id : ids) names.emplace_back(ColumnNames[id]);
    return names;
  }

  // The action is expected to block in a modal loop, so whatever must happen while the dialog is
  // up has to be one of the steps. Code after the action runs once the dialog has closed.
  void Scripted(HWND window, std::deque<std::function<void()>> steps, const std::function<void()> &action) {
    script_->Run(window, std::move(steps), action);
  }

  // Members are destroyed in reverse order, so the temporary directory outlives the font and the
  // script.
  TempDir dir_;
  platform::gdi::ScopedTestFont font_;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

}  // namespace

// Tab 7 calls its fifth column "现价" and offers "订货量", while tab 0 calls the same place "最新" and
// offers "持仓量". Going from one to the other shows that both lists are refilled with the names of
// the tab chosen.
TEST_F(AdjTitleTest, TheSpotTabShowsItsOwnNamesAndTheOthersTheCatalogue) {
  TAdjTitle *dlg = Open(7);
  ASSERT_EQ(dlg->XPTabControl1->Tabs()->Count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(dlg->XPTabControl1->Tabs()->Strings(i), "未命名");
  EXPECT_EQ(dlg->XPTabControl1->TabIndex(), 7);
  EXPECT_EQ(Items(dlg->ListBox1), (Strings{"序", "代码", "名称", "开盘", "现价", "涨跌", "幅度%", "成交量", "现量",
                                           "成交金额", "最高", "最低", "振幅%", "量比", "快速涨跌%", "前均"}));
  const Strings spot = Items(dlg->ListBox2);
  // An ASSERT, because the next check forms an iterator eight items in, which a shorter list would
  // not allow.
  ASSERT_GE(spot.size(), 12u);
  EXPECT_EQ(Strings(spot.begin(), spot.begin() + 8),
            (Strings{"强弱度", "多空平衡", "多头获利", "多头停损", "空头回补", "空头停损", "委比", "换手率%"}));
  EXPECT_NE(std::find(spot.begin(), spot.end(), "订货量"), spot.end());
  EXPECT_NE(std::find(spot.begin(), spot.end(), "均价"), spot.end());
  EXPECT_EQ(std::find(spot.begin(), spot.end(), "持仓量"), spot.end());
  EXPECT_EQ(dlg->Edit4->Text(), "未命名");
  EXPECT_EQ(dlg->Edit1->Text(), "8");

  ClickTab(dlg->XPTabControl1, 0);
  EXPECT_EQ(dlg->CurrentIndex(), 0);
  EXPECT_EQ(dlg->ListBox1->Items()->Strings(4), "最新");
  const Strings other = Items(dlg->ListBox2);
  EXPECT_NE(std::find(other.begin(), other.end(), "持仓量"), other.end());
  EXPECT_EQ(std::find(other.begin(), other.end(), "订货量"), other.end());
  delete dlg;
}

TEST_F(AdjTitleTest, AddingRemovingAndMovingColumns) {
  TAdjTitle *dlg = Open(0);
  // A reference into the dialog, so it shows each later change without being fetched again. It is
  // not to be used once the dialog is deleted further down.
  const TAdjTitle::SchemeRecord &r = dlg->Record(0);
  // "强弱度" (14) is the first available column; added at the end with width 8.
  ClickItem(dlg->ListBox2, 0);
  Press(dlg->Button3);
  EXPECT_EQ(r.count, 17);
  EXPECT_EQ(r.ids[16], 14);
  EXPECT_EQ(r.widths[16], 8);
  EXPECT_EQ(dlg->ListBox1->Items()->Strings(16), "强弱度");
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 16);
  EXPECT_EQ(dlg->ListBox2->Items()->Strings(0), "多空平衡");

  // Two removed columns go to the end of the available list, in list order.
  ClickItem(dlg->ListBox1, 2);                // 名称 (1)
  ClickItem(dlg->ListBox1, 4, MK_CONTROL);    // 最新 (6)
  Press(dlg->Button4);
  // Positions 2 and 4 held ids 1 and 6. Without them 17 columns become 15, the rest close up in
  // their old order, and the freed slots 15 and 16 are set to -1.
  EXPECT_EQ(Ids(r), (std::vector<int>{0, 9, 3, 10, 11, 7, 24, 8, 4, 5, 12, 13, 21, 2, 14}));
  EXPECT_EQ(r.ids[15], -1);
  EXPECT_EQ(r.widths[16], -1);
  const Strings available = Items(dlg->ListBox2);
  EXPECT_EQ(Strings(available.end() - 2, available.end()), (Strings{"名称", "最新"}));
  // Each list item carries its column id in the object pointer, so the id can be checked apart
  // from the name: "最新" is 6.
  EXPECT_EQ(dlg->ListBox2->Items()->Objects(static_cast<int>(available.size()) - 1), reinterpret_cast<void *>(6));

  // A double click adds as the button does.
  DoubleClickItem(dlg->ListBox2, 0);
  EXPECT_EQ(r.count, 16);
  EXPECT_EQ(r.ids[15], 15);

  // Items 1 and 2 selected move up as a block; at the top they stay.
  ClickItem(dlg->ListBox1, 1);
  ClickItem(dlg->ListBox1, 2, MK_CONTROL);
  // From 0, 9, 3 with the last two selected, one step up gives 9, 3, 0. The second press finds the
  // block at the top and must change neither the order nor the selection, and Button8 then moves
  // it back down.
  Press(dlg->Button7);
  EXPECT_EQ(Ids(r)[0], 9);
  EXPECT_EQ(Ids(r)[1], 3);
  EXPECT_EQ(Ids(r)[2], 0);
  Press(dlg->Button7);
  EXPECT_EQ((std::vector<int>(r.ids, r.ids + 3)), (std::vector<int>{9, 3, 0}));
  EXPECT_TRUE(dlg->ListBox1->Selected(0));
  EXPECT_TRUE(dlg->ListBox1->Selected(1));
  EXPECT_FALSE(dlg->ListBox1->Selected(2));
  Press(dlg->Button8);
  EXPECT_EQ((std::vector<int>(r.ids, r.ids + 3)), (std::vector<int>{0, 9, 3}));
  const Strings shown = Items(dlg->ListBox1);
  EXPECT_EQ(Strings(shown.begin(), shown.begin() + 3), (Strings{"序", "代码", "开盘"}));

  // Reopened, the available columns are in id order again.
  delete dlg;
  // The first dialog was deleted without OK, so its changes are gone and "强弱度", which had been
  // added there, is available once more.
  dlg = Open(0);
  const Strings again = Items(dlg->ListBox2);
  EXPECT_EQ(Strings(again.begin(), again.begin() + 2), (Strings{"强弱度", "多空平衡"}));
  delete dlg;
}

TEST_F(AdjTitleTest, TheColumnAfterThe128thBeeps) {
  // The store is null until the definitions are loaded, so this must come before the scheme is
  // edited through it.
  LoadTableDefs(nullptr);
  ColumnScheme &s = ColumnSchemeStore()[2];
  s.count = 127;
  for (int j = 0; j < 127; ++j) {
    // Ids 0 to 39 are used once and the other 87 slots repeat id 0, which fills the scheme to 127
    // while leaving 40, 41 and 42 as the first available columns.
    s.ids[j] = j < 40 ? j : 0;
    s.widths[j] = 8;
  }
  TAdjTitle *dlg = Open(2);
  ClickItem(dlg->ListBox2, 0);
  ClickItem(dlg->ListBox2, 1, MK_CONTROL);
  ClickItem(dlg->ListBox2, 2, MK_CONTROL);
  // Three columns are selected and one slot is free: 40 takes position 127, and 41 and 42 remain
  // available and selected. The beep list holds a single entry, so there is one beep for the whole
  // press, not one for each column refused.
  Press(dlg->Button3);
  EXPECT_EQ(dlg->Record(2).count, 128);
  EXPECT_EQ(dlg->Record(2).ids[127], 40);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Beeps(), (std::vector<UINT>{MB_OK}));
  EXPECT_EQ(dlg->ListBox1->Items()->Count(), 128);
  EXPECT_EQ(dlg->ListBox2->Items()->Strings(0), ColumnNames[41]);  // the other two stay
  EXPECT_TRUE(dlg->ListBox2->Selected(0));
  delete dlg;
}

TEST_F(AdjTitleTest, TypedWidthsAndFixedCountsAreCorrected) {
  LoadTableDefs(nullptr);
  // Widths 5 and 7 differ from the default 8 and from the 12 typed last on tab 0, so a value
  // written to the wrong tab or column would show up.
  ColumnSchemeStore()[1].widths[0] = 5;
  ColumnSchemeStore()[1].widths[3] = 7;
  TAdjTitle *dlg = Open(0);
  const TAdjTitle::SchemeRecord &r = dlg->Record(0);
  ClickItem(dlg->ListBox1, 3);
  struct Case {
    const char *typed, *shown;
    int width;
  } widths[] = {{"25", "20", 20}, {"0", "1", 1}, {"x", "9", 9}, {"12", "12", 12}};
  for (const Case &c : widths) {
    TypeOver(dlg->Edit1, c.typed);
    EXPECT_EQ(dlg->Edit1->Text(), c.shown) << c.typed;
    EXPECT_EQ(r.widths[3], c.width) << c.typed;
  }
  EXPECT_EQ(r.widths[2], 8);
  ClickItem(dlg->ListBox1, 2);
  EXPECT_EQ(dlg->Edit1->Text(), "8");
  ClickItem(dlg->ListBox1, 3);
  EXPECT_EQ(dlg->Edit1->Text(), "12");
  EXPECT_EQ(dlg->UpDown1->Position(), 12);

  struct Fixed {
    const char *typed, *shown;
  } fixed[] = {{"7", "5"}, {"-", "0"}, {"3", "3"}};
  for (const Fixed &c : fixed) {
    TypeOver(dlg->Edit2, c.typed);
    EXPECT_EQ(dlg->Edit2->Text(), c.shown) << c.typed;
    EXPECT_EQ(r.fixedColumns, std::stoi(c.shown)) << c.typed;
  }

  // Another tab's first width fills the field without landing on the
  // column selected before.
  ClickTab(dlg->XPTabControl1, 1);
  EXPECT_EQ(dlg->Edit1->Text(), "5");
  EXPECT_EQ(dlg->Record(1).widths[3], 7);
  EXPECT_EQ(dlg->Record(1).fixedColumns, 0);
  EXPECT_EQ(dlg->Record(0).widths[3], 12);
  delete dlg;
}

// The shipped copy alone is restored, into the dialog only: "取消" leaves
// the store and the settings as they were; OK copies the schemes into the
// store and writes the names, the columns waiting for the close.
TEST_F(AdjTitleTest, RestoringTheShippedSchemesThenCancelOrOk) {
  TempDir::Write("../cfg/Setting.ini",
                 "[TableDef1]\r\nCount=3\r\nId=1,2,3\r\nColWidth=4,5,6\r\nName=期货\r\n");
  TempDir::Write("../user/Setting.ini",
                 "[TableDef1]\r\nCount=2\r\nId=7,8\r\nName=我的\r\n[TableDef2]\r\nCount=1\r\nId=9\r\nName=证券\r\n");
  LoadTableDefs(nullptr);
  const std::string userBefore = TempDir::Read("../user/Setting.ini");

  // Cancel has to come first: it leaves the store and file untouched, so the OK pass starts from
  // the same schemes. The other way round, the user's columns would already be replaced.
  for (int answer : {mrCancel, mrOk}) {
    TAdjTitle dlg(Application);
    dlg.ShowTables(0, TAdjTitle::kQuoteLists);
    EXPECT_EQ(dlg.XPTabControl1->Tabs()->Strings(0), "我的");
    int result = 0;
    Scripted(dlg.Handle(),
             {[&] {
                Press(dlg.XPButton5);
                EXPECT_EQ(Items(dlg.ListBox1), Names({1, 2, 3}));
                EXPECT_EQ(dlg.Record(0).widths[2], 6);
                EXPECT_EQ(dlg.XPTabControl1->Tabs()->Strings(0), "期货");
                EXPECT_EQ(dlg.XPTabControl1->Tabs()->Strings(1), "未命名");
                // The shipped file has no second section, so the restored tab falls back to the 16
                // built-in columns.
                EXPECT_EQ(dlg.Record(1).count, 16);  // not the user's one column
                Press(answer == mrOk ? dlg.Button5 : dlg.Button2);
              }},
             [&] { result = dlg.ShowModal(); });
    EXPECT_EQ(result, answer);
    if (answer == mrCancel) {
      EXPECT_EQ(Ids(ColumnSchemeStore()[0]), (std::vector<int>{7, 8}));
      EXPECT_EQ(Ids(ColumnSchemeStore()[1]), (std::vector<int>{9}));
      EXPECT_EQ(TempDir::Read("../user/Setting.ini"), userBefore);
    }
  }
  EXPECT_EQ(Ids(ColumnSchemeStore()[0]), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ColumnSchemeStore()[1].count, 16);
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  EXPECT_EQ(cfg.ReadString(0, "TableDef1", "Name", ""), "期货");
  EXPECT_EQ(cfg.ReadString(0, "TableDef2", "Name", ""), "未命名");
  EXPECT_EQ(cfg.ReadString(0, "TableDef1", "Id", ""), "7,8");  // until the close
  // Stands in for the close of the program: the ids in the settings change from 7,8 to 1,2,3 here
  // and not at OK.
  SaveTableDefs();
  EXPECT_EQ(cfg.ReadString(0, "TableDef1", "Id", ""), "1,2,3");
  EXPECT_EQ(cfg.ReadString(0, "TableDef2", "Count", ""), "16");
}

TEST_F(AdjTitleTest, ANameTypedRenamesTheTab) {
  TAdjTitle dlg(Application);
  dlg.ShowTables(4, TAdjTitle::kQuoteLists);
  dlg.Show();
  Pump();
  TypeOver(dlg.Edit4, "港股");
  EXPECT_EQ(dlg.XPTabControl1->Tabs()->Strings(4), "港股");
  EXPECT_STREQ(dlg.Record(4).name, "港股");
  // Eleven letters are typed and the first eight are kept.
  TypeOver(dlg.Edit4, "ABCDEFGHIJK");  // the field holds 8
  EXPECT_STREQ(dlg.Record(4).name, "ABCDEFGH");
  Press(dlg.Button5);
  // Sections are numbered from 1, so tab 4 is written under TableDef5.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(0, "TableDef5", "Name", ""), "ABCDEFGH");
}

TEST_F(AdjTitleTest, OptionBoardModeEditsOneSchemeOfOfferedColumns) {
  // This scheme is a global of its own outside the store, and it is filled before the dialog opens
  // because ShowTables reads it.
  OpCTableDef.count = 3;
  OpCTableDef.ids[0] = 6;
  OpCTableDef.ids[1] = 10;
  OpCTableDef.ids[2] = 11;
  for (int j = 0; j < 3; ++j) OpCTableDef.widths[j] = 8;
  TAdjTitle *dlg = Open(0, TAdjTitle::kOptionBoard);
  EXPECT_EQ(dlg->TableCount(), 1);
  EXPECT_EQ(dlg->SectionName(0), "OpCTableDef");
  EXPECT_EQ(dlg->XPTabControl1->Tabs()->Count(), 1);
  EXPECT_FALSE(dlg->Edit4->Visible());
  EXPECT_FALSE(dlg->Label9->Visible());
  std::vector<int> offered;
  for (int i = 0; i < dlg->ListBox2->Items()->Count(); ++i)
    offered.push_back(static_cast<int>(reinterpret_cast<intptr_t>(dlg->ListBox2->Items()->Objects(i))));
  // Ids 6, 10 and 11 are missing here because the scheme already shows them. The other gaps are
  // columns this mode does not offer.
  std::vector<int> expected{0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 20};
  for (int id = 24; id <= 33; ++id) expected.push_back(id);
  for (int id : {39, 40, 45, 59, 60, 61}) expected.push_back(id);
  for (int id = 74; id <= 87; ++id) expected.push_back(id);
  EXPECT_EQ(offered, expected);

  // Restoring gives the option board's own 11 columns, with widths that differ from column to
  // column: 6 at position 5 and 8 at position 10.
  Press(dlg->XPButton5);
  EXPECT_EQ(Ids(dlg->Record(0)), (std::vector<int>{6, 10, 11, 7, 59, 30, 24, 25, 28, 26, 29}));
  EXPECT_EQ(dlg->Record(0).widths[10], 8);
  EXPECT_EQ(dlg->Record(0).widths[5], 6);
  Press(dlg->Button5);
  EXPECT_EQ(OpCTableDef.count, 11);
  // Neither the test nor the dialog in this mode loads the store, so it is still null after SetUp
  // dropped it.
  EXPECT_EQ(ColumnSchemeStore(), nullptr);  // the quote lists' store is not touched
  delete dlg;
  // SetUp and TearDown do not reset this global, so the test has to put it back for those that
  // follow.
  OpCTableDef = ColumnScheme{};
}
