// The view, window, chart, alert, system-message, help and tools items:
// what each does to the page of recording views, the messages it posts,
// the windows it shows, the programs and addresses it opens, its failure
// texts, and the items it is bound to.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "views/TIndexManagerDlg.h"
#include "indicators/VxIndexManager.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "foundation/UtilData.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/tests/MenuCommandsFixture.h"
#include "news/AlarmWindows.h"
#include "news/MessageWindows.h"
#include "netclient/LoginHost.h"
#include "platform/testing/ModalScript.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"
#include "views/TMVCmdBox.h"
#include "views/ViewMessages.h"

using namespace menutest;
using platform::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// A recording view that also records the chart operations asked of it.
class ChartRecordingView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  // Factory with the signature RegisterViewKind takes. SetUp hands it over for the kinds in
  // kKinds, so the panes that Build makes are of this class and their chart calls end up in Log().
  static TMultiViewChild *Make(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                               EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new ChartRecordingView(page, attr, data, history, node);
  }
  // The command is logged as its number, so "kline run 5" in the tables below is the enumerator's
  // integer value. Renumbering ChartCommand changes the expected texts.
  void RunCommand(ChartCommand command) override { Say("run " + std::to_string(static_cast<int>(command))); }
  void SelectAdjust(ChartAdjust adjust) override { Say("adjust " + std::to_string(static_cast<int>(adjust))); }
  // Answers true with the same state for a view of any kind. Telling a K-line chart from an
  // intraday one is therefore left to the menu handler, which the "intraday" case of the analysis
  // menu test relies on.
  bool GetMenuState(ChartMenuState &out) const override {
    out = menuState;
    return true;
  }
  void HistoryRecall(int tag) override { Say("recall " + std::to_string(tag)); }
  // What every such view reports to the analysis menu.
  static inline ChartMenuState menuState;

 private:
  // Puts the kind's short name in front, so one shared log shows both which view was called and in
  // what order, for example "trend activate" before "trend reload".
  void Say(const std::string &what) { Log().push_back(std::string(KindName(Attr.kind)) + " " + what); }
};

// Kept at namespace scope because RecordLink is a plain function with no object to write to. SetUp
// empties it, so addresses from an earlier test do not show up.
std::vector<std::string> opened;
// Returning true reports the address as opened, so the handler shows no failure box while this
// recorder is installed.
bool RecordLink(const std::string &link) {
  opened.push_back(link);
  return true;
}

class MenuHandlersTest : public OutsideProgramsTest {
 public:
  void SetUp() override {
    OutsideProgramsTest::SetUp();
    // Registered after the base set-up and before a test calls Build, so these factories are the
    // ones in force when the panes are made.
    for (int kind : kKinds) RegisterViewKind(kind, &ChartRecordingView::Make);
    opened.clear();
  }
  // Puts back the globals the handlers change. The three windows are reached through global
  // pointers that a handler reuses when they are set, so each is deleted and its pointer nulled;
  // otherwise the next test would find a dangling window. Deleting a null pointer is harmless, so
  // a test need not have opened them.
  void TearDown() override {
    SetWebLinkOpener(nullptr);
    OnlineSrvMode = 0;
    delete Alartfm;
    Alartfm = nullptr;
    delete AlarmWin;
    AlarmWin = nullptr;
    delete SysMsgDlg;
    SysMsgDlg = nullptr;
    OutsideProgramsTest::TearDown();
  }
  // Gives -1 for a pointer that is not a pane of the page, so a message carrying a wrong lParam
  // reads "pane -1" in a failure instead of being dropped.
  int IndexOf(TMultiViewChild *pane) {
    for (int i = 0; i < window_->PaneCount(); ++i)
      if (Pane(i) == pane) return i;
    return -1;
  }
  // The page's pane messages and the strips' presses.
  std::vector<std::string> Messages() {
    // Builds one list from three queries: pane messages, the option board message, then the
    // strips' mouse presses. The result is grouped in that order and not by the time of posting.
    std::vector<std::string> out;
    for (const MSG &m : Posted(window_->Handle(), kPaneMsgZoom, kPaneMsgClose))
      out.push_back(std::to_string(m.message) + " pane " + std::to_string(IndexOf(reinterpret_cast<TMultiViewChild *>(m.lParam))));
    // The option board's message, 2849 in the table below, lies outside the range queried above,
    // which yields 2536 to 2538, so it needs a query of its own.
    for (const MSG &m : Posted(window_->Handle(), kPaneMsgShowOptionBoard, kPaneMsgShowOptionBoard))
      out.push_back(std::to_string(m.message) + " pane " + std::to_string(IndexOf(reinterpret_cast<TMultiViewChild *>(m.lParam))));
    // Strip presses go to the pane's own command box and not to the page, so the pane number comes
    // from the loop and lParam is the mouse position. Panes without a box are skipped.
    for (int i = 0; i < window_->PaneCount(); ++i)
      if (Pane(i)->CmdBox())
        for (const MSG &m : Posted(Pane(i)->CmdBox()->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN))
          out.push_back("strip press " + std::to_string(m.wParam) + "," + std::to_string(m.lParam) + " pane " +
                        std::to_string(i));
    return out;
  }
  // Depth-first search for an exact caption, accelerator included. An item is compared before its
  // children, and the menu passed in is not compared itself. With duplicate captions the first in
  // that order is returned, and null when there is none.
  static TMenuItem *Find(TMenuItem *menu, const std::string &caption) {
    for (int i = 0; i < menu->Count(); ++i) {
      TMenuItem *item = menu->Items(i);
      if (item->Caption == caption) return item;
      if (TMenuItem *inner = Find(item, caption)) return inner;
    }
    return nullptr;
  }
};

