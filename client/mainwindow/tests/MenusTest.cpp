// The main window's menus built from data and the hot-key texts: captions
// and hints against the hot-key table, the web slots from a settings file,
// "自选板块" from the block table, the trading programs of "Trading.ini",
// the indicator submenus over a stand-in library, the quote cycling dialog.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "foundation/ConfigureMgr.h"
#include "foundation/HotKeys.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/DataMenus.h"
#include "views/TInputTextDlg.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/Path.h"
#include "platform/win/windows.h"
#include "platform/win/WinMessageBox.h"
#include "foundation/HotKeyText.h"
#include "quotelists/TReport.h"
#include "quotelists/TSetHotkeyDlg.h"
#include "views/DefaultViewAttr.h"
#include "views/PageFile.h"
#include "views/RecordContext.h"
#include "views/TMultiViewMain.h"
#include "views/ViewFactory.h"
#include "views/tests/PaneChain.h"
#include "views/tests/PaneFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Shared by the pane stubs and the tests. The order of the entries is the order in which the panes
// were asked, which the hot-key editor test compares.
Strings &Log() {
  static Strings log;
  return log;
}

// A pane's view that records when it is asked to rewrite its hot-key texts.
class CaptionView : public TMultiViewChild {
 public:
  // The base constructor is not handed the attributes, so they are copied in the body;
  // UpdateHotKeyCaptions needs Attr.kind to name the pane.
  CaptionView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
              MVNODE *node)
      : TMultiViewChild(page, data, history, node) {
    Attr = attr;
  }
  static TMultiViewChild *Make(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                               EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new CaptionView(page, attr, data, history, node);
  }
  // Any kind but the K-line is logged as "trend". That is enough because SetUp registers this view
  // for two kinds, K-line and intraday.
  void UpdateHotKeyCaptions() override { Log().push_back(Attr.kind == kViewKLine ? "kline" : "trend"); }
};

// Joins the frame to the bare multi-view window of the fixture. Window() is the one answer with
// content; the others report a page without panes or path, so code under test has to reach the
// panes through the window. The window is not owned here.
class PageOfWindow : public FramePage {
 public:
  explicit PageOfWindow(TMultiViewMain *window) : window_(window) {}
  int PaneCount() override { return 0; }
  FrameView *Pane(int) override { return nullptr; }
  FrameView *ActivePane() override { return nullptr; }
  std::string PagePath() override { return {}; }
  bool HasEmptyPane() override { return false; }
  void SavePage(int) override {}
  TMultiViewMain *Window() const override { return window_; }

 private:
  TMultiViewMain *window_;
};

Strings opened;
// Lets a test make the opener fail. RecordOpen logs the link in either case, and SetUp puts the
// flag back to true.
bool openSucceeds = true;
bool RecordOpen(const std::string &link) {
  opened.push_back(link);
  return openSucceeds;
}

// A library of two groups; the chart it is asked to show an indicator in.
class Library : public IndicatorMenuSource {
 public:
  struct Indicator {
    std::string name, description;
  };
  // Filled by the test before a menu is opened. The getters index it unchecked, so group and
  // indicator numbers must stay below the counts reported here.
  std::vector<std::pair<std::string, std::vector<Indicator>>> groups;
  int GroupCount() const override { return static_cast<int>(groups.size()); }
  const char *GroupName(int g) const override { return groups[g].first.c_str(); }
  int IndicatorCount(int g) const override { return static_cast<int>(groups[g].second.size()); }
  const char *Name(int g, int i) const override { return groups[g].second[i].name.data(); }
  const char *Description(int g, int i) const override { return groups[g].second[i].description.c_str(); }
  void SetIndicator(TMultiViewChild *chart, const char *name) override {
    // The name is copied into a string, so the record stays valid whatever becomes of the caller's
    // buffer.
    shown.push_back({chart, name});
  }
  std::vector<std::pair<TMultiViewChild *, std::string>> shown;
};

Strings Captions(const TMenuItem *menu) {
  Strings out;
  // The null test comes first in the condition, so a menu that does not exist reads as an empty
  // list instead of crashing.
  for (int i = 0; menu && i < menu->Count(); ++i) out.push_back(menu->Items(i)->Caption);
  return out;
}

std::vector<int> Tags(const TMenuItem *menu) {
  std::vector<int> out;
  for (int i = 0; menu && i < menu->Count(); ++i) out.push_back(menu->Items(i)->Tag);
  return out;
}

