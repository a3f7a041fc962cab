/*
 * Exercises a quote list's pop-up menu: what it shows, how its captions carry hot keys, and what
 * its commands do to blocks, rows, the hidden-code file, alerts and other windows. The tests open
 * tabs with Reopen, call a click handler of view_ or click the item itself, then compare the
 * block, the view's own rows and the selected grid row. Messages are read back with Posted and
 * frame calls from frame_.Log, so what opening the list left there is discarded first. Callbacks
 * in a ReportCommandHost, set before the click, stand in for the dialogs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/HotKeys.h"
#include "views/FrameMessages.h"
#include "news/TAlarm.h"
#include "news/TModifyAlert.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"
#include "foundation/HotKeyText.h"
#include "quotelists/TAdjTitle.h"
#include "quotelists/tests/ReportTabsFixture.h"

using platform::testing::TempDir;
using reportfix::Key;
using reportfix::kOpt;
using reportfix::kSse;

namespace {

// A main window that keeps the numbers of the messages it was sent.
class SentRecorder : public TForm {
 public:
  explicit SentRecorder(TComponent *owner) : TForm(owner) {}
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_REFRESH_ALL_VIEWS) Sent.push_back(message.Msg);
    TForm::WndProc(message);
  }
  std::vector<UINT> Sent;
};

// HotKeyTable and Alarm are globals that outlive a test. SetUp copies the table; TearDown puts it
// back and deletes the engine, so a test may overwrite either.
class ReportMenuTest : public reportfix::TabsTest {
 protected:
  void SetUp() override {
    TabsTest::SetUp();
    std::memcpy(savedKeys_, HotKeyTable, sizeof savedKeys_);
  }
  void TearDown() override {
    std::memcpy(HotKeyTable, savedKeys_, sizeof savedKeys_);
    delete Alarm;
    Alarm = nullptr;
    TabsTest::TearDown();
  }
  // Makes record d (from 0) the current row.
  void Select(int d) { view_->DrawGrid1->SetRow(view_->DrawGrid1->FixedRows() + d); }
  // Grid rows count the title rows first, so with one fixed row grid row 21 is record 20.
  int CurrentRecord() const { return view_->DrawGrid1->Row() - view_->DrawGrid1->FixedRows(); }
  uint16_t CurrentIndex() const { return view_->Rows().Rows()[CurrentRecord()].index; }
  std::vector<uint16_t> RowIndexes() const {
    std::vector<uint16_t> out;
    for (int i = 0; i < view_->Rows().Count(); ++i) out.push_back(+view_->Rows().Rows()[i].index);
    return out;
  }
  // Reads the value stored under the block's name in the Hide section. A missing key and an
  // emptied one both give an empty string; 5000 bytes hold the longest value used here, 4089
  // characters.
  static std::string HiddenCodes(const char *block) {
    char value[5000] = "";
    GetPrivateProfileStringA("Hide", block, "", value, sizeof value, "..\\user\\HideCode.ini");
    return value;
  }
  static std::vector<std::string> Captions(TMenuItem *menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu->Count(); ++i) out.push_back(menu->Items(i)->Caption + "=" + std::to_string(menu->Items(i)->Tag));
    return out;
  }
  // Counts the rebuild requests posted since the last look; the same number at both ends of the
  // range filters out other messages.
  size_t Rebuilds() { return Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size(); }

  HotKeyEntry savedKeys_[kHotKeyTableSize];
};

TEST_F(ReportMenuTest, ThePopUpListsTheUserBlocksAndShowsTheItemsOfTheBlockKind) {
  BLOCK *mine = MakeBlock("我的", kBlockUser, 2);
  BLOCK *gone = MakeBlock("旧的", kBlockUser, 2);
  // A user block taken out of use keeps its kind and name, yet must not appear in the sub-menu.
  gone->inUse = 0;
  BLOCK *group = MakeBlock("分组", kBlockGroup, 3);
  struct Case {
    BLOCK *current;
    bool n9, h1;
  };
  for (const Case &c : {Case{user_, true, false}, Case{mine, true, false}, Case{sector_, false, true},
                        Case{group, false, true}, Case{empty_, false, true}}) {
    SCOPED_TRACE(c.current->name);
    Reopen({c.current, sector_}, c.current, Key(kSse, 1));
    // Opened twice because the sub-menu is filled on opening: a fill that did not clear the old
    // items first would list the two blocks twice.
    for (int twice = 0; twice < 2; ++twice) view_->PopupMenu1Popup(view_->PopupMenu1);
    EXPECT_EQ(Captions(view_->A1), (std::vector<std::string>{"自选=" + std::to_string(user_->id),
                                                             "我的=" + std::to_string(mine->id)}));
    EXPECT_EQ(view_->N9->Visible, c.n9);
    EXPECT_EQ(view_->H1->Visible, c.h1);
    EXPECT_EQ(view_->W1->Visible, c.h1);
  }
  Reopen({user_}, user_);
  // With a single tab N3, the item that closes a block, is disabled; a second tab enables it.
  view_->Linked = true;
  view_->PopupMenu1Popup(view_->PopupMenu1);
  EXPECT_FALSE(view_->N3->Enabled);
  EXPECT_TRUE(view_->NSync->Checked);
  Reopen({user_, sector_}, user_);
  view_->PopupMenu1Popup(view_->PopupMenu1);
  EXPECT_TRUE(view_->N3->Enabled);
  EXPECT_FALSE(view_->NSync->Checked);

  // A sub-menu item adds the current row's instrument to its block.
  Reopen({sector_}, sector_, Key(kSse, 30));
  view_->PopupMenu1Popup(view_->PopupMenu1);
  view_->A1->Items(1)->Click();
  EXPECT_EQ(Indexes(*mine), (std::vector<uint16_t>{0, 1, 30}));
}

TEST_F(ReportMenuTest, CaptionsCarryTheHotKeysAndKeepTheirBlanksWithoutOne) {
  std::memset(HotKeyTable, 0, sizeof HotKeyTable);
  // Fills the slot of a command, which is its number less one, so command 44 sits at 43. The
  // parser gets a writable copy of the text, at most 31 characters.
  auto bind = [](int command, const char *text) {
    HotKeyTable[command - 1].commandId = static_cast<uint16_t>(command);
    char buffer[32];
    std::strcpy(buffer, text);
    ParseHotKeyText(HotKeyTable[command - 1], buffer);
  };
  // With an empty text the entry has its command number but no key, the state in which captions
  // are to keep their trailing blanks.
  for (int c = 1; c <= kHotKeyCommandCount; ++c) bind(c, "");
  bind(44, "F9");
  bind(63, "Ctrl+M");
  bind(65, "61+ENTER");
  Reopen({sector_}, sector_);
  view_->UpdateHotKeyCaptions();
  EXPECT_EQ(view_->N6->Caption, "新闻资讯      F9");
  EXPECT_EQ(view_->N1->Caption, "添加板块      CTRL+M");
  EXPECT_EQ(view_->N3->Caption, "关闭板块      ");
  EXPECT_EQ(view_->A1->Caption, "加入自选      61");
  // N8 differs from the other items: without a key it keeps its accelerator text, and a key
  // replaces "(&A)" by the blanks and the key name.
  EXPECT_EQ(view_->N8->Caption, "加入预警(&A)");
  bind(81, "Alt+A");
  view_->UpdateHotKeyCaptions();
  EXPECT_EQ(view_->N8->Caption, "加入预警      ALT+A");
}

TEST_F(ReportMenuTest, AddingTheCurrentRowToABlockAppendsItOnceAndAlwaysTellsTheViews) {
  BLOCK *full = MakeBlock("满", kBlockUser, 0);
  for (int i = 0; i < kMaxBlockMembers; ++i) AddBlockMember(full, Key(kSse, 299));
  struct Case {
    const char *what;
    BLOCK *target;
    std::vector<uint16_t> want;  // empty: unchanged
  };
  Reopen({sector_}, sector_, Key(kSse, 30));
  ASSERT_EQ(CurrentIndex(), 30);
  // The order counts: the second case finds 30 in user_ because the first has put it there.
  const Case cases[] = {{"appended", user_, {0, 1, 2, 3, 4, 30}},
                        {"held already", user_, {0, 1, 2, 3, 4, 30}},
                        {"full", full, {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int before = c.target->memberCount;
    frame_.Log.clear();
    view_->AddCurrentToBlock(c.target->id);
    if (c.want.empty()) {
      EXPECT_EQ(c.target->memberCount, before);
    } else {
      EXPECT_EQ(Indexes(*c.target), c.want);
      const BLKSTKPTR &last = c.target->members[c.target->memberCount - 1];
      EXPECT_EQ(+last.position, c.target->memberCount - 1);
      EXPECT_EQ(std::string(last.extra, last.extra + 6), std::string(6, '\0'));
    }
    EXPECT_EQ(frame_.Log, (std::vector<std::string>{"Notify10," + std::to_string(c.target->id)}));
  }
  // No block, or no data row: nothing, and nobody is told.
  frame_.Log.clear();
  view_->AddCurrentToBlock(999);
  EXPECT_TRUE(frame_.Log.empty());
  Reopen({empty_}, empty_, Key(kSse, 350));  // no instrument: no other tab
  ASSERT_EQ(view_->CurrentBlock(), empty_);
  frame_.Log.clear();
  view_->AddCurrentToBlock(user_->id);
  EXPECT_TRUE(frame_.Log.empty()) << testing::PrintToString(frame_.Log);
}

TEST_F(ReportMenuTest, DeletingARowOfAUserBlockSelectsTheRowBeforeOrTheNewFirst) {
  struct Case {
    int row;
    std::vector<uint16_t> left;
    uint16_t selected;
  };
  // The block holds 0 to 4. Deleting row 2 selects row 1, instrument 1; row 0 has no row before
  // it, so the new first, also instrument 1, is selected; deleting the last row selects 3.
  for (const Case &c : {Case{2, {0, 1, 3, 4}, 1}, Case{0, {1, 2, 3, 4}, 1}, Case{4, {0, 1, 2, 3}, 3}}) {
    SCOPED_TRACE(c.row);
    BLOCK *mine = MakeBlock("我的", kBlockUser, 5);
    Reopen({mine}, mine);
    Select(c.row);
    const int32_t request = view_->SortRequestNumber();
    Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
    view_->N9Click(nullptr);
    EXPECT_EQ(Indexes(*mine), c.left);
    // After a delete the later members move up, so positions have to be renumbered, in the block
    // and in the view's own rows alike.
    for (int i = 0; i < mine->memberCount; ++i) EXPECT_EQ(+mine->members[i].position, i);
    EXPECT_EQ(RowIndexes(), c.left);
    for (int i = 0; i < view_->Rows().Count(); ++i) EXPECT_EQ(+view_->Rows().Rows()[i].position, i);
    EXPECT_EQ(view_->DrawGrid1->RowCount(), 5);
    EXPECT_EQ(CurrentIndex(), c.selected);
    EXPECT_EQ(+view_->Attr.stock.index, c.selected);
    // The request number goes up by one, so that a sort reply asked for with the old rows no
    // longer matches and is dropped.
    EXPECT_EQ(view_->SortRequestNumber(), request + 1);
    EXPECT_EQ(Rebuilds(), 1u);
  }
  // Blocks of the system keep their members.
  Reopen({sector_}, sector_);
  view_->N9Click(nullptr);
  EXPECT_EQ(view_->Rows().Count(), 40);
  EXPECT_EQ(sector_->memberCount, 40);
}

TEST_F(ReportMenuTest, HidingACodeAppendsItUnlessListedWholeAndAlwaysRemovesTheRow) {
  // The comma and code add 7 characters: 4089 + 7 = 4096, so 4095 is the longest value that can be
  // kept.
  const std::string near(4089, 'x');  // with ",610001" one character too long
  struct Case {
    const char *what;
    std::string before;  // the block's value; "-" for no file
    std::string after;
  };
  // A code counts as listed when it matches a whole entry between commas: 610001 begins 6100010
  // but is still appended. In the last case the value stays as it was, yet the row goes.
  const Case cases[] = {
      {"the first code", "-", "610001"},
      {"after a longer code it begins", "6100010", "6100010,610001"},
      {"listed whole", "610005,610001,610007", "610005,610001,610007"},
      {"listed whole at the end", "610005,610001", "610005,610001"},
      {"no room left", near, near},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded before the list names sse 1, as by another list or an edit.
    TempDir::Write("../user/HideCode.ini", "");
    Reopen({sector_}, sector_, Key(kSse, 0));
    if (c.before != "-") TempDir::Write("../user/HideCode.ini", "[Hide]\r\n板块=" + c.before + "\r\n");
    const int row = view_->Rows().Find(Key(kSse, 1));
    ASSERT_GE(row, 0);
    Select(row);
    const int count = view_->Rows().Count();
    Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
    view_->H1Click(nullptr);
    EXPECT_EQ(HiddenCodes("板块"), c.after);
    EXPECT_EQ(view_->Rows().Count(), count - 1);
    EXPECT_EQ(view_->Rows().Find(Key(kSse, 1)), -1);
    EXPECT_EQ(CurrentRecord(), row);  // the row after it moved up
    EXPECT_EQ(+view_->Attr.stock.index, 0) << "the view's instrument stays";
    EXPECT_EQ(Rebuilds(), 1u);
  }
  // Shown again: the value emptied and the block loaded whole.
  view_->W1Click(nullptr);
  EXPECT_EQ(HiddenCodes("板块"), "");
  EXPECT_EQ(view_->Rows().Count(), 40);

  // A user block hides nothing.
  TempDir::Write("../user/HideCode.ini", "");
  Reopen({user_}, user_);
  Select(1);
  view_->H1Click(nullptr);
  view_->W1Click(nullptr);
  EXPECT_EQ(view_->Rows().Count(), 5);
  EXPECT_EQ(HiddenCodes("自选"), "");
}

TEST_F(ReportMenuTest, APriceAlertOpensTheEditorOnTheInstrumentAndAddsWhatItGives) {
  static std::vector<std::string> shown;
  static int answer = mrOk;
  static bool flagsSet = false;
  static ReportMenuTest *self = nullptr;
  self = this;
  ReportCommandHost host;
  host.showModal = [](TForm &form) {
    auto &editor = dynamic_cast<TModifyAlert &>(form);
    for (uint32_t t : editor.Alert.thresholds) EXPECT_EQ(t, 0xFFFFFFFFu);
    EXPECT_EQ(editor.Alert.fired, 0u);
    shown.push_back(editor.Label5->Caption());
    flagsSet = self->frame_.hotKeysSuspended && self->frame_.dialogShowing;
    // Written even when the answer is cancel, so that a cancelled edit would be noticed if it
    // reached Alarm->Alerts.
    editor.Alert.thresholds[0] = 1234;
    return answer;
  };
  SetReportCommandHost(host);

  // Without the engine nothing opens.
  Reopen({sector_}, sector_, Key(kSse, 3));
  view_->N8Click(nullptr);
  EXPECT_TRUE(shown.empty());

  Alarm = new TAlarm;
  Alarm->Alerts.clear();
  BLOCK *options = MakeBlock("期权", kBlockUser, 0, kOpt);
  AddBlockMember(options, Key(kOpt, 1));
  // The label doubles the ampersand, as a single one would be drawn as an accelerator underline.
  std::strcpy(GetStockInfo(Key(kSse, 4))->name, "A&B");
  struct Case {
    BLOCK *block;
    STKPTR instrument;
    int answer;
    std::string label;
    bool added;
  };
  const Case cases[] = {{sector_, Key(kSse, 3), mrOk, "股(610003)", true},
                        {sector_, Key(kSse, 4), mrOk, "A&&B(610004)", true},
                        {options, Key(kOpt, 1), mrOk, "O2", true},
                        {sector_, Key(kSse, 5), mrCancel, "股(610005)", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    Reopen({c.block}, c.block, c.instrument);
    shown.clear();
    answer = c.answer;
    const size_t before = Alarm->Alerts.size();
    Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);
    view_->N8Click(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{c.label});
    EXPECT_TRUE(flagsSet);
    // Both flags are raised while the editor is open and must be down again afterwards, also after
    // a cancel.
    EXPECT_FALSE(frame_.hotKeysSuspended || frame_.dialogShowing);
    ASSERT_EQ(Alarm->Alerts.size(), before + (c.added ? 1 : 0));
    EXPECT_EQ(Rebuilds(), c.added ? 1u : 0u);
    if (c.added) {
      EXPECT_EQ(+Alarm->Alerts.back().key.index, c.instrument.index);
      EXPECT_EQ(+Alarm->Alerts.back().thresholds[0], 1234u);
    }
  }
  // An instrument without a name-table entry opens nothing.
  Reopen({sector_}, sector_, Key(kSse, 3));
  // Set on the view while the grid still selects sse 3: the command takes its instrument from
  // Attr.stock, not from the grid row.
  view_->Attr.stock.index = 9999;
  shown.clear();
  view_->N8Click(nullptr);
  EXPECT_TRUE(shown.empty());
}

TEST_F(ReportMenuTest, DialogsAndWindowCommandsGoWhereTheyBelong) {
  static std::vector<std::string> calls;
  static int answer = mrOk;
  calls.clear();
  ReportCommandHost host;
  host.showModal = [](TForm &form) {
    auto &dialog = dynamic_cast<TAdjTitle &>(form);
    calls.push_back("scheme " + std::to_string(dialog.CurrentIndex()));
    return answer;
  };
  host.displayOptions = [](TReport &) {
    calls.push_back("options");
    return answer;
  };
  host.blockSettings = [] { calls.push_back("blocks"); };
  host.uncheckLinkedItem = [] { calls.push_back("unlinked"); };
  SetReportCommandHost(host);
  // Owned by main_, so there is no delete here. The frame's window is pointed at the recorder so
  // that the refresh sent after the options dialog can be seen.
  auto *recorder = new SentRecorder(main_);
  frame_.window = recorder->Handle();

  // The column schemes of the block's kind; OK loads the block again.
  for (BLOCK *b : {sector_, user_}) {
    Reopen({b}, b);
    for (int a : {mrCancel, mrOk}) {
      answer = a;
      const int32_t request = view_->SortRequestNumber();
      view_->N10Click(nullptr);
      // A load takes a new request number, so a higher number shows that OK loaded the block again
      // and cancel did not.
      EXPECT_EQ(view_->SortRequestNumber() > request, a == mrOk) << b->name;
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"scheme 1", "scheme 1", "scheme 6", "scheme 6"}));

  calls.clear();
  for (int a : {mrCancel, mrOk}) {
    answer = a;
    view_->O1Click(nullptr);
  }
  EXPECT_EQ(recorder->Sent, std::vector<UINT>{WM_REFRESH_ALL_VIEWS});
  view_->N12Click(nullptr);
  view_->Linked = false;
  view_->NSyncClick(nullptr);
  EXPECT_TRUE(view_->Linked);
  view_->NSyncClick(nullptr);
  EXPECT_FALSE(view_->Linked);
  EXPECT_EQ(view_->Data->linked, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"options", "options", "blocks", "unlinked"}));

  // The views' switches go to the page with the view.
  Posted(page_->Handle(), kPaneMsgShowTickChart, kPaneMsgShowOptionBoard);
  struct Post {
    TMenuItem *item;
    UINT message;
  };
  for (const Post &p : {Post{view_->RPToO1, 2849}, Post{view_->T1, 2540}, Post{view_->M1, 2541},
                        Post{view_->KK1, 2542}, Post{view_->N6, 2544}}) {
    p.item->Click();
    const auto got = Posted(page_->Handle(), p.message, p.message);
    ASSERT_EQ(got.size(), 1u) << p.message;
    EXPECT_EQ(got[0].wParam, 0u);
    // The cast to the base comes first because the receiver gets the address as a number; with
    // several bases the TMultiViewChild part may lie elsewhere than at the start of the view.
    EXPECT_EQ(got[0].lParam, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild *>(view_)));
  }
  frame_.window = main_->Handle();
}

}  // namespace