using Handler = void (TMFrame::*)(TObject *);

// Through a function: GCC under -fsanitize=vptr miscompiles a member-function
// pointer call whose object is read from the fixture.
void Call(TMFrame *frame, Handler handler) { (frame->*handler)(nullptr); }

}  // namespace

// Each view and chart handler on a page: what the views were told, what
// was posted, what the first pane shows afterwards.
TEST_F(MenuHandlersTest, ViewAndChartHandlersActOnTheActivePaneOrDoNothing) {
  struct Case {
    const char *name;
    Handler handler;
    // The item passed to the handler as its sender. N40Click serves three items and tells them
    // apart by it: N40 gives "kline adjust 0", N42 gives 1 and N43 gives 2.
    TMenuItem *TMFrame::*item;
    std::vector<PaneSetup> panes;
    std::vector<std::string> log, messages;
    // Differs from the kind built where the handler swaps the view. N44Click without an exchange
    // information pane turns the K-line pane into one, and N75Click turns it into an intraday
    // chart before running command 10 there.
    int paneZeroAfter;
  } cases[] = {
      {"信息地雷", &TMFrame::N161Click, &TMFrame::N161, {{kViewKLine}}, {"kline notify 19,0"}, {}, kViewKLine},
      {"横切", &TMFrame::N58Click, &TMFrame::N58, {{kViewKLine}, {kViewIntraday}}, {}, {"2536 pane 0"}, kViewKLine},
      {"竖切", &TMFrame::N59Click, &TMFrame::N59, {{kViewKLine}}, {}, {"2537 pane 0"}, kViewKLine},
      {"关闭窗口", &TMFrame::N57Click, &TMFrame::N57, {{kViewQuoteList}}, {}, {"2538 pane 0"}, kViewQuoteList},
      {"期权报价", &TMFrame::T5Click, &TMFrame::T5, {{kViewQuoteList}}, {}, {"2849 pane 0"}, kViewQuoteList},
      {"窗口放大还原", &TMFrame::N54Click, &TMFrame::N54, {{kViewKLine}}, {}, {"strip press 0,0 pane 0"}, kViewKLine},
      {"上证信息 found", &TMFrame::N44Click, &TMFrame::N44, {{kViewKLine}, {kViewExchangeInfo}},
       {"exch activate", "exch notify 1,0"}, {}, kViewKLine},
      {"深证信息 found", &TMFrame::N45Click, &TMFrame::N45, {{kViewKLine}, {kViewExchangeInfo}},
       {"exch activate", "exch notify 1,2"}, {}, kViewKLine},
      {"上证信息 none", &TMFrame::N44Click, &TMFrame::N44, {{kViewKLine}}, {"exch activate"}, {}, kViewExchangeInfo},
      {"不除权", &TMFrame::N40Click, &TMFrame::N40, {{kViewKLine}}, {"kline adjust 0"}, {}, kViewKLine},
      {"前复权", &TMFrame::N40Click, &TMFrame::N42, {{kViewKLine}}, {"kline adjust 1"}, {}, kViewKLine},
      {"后复权", &TMFrame::N40Click, &TMFrame::N43, {{kViewKLine}}, {"kline adjust 2"}, {}, kViewKLine},
      {"后复权 not K-line", &TMFrame::N40Click, &TMFrame::N43, {{kViewIntraday}}, {}, {}, kViewIntraday},
      {"商品叠加 intraday", &TMFrame::N65Click, &TMFrame::N65, {{kViewIntraday}}, {"trend run 1"}, {}, kViewIntraday},
      {"商品叠加 K-line", &TMFrame::N65Click, &TMFrame::N65, {{kViewKLine}}, {"kline run 1"}, {}, kViewKLine},
      {"商品叠加 list", &TMFrame::N65Click, &TMFrame::N65, {{kViewQuoteList}}, {}, {}, kViewQuoteList},
      {"套利分析", &TMFrame::A1Click, &TMFrame::A1, {{kViewKLine}}, {"kline run 2"}, {}, kViewKLine},
      {"套利分析 intraday", &TMFrame::A1Click, &TMFrame::A1, {{kViewIntraday}}, {}, {}, kViewIntraday},
      {"坐标反转 启用", &TMFrame::CtrlR1Click, &TMFrame::CtrlR1, {{kViewKLine}}, {"kline run 5"}, {}, kViewKLine},
      {"指标参数", &TMFrame::MenuItem127Click, &TMFrame::MenuItem127, {{kViewKLine}}, {"kline run 6"}, {}, kViewKLine},
      {"参考线", &TMFrame::R3Click, &TMFrame::R3, {{kViewKLine}}, {"kline run 7"}, {}, kViewKLine},
      {"区间统计", &TMFrame::Q2Click, &TMFrame::Q2, {{kViewKLine}}, {"kline run 8"}, {}, kViewKLine},
      {"区间统计 intraday", &TMFrame::Q2Click, &TMFrame::Q2, {{kViewIntraday}}, {}, {}, kViewIntraday},
      {"反转副图", &TMFrame::S2Click, &TMFrame::S2, {{kViewKLine}}, {"kline run 9"}, {}, kViewKLine},
      {"价量分布 from K-line", &TMFrame::N75Click, &TMFrame::N75, {{kViewKLine}},
       {"trend activate", "trend reload", "trend run 10"}, {}, kViewIntraday},
      {"价量分布", &TMFrame::N75Click, &TMFrame::N75, {{kViewIntraday}}, {"trend run 10"}, {}, kViewIntraday},
      {"特色功能 套利分析 on K-line", &TMFrame::N77Click, &TMFrame::A1, {{kViewKLine}}, {"kline run 2"}, {}, kViewKLine},
      {"特色功能 商品叠加 on intraday", &TMFrame::N76Click, &TMFrame::N65, {{kViewIntraday}}, {"trend run 1"}, {},
       kViewIntraday},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.panes);
    // The result is dropped on purpose: reading takes out what building the page left in the
    // queues, so the comparison below sees just the handler's own messages.
    Messages();
    // Through locals: GCC under -fsanitize=vptr miscompiles a member-function
    // pointer call whose object is read from the fixture.
    TMFrame *frame = frame_;
    TMenuItem *item = frame->*c.item;
    (frame->*c.handler)(item);
    // There is no Pump between the handler and this check, so posted messages are read while still
    // queued and are not carried out. That is why closing gives "2538 pane 0" while pane 0 is
    // still the quote list.
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(Pane(0)->Attr.kind, c.paneZeroAfter);
  }
}