void Bind(int command, const char *key) {
  char text[64];
  std::snprintf(text, sizeof text, "%s", key);
  // Commands count from 1 and the table from 0, so command 59 is entry 58; a command of 0 would
  // index before the table. The change is made in the shared table, which is why the fixture loads
  // the keys again at both ends of a test.
  ParseHotKeyText(HotKeyTable[command - 1], text);
}

// Builds a frame and a separate multi-view window joined by a PageOfWindow, with stub panes,
// recorded links and headless message boxes. Much of what it sets is global (hot keys, block
// tables, view kinds, hooks), so SetUp and TearDown have to be kept in step: whatever one
// installs, the other must take out.
class MenusTest : public panetest::PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    LoadHotKeys();
    ClearBlockTables(true);
    // Quote lists do not get the stub: the tests expect a real TReport in such a pane. TearDown
    // unregisters that third kind as well.
    for (int kind : {kViewKLine, kViewIntraday}) RegisterViewKind(kind, &CaptionView::Make);
    InstallReportHooks();
    // The box list is global, so boxes left from an earlier test would otherwise show up in the
    // first Boxes() call.
    platform::HeadlessMessageBoxes().Clear();
    SetWebLinkOpener(RecordOpen);
    opened.clear();
    openSucceeds = true;
    frame_ = new TMFrame(Application);
    window_ = new TMultiViewMain(main_, kPageEmptyPane, "");
    window_->Show();
    link_ = new PageOfWindow(window_);
    frame_->PageWindow = link_;
  }
  void TearDown() override {
    Application->OnMessage = nullptr;
    // The frame is deleted last, so it must let go of the link before the link and its window are
    // destroyed; otherwise its destructor could meet a dangling pointer.
    frame_->PageWindow = nullptr;
    delete link_;
    delete window_;
    delete frame_;
    for (int kind : {kViewKLine, kViewIntraday, kViewQuoteList}) RegisterViewKind(kind, nullptr);
    SetWebLinkOpener(nullptr);
    // The indicator test registers a Library that is a local of its body, so the pointer has to be
    // gone before another test opens the menus.
    SetIndicatorMenuSource(nullptr);
    ClearBlockTables(true);
    Log().clear();
    LoadHotKeys();
    PaneTest::TearDown();
  }

  // A page of panes side by side, the first active.
  void Build(const std::vector<int> &kinds, const std::vector<int> &tabs = {}) {
    RecordContext &context = DefaultRecordContext();
    std::vector<std::unique_ptr<PaneNode>> leaves;
    for (size_t i = 0; i < kinds.size(); ++i) {
      auto leaf = std::make_unique<PaneNode>();
      leaf->pane = std::make_unique<PaneRecords>(context);
      leaf->pane->attr.kind = static_cast<int16_t>(kinds[i]);
      // Tabs matter to quote lists alone; for other kinds the `tabs` argument has no effect.
      if (kinds[i] == kViewQuoteList) {
        MVCDATA_16 &data = leaf->pane->data;
        VIEW_ATTR_15 &attr = leaf->pane->attr;
        // Attributes and data both carry the tab list and are filled with the same values, so the
        // view finds them in agreement whichever it reads. An empty list gives a tab count of 0
        // and the current block -1.
        attr.tabCount = data.tabCount = static_cast<uint32_t>(tabs.size());
        for (size_t t = 0; t < tabs.size(); ++t) attr.tabIds[t] = data.tabIds[t] = static_cast<uint16_t>(tabs[t]);
        attr.currentBlock = data.currentBlock = tabs.empty() ? -1 : tabs[0];
      }
      leaves.push_back(std::move(leaf));
    }
    window_->ShowPaneTree(panetest::SideBySide(std::move(leaves)));
    Pump();
    // Whatever the panes logged while they were being built is dropped, so a test sees just what
    // its own action causes.
    Log().clear();
  }

  // Runs `steps` one by one inside the modal loop of the first dialog of
  // type D that the action opens, each on a message of its own.
  template <class D>
  void Scripted(std::deque<std::function<void(D *)>> steps, const std::function<void()> &action) {
    static constexpr UINT kStep = WM_APP + 77;
    bool started = false;
    // The handler holds references to `steps` and `started`, which live in this call, so it must
    // be removed before the function returns.
    Application->OnMessage = [&](MSG &msg, bool &handled) {
      TWinControl *control = TWinControl::FindControl(msg.hwnd);
      D *dlg = nullptr;
      // A message may be addressed to an edit or a button inside the dialog, so the search climbs
      // the parents until it meets a D.
      for (TWinControl *c = control; c && !dlg; c = c->Parent()) dlg = dynamic_cast<D *>(c);
      if (!dlg || steps.empty()) return;
      // The first message that reaches the dialog starts the script, whatever it is. From then on
      // only the private step message advances it, so ordinary traffic such as painting cannot run
      // a step early.
      if (started && msg.message != kStep) return;
      started = true;
      // The message that started the script still goes on to its control; only the private one is
      // swallowed.
      handled = msg.message == kStep;
      auto step = std::move(steps.front());
      // The step leaves the queue before it runs, so the test after it tells whether another is
      // due, and a step that pumps messages itself does not find its own entry still waiting.
      steps.pop_front();
      step(dlg);
      // Posted, not called directly, so the modal loop gets a turn between two steps. A step that
      // closes the dialog therefore has to be the last one.
      if (!steps.empty()) PostMessageA(dlg->Handle(), kStep, 0, 0);
    };
    action();
    Application->OnMessage = nullptr;
    // Catches an action that opened no dialog of type D, or one that closed too soon; without this
    // the checks inside the steps would be skipped unnoticed.
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps were never run";
  }

  // Reading also empties the list, so a second call returns just the boxes shown since the first.
  // Each entry is "caption|text".
  Strings Boxes() {
    Strings t;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) t.push_back(b.caption + "|" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return t;
  }

  TMFrame *frame_ = nullptr;
  TMultiViewMain *window_ = nullptr;
  PageOfWindow *link_ = nullptr;
};

// Each row binds one command and reads one caption or hint; the blanks of
// the formats stay whatever the key.
TEST_F(MenusTest, CaptionsAndHintsCarryTheBoundKeys) {
  using Get = std::function<std::string(TMFrame &)>;
  // A pointer to member names the item without needing a frame, so the table can be written first
  // and read against frame_ inside the loop.
  auto caption = [](TMenuItem *TMFrame::*item) -> Get { return [item](TMFrame &f) { return (f.*item)->Caption; }; };
  auto hint = [](TToolButton *TMFrame::*b) -> Get { return [b](TMFrame &f) { return (f.*b)->Hint; }; };
  // The keys build up from row to row, as nothing reloads the table in between. Rows may share a
  // command, as 48 does for a menu caption and a button hint with different blanks. A key typed as
  // digits and ENTER shows the digits alone: "16+ENTER" gives "16".
  const struct {
    int command;
    const char *key;
    Get text;
    const char *expected;
  } rows[] = {
      {59, "CTRL+P", caption(&TMFrame::MenuItem95), "全屏显示      CTRL+P"},
      {59, "CTRL+P", caption(&TMFrame::N4), "全屏显示      CTRL+P"},
      {49, "16+ENTER", caption(&TMFrame::N161), "信息地雷      16"},
      {3, "", caption(&TMFrame::N31), "3分钟     "},
      {2, "1+ENTER", caption(&TMFrame::N28), "1分钟     1"},
      {73, "CTRL+R", caption(&TMFrame::CtrlR1), "启用          CTRL+R"},
      {48, "F12", caption(&TMFrame::TradeFirstItem), "Orvik交易  F12"},
      {48, "F12", hint(&TMFrame::ToolButton17), "交易 F12"},
      {81, "SHIFT+F8", caption(&TMFrame::S1), "预警设置    SHIFT+F8"},
      {81, "SHIFT+F8", hint(&TMFrame::ToolButton19), "预警设置 SHIFT+F8"},
      {44, "F9", caption(&TMFrame::NewsItem), "即时新闻      F9"},
      {44, "", hint(&TMFrame::ToolButton5), "新闻 "},
      {69, "ALT+F12", hint(&TMFrame::LineBtn), "画线工具 ALT+F12"},
      {8, "", caption(&TMFrame::N1201), "120分钟   "},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.expected);
    Bind(row.command, row.key);
    // Binding a key changes the table only; the texts follow when this is called.
    frame_->SetMenuHotkeyCaptions();
    EXPECT_EQ(row.text(*frame_), row.expected);
  }
}