// The analysis menu's opening shows and checks the active K-line chart's
// adjustment and overlay axis; its axis, reversal and recall items reach
// the chart of their kind.
TEST_F(MenuHandlersTest, AnalysisMenuFollowsTheActiveChart) {
  struct Case {
    const char *name;
    int kind;
    // In the order of the initialisers: whether the adjustment menu applies, the adjustment, the
    // number of overlays, the axis choice, and the two reversal flags. An overlay number of -1
    // means no list at all, which differs from an empty list with 0.
    ChartMenuState state;
    // For a K-line chart the overlay axis menu needs at least one overlay: 2 and 1 show it, 0 and
    // -1 do not. The percent item is hidden just for the empty list, so -1 still shows it.
    bool adjustShown, overlayAxisShown, percentShown;
    // One item that must be checked after opening: R1 or R2 for the overlay axis, N40 for no
    // adjustment. Null where the active view is not a K-line chart and no check is tested.
    TMenuItem *TMFrame::*checked;
  } cases[] = {
      {"stock, forward, two overlays", kViewKLine, {true, ChartAdjust::Forward, 2, true, false, false}, true, true,
       true, &TMFrame::R1},
      {"futures, backward, absolute", kViewKLine, {false, ChartAdjust::Backward, 1, false, false, false}, false, true,
       true, &TMFrame::R2},
      {"empty overlay list", kViewKLine, {true, ChartAdjust::None, 0, false, false, false}, true, false, false,
       &TMFrame::N40},
      {"no overlay list", kViewKLine, {true, ChartAdjust::None, -1, false, false, false}, true, false, true,
       &TMFrame::N40},
      {"intraday", kViewIntraday, {true, ChartAdjust::Forward, 3, true, false, false}, false, false, true, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChartRecordingView::menuState = c.state;
    Build({{c.kind}});
    TMFrame *frame = frame_;
    // Calls the menu's own handler, which is what opening the menu runs. It must come after Build,
    // since it reads the state of the active pane.
    frame->MenuItem117->OnClick(frame->MenuItem117);
    EXPECT_EQ(frame->W1->Visible, c.adjustShown);
    EXPECT_EQ(frame->D2->Visible, c.overlayAxisShown);
    EXPECT_EQ(frame->P1->Visible, c.percentShown);
    // The checked column already names the axis item in the forward and backward cases, so the
    // adjustment item is tested separately here and below.
    if (c.kind == kViewKLine && c.state.adjust == ChartAdjust::Forward) {
      EXPECT_TRUE(frame->N42->Checked);
    }
    if (c.kind == kViewKLine && c.state.adjust == ChartAdjust::Backward) {
      EXPECT_TRUE(frame->N43->Checked);
    }
    if (c.checked) {
      EXPECT_TRUE((frame->*c.checked)->Checked);
    }
  }

  // The last two flags are the reversals: with both true, opening G1 must check CtrlR1 and S2.
  ChartRecordingView::menuState = {true, ChartAdjust::None, 1, false, true, true};
  Build({{kViewKLine}});
  TMFrame *frame = frame_;
  // Cleared first, so the check seen after opening G1 can only come from that opening.
  frame->CtrlR1->Checked = false;
  frame->G1->OnClick(frame->G1);
  EXPECT_TRUE(frame->CtrlR1->Checked);
  EXPECT_TRUE(frame->S2->Checked);
  // The order matters for the log: R1, R2, V1, P1 and L2 give "kline run 11" to "kline run 15".
  // The last also checks itself.
  for (TMenuItem *item : {frame->R1, frame->R2, frame->V1, frame->P1, frame->L2}) item->OnClick(item);
  EXPECT_TRUE(frame->L2->Checked);
  // Recall belongs to the intraday chart. Starting from a K-line pane, the handler first replaces
  // the view, hence "trend activate" and "trend reload", and then passes on the item's number as
  // "trend recall 4".
  frame->recallItems[4]->OnClick(frame->recallItems[4]);
  EXPECT_EQ(Log(), (std::vector<std::string>{"kline run 11", "kline run 12", "kline run 13", "kline run 14",
                                             "kline run 15", "trend activate", "trend reload", "trend recall 4"}));
  EXPECT_EQ(Pane(0)->Attr.kind, kViewIntraday);
  // The state is static and outlives the test, so it is reset for the tests that run after this
  // one.
  ChartRecordingView::menuState = {};
}

// The indicator manager is shown modally with both flags while the
// library's lock is held; from "特色功能" the K-line chart comes first.
TEST_F(MenuHandlersTest, IndicatorManagerHoldsTheLibraryWhileItIsOpen) {
  for (bool fromFeatures : {false, true}) {
    SCOPED_TRACE(fromFeatures);
    Build({{kViewIntraday}});
    platform::testing::ModalScript script(Application);
    TMFrame *frame = frame_;
    bool held = false, flagged = false;
    std::string caption;
    // The step has to be queued before the click, because the click returns only once the modal
    // dialog has closed. The step runs inside the dialog's loop and ends it by setting
    // ModalResult.
    script.Start(frame->Handle(), {[&] {
      TIndexManagerDlg *dialog = nullptr;
      // The handler keeps the dialog to itself, so it is found by type among the components the
      // frame owns.
      for (int i = 0; i < frame->ComponentCount(); ++i)
        if (auto *d = dynamic_cast<TIndexManagerDlg *>(frame->Components(i))) dialog = d;
      ASSERT_NE(dialog, nullptr);
      caption = dialog->Caption();
      EXPECT_FALSE(dialog->PickMode);
      flagged = HotKeysSuspended == 1 && ModalDialogOpen == 1;
      // A critical section can be entered again by the thread that already owns it, so a try from
      // this thread would succeed even while the lock is held. Another thread gets the true
      // answer.
      std::thread other([&] {
        held = !TryEnterCriticalSection(&IndexManager.lock);
        // When the try succeeds the lock was free, and it has to be left again by the thread that
        // entered it.
        if (!held) LeaveCriticalSection(&IndexManager.lock);
      });
      other.join();
      dialog->ModalResult = mrCancel;
    }});
    TMenuItem *item = fromFeatures ? frame->N78 : frame->N81;
    item->OnClick(item);
    // Shows that the step really ran; without it a handler that opened nothing would be noticed
    // only through the empty caption and flags.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption, "指标管理");
    EXPECT_TRUE(held);
    EXPECT_TRUE(flagged);
    EXPECT_EQ(HotKeysSuspended, 0);
    // Opened from N78 the intraday pane has become a K-line chart; opened from N81 the view stays
    // as it was.
    EXPECT_EQ(Pane(0)->Attr.kind, fromFeatures ? kViewKLine : kViewIntraday);
  }
}

// News and background are the dispatcher's commands 44 and 46.
TEST_F(MenuHandlersTest, NewsAndBackgroundAreTheDispatchersCommands) {
  struct Case {
    Handler handler;
    int command;
  } cases[] = {{&TMFrame::N26Click, 44}, {&TMFrame::F101Click, 46}};
  for (const Case &c : cases) {
    Build({{kViewKLine}});
    // The dispatcher runs first to find out which kind the command leads to; the handler then has
    // to reach the same kind on a fresh page. The kinds are not written into the table.
    frame_->ExecCommand(c.command);
    Pump();
    const int expected = Pane(0)->Attr.kind;
    Build({{kViewKLine}});
    Call(frame_, c.handler);
    Pump();
    EXPECT_EQ(Pane(0)->Attr.kind, expected) << c.command;
    // Without this check the comparison above would also pass if neither the command nor the
    // handler did anything, since both panes would still be K-line charts.
    EXPECT_NE(expected, kViewKLine) << c.command;
  }
}

// "报价网格(&G)" toggles and is stored where the start-up reads it.
TEST_F(MenuHandlersTest, QuoteGridToggleIsStored) {
  Build({{kViewQuoteList}});
  for (bool before : {false, true}) {
    frame_->ReportGriddingItem->Checked = before;
    frame_->ReportGriddingItem->Click();
    EXPECT_EQ(frame_->ReportGriddingItem->Checked, !before);
    // Starting unchecked, the click checks the item and stores 1; starting checked, it stores 0.
    // The default of -1 makes a missing entry differ from both.
    EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(0, "Parameter", "ReportGridding", -1), before ? 0 : 1);
  }
}