// OK in the editor rewrites the texts and asks the panes, last first;
// closing it otherwise leaves them.
TEST_F(MenusTest, TheHotKeyEditorsOkRewritesTheTextsAndThePanesLastFirst) {
  Build({kViewKLine, kViewIntraday});
  Bind(62, "F5");
  frame_->SetMenuHotkeyCaptions();
  Log().clear();
  // Command 62 again, as entry 61. The editor's grid has its own order, so the row comes from the
  // table.
  const int row = HotKeyTable[61].displayRow;
  // Cancel goes first because it must leave "F5" standing; after OK the table would hold "F6" and
  // a cancel could no longer be told apart.
  for (TModalResult end : {mrCancel, mrOk}) {
    SCOPED_TRACE(end);
    Scripted<TSetHotkeyDlg>({[&](TSetHotkeyDlg *dlg) {
                               // The keys are suspended while the editor is open, and the count
                               // must be back at 0 after both ways of closing it.
                               EXPECT_EQ(HotKeysSuspended, 1);
                               dlg->StringGrid1->SetCells(1, row, "F6");
                               if (end == mrOk) {
                                 dlg->XPButton1->Click();
                               } else {
                                 dlg->ModalResult = mrCancel;
                               }
                             }},
                            [&] { frame_->N35->Click(); });
    const bool ok = end == mrOk;
    EXPECT_EQ(frame_->N22->Caption, ok ? "数据刷新      F6" : "数据刷新      F5");
    EXPECT_EQ(frame_->ToolButton9->Hint, ok ? "数据刷新 F6" : "数据刷新 F5");
    // The panes were built as K-line, then intraday, so last first reads "trend", "kline". An
    // entry here after the cancel would mean the panes were asked without need.
    EXPECT_EQ(Log(), ok ? (Strings{"trend", "kline"}) : Strings{});
  }
  EXPECT_EQ(HotKeysSuspended, 0);
}

TEST_F(MenusTest, TheSystemMenuTellsTheZoomWithTheKeyOfForty) {
  Bind(40, "F7");
  Build({kViewKLine, kViewIntraday});
  frame_->SysMenu->Click();
  EXPECT_EQ(frame_->C1->Caption, "连接主站(&C)");  // no clients
  EXPECT_EQ(frame_->N54->Caption, "窗口放大      F7");
  // The caption does not change with the zoom itself; the next opening of the system menu works it
  // out, so the click has to follow.
  window_->ZoomPane(window_->PaneAt(1), true);
  frame_->SysMenu->Click();
  EXPECT_EQ(frame_->N54->Caption, "窗口还原      F7");
}

// Step 33 with the entries of each slot: they stop at the first empty key,
// an entry without ':' is its own caption, the sixth slot adds the mobile
// service; then what each click opens.
TEST_F(MenusTest, WebSlotsTakeTheirEntriesAndOpenOnlyWhatTheirKeysSay) {
  // Web21 is entry 1 of slot 2, Wap2 that slot's direct link and Wap the mobile service. Web23 is
  // empty, so Web24 is not reached although it is filled. The lower-case wap3 is what makes slot 3
  // visible, so key names must be matched without regard to case.
  Shipped("usersetting.ini",
          "[Web]\r\nMenuName1=甲\r\nMenuName2=乙\r\nMenuName3=丙\r\nMenuName4=丁\r\nMenuName5=戊\r\n"
          "MenuName6=己\r\nwap3=http://three.example.cn\r\nWap2=http://direct.example.cn\r\n"
          "Wap4=http://four.example.cn\r\nWap=http://m.example.cn\r\n"
          "Web21=行情:http://a.example.cn:8080/q\r\nWeb22=无冒号\r\nWeb23=\r\nWeb24=第四:http://d.example.cn\r\n"
          "Web41=四:http://x.example.cn\r\nWeb61=六:http://six.example.cn\r\n");
  frame_->ApplyWebMenus();
  // The array counts from 0: slots[1] is slot 2 of the file.
  TMenuItem *const *slots = frame_->WebMenus;
  EXPECT_EQ(Captions(slots[1]), (Strings{"行情", "无冒号"}));
  EXPECT_EQ(Tags(slots[1]), (std::vector<int>{0, 1}));
  EXPECT_EQ(Captions(slots[3]), (Strings{"四"}));
  EXPECT_EQ(Captions(slots[5]), (Strings{"六", "-", "手机服务"}));
  // A name alone does not show a slot: 1 and 5 have names but neither entries nor a link. Slot 3
  // has a link and no entries and is shown.
  const std::vector<bool> visible = {false, true, true, true, false, true};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(slots[s]->Visible, visible[s]) << "slot " << s + 1;
  EXPECT_EQ(slots[1]->Caption, "乙");

  // The order matters: the direct link of slot 2 empties that slot, so its row comes after those
  // that click the slot's entries.
  const struct {
    const char *name;
    std::function<void()> click;
    Strings opened;
  } clicks[] = {
      {"two colons: all after the first", [&] { slots[1]->Items(0)->Click(); }, {"http://a.example.cn:8080/q"}},
      {"no colon: nothing", [&] { slots[1]->Items(1)->Click(); }, {}},
      {"mobile service: its own key", [&] { slots[5]->Items(2)->Click(); }, {"http://m.example.cn"}},
      {"a slot without a direct link", [&] { slots[5]->Click(); }, {}},
      {"a direct link", [&] { slots[1]->Click(); }, {"http://direct.example.cn"}},
  };
  for (const auto &c : clicks) {
    SCOPED_TRACE(c.name);
    opened.clear();
    c.click();
    EXPECT_EQ(opened, c.opened);
  }
  EXPECT_EQ(slots[1]->Count(), 0) << "the direct link empties its slot";
  EXPECT_EQ(Captions(slots[3]), (Strings{"四"})) << "slot 4 is left alone";
  EXPECT_EQ(Captions(slots[5]), (Strings{"六", "-", "手机服务"}));
  // The entry without a colon and the slot without a link must do nothing quietly, with no error
  // box either.
  EXPECT_TRUE(Boxes().empty());

  // The same kind of click as before, now with an opener that reports failure, which must end in
  // the error box.
  openSucceeds = false;
  slots[3]->Items(0)->Click();
  EXPECT_EQ(Boxes(), (Strings{"错误|无法启动浏览器。  "}));
}

TEST_F(MenusTest, TheDefaultOpenerTakesOnlyWebAddresses) {
  // Takes the recording opener out so that the built-in one decides. All four links are ones it
  // must refuse, so the test starts no program.
  SetWebLinkOpener(nullptr);
  for (const char *link : {"file:///etc/passwd", "calc.exe", "..\\Helpdock.exe", "javascript:alert(1)"})
    EXPECT_FALSE(OpenWebLink(link)) << link;
}

TEST_F(MenusTest, TheOnlineServiceProgramDefaultsToTheFolderAbove) {
  // Asked before the settings file exists, to get the default. The second answer differs, so the
  // setting must be read on each call and not kept from the first.
  EXPECT_EQ(OnlineServiceProgram(), "..\\Helpdock.exe");
  Shipped("usersetting.ini", "[Parameter]\r\nOnlineSrvApp=..\\Support\\Desk.exe\r\n");
  EXPECT_EQ(OnlineServiceProgram(), "..\\Support\\Desk.exe");
}

// The user's blocks from the first category's block count on, in use and
// of kind 5 or more; the item goes when none is left.
TEST_F(MenusTest, MyBlocksComeAfterTheFirstCategorysCountAndGoWhenNoneIsLeft) {
  // Two blocks go into this category, so the walk starts at index 2 and "早期自选" is passed over
  // although it is a user block in use. Of the four that remain, "分组" fails on its kind and "停用"
  // on its flag, which leaves indexes 2 and 5.
  BLOCKTYPE *system = AddBlockType(kCategorySystem, "系统");
  ASSERT_NE(system, nullptr);
  const struct {
    const char *name;
    uint8_t kind;
    bool inUse;
    bool first;  // listed in the first category
  } blocks[] = {
      {"全部", kBlockMarket, true, true}, {"早期自选", kBlockUser, true, true}, {"自选一", kBlockUser, true, false},
      {"分组", kBlockGroup, true, false}, {"停用", kBlockUser, false, false}, {"自选二", kBlockUser, true, false},
  };
  std::vector<BLOCK *> made;
  for (const auto &b : blocks) {
    BLOCK *block = AllocBlock();
    ASSERT_NE(block, nullptr);
    SetBlockName(block->name, b.name);
    block->kind = b.kind;
    if (b.first) AddBlockToType(system, block);
    made.push_back(block);
  }
  // Set once all six blocks exist, so switching one off cannot affect which block the next
  // allocation hands out.
  for (size_t i = 0; i < made.size(); ++i) made[i]->inUse = blocks[i].inUse;
  TMenuItem *separator = new TMenuItem(frame_);
  separator->Caption = "-";
  frame_->BlockMenu->Add(separator);
  // Built twice to show that a rebuild replaces the submenu instead of adding a second one, and
  // that the separator already in the menu stays.
  for (int twice = 0; twice < 2; ++twice) frame_->RebuildMyBlocksMenu();
  EXPECT_EQ(Captions(frame_->BlockMenu), (Strings{"-", "自选板块"}));
  ASSERT_EQ(frame_->UserBlockMenu, frame_->BlockMenu->Items(1));
  EXPECT_EQ(Captions(frame_->UserBlockMenu), (Strings{"自选一", "自选二"}));
  // The tag carries the block's id, which is how a click finds its block.
  EXPECT_EQ(Tags(frame_->UserBlockMenu), (std::vector<int>{made[2]->id, made[5]->id}));

  made[2]->inUse = made[5]->inUse = 0;
  frame_->RebuildMyBlocksMenu();
  EXPECT_EQ(Captions(frame_->BlockMenu), (Strings{"-"}));
  // The pointer must be cleared together with the item, or the next rebuild would work on a menu
  // that is gone.
  EXPECT_EQ(frame_->UserBlockMenu, nullptr);
}