// "工具" shows "报价栏目(&E)" only over a quote list.
TEST_F(MenuHandlersTest, ToolsMenuShowsQuoteColumnsOnlyOverAQuoteList) {
  for (int kind : kKinds) {
    Build({{kind}});
    frame_->ToolsMenu->Click();
    EXPECT_EQ(frame_->MenuItem145->Visible, kind == kViewQuoteList) << KindName(kind);
  }
}

// The alert items: the question while the switch is off, the windows made
// once and refilled, the switch toggled.
TEST_F(MenuHandlersTest, AlertItemsAskWhileSwitchedOffAndReuseTheirWindows) {
  EXPECT_TRUE(frame_->AlarmSwitch->Checked) << "alerts are on in a new window";
  struct Case {
    Handler handler;
    bool switchBefore;
    int answer;
    bool switchAfter, asked;
  } cases[] = {
      {&TMFrame::S1Click, false, IDNO, false, true},      {&TMFrame::S1Click, false, IDYES, true, true},
      {&TMFrame::S1Click, true, IDYES, true, false},      {&TMFrame::L1Click, false, IDYES, true, true},
      {&TMFrame::L1Click, true, IDNO, true, false},       {&TMFrame::ToolButton19Click, false, IDNO, false, true},
  };
  for (const Case &c : cases) {
    platform::HeadlessMessageBoxes().Clear();
    frame_->AlarmSwitch->Checked = c.switchBefore;
    // An answer is queued even where no question is expected, so an unwanted question would still
    // return and then show up in Boxes().
    platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    Call(frame_, c.handler);
    EXPECT_EQ(frame_->AlarmSwitch->Checked, c.switchAfter);
    EXPECT_EQ(Boxes(), c.asked ? std::vector<std::string>{"确认|预警功能已禁用。要启用吗?  "} : std::vector<std::string>{});
  }
  ASSERT_NE(Alartfm, nullptr);
  EXPECT_TRUE(Alartfm->Visible());
  // The counts add up over the whole table and not per case, so they also show that one window was
  // reused. Adding, removing or reordering cases changes these numbers.
  EXPECT_EQ(Alartfm->Refreshes, 3);
  ASSERT_NE(AlarmWin, nullptr);
  EXPECT_TRUE(AlarmWin->Visible());
  EXPECT_EQ(AlarmWin->Refreshes, 2);  // made by the first, refilled by the next two
  frame_->AlarmSwitch->Checked = false;
  frame_->AlarmSwitch->Click();
  EXPECT_TRUE(frame_->AlarmSwitch->Checked);
  frame_->AlarmSwitch->Click();
  EXPECT_FALSE(frame_->AlarmSwitch->Checked);
  // Command 81 leads to the same window as the handlers and refills it once more, from 3 to 4.
  frame_->ExecCommand(81);
  EXPECT_EQ(Alartfm->Refreshes, 4);
}