// A chosen block goes into a quote list of the page: a new one in the
// active pane, or a tab of the one found; 64 tabs take no more.
TEST_F(MenusTest, AChosenUserBlockShowsInAQuoteList) {
  std::vector<int> ids;
  // 66 blocks are enough for a list of 63 tabs, one more that still fits and one too many.
  for (int i = 0; i < 66; ++i) {
    BLOCK *block = AllocBlock();
    ASSERT_NE(block, nullptr);
    SetBlockName(block->name, ("自选" + std::to_string(i)).c_str());
    block->kind = kBlockUser;
    ids.push_back(block->id);
  }
  TMenuItem item(nullptr);
  // Stands in for an entry of the block menu: the handler gets the item as sender and the block
  // from its Tag.
  item.OnClick = [this](TObject *s) { frame_->NClick(s); };
  item.Tag = ids[0];

  Build({kViewKLine});
  item.Click();
  // The K-line pane itself has turned into the quote list, with the chosen block as its single,
  // current tab.
  auto *list = dynamic_cast<TReport *>(window_->ActivePane());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Attr.tabCount, 1u);
  EXPECT_EQ(list->Attr.tabIds[0], ids[0]);
  EXPECT_EQ(list->Attr.currentBlock, ids[0]);

  // Starts with 63 tabs in the second pane while the first is active. The next block makes 64, and
  // the list must also become the active pane.
  Build({kViewKLine, kViewQuoteList}, std::vector<int>(ids.begin(), ids.begin() + 63));
  item.Tag = ids[64];
  item.Click();
  list = dynamic_cast<TReport *>(window_->PaneAt(1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(window_->ActivePane(), list);
  EXPECT_EQ(list->TabStripCount(), 64);
  EXPECT_TRUE(Boxes().empty());
  item.Tag = ids[65];
  // The 65th tab: the count stays at 64 and the user is told why.
  item.Click();
  EXPECT_EQ(list->TabStripCount(), 64);
  EXPECT_EQ(Boxes(), (Strings{"提示|最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  "}));
}

// Names padded to column 12 (at least one blank) with the key: the trading
// panel's (48) on the first entry without a plug-in, else the outside
// program's (83); the second entry's only without a plug-in.
TEST_F(MenusTest, TradingProgramsShowTheKeyOfTheirCommand) {
  // Name2 is empty and gets no item but keeps its number: tags are the number in the key plus 1,
  // so Name3 has tag 4.
  Shipped("Trading.ini", "[CONSIGN]\r\nName0=快期\r\nName1=某某期货交易终端\r\nName2=\r\nName3=第四\r\n");
  // "快期" takes 4 columns and gets 8 blanks to reach 12; the second name takes 16 and gets the
  // single blank. That blank stays when command 83 has no key, as in the last row, but is absent
  // when the entry shows no key at all, as in the middle one.
  const struct {
    bool bound;
    const char *key83;
    Strings captions;
    std::vector<int> tags;
  } rows[] = {
      {false, "F11", {"快期        F12", "某某期货交易终端 F11", "第四"}, {1, 2, 4}},
      {true, "F11", {"快期        F11", "某某期货交易终端", "第四"}, {1, 2, 4}},
      {false, "", {"快期        F12", "某某期货交易终端 ", "第四"}, {1, 2, 4}},
  };
  Bind(48, "F12");
  TMenuItem *stale = new TMenuItem(frame_);
  stale->Caption = "旧";
  frame_->TradeMenu->Add(stale);
  std::vector<int> ran;
  frame_->Commands.tradingProgram = [&](TMenuItem *item) { ran.push_back(item->Tag); };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.captions[0]);
    Bind(83, row.key83);
    frame_->Commands.tradingBound = [&] { return row.bound; };
    frame_->BuildTradingProgramsMenu();
    Strings captions = Captions(frame_->TradeMenu);
    std::vector<int> tags = Tags(frame_->TradeMenu);
    // Two items come before the three programs. The count is 5 again after each build, so repeated
    // builds do not pile up.
    ASSERT_EQ(captions.size(), 5u);
    EXPECT_EQ(Strings(captions.begin() + 2, captions.end()), row.captions);
    EXPECT_EQ(std::vector<int>(tags.begin() + 2, tags.end()), row.tags);
  }
  // Index 4 is the last program, behind the two leading items; what reaches the handler is its
  // tag, which happens to be 4 too.
  frame_->TradeMenu->Items(4)->Click();
  EXPECT_EQ(ran, (std::vector<int>{4}));
}

TEST(IndicatorCaption, NameInSixteenColumnsThenAtMost111Bytes) {
  const std::string ascii150(150, 'a');
  // 110 single bytes, then two-byte or longer characters: byte 111 would be the first part of "中".
  // The cut must fall before it, so 110 bytes are expected, while the plain text of 150 gives the
  // full 111.
  const std::string straddle = std::string(110, 'b') + "中文";
  const struct {
    std::string name, description, expected;
  } rows[] = {
      {"MACD", "平滑异同平均", "MACD            平滑异同平均"},
      {"ABCDEFGHIJKLMNOPQ", "", "ABCDEFGHIJKLMNOP"},  // 16 bytes, no NUL
      {"KDJ", ascii150, "KDJ             " + ascii150.substr(0, 111)},
      {"RSI", straddle, "RSI             " + straddle.substr(0, 110)},
  };
  for (const auto &r : rows) EXPECT_EQ(IndicatorCaption(r.name.data(), r.description.c_str()), r.expected);
}

// Each opening builds the groups afresh; an item shows its indicator in the
// active K-line chart by its trimmed name, and nothing elsewhere.
TEST_F(MenusTest, IndicatorSubmenusFollowTheLibraryAndShowInTheKLineChart) {
  Library library;
  library.groups = {{"趋势", {{"MACD", "平滑异同平均"}, {"DMI", "趋向指标"}}}, {"超买超卖", {{"KDJ", "随机指标"}}}};
  frame_->MenuItem117->Click();
  EXPECT_EQ(frame_->AnalysisIndicatorMenu->Count(), 0) << "no library, no items";
  SetIndicatorMenuSource(&library);
  // The first menu is opened twice, so groups added without clearing would show as four captions
  // instead of two.
  for (TMenuItem *opening : {frame_->MenuItem117, frame_->MenuItem117, frame_->N70}) opening->Click();
  for (TMenuItem *menu : {frame_->AnalysisIndicatorMenu, frame_->FeatureIndicatorMenu}) {
    ASSERT_EQ(Captions(menu), (Strings{"趋势", "超买超卖"}));
    EXPECT_EQ(Captions(menu->Items(0)), (Strings{"MACD            平滑异同平均", "DMI             趋向指标"}));
    EXPECT_EQ(Captions(menu->Items(1)), (Strings{"KDJ             随机指标"}));
  }
  // From another view the "K线图" button runs first; the indicator goes to
  // the K-line chart it opened.
  Build({kViewIntraday});
  // The active pane is intraday here, so the click has to bring up a K-line chart before the
  // indicator can be set.
  frame_->FeatureIndicatorMenu->Items(1)->Items(0)->Click();
  ASSERT_EQ(library.shown.size(), 1u);
  EXPECT_EQ(commands::KindOf(window_->ActivePane()), kViewKLine);
  EXPECT_EQ(library.shown[0].first, window_->ActivePane());
  // The caption pads the name to 16 columns, but the library must get "KDJ" without the blanks.
  EXPECT_EQ(library.shown[0].second, "KDJ");
  Build({kViewKLine});
  frame_->AnalysisIndicatorMenu->Items(0)->Items(1)->Click();
  ASSERT_EQ(library.shown.size(), 2u);
  EXPECT_EQ(library.shown[1].first, window_->ActivePane());
  EXPECT_EQ(library.shown[1].second, "DMI");
}