// The system messages and the disclaimer replace the dialog there was.
TEST_F(MenuHandlersTest, SystemMessagesAndDisclaimerReplaceTheDialog) {
  struct Case {
    Handler handler;
    char kind;
    const char *caption;
  } cases[] = {{&TMFrame::N52Click, 'a', "系统消息"}, {&TMFrame::N63Click, 'c', "免责公告"}, {&TMFrame::N52Click, 'a', "系统消息"}};
  for (const Case &c : cases) {
    Call(frame_, c.handler);
    ASSERT_NE(SysMsgDlg, nullptr);
    EXPECT_EQ(SysMsgDlg->Kind, c.kind);
    EXPECT_EQ(SysMsgDlg->Caption(), c.caption);
    EXPECT_TRUE(SysMsgDlg->Visible());
  }
}

// Programs start only as installed, from an argument vector; each failure
// says so; modes without a program do nothing.
TEST_F(MenuHandlersTest, ProgramsStartFromArgumentVectorsAndSayWhenTheyCannot) {
  struct Failure {
    int mode;
    Handler handler;
    std::vector<std::string> boxes;
  } failures[] = {
      {1, &TMFrame::N64Click, {"错误|启动在线支持程序失败。  "}},
      {2, &TMFrame::N64Click, {"错误|Talkboard.exe文件未找到或损坏  "}},
      {2, &TMFrame::ToolButton18Click, {"错误|Talkboard.exe文件未找到或损坏  "}},
      {0, &TMFrame::N64Click, {}},  // no server client
      {3, &TMFrame::N64Click, {}},
      {0, &TMFrame::N67Click, {"错误|启动配置程序失败。  "}},
  };
  // This loop has to come before the Install calls below. With neither program in place, each
  // start fails and shows its text, while modes 0 and 3 show nothing for N64Click.
  for (const Failure &f : failures) {
    platform::HeadlessMessageBoxes().Clear();
    OnlineSrvMode = f.mode;
    Call(frame_, f.handler);
    EXPECT_EQ(Boxes(), f.boxes) << f.mode;
  }
  platform::HeadlessMessageBoxes().Clear();
  Install("Prefkit.exe");
  Install("Talkboard.exe");
  const int theme = CurrentTheme;
  // The theme is passed to the program as "THEME:3", so a known value is set for the call alone
  // and the old one is put back at once.
  CurrentTheme = 3;
  frame_->N67Click(nullptr);
  CurrentTheme = theme;
  OnlineSrvMode = 2;
  frame_->N64Click(nullptr);
  const std::string bin = root_ + "/bin";
  // The programs are separate processes that finish some time after the handlers return, so the
  // test waits for two closing lines before it reads the log.
  const std::string log = WaitFor(root_ + "/outside.log", "end\n", 2);
  // The handle is narrowed to an int before it is printed, to match the decimal text of the HWND
  // argument.
  const std::string window = std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(frame_->Handle())));
  // A record holds the working folder, the program's full path and one argument per line;
  // Talkboard.exe gets no arguments. Each record is searched for in the log, because the two
  // programs may finish in either order.
  for (const std::string &record : {"start\nfolder " + bin + "\n" + bin + "/Prefkit.exe\nHWND:" + window +
                                        "\nMSG:2128\nTHEME:3\nend\n",
                                    "start\nfolder " + bin + "\n" + bin + "/Talkboard.exe\nend\n"})
    EXPECT_NE(log.find(record), std::string::npos) << record << "\nin\n" << log;
  EXPECT_TRUE(Boxes().empty());
}