// The dialog: its buttons either side of the middle, Escape closing
// nothing; then what each answer does to the interval and the switch.
TEST_F(MenusTest, QuoteCyclingAsksTheSecondsAndStartsOrStops) {
  // With 15 seconds set beforehand, an empty, non-numeric or negative text still starts the
  // cycling at 15. "0" is accepted and stored but leaves the cycling off. Stop ignores the text:
  // the 30 typed there is neither taken over nor written.
  const struct {
    const char *text;
    bool start;
    uint32_t interval;
    bool cycling;
    int stored;  // -1: not written
  } rows[] = {
      {"30", true, 30, true, 30}, {"", true, 15, true, 15},      {"0", true, 0, false, 0},
      {"abc", true, 15, true, 15}, {"-4", true, 15, true, 15},   {"30", false, 15, false, -1},
  };
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.start ? " start" : " stop"));
    frame_->PageTime = 15;
    // Set to the opposite of what the button should bring about, so a click without effect would
    // not pass for a stop or a successful start.
    frame_->QuoteCycling = row.start ? 0 : 1;
    // A marker: if -1 is still read back afterwards, the dialog did not write the setting.
    cfg.WriteInt(4, "Parameter", "PageTime", -1);
    Scripted<TInputTextDlg>(
        {[&](TInputTextDlg *dlg) {
           EXPECT_EQ(dlg->Caption(), "循环报价时间设定");
           EXPECT_EQ(dlg->Label1->Caption(), "请输入秒数:");
           EXPECT_FALSE(dlg->CheckBox1->Visible());
           EXPECT_EQ(dlg->Button1->Caption(), "开始循环");
           EXPECT_EQ(dlg->Button2->Caption(), "停止循环");
           // The buttons leave 4 pixels between them: with a dialog 300 wide and a button 80 wide,
           // the left one runs from 68 to 148 and the right one starts at 152.
           EXPECT_EQ(dlg->Button1->Left(), dlg->Width() / 2 - dlg->Button1->Width() - 2);
           EXPECT_EQ(dlg->Button2->Left(), dlg->Width() / 2 + 2);
           EXPECT_EQ(dlg->Edit1->Text(), "15");
           EXPECT_EQ(HotKeysSuspended, 1);
           // Injected keys go to the control with the focus, so the edit has to have it for Escape
           // to reach the dialog.
           dlg->Edit1->SetFocus();
           ASSERT_TRUE(platform::InjectKey(WM_KEYDOWN, VK_ESCAPE));
           ASSERT_TRUE(platform::InjectKey(WM_KEYUP, VK_ESCAPE));
         },
         [&](TInputTextDlg *dlg) {
           Pump();  // input comes after the posted step
           EXPECT_EQ(dlg->ModalResult, mrNone) << "Escape closes nothing";
           EXPECT_TRUE(dlg->Visible());
           dlg->Edit1->SetText(row.text);
           (row.start ? dlg->Button1 : dlg->Button2)->Click();
         }},
        [&] { frame_->N55->Click(); });
    EXPECT_EQ(frame_->PageTime, row.interval);
    EXPECT_EQ(frame_->QuoteCycling != 0, row.cycling);
    // The check mark has to follow the switch, also for "0", where the start button was pressed
    // but nothing cycles.
    EXPECT_EQ(frame_->N55->Checked, row.cycling);
    EXPECT_EQ(cfg.ReadInt(4, "Parameter", "PageTime", -1), row.stored);
    EXPECT_EQ(HotKeysSuspended, 0);
  }
}

// A floating area keeps its rectangle instead of a height; an id that is
// no plain name names no folder: ".." would reach the folder above the
// user's, an empty id the user folder itself.
TEST_F(MenusTest, TheTradingLayoutGoesOnlyIntoAPlainInvestorFolder) {
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  // Made beforehand, as the trading login would do, so that the one valid id has a folder to write
  // into.
  std::filesystem::create_directories(platform::HostPath(cfg.InUserFolder("8001")));
  // The last value false makes the area floating; the live test passes true and gets a height
  // instead. The third value comes out as HideTradePanel.
  frame_->TradeLayout = {500000, 300000, 0, 10, false};
  // One file must result from the four calls, the one of "8001"; the others are a parent step, a
  // path with a separator and an empty id.
  for (const char *id : {"8001", "..", "a\\b", ""}) frame_->WriteTradingLayout(id);
  auto key = [](const std::string &f, const char *k) {
    char value[64] = {};
    GetPrivateProfileStringA("UI", k, "-", value, sizeof value, f.c_str());
    return std::string(value);
  };
  const std::string file = cfg.InUserFolder("8001\\Consign.ini");
  TPanel *area = frame_->TradePanel;
  // Left, top, width and height, in this order and with commas, taken from the panel, which
  // nothing moves between the write and this line.
  const std::string rect = std::to_string(area->Left()) + "," + std::to_string(area->Top()) + "," +
                           std::to_string(area->Width()) + "," + std::to_string(area->Height());
  EXPECT_EQ(key(file, "FloatPos"), rect);
  EXPECT_EQ(key(file, "WndHeight"), "-");
  EXPECT_EQ(key(file, "PPercentWidth"), "300000");
  EXPECT_EQ(key(file, "HideTradePanel"), "0");
  // The places where an empty id and ".." would have ended up if they had been joined into the
  // path unchecked.
  for (const char *other : {"Consign.ini", "..\\Consign.ini"})
    EXPECT_FALSE(std::filesystem::exists(platform::HostPath(cfg.InUserFolder(other)))) << other;
}

}  // namespace