// Addresses go through the web-link opener; the user folder is opened only
// when it is this user's own, as the opener's one argument.
TEST_F(MenuHandlersTest, AddressesAndTheUserFolderOpenOnlyInTheirSafeForm) {
  SetWebLinkOpener(RecordLink);
  // The two addresses come from different places: this one from the configuration manager, the
  // account one from usersetting.ini. The recorder must receive both unchanged, the query part
  // included.
  ConfigureMgr::Instance()->WriteString(7, "Help", "FAQURL", "https://faq.example/q?a=1");
  frame_->N66Click(nullptr);
  WritePrivateProfileStringA("OpenAccountOnNet", "web", "https://open.example/", "..\\cfg\\usersetting.ini");
  frame_->XPButton28Click(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://faq.example/q?a=1", "https://open.example/"}));
  // From here the recorder no longer answers. A file address is not opened as a link and ends in
  // the browser failure box.
  SetWebLinkOpener(nullptr);
  ConfigureMgr::Instance()->WriteString(7, "Help", "FAQURL", "file:///etc/passwd");
  frame_->N66Click(nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"错误|无法启动浏览器。  "}));

  char saved[sizeof UserPath];
  // UserPath is a global array that other code reads, so all its bytes are saved here and put back
  // after the loop.
  std::memcpy(saved, UserPath, sizeof saved);
  fs::create_directories("../mine");
  // Set explicitly because the permissions of a new folder depend on the process's umask. The
  // first folder is open to its owner alone, the second to everybody, and that is what separates
  // the first two cases.
  fs::permissions("../mine", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories("../shared");
  fs::permissions("../shared", fs::perms::all, fs::perm_options::replace);
  struct Case {
    const char *folder;
    bool opens;
  } cases[] = {{"..\\mine\\", true}, {"..\\shared\\", false}, {"..\\missing\\", false}, {"", false}};
  std::string expected;
  for (const Case &c : cases) {
    platform::HeadlessMessageBoxes().Clear();
    std::strcpy(UserPath, c.folder);
    frame_->N30Click(nullptr);
    EXPECT_EQ(Boxes(), c.opens ? std::vector<std::string>{}
                               : std::vector<std::string>{"错误|无法打开用户配置文件所在的目录。  "})
        << c.folder;
  }
  std::memcpy(UserPath, saved, sizeof saved);
  // One line for four cases: the argument count, then the argument. The Windows path "..\mine\"
  // arrives as an absolute host path without its trailing separator, and the three refused folders
  // leave no line.
  EXPECT_EQ(WaitFor(root_ + "/opened.txt", "\n", 1), "1|" + root_ + "/mine\n");
}

// Every handler is bound to its item or button; the items no other
// builder made carry their captions.
TEST_F(MenuHandlersTest, EachHandlerIsBoundToItsItem) {
  struct Bound {
    TMenuItem *TMFrame::*item;
    const char *caption;  // null: made elsewhere
  } items[] = {
      {&TMFrame::NewsItem, nullptr}, {&TMFrame::BGInfoItem, nullptr}, {&TMFrame::N161, nullptr},
      {&TMFrame::N44, nullptr},      {&TMFrame::N45, nullptr},        {&TMFrame::N54, nullptr},
      {&TMFrame::N57, nullptr},      {&TMFrame::N42, nullptr},        {&TMFrame::N43, nullptr},
      {&TMFrame::N65, nullptr},      {&TMFrame::A1, nullptr},         {&TMFrame::CtrlR1, nullptr},
      {&TMFrame::S1, nullptr},       {&TMFrame::AlarmSwitch, nullptr}, {&TMFrame::OnlineServiceItem, nullptr},
      {&TMFrame::N52, "系统消息(&S)"}, {&TMFrame::N58, "横切(&H)"},   {&TMFrame::N59, "竖切(&V)"},
      {&TMFrame::T5, "期权报价(&O)"},  {&TMFrame::N67, "颜色字体(&T)"}, {&TMFrame::N30, "我的目录(&D)"},
      {&TMFrame::L1, "预警列表(&L)"},  {&TMFrame::N40, "不除权(&R)"}, {&TMFrame::MenuItem127, "指标参数(&P)"},
      {&TMFrame::R3, "参考线(&R)"},    {&TMFrame::Q2, "区间统计(&Q)"},  {&TMFrame::S2, "反转副图(&S)"},
      {&TMFrame::N75, "价量分布(&V)"}, {&TMFrame::ReportGriddingItem, nullptr},
  };
  for (const Bound &b : items) {
    TMenuItem *item = frame_->*b.item;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(static_cast<bool>(item->OnClick)) << item->Caption;
    if (b.caption) {
      // Finding the item by caption and comparing pointers shows that it hangs in the main menu
      // and that no other item with the same caption comes before it.
      EXPECT_EQ(Find(frame_->MainMenu1->Items(), b.caption), item) << b.caption;
    }
  }
  EXPECT_TRUE(static_cast<bool>(frame_->ToolsMenu->OnClick));
  EXPECT_TRUE(static_cast<bool>(frame_->ToolButton19->OnClick));
  // "特色功能" holds its own overlay, arbitrage, price-volume and indicator
  // manager items.
  int featureItems = 0;
  // Items without a handler are left out of the count, so it covers just those that do something
  // when clicked.
  for (int i = 0; i < frame_->N70->Count(); ++i)
    if (frame_->N70->Items(i)->OnClick) ++featureItems;
  EXPECT_EQ(featureItems, 4);
  Build({{kViewKLine}});
  // The checks above show only that some handler is set. These two clicks go through the bound
  // handlers and show that N58 posts the split message and that N42 passes itself as the sender,
  // giving adjustment 1.
  frame_->N58->OnClick(frame_->N58);
  frame_->N42->OnClick(frame_->N42);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"2536 pane 0"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"kline adjust 1"}));
}
