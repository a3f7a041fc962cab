// The command dispatcher against a page of recording views: every code with
// each kind of active view, linked and unlinked targets, a zoomed pane; the
// period cycle; the outside company documents; the view-dependent tool
// groups; the hot-key dialogs' menu items.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "controls/Skin.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/PeriodOrder.h"
#include "foundation/FencedHeap.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/TRankingView.h"
#include "quotelists/TReport.h"
#include "quotelists/TReportCommands.h"
#include "quotelists/Thotkeydlg.h"
#include "news/TMsgForm.h"
#include "views/PageFile.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneContent.h"
#include "views/RecordContext.h"
#include "views/TMVCmdBox.h"
#include "views/TMultiViewMain.h"
#include "views/ViewCommands.h"
#include "views/ViewFactory.h"
#include "views/tests/PaneChain.h"
#include "views/tests/PaneFixture.h"

using commands::KindOf;

namespace {

// One list shared by the recording views and the command hooks, so a test sees the order of events
// across panes and hooks. It outlives a single test, which is why Drain empties it before a
// command and TearDown empties it at the end.
std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}

const char *KindName(int kind) {
  switch (kind) {
    case kViewIntraday: return "trend";
    case kViewKLine: return "kline";
    case kViewRanking: return "rank";
    case kViewQuoteList: return "list";
    case kViewNews: return "news";
    case kViewCompanyInfo: return "info";
    case kViewExchangeInfo: return "exch";
    case kViewOptionBoard: return "opt";
    default: return "empty";
  }
}

// A content view of any kind that records what it is told and asked.
class RecordingView : public TMultiViewChild, public ChartCommands, public CChartPane {
 public:
  // The base class gets the page, data, history and node; the attributes are copied in here. Say
  // reads the kind from them, which lets this one class stand in for six kinds of view.
  RecordingView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                MVNODE *node)
      : TMultiViewChild(page, data, history, node) {
    Attr = attr;
  }
  // Has the signature that RegisterViewKind takes, so the page creates recording views by the same
  // route as real ones.
  static TMultiViewChild *Make(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                               EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new RecordingView(page, attr, data, history, node);
  }

  // Writes one line from the arguments and the view's paging state at the moment of the call. Code
  // 1, block B0, key 0.1, period 9 and a two-row list at position 1 give "kline notify 1,B0 key
  // 0.1 period 9 paging 2@1 refs 1", once B0 is replaced by its id.
  int Notify(int code, STKPTR key, int parameter, intptr_t data) override {
    std::string line = Say("notify " + std::to_string(code) + "," + std::to_string(parameter));
    // The key is printed for code 1 alone, so the line for another code, such as "notify 19,0",
    // says nothing about the instrument.
    if (code == 1) line += " key " + std::to_string(key.market) + "." + std::to_string(key.index);
    if (data) {
      const auto *attr = reinterpret_cast<const VIEW_ATTR_15 *>(data);
      // A period of 0 is left out, so a line without "period" means either no attributes or
      // attributes with period 0.
      if (attr->period) line += " period " + std::to_string(attr->period);
    }
    // Paging belongs to the view and is not an argument. Seeing it here proves that the list was
    // handed over before Notify was called, and the reference count shows who else still holds it.
    if (PagingList *list = Paging.list)
      line += " paging " + std::to_string(list->count) + "@" + std::to_string(Paging.position) + " refs " +
              std::to_string(list->references);
    Log().push_back(line);
    return 1;
  }
  void OnActivate() override { Log().push_back(Say("activate")); }
  void ShowDataPage(int code) override { Log().push_back(Say("page " + std::to_string(code))); }
  void ChangePeriod(int period) override { Log().push_back(Say("period " + std::to_string(period))); }
  void ToggleTickMode() override {
    // The bit really changes, unlike the period, which is merely logged. Tests read it afterwards
    // to learn the resulting mode.
    Attr.flags ^= 0x8;
    Log().push_back(Say("tick toggle"));
  }
  void RunCommand(ChartCommand command) override {
    Log().push_back(Say("command " + std::to_string(static_cast<int>(command))));
  }
  // The answer comes from the field the test sets. SelectAdjust leaves that field alone, so a
  // second command sees the same checked state as the first.
  bool AdjustChecked(ChartAdjust adjust) override { return adjust == checked; }
  void SelectAdjust(ChartAdjust adjust) override {
    Log().push_back(Say("adjust " + std::to_string(static_cast<int>(adjust))));
  }
  void AddToBlock(int block) override { Log().push_back(Say("add to " + std::to_string(block))); }
  void ChartKeyDown(WORD, bool) override {}

  // A paging list of its own, one reference held.
  void OwnList(int count, int position) {
    // The old list is given back before it is replaced. A new list starts without references, so
    // the one added below makes the count 1; handing the list on to another view then makes it 2.
    ReleasePagingList(Paging.list);
    Paging.list = NewPagingList(count);
    AddPagingReference(Paging.list);
    Paging.position = position;
  }
  ChartAdjust checked = ChartAdjust::None;

 private:
  std::string Say(const std::string &what) const { return std::string(KindName(Attr.kind)) + " " + what; }
};

// The page the main window works on: a page window of the test's own.
class CommandPage : public FramePage {
 public:
  // Keeps the window without owning it. The other answers are empty, so the dispatcher can reach
  // the panes through Window() alone.
  explicit CommandPage(TMultiViewMain *window) : window_(window) {}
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

// The kinds served by RecordingView. Quote lists and news are not among them, since SetUp
// registers their real views, and a test of those looks at their own state or at the hooks.
// TearDown uses the same array to unregister.
constexpr int kContentKinds[] = {kViewIntraday, kViewKLine, kViewRanking, kViewCompanyInfo, kViewExchangeInfo,
                                 kViewOptionBoard};

// A pane of the fixture page: its kind, linked flag and tick mode.
struct PaneSetup {
  // The two flags default to false, so {kViewKLine} is an unlinked chart and {kViewIntraday,
  // false, true} is an unlinked tick chart.
  int kind;
  bool linked = false;
  bool tick = false;
};

class CommandsTest : public panetest::PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    using fixtures::ClassSpec;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    // The order of the records fixes the keys seen in the logs. In market 0, index 0 is 000001 and
    // index 1 is 600000, so "key 0.1" is 600000; in market 1, "key 1.0" is 399001 and "key 1.1" is
    // 000002.
    fixtures::WriteNameTable("sh", {fixtures::MakeStock(0, "000001", "上证指数"), fixtures::MakeStock(0, "600000", "甲"),
                                    fixtures::MakeStock(1, "900901", "乙"), fixtures::MakeStock(2, "010107", "丙")});
    fixtures::WriteNameTable("sz", {fixtures::MakeStock(0, "399001", "深证成指"), fixtures::MakeStock(0, "000002", "丁"),
                                    fixtures::MakeStock(1, "200002", "戊")});
    // The first market gets index 0 and number 1000, the second index 1 and number 1001. The keys
    // carry the index, while the "MarketId" setting used further down carries the number.
    fixtures::LoadMarkets(
        {fixtures::MakeMarket(1000, 0, "sh", 8, 20, 930, 1500,
                              {ClassSpec{1, "SHSE2", day}, ClassSpec{2, "SHSE3", day}, ClassSpec{8, "SHSE8", day}}),
         fixtures::MakeMarket(1001, 0, "sz", 8, 20, 930, 1500,
                              {ClassSpec{1, "SZSE2", day}, ClassSpec{2, "SZSE3", day}, ClassSpec{10, "SZSE10", day}})});
    // The block tables are global, so they are emptied before this test defines its own blocks.
    ClearBlockTables(true);
    // Every board has its block but Shenzhen bonds.
    for (int c = 0; c < 3; ++c) boards_[c] = DefineClassBlock("沪", 0, c);
    // Entries 0 to 2 are the Shanghai classes and 3 to 4 the Shenzhen ones, in the order of the
    // commands: code 16 shows entry 0 and code 19 entry 3. The sorted boards repeat the order from
    // 22, so code 25 gives (25 - 16) % 6 = 3.
    for (int c = 0; c < 2; ++c) boards_[3 + c] = DefineClassBlock("深", 1, c);
    // Stands for a board with no block. Codes 21, 27 and 57 land on it and are expected to do
    // nothing.
    boards_[5] = -1;
    // The category in which the user's own blocks are kept; the test of commands 38 and 39 looks
    // it up and counts its blocks.
    AddBlockType(kCategoryUser, "自选板块");
    for (int kind : kContentKinds) RegisterViewKind(kind, &RecordingView::Make);
    InstallReportHooks();
    RegisterNewsView(MakeMsgForm);
    // Position p holds period p and nothing is enabled. A test of the cycle must switch on the
    // positions it wants, and without that it gets the request to set an order.
    for (int i = 0; i < kPeriodCount; ++i) {
      PeriodOrder[i] = static_cast<uint8_t>(i);
      PeriodVisible[i] = 0;
    }
    platform::HeadlessMessageBoxes().Clear();

    frame_ = new TMFrame(Application);
    window_ = new TMultiViewMain(main_, kPageEmptyPane, "");
    window_->Show();
    page_link_ = new CommandPage(window_);
    // The dispatcher finds its panes through this pointer, so it must be set before a command that
    // needs a page.
    frame_->PageWindow = page_link_;
    CommandHooks &h = frame_->Commands;
    // Makes a hook that logs a fixed text. The pointer is captured and not the characters, which
    // works because string literals live as long as the program.
    auto say = [](const char *what) { return [what] { Log().push_back(what); }; };
    h.cyclingQuotes = say("cycling quotes");
    h.fullScreen = say("full screen");
    h.pageCycle = say("page cycle");
    h.dataRefresh = say("data refresh");
    h.alertSettings = say("alert settings");
    h.exitProgram = say("exit");
    h.tradingPanel = say("trading panel");
    h.cycleOrderDialog = say("cycle order dialog");
    h.rebuildMyBlocksMenu = say("my blocks menu");
    // A bound plug-in sends command 83 to program 1; the test without it replaces this hook to get
    // program 2.
    h.tradingBound = [] { return true; };
    h.tradingProgram = [](TMenuItem *item) { Log().push_back("trading program " + std::to_string(item->Tag)); };
    h.addBlockTab = [](TMultiViewChild *, int block, int how) {
      Log().push_back("tab " + std::to_string(block) + "," + std::to_string(how));
    };
    h.addTab = [](TMultiViewChild *) { Log().push_back("add tab"); };
    h.closeTab = [](TMultiViewChild *) { Log().push_back("close tab"); };
    h.addCurrentToBlock = [](TMultiViewChild *, int block) { Log().push_back("row to " + std::to_string(block)); };
    // Runs while the question is open, so it can record whether the hot keys are suspended at that
    // moment. The returned value is the test's choice, with -1 for none.
    h.pickUserBlock = [this](const char *caption) {
      Log().push_back(std::string("pick ") + caption + (HotKeysSuspended ? " suspended" : ""));
      return picked_;
    };
  }
  void TearDown() override {
    // The frame outlives the page link here, so it is detached first and cannot reach a deleted
    // page while it is being destroyed.
    frame_->PageWindow = nullptr;
    delete page_link_;
    delete window_;
    delete frame_;
    // View kinds are registered for the whole program, so a factory left behind would carry over
    // into the next test.
    for (int kind : kContentKinds) RegisterViewKind(kind, nullptr);
    RegisterViewKind(kViewQuoteList, nullptr);
    RegisterNewsView(nullptr);
    ClearBlockTables(true);
    // Emptied after the windows are gone, so anything they logged while being destroyed is dropped
    // as well.
    Log().clear();
    PaneTest::TearDown();
  }

  // The page of the panes, the first active; the list shows the Shanghai A
  // board (4 rows wide at most) with its grid on row `listRow`.
  void Build(const std::vector<PaneSetup> &panes, int listRow = 2) {
    // Builds a fresh tree of pane records for the window to show, which keeps the rows of a table
    // independent of one another. The settings must be complete before ShowPaneTree, because the
    // views are created from them.
    RecordContext &context = DefaultRecordContext();
    std::vector<std::unique_ptr<PaneNode>> leaves;
    for (size_t i = 0; i < panes.size(); ++i) {
      auto leaf = std::make_unique<PaneNode>();
      leaf->pane = std::make_unique<PaneRecords>(context);
      VIEW_ATTR_15 &attr = leaf->pane->attr;
      attr.kind = static_cast<int16_t>(panes[i].kind);
      // Every pane starts on 600000, which is why "key 0.1" is the instrument carried over in most
      // expected lines.
      attr.stock = KeyBytes{0, 0, 1};
      // The same block goes to every pane, which puts B0 into a notification unless the command
      // names another board or market.
      attr.currentBlock = boards_[0];
      attr.period = panes[i].kind == kViewKLine ? 9 : 0;
      attr.flags = panes[i].tick ? 0x8 : 0;
      MVCDATA_16 &data = leaf->pane->data;
      // Whether a pane is linked belongs to its data record and not to the view's attributes, so
      // it is set apart from the flags above.
      data.linked = panes[i].linked;
      if (panes[i].kind == kViewRanking) {
        attr.tabCount = 1;
        attr.tabIds[0] = static_cast<uint16_t>(boards_[0]);
      }
      if (panes[i].kind == kViewQuoteList) {
        // The quote list's tabs are written to both the attributes and the pane's data, so the two
        // agree from the start.
        attr.tabCount = data.tabCount = 1;
        attr.tabIds[0] = data.tabIds[0] = static_cast<uint16_t>(boards_[0]);
        data.currentBlock = boards_[0];
      }
      leaves.push_back(std::move(leaf));
    }
    window_->ShowPaneTree(panetest::SideBySide(std::move(leaves)));
    // Lets the panes finish their posted loading. The list must have its rows before a grid row is
    // selected, and leftovers would mix with the messages of the command under test.
    Pump();
    // Grid row 0 is the title, so row 2 is the second instrument, at position 1 of the list. That
    // is the "2@1" in the expected paging: two rows, position 1.
    for (int i = 0; i < window_->PaneCount(); ++i)
      if (auto *list = dynamic_cast<TReport *>(window_->PaneAt(i))) list->DrawGrid1->SetRow(listRow);
    Drain();
  }
  TMultiViewChild *Pane(int i) { return window_->PaneAt(i); }
  // Gives null for the panes that hold a real view, such as quote lists and news, so use it on
  // recorded kinds.
  RecordingView *Recording(int i) { return dynamic_cast<RecordingView *>(Pane(i)); }
  int IndexOf(TMultiViewChild *pane) {
    for (int i = 0; i < window_->PaneCount(); ++i)
      if (Pane(i) == pane) return i;
    // A message that names a pane outside the page shows up as "pane -1".
    return -1;
  }
  // The page's and the panes' posted messages, by the pane they name.
  std::vector<std::string> Messages() {
    // Reading takes the messages off their queues, so a second call returns what was posted in
    // between. The page's messages come first, then for each pane its sort requests and the clicks
    // on its command strip; expected lists must follow that order and not the order of posting.
    std::vector<std::string> out;
    // The page's first-load messages after a switch stay queued.
    for (UINT first : {kPaneMsgZoom, kPaneMsgFirstLoad + 1})
      for (const MSG &m : Posted(window_->Handle(), first, first == kPaneMsgZoom ? kPaneMsgFirstLoad - 1 : kPaneMsgShowOptionBoard))
        out.push_back(std::to_string(m.message) + " pane " + std::to_string(IndexOf(reinterpret_cast<TMultiViewChild *>(m.lParam))));
    for (int i = 0; i < window_->PaneCount(); ++i) {
      // Sort requests go to the pane's own window, with the column in wParam. "2532,11 to pane 0"
      // is a request to sort pane 0 by column 11.
      for (const MSG &m : Posted(Pane(i)->Handle(), WM_SORT_BY_COLUMN, WM_SORT_BY_COLUMN))
        out.push_back("2532," + std::to_string(m.wParam) + " to pane " + std::to_string(i));
      // A pane may have no command strip, so the pointer is tested before its window is asked for.
      if (Pane(i)->CmdBox())
        for (const MSG &m : Posted(Pane(i)->CmdBox()->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN))
          out.push_back("strip click " + std::to_string(m.lParam) + " pane " + std::to_string(i));
    }
    return out;
  }
  // Clears the log and the posted messages of the set-up.
  void Drain() {
    // The result is ignored; the call is made because it empties the queues.
    Messages();
    Log().clear();
  }
  // Caption and text are joined by a bar, so one string covers both.
  std::vector<std::string> Boxes() {
    std::vector<std::string> t;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) t.push_back(b.caption + "|" + b.text);
    return t;
  }

  fixtures::MarketTableScope markets_;
  // Block ids in the order of the board commands, filled by SetUp. Expected texts name them B0 to
  // B4, because the ids are assigned when the test runs.
  int boards_[6] = {};
  int picked_ = -1;
  TMFrame *frame_ = nullptr;
  TMultiViewMain *window_ = nullptr;
  CommandPage *page_link_ = nullptr;
};

// Turns the lines into one text, so a failed comparison shows the whole sequence. No lines give an
// empty string, which is how "nothing happened" is compared.
std::string Joined(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &l : lines) out += l + "\n";
  return out;
}

}  // namespace

// One row per code and situation: the page (first pane active), an
// optional zoomed pane, and what the views, the hooks and the queue saw.
TEST_F(CommandsTest, EveryCodeDoesWhatItsSituationCallsFor) {
  // Log holds what views and hooks recorded, and messages what was left in the queues. Both are
  // compared whole, so an event not listed fails the row as surely as a missing one.
  struct Row {
    const char *name;
    int code;
    std::vector<PaneSetup> panes;
    int zoomed;  // pane index, -1 none
    std::vector<std::string> log;
    std::vector<std::string> messages;
  };
  // The linked variants matter because a chart, ranking or information pane is taken as a target
  // when it is linked. Beside an unlinked one, the active pane is switched to the wanted kind
  // instead.
  const PaneSetup kline{kViewKLine}, klineLinked{kViewKLine, true}, trend{kViewIntraday}, tick{kViewIntraday, false, true},
      trendLinked{kViewIntraday, true}, list{kViewQuoteList}, rank{kViewRanking}, rankLinked{kViewRanking, true},
      news{kViewNews}, info{kViewCompanyInfo}, infoLinked{kViewCompanyInfo, true}, exch{kViewExchangeInfo};
  // Board blocks are given by their index in boards_ below (B0 .. B4).
  const std::vector<Row> rows = {
      {"0 does nothing", 0, {kline, trend}, -1, {}, {}},
      {"-1 does nothing", -1, {kline, trend}, -1, {}, {}},
      {"84 does nothing", 84, {kline, trend}, -1, {}, {}},
      {"tick chart from a list", 1, {list, kline}, -1, {}, {"2540 pane 0"}},
      {"tick chart of a minute trend", 1, {trend}, -1, {"trend tick toggle"}, {}},
      {"tick chart already", 1, {tick}, -1, {}, {}},
      {"K-line changes its own period", 11, {kline}, -1, {"kline period 9"}, {}},
      {"weekly into a linked K-line from a list", 11, {list, klineLinked}, -1,
       {"kline notify 1,B0 key 0.1 period 9 paging 2@1 refs 1", "kline activate"}, {}},
      {"an unlinked K-line is not a target: the active pane switches", 11, {trend, kline}, -1, {"kline activate"}, {}},
      {"N minutes asks the found chart", 14, {trend, klineLinked}, -1,
       {"kline notify 1,B0 key 0.1 period 8", "kline activate", "kline period 3"}, {}},
      {"zoomed other pane gets 2534", 12, {info, klineLinked, news}, 2,
       {"kline notify 1,B0 key 0.1 period 10", "kline activate"}, {"2534 pane 1"}},
      {"the zoomed target itself gets no 2534", 12, {info, klineLinked}, 1,
       {"kline notify 1,B0 key 0.1 period 10", "kline activate"}, {}},
      {"board list: an existing list takes the tab", 16, {kline, list}, -1, {"tab B0,0"}, {}},
      {"board list: the active list", 19, {list}, -1, {"tab B3,0"}, {}},
      {"board sorted by change", 22, {list}, -1, {"tab B0,0"}, {"2532,11 to pane 0"}},
      {"board without a block", 21, {list}, -1, {}, {}},
      {"sorted board without a block", 27, {list}, -1, {}, {}},
      {"data page of a K-line", 28, {kline}, -1, {"kline page 28"}, {}},
      {"price-volume of a trend", 31, {trend}, -1, {"trend page 31"}, {}},
      {"data page needs a chart", 29, {list}, -1, {}, {}},
      {"Shanghai index in the linked charts and the found trend", 32, {list, klineLinked, trendLinked}, -1,
       {"kline notify 1,B0 key 0.0", "trend notify 1,B0 key 0.0", "trend activate"}, {}},
      {"Shenzhen index, tick preference off turns a tick chart to minutes", 34, {list, {kViewIntraday, true, true}}, -1,
       {"trend notify 1,B3 key 1.0", "trend activate", "trend tick toggle"}, {}},
      {"chart switch from K-line to a linked trend", 36, {klineLinked, trendLinked}, -1,
       {"trend notify 1,B0 key 0.1", "trend activate"}, {}},
      {"chart switch hands the chart's own list on", 37, {trend, klineLinked}, -1,
       {"kline notify 1,B0 key 0.1 period 8 paging 7@3 refs 2", "kline activate"}, {}},
      {"chart switch needs a chart, information or a list", 36, {news, trendLinked}, -1, {}, {}},
      {"zoom through the command strip", 40, {kline}, -1, {}, {"strip click 0 pane 0"}},
      {"period cycle needs a chart", 42, {list}, -1, {}, {}},
      {"news found", 44, {kline, news, trend}, 2, {}, {"2534 pane 1"}},
      {"company information from a list", 46, {list, infoLinked}, -1,
       {"info notify 1,B0 key 0.1 paging 2@1 refs 1", "info activate"}, {}},
      {"company information not from news", 47, {news, infoLinked}, -1, {}, {}},
      {"company information already", 46, {infoLinked}, -1, {}, {}},
      {"ranking without a selected row does nothing", 46, {rank, infoLinked}, -1, {}, {}},
      {"trading panel", 48, {kline}, -1, {"trading panel"}, {}},
      {"information mine", 49, {kline}, -1, {"kline notify 19,0"}, {}},
      {"Shanghai exchange information", 50, {kline, exch}, -1, {"exch activate", "exch notify 1,0 key 0.0"}, {}},
      {"Shenzhen exchange information", 51, {exch}, 0, {"exch notify 1,0 key 0.0"}, {}},
      {"ranking of a board", 53, {kline, rankLinked}, -1, {"rank activate", "rank notify 1,B1 key 0.0"}, {}},
      {"ranking of a board without a block", 57, {kline, rankLinked}, -1, {}, {}},
      {"an unlinked ranking is not found: the active pane switches", 52, {kline, rank}, -1, {"rank activate"}, {}},
      {"cycling quotes", 58, {kline}, -1, {"cycling quotes"}, {}},
      {"full screen", 59, {kline}, -1, {"full screen"}, {}},
      {"close the pane", 60, {kline, trend}, -1, {}, {"2538 pane 0"}},
      {"page cycle", 61, {kline}, -1, {"page cycle"}, {}},
      {"page cycle backwards", 75, {kline}, -1, {"page cycle"}, {}},
      {"data refresh", 62, {kline}, -1, {"data refresh"}, {}},
      {"add a tab", 63, {list}, -1, {"add tab"}, {}},
      {"add a tab needs a list", 63, {kline}, -1, {}, {}},
      {"close a tab", 64, {list}, -1, {"close tab"}, {}},
      {"add to a block needs a list or chart", 65, {news}, -1, {}, {}},
      {"info window", 66, {trend}, -1, {"trend command 0"}, {}},
      {"overlay", 67, {kline}, -1, {"kline command 1"}, {}},
      {"arbitrage needs a K-line", 68, {trend}, -1, {}, {}},
      {"arbitrage", 68, {kline}, -1, {"kline command 2"}, {}},
      {"drawing tools", 69, {kline}, -1, {"kline command 3"}, {}},
      {"forward adjustment on", 70, {kline}, -1, {"kline adjust 1"}, {}},
      {"backward adjustment on", 71, {kline}, -1, {"kline adjust 2"}, {}},
      {"indicator manager", 72, {kline}, -1, {"kline command 4"}, {}},
      {"reverse axis", 73, {kline}, -1, {"kline command 5"}, {}},
      {"exit", 76, {kline}, -1, {"exit"}, {}},
      {"indicator up", 77, {kline}, -1, {"kline page 77"}, {}},
      {"indicator down", 80, {kline}, -1, {"kline page 80"}, {}},
      {"indicator steps need a K-line", 78, {trend}, -1, {}, {}},
      {"alert settings", 81, {list}, -1, {"alert settings"}, {}},
      {"minute trend of a tick chart", 82, {tick}, -1, {"trend tick toggle"}, {}},
      {"minute trend of a minute trend posts 2541 for the same pane", 82, {trend}, -1, {}, {"2541 pane 0"}},
      {"minute trend from a list with an empty history", 82, {list}, -1, {}, {"2541 pane 0"}},
      {"outside trading with the plug-in bound", 83, {list}, -1, {"trading program 1"}, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // A new page for each row, since a command may have replaced a view, changed a mode or moved
    // the active pane.
    Build(row.panes);
    // The list must be given after Build has made the view and before the command runs. Seven rows
    // at position 3 with one reference then arrive at the K-line as "paging 7@3 refs 2", which
    // shows that the same list is shared and not copied.
    if (row.name == std::string("chart switch hands the chart's own list on")) Recording(0)->OwnList(7, 3);
    if (row.zoomed >= 0) {
      // The first pane is activated again after the zoom, so the active pane and the zoomed one
      // can differ. With pane 2 zoomed and pane 1 as the target, 2534 is posted for pane 1; with
      // the target itself zoomed, it is not.
      window_->ZoomPane(Pane(row.zoomed), true);
      Pane(0)->Activate();
    }
    // The zoom and the activation leave traces of their own, which must not count as the
    // command's.
    Drain();
    frame_->ExecCommand(row.code);
    std::vector<std::string> expected;
    for (std::string line : row.log) {
      // Puts the real block ids in place of B0 to B4. The search starts again from the front after
      // each replacement and ends because the inserted digits hold no 'B'. There is no B5, since
      // the last board has no block.
      for (int b = 0; b < 5; ++b) {
        const std::string name = "B" + std::to_string(b);
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name))
          line.replace(at, name.size(), std::to_string(boards_[b]));
      }
      expected.push_back(line);
    }
    EXPECT_EQ(Joined(Log()), Joined(expected));
    EXPECT_EQ(Joined(Messages()), Joined(row.messages));
    EXPECT_TRUE(Boxes().empty());
    // The zoom is undone before the next row shows a new tree in the same window.
    if (row.zoomed >= 0) window_->ZoomPane(window_->ZoomedPane(), false);
  }
}

TEST_F(CommandsTest, AdjustmentTogglesBackWhenChecked) {
  Build({{kViewKLine}});
  // With Forward checked, command 70 selects adjustment 0, which turns it off. Command 71 asks
  // about the other adjustment, finds it unchecked and selects 2.
  Recording(0)->checked = ChartAdjust::Forward;
  frame_->ExecCommand(70);
  frame_->ExecCommand(71);
  EXPECT_EQ(Joined(Log()), "kline adjust 0\nkline adjust 2\n");
}

TEST_F(CommandsTest, OutsideTradingWithoutThePlugInUsesTheSecondProgram) {
  Build({{kViewQuoteList}});
  frame_->Commands.tradingBound = [] { return false; };
  frame_->ExecCommand(83);
  // A hook that is not set must count as "not bound", so this command gives program 2 as well and
  // does not call an empty function.
  frame_->Commands.tradingBound = nullptr;
  frame_->ExecCommand(83);
  EXPECT_EQ(Joined(Log()), "trading program 2\ntrading program 2\n");
}

TEST_F(CommandsTest, MyBlockIsMadeOnceAndFoundTheSecondTime) {
  Build({{kViewQuoteList}});
  BLOCKTYPE *category = FindUserBlockType();
  ASSERT_NE(category, nullptr);
  // The new block must go to the end: its position equals the old count, its id sits in that slot,
  // and the count rises by one.
  const uint16_t before = category->blockCount;
  frame_->ExecCommand(38);
  BLOCK *made = FindBlockByName("我的板块");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, kBlockUser);
  EXPECT_EQ(made->memberCount, 0);
  EXPECT_EQ(made->category, category->id);
  EXPECT_EQ(made->position, before);
  EXPECT_EQ(category->blockCount, before + 1);
  EXPECT_EQ(category->blockIds[before], made->id);
  // Command 39 must find the block by its name. An unchanged total and a single "my blocks menu"
  // line show that the menu is rebuilt when the block is made and not when it is found.
  const int blocks = BlockCount;
  frame_->ExecCommand(39);
  EXPECT_EQ(BlockCount, blocks);
  EXPECT_EQ(category->blockCount, before + 1);
  const std::string id = std::to_string(made->id);
  EXPECT_EQ(Joined(Log()), "my blocks menu\ntab " + id + ",0\ntab " + id + ",0\n");
}

TEST_F(CommandsTest, AddingToAUserBlockAsksWithTheFlagsSetAndGoesToTheViewsOwnOperation) {
  Build({{kViewKLine}});
  picked_ = 7;
  frame_->ExecCommand(65);
  // The hook logs "suspended" while the question is open; here the flag must be back at 0, or the
  // hot keys would stay off after the choice.
  EXPECT_EQ(HotKeysSuspended, 0);
  // With nothing picked the command ends after the question, and no block is changed.
  picked_ = -1;
  frame_->ExecCommand(65);
  // Build drains the log, so the lines compared below come from the quote list: one question, then
  // the current row added to block 9.
  Build({{kViewQuoteList}});
  picked_ = 9;
  frame_->ExecCommand(65);
  EXPECT_EQ(Joined(Log()), "pick 加入自选板块 suspended\nrow to 9\n");
}

TEST_F(CommandsTest, CommandsWithoutAPageDoNothing) {
  frame_->PageWindow = nullptr;
  // The range goes past both ends of the codes in use. The expected lines follow in rising order:
  // 38, 48, 58, 59, 61, 62, 75, 76, 81 and 83. Command 39 adds nothing, as 38 has already made the
  // block.
  for (int code = -2; code <= 85; ++code) frame_->ExecCommand(code);
  frame_->PageWindow = page_link_;
  // Only the commands that need no page reach their hooks.
  EXPECT_EQ(Joined(Log()),
            "my blocks menu\ntrading panel\ncycling quotes\nfull screen\npage cycle\ndata refresh\npage cycle\nexit\nalert settings\n"
            "trading program 1\n");
}

// Commands 42, 43 and 74 over cycle orders of the identity order (position
// p holds period code p), a linked K-line chart beside the active view.
TEST_F(CommandsTest, PeriodCycleStepsThroughTheEnabledPositions) {
  // A null log means that the command is expected to reach the linked K-line beside the active
  // view, and the line is then built from foundPeriod. An empty log means that nothing happens.
  struct Row {
    const char *name;
    PaneSetup active;
    int period;  // of an active K-line chart
    int code;
    std::vector<int> enabled;
    const char *log;
  };
  const char *toKline = "kline notify 1,B0 key 0.1 period %d\nkline activate\n";
  // Writes the two lines of a found chart, the notification with the new period and the
  // activation, for the period given.
  auto found = [toKline](int period) {
    char text[128];
    std::snprintf(text, sizeof text, toKline, period);
    return std::string(text);
  };
  const std::vector<Row> rows = {
      {"week to month", {kViewKLine}, 9, 42, {8, 9, 10}, "kline period 10\n"},
      {"month wraps to day", {kViewKLine}, 10, 42, {8, 9, 10}, "kline period 8\n"},
      {"backwards from day to month", {kViewKLine}, 8, 74, {8, 9, 10}, "kline period 10\n"},
      {"backwards from week to day", {kViewKLine}, 9, 74, {8, 9, 10}, "kline period 8\n"},
      {"command 43 as 42", {kViewKLine}, 8, 43, {8, 9, 10}, "kline period 9\n"},
      {"a minute trend goes to the first enabled", {kViewIntraday}, 0, 42, {4, 8, 9}, nullptr},
      {"a tick chart steps from the tick position", {kViewIntraday, false, true}, 0, 42, {0, 4, 8}, nullptr},
      {"a tick chart backwards wraps", {kViewIntraday, false, true}, 0, 74, {0, 4, 8}, nullptr},
      {"a quote list does not cycle", {kViewQuoteList}, 0, 42, {8}, ""},
  };
  // Runs parallel to the rows by index, so a row added or moved there needs the same change here.
  // The minute trend takes the first enabled position, 4. The tick chart stands at position 0 of
  // {0, 4, 8}: one step forward is 4, one step back wraps to 8.
  const int foundPeriod[] = {0, 0, 0, 0, 0, 4, 4, 8, 0};
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row &row = rows[r];
    SCOPED_TRACE(row.name);
    // The enabled positions are global and would add up from row to row without this reset.
    for (int i = 0; i < kPeriodCount; ++i) PeriodVisible[i] = 0;
    for (int p : row.enabled) PeriodVisible[p] = 1;
    Build({row.active, {kViewKLine, true}});
    // Set after Build, which starts each K-line chart on period 9.
    Pane(0)->Attr.period = static_cast<uint8_t>(row.period);
    Drain();
    frame_->ExecCommand(row.code);
    std::string expected = row.log ? row.log : found(foundPeriod[r]);
    for (size_t at = expected.find("B0"); at != std::string::npos; at = expected.find("B0"))
      expected.replace(at, 2, std::to_string(boards_[0]));
    EXPECT_EQ(Joined(Log()), expected);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(CommandsTest, PeriodCycleWithNothingEnabledAsksForTheCycleOrder) {
  Build({{kViewKLine}});
  // SetUp has enabled no position, so there is no period to step to. The command tells the user,
  // then opens the dialog for the order, and the chart gets no period line.
  frame_->ExecCommand(42);
  EXPECT_EQ(Joined(Boxes()), "提示|请先设定周期循环次序。  \n");
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  // The bits under 0xF0 of a message box type select its icon.
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].type & 0xF0, MB_ICONINFORMATION);
  EXPECT_EQ(Joined(Log()), "cycle order dialog\n");
}

// A period the order lacks starts the cycle at the first enabled position
// forwards (the first position itself included) and the last backwards.
TEST_F(CommandsTest, APeriodNotInTheOrderStartsFromTheEnds) {
  PeriodOrder[9] = 1;  // no position holds week (9) now
  PeriodOrder[0] = 5;
  PeriodOrder[5] = 0;
  PeriodVisible[0] = PeriodVisible[10] = 1;
  // The chart is on period 9, which no position holds. Forwards the search begins at position 0,
  // which is enabled and holds 5; backwards it begins at the end, where position 10 holds 10. The
  // recording view does not change its period, so both commands start from 9.
  Build({{kViewKLine}});
  frame_->ExecCommand(42);
  frame_->ExecCommand(74);
  EXPECT_EQ(Joined(Log()), "kline period 5\nkline period 10\n");
}

// Company information of a market listed in "MarketId" is an outside
// document: only a web address or a document of the installation tree that
// is not a program reaches the desktop opener, as one argument; anything
// else tells "无可显示内容。". No company-information view is ever told.
TEST_F(CommandsTest, OutsideCompanyDocumentsOpenOnlyInTheirSafeForm) {
  namespace fs = std::filesystem;
  const std::string opened = (dir_.Root() / "opened.txt").string();
  const std::string bin = (dir_.Root() / "path").string();
  // A script named like the desktop opener. It writes the number of its arguments and the first of
  // them, so "1|" in front of a document proves that it was passed whole and alone.
  platform::testing::TempDir::Write(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  // Copied into a string, because the pointer from getenv may no longer hold the old value after
  // setenv.
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  // The search path is replaced and not extended, so no opener of the machine can be started by
  // mistake.
  setenv("PATH", bin.c_str(), 1);
  fs::create_directories("../user");
  // Lists market number 1000, which is the Shanghai market of the charts built below; Shenzhen,
  // 1001, is left out and serves as the counterexample at the end.
  ConfigureMgr::Instance()->WriteString(7, "MktID", "MarketId", "7,1000");
  platform::testing::TempDir::Write("../F10/600000.txt", "report");
  platform::testing::TempDir::Write("../F10/tool.sh", "echo\n");
  // Has the ending of a text document but is marked executable. It must be refused, so the ending
  // alone does not decide.
  platform::testing::TempDir::Write("../F10/run.txt", "#!/bin/sh\n");
  chmod("../F10/run.txt", 0755);

  struct Row {
    const char *value;  // null: no key
    const char *opens;  // the opener's argument, null: the box
  };
  // The opener is expected to get the full resolved path and not the relative one from the
  // setting. The file must exist before this call, and the string must outlive the rows, which
  // point into it.
  const std::string doc = fs::canonical("../F10/600000.txt").string();
  const Row rows[] = {
      {"http://f10.example/600000.htm", "http://f10.example/600000.htm"},
      {"..\\F10\\600000.txt", doc.c_str()},
      {"..\\F10\\tool.sh", nullptr},
      {"..\\F10\\run.txt", nullptr},
      {"calc.exe", nullptr},
      {"..\\..\\etc\\passwd", nullptr},
      {"file:///etc/passwd", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  std::string expected;
  int lines = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.value ? row.value : "(none)");
    // Rewritten for every row. A null value leaves the file empty, so the key is missing; an empty
    // value writes the key with nothing after it. Both end in the message box.
    Shipped("CustomColumn.ini", row.value ? std::string("[F10PATH]\r\n600000=") + row.value + "\r\n" : "");
    platform::HeadlessMessageBoxes().Clear();
    Build({{kViewKLine}, {kViewCompanyInfo, true}});
    frame_->ExecCommand(46);
    if (row.opens) {
      EXPECT_TRUE(Boxes().empty());
      // The lines add up over the rows, because the opener appends. A refused row adds nothing to
      // the expected text.
      expected += std::string("1|") + row.opens + "\n";
      ++lines;
      // The opener is a process of its own and may finish after the command returns. The loop
      // waits up to 1000 times 5 ms, five seconds, and stops as soon as the text matches.
      for (int n = 0; n < 1000 && platform::testing::TempDir::Read(opened) != expected; ++n) usleep(5000);
    } else {
      EXPECT_EQ(Joined(Boxes()), "提示|无可显示内容。\n");
    }
    EXPECT_EQ(Joined(Log()), "") << "no company-information view";
  }
  // Read once more after all rows, so a document opened by one of the refused rows would show here
  // even if it came late.
  EXPECT_EQ(platform::testing::TempDir::Read(opened), expected);
  EXPECT_EQ(lines, 2);
  setenv("PATH", oldPath.c_str(), 1);

  // A market not listed shows the information view.
  Build({{kViewKLine}, {kViewCompanyInfo, true}});
  // Market index 1 has number 1001, which is not listed, so the command goes to the linked
  // information view. The block is still the pane's own B0, while the key is 1.1.
  Pane(0)->Attr.stock = KeyBytes{1, 0, 1};
  frame_->ExecCommand(47);
  EXPECT_EQ(Joined(Log()), "info notify 1," + std::to_string(boards_[0]) + " key 1.1\ninfo activate\n");
  ConfigureMgr::Instance()->WriteString(7, "MktID", "MarketId", "");  // the setting is remembered
}

// From a ranking the company information is that of the selected row of
// the selected panel, with no paging list.
TEST_F(CommandsTest, CompanyInformationFromARankingTakesItsSelectedRow) {
  // Replaces the recording view with the real ranking for this test, because the selected panel
  // and row exist in the real one alone.
  RegisterViewKind(kViewRanking, CreateRankingView);
  Build({{kViewRanking}, {kViewCompanyInfo, true}});
  auto *ranking = dynamic_cast<TInteSort *>(Pane(0));
  ASSERT_NE(ranking, nullptr);
  InteSortChild *panel = ranking->Panel(ranking->SelectedPanel());
  ASSERT_NE(panel, nullptr);
  // The panel's rows are swapped for a single known one, so the expected instrument does not
  // depend on market data.
  panel->Rows.Clear();
  ISCI row{};
  row.instrument = static_cast<uint32_t>(STKPTR(0, 0, 1));
  panel->Rows.Add(row);
  panel->SelectedRow = 0;
  Drain();
  frame_->ExecCommand(47);
  // A quote list would add "paging 2@1 refs 1" to this line; its absence shows that a ranking
  // hands over no list.
  EXPECT_EQ(Joined(Log()), "info notify 1," + std::to_string(boards_[0]) + " key 0.1\ninfo activate\n");
}

// The view-dependent groups by skin style (the first skin number) and show.
TEST_F(CommandsTest, PeriodButtonGroupsFollowTheSkinStyleAndTheView) {
  struct Row {
    int style;
    bool show;
    int group;
    bool line, analysis, separator, views, blocks;
  };
  // The groups can be read off in pairs. In group 0 the line button follows "show" under style 2
  // but stays visible under style 1; group 2 is the one that switches the view buttons; the block
  // menu goes away for group 3 when hidden.
  const Row rows[] = {
      {1, false, 0, true, false, true, false, true},  {1, true, 0, true, true, true, false, true},
      {2, false, 0, false, false, true, false, true}, {2, true, 0, true, true, true, false, true},
      {1, true, 2, true, false, true, true, true},    {1, false, 2, true, false, true, false, true},
      {2, true, 2, true, false, false, false, true},  {1, false, 3, true, false, true, false, false},
      {2, true, 3, true, false, true, false, true},   {1, true, 1, true, false, true, false, true},
  };
  // The skin layout is global, so it is put back at the end for the tests that follow.
  const int saved = vexon::controls::g_nSkinLayout;
  for (const Row &row : rows) {
    SCOPED_TRACE(std::to_string(row.style) + (row.show ? " show " : " hide ") + std::to_string(row.group));
    // Start from every button and menu shown but the analysis menu.
    for (TToolButton *b : {frame_->LineBtn, frame_->ToolButton16, frame_->CycleReport, frame_->CycleTrend,
                           frame_->CycleTick})
      b->SetVisible(true);
    for (TToolButton *b : frame_->CycleButtons) b->SetVisible(true);
    // Hidden at the start while the other cycle buttons are visible. A group that leaves the
    // buttons alone keeps this difference, and one that sets them makes them all equal.
    frame_->CycleTick->SetVisible(false);
    frame_->MenuItem117->Visible = false;
    frame_->BlockMenu->Visible = true;
    vexon::controls::g_nSkinLayout = row.style;
    frame_->UpdatePeriodButtons(row.show, row.group);
    EXPECT_EQ(frame_->LineBtn->Visible(), row.line);
    EXPECT_EQ(frame_->MenuItem117->Visible, row.analysis);
    EXPECT_EQ(frame_->ToolButton16->Visible(), row.separator);
    // Outside group 2 the buttons must keep their starting state: CycleReport visible and
    // CycleTick hidden. In group 2 both follow the expected value of the row.
    const bool untouched = row.group != 2;
    EXPECT_EQ(frame_->CycleReport->Visible(), untouched || row.views);
    EXPECT_EQ(frame_->CycleTick->Visible(), !untouched && row.views);
    for (TToolButton *b : frame_->CycleButtons) EXPECT_EQ(b->Visible(), untouched || row.views);
    EXPECT_EQ(frame_->BlockMenu->Visible, row.blocks);
  }
  vexon::controls::g_nSkinLayout = saved;
}

TEST_F(CommandsTest, TheHotKeyListItemTogglesTheDescriptionWindowAndTheRankingReadsTheMenus) {
  frame_->N47->Click();
  // The window is created by the first click and must be gone, with the pointer back at null,
  // after the second. A null pointer therefore means "closed".
  ASSERT_NE(frame_->HotKeyHelp, nullptr);
  EXPECT_TRUE(frame_->HotKeyHelp->Visible());
  EXPECT_TRUE(static_cast<bool>(frame_->HotKeyHelp->OpenEditor));
  frame_->N47->Click();
  EXPECT_EQ(frame_->HotKeyHelp, nullptr);

  // The ranking view opens the chart the main window's menu prefers and
  // unchecks its linked item.
  RegisterViewKind(kViewRanking, CreateRankingView);
  Build({{kViewRanking, true}});
  auto *ranking = dynamic_cast<TInteSort *>(Pane(0));
  ASSERT_NE(ranking, nullptr);
  // The item is checked first so that the change is visible: the click on the ranking's own item
  // must clear the ranking's flag and the main window's item together.
  frame_->N11->Checked = true;
  ranking->NISS1->Click();
  EXPECT_FALSE(ranking->Linked);
  EXPECT_FALSE(frame_->N11->Checked);
}

// Without a quote list the active pane becomes one whose tabs hold the board
// before anything is shown; the sorted boards then ask it to sort.
TEST_F(CommandsTest, ABoardWithoutAQuoteListOpensOneOnItsTab) {
  // Code 17 is a plain board and gives entry 1. Code 25 is a sorted one and gives entry (25 - 16)
  // % 6 = 3, together with a request to sort by column 11.
  for (int code : {17, 25}) {
    SCOPED_TRACE(code);
    Build({{kViewKLine}, {kViewIntraday}});
    frame_->ExecCommand(code);
    auto *list = dynamic_cast<TReport *>(window_->ActivePane());
    ASSERT_NE(list, nullptr);
    // The new list must take the place of the first pane in the tree and not open a further pane.
    EXPECT_EQ(list->Node, window_->Root()->first->first);
    // Read before the messages are pumped, because Pump would deliver the sort request and leave
    // nothing to compare.
    const std::string posted = Joined(Messages());
    EXPECT_EQ(posted, code == 25 ? "2532,11 to pane " + std::to_string(IndexOf(list)) + "\n" : "");
    Pump();  // the first load shows the tabs
    const int block = boards_[(code - 16) % 6];
    EXPECT_EQ(list->Attr.currentBlock, block);
    ASSERT_NE(list->CurrentBlock(), nullptr);
    EXPECT_EQ(list->CurrentBlock()->id, block);
    const uint16_t *tabs = list->TabBlockIds();
    // The board may stand anywhere among the tabs; being the current block is checked separately
    // above.
    EXPECT_NE(std::find(tabs, tabs + list->TabStripCount(), block), tabs + list->TabStripCount());
    EXPECT_EQ(Joined(Log()), "") << "the new list's tabs are not asked again";
  }
}

// A new list whose pane already holds 64 tabs drops the last for the board.
TEST_F(CommandsTest, ABoardInANewListWithAllTabsTakenReplacesTheLastTab) {
  Build({{kViewKLine}});
  // The pane's data keeps the tabs of a quote list even while another kind of view is shown, and a
  // list created later takes them from there.
  MVCDATA_16 *data = Pane(0)->Data;
  data->tabCount = 64;
  for (uint16_t &id : data->tabIds) id = static_cast<uint16_t>(boards_[0]);
  // The last tab differs from the rest, so the replacement can be seen: slot 63 goes from
  // boards_[2] to boards_[1], while slot 62 keeps boards_[0] and the count stays at 64.
  data->tabIds[63] = static_cast<uint16_t>(boards_[2]);
  data->currentBlock = boards_[0];
  frame_->ExecCommand(17);
  TMultiViewChild *list = window_->ActivePane();
  ASSERT_EQ(KindOf(list), kViewQuoteList);
  EXPECT_EQ(list->Attr.tabCount, 64u);
  EXPECT_EQ(list->Attr.tabIds[62], boards_[0]);
  EXPECT_EQ(list->Attr.tabIds[63], boards_[1]);
  EXPECT_EQ(list->Attr.currentBlock, boards_[1]);
  // A board among the tabs already is only made current.
  Build({{kViewKLine}});
  Pane(0)->Data->tabCount = 2;
  Pane(0)->Data->tabIds[0] = static_cast<uint16_t>(boards_[1]);
  // The board of command 16 is already the second tab. The count must stay at 2 and the current
  // block move from boards_[1] to boards_[0], without a second tab for the same board.
  Pane(0)->Data->tabIds[1] = static_cast<uint16_t>(boards_[0]);
  Pane(0)->Data->currentBlock = boards_[1];
  frame_->ExecCommand(16);
  list = window_->ActivePane();
  EXPECT_EQ(list->Attr.tabCount, 2u);
  EXPECT_EQ(list->Attr.currentBlock, boards_[0]);
}

// The main window's own quote-list commands on a real list: a board goes
// through the group rule of its tabs, 64 closes the current tab (never the
// only one), 63 adds the block the block list gives, 65 adds the current
// row to the chosen user block, and the list's linked item reaches N11.
TEST_F(CommandsTest, TheQuoteListCommandsReachTheActiveListItself) {
  // Puts the main window's own quote-list operations in place of the logging hooks, so the steps
  // below check the list's tabs and not the log.
  frame_->InstallQuoteListCommands();
  // Static, because the host's function below is a lambda without captures and could not read an
  // ordinary local variable.
  static int listPick = -1;
  // Puts the program-wide host back when the test ends, also when a failed ASSERT leaves it early.
  struct HostScope {
    ReportCommandHost saved = GetReportCommandHost();
    ~HostScope() { SetReportCommandHost(saved); }
  } scope;
  ReportCommandHost host = GetReportCommandHost();
  host.pickBlock = [](TComponent *, const char *, int, int) { return listPick; };
  SetReportCommandHost(host);
  Build({{kViewQuoteList, true}});
  auto *list = dynamic_cast<TReport *>(Pane(0));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->CurrentBlock(), nullptr);

  const int b0 = boards_[0], b1 = boards_[1], b2 = boards_[2];
  struct Step {
    const char *what;
    int code;
    int pick;
    std::vector<int> tabs;
    int current;
  };
  // The steps build on each other and cannot be reordered. From {b0} the first adds b1, the second
  // selects b0, and closing that leaves {b1}. The last tab then refuses to close, a pick of -1
  // changes nothing, and a pick of b2 ends in {b1, b2}.
  const Step steps[] = {
      {"a board without a tab gets one", 17, -1, {b0, b1}, b1},
      {"a board with a tab is selected", 16, -1, {b0, b1}, b0},
      {"closing the first tab loads the new first", 64, -1, {b1}, b1},
      {"the only tab stays", 64, -1, {b1}, b1},
      {"nothing picked adds nothing", 63, -1, {b1}, b1},
      {"the picked block gets a tab", 63, b2, {b1, b2}, b2},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    listPick = s.pick;
    frame_->ExecCommand(s.code);
    // The list loads a tab through posted messages, so they are delivered before its tabs and
    // current block are read.
    Pump();
    EXPECT_EQ(std::vector<int>(list->TabBlockIds(), list->TabBlockIds() + list->TabStripCount()), s.tabs);
    ASSERT_NE(list->CurrentBlock(), nullptr);
    EXPECT_EQ(list->CurrentBlock()->id, s.current);
    // The tab control and the list keep separate indexes, which must agree after every step.
    EXPECT_EQ(list->Tabs->TabIndex(), list->CurrentTab());
  }

  frame_->ExecCommand(38);  // makes "我的板块" and shows it
  BLOCK *mine = FindBlockByName("我的板块");
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(list->CurrentBlock(), mine);
  bool allow = true;
  // The new block has no members and so no row to add. Going back to the first tab, b1, gives the
  // list a current row for command 65.
  list->TabsChange(nullptr, 0, allow);
  ASSERT_EQ(list->CurrentBlock()->id, b1);
  // Taken before the command, so the member found in the block is compared with the row that was
  // current when it was given.
  const STKPTR row = list->RowInstrument(list->CurrentRowIndex());
  picked_ = mine->id;
  frame_->ExecCommand(65);
  ASSERT_EQ(mine->memberCount, 1);
  EXPECT_EQ(static_cast<uint16_t>(mine->members[0].index), row.index);

  frame_->N11->Checked = true;
  list->NSyncClick(nullptr);
  EXPECT_FALSE(list->Linked);
  EXPECT_FALSE(frame_->N11->Checked);
}

// A chart made from a quote list pages through the list's rows: a new list
// (one reference, the new view's), at the current row less the title row.
TEST_F(CommandsTest, AChartMadeFromAQuoteListTakesItsRowsAsThePagingList) {
  Build({{kViewQuoteList}}, 2);
  // The list has two rows and its grid stands on row 2, so the new chart must page over two
  // entries from position 1. Entry 1 is 600000, the row that was selected.
  frame_->ExecCommand(36);
  TMultiViewChild *trend = window_->ActivePane();
  ASSERT_EQ(KindOf(trend), kViewIntraday);
  ASSERT_NE(trend->Paging.list, nullptr);
  EXPECT_EQ(trend->Paging.list->count, 2);
  EXPECT_EQ(trend->Paging.list->references, 1);
  EXPECT_EQ(trend->Paging.position, 1);
  EXPECT_EQ(static_cast<uint32_t>(trend->Paging.list->entries[1]), static_cast<uint32_t>(STKPTR(0, 0, 1)));

  // A found chart takes the new list in place of its own, which goes back.
  Build({{kViewQuoteList}, {kViewKLine, true}});
  // A new list has no references. The first one added belongs to the view that gets the list
  // below, the second keeps it alive for the checks after the view has let go.
  PagingList *own = NewPagingList(3);
  AddPagingReference(own);
  AddPagingReference(own);  // the test holds one too
  Recording(1)->Paging = PagingRef{0, own};
  frame_->ExecCommand(11);
  ASSERT_NE(Recording(1)->Paging.list, nullptr);
  EXPECT_NE(Recording(1)->Paging.list, own);
  EXPECT_EQ(Recording(1)->Paging.list->references, 1);
  // One reference is left, the test's own, so the view gave its reference back once and not twice.
  EXPECT_EQ(own->references, 1);
  ReleasePagingList(own);
}

// The tick preference after an intraday chart is shown: both ways to a view
// that existed, only from tick to minute mode to a new one.
TEST_F(CommandsTest, TheTickPreferenceSwitchesAnExistingTrendBothWaysAndANewOneOnlyToMinutes) {
  struct Row {
    const char *name;
    bool tickFirst;
    bool existing;  // a linked intraday view beside the list, else a new one
    bool tick;      // its mode before
    bool toggled;
  };
  const Row rows[] = {
      {"existing tick, preference off", false, true, true, true},
      {"existing minute, preference on", true, true, false, true},
      {"existing tick, preference on", true, true, true, false},
      {"existing minute, preference off", false, true, false, false},
      {"new tick, preference off", false, false, true, true},
      {"new minute, preference on", true, false, false, false},
      {"new tick, preference on", true, false, true, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    frame_->TickFirstItem->Checked = row.tickFirst;
    if (row.existing) {
      Build({{kViewKLine}, {kViewIntraday, true, row.tick}});
    } else {
      // The new view takes the settings of the pane's intraday history entry.
      Build({{kViewKLine}});
      VIEW_ATTR_15 entry;
      SetDefaultViewAttr(kViewIntraday, entry);
      entry.flags = row.tick ? 0x8 : 0;
      Pane(0)->History->Add(entry);
    }
    frame_->ExecCommand(36);
    ASSERT_EQ(KindOf(window_->ActivePane()), kViewIntraday);
    // Counted and compared with 1, so a chart toggled twice, which would end in its starting mode,
    // counts as not toggled and fails the mode check only if the mode is wrong.
    const bool toggled = std::count(Log().begin(), Log().end(), "trend tick toggle") == 1;
    EXPECT_EQ(toggled, row.toggled);
    // The final mode is the starting mode, reversed when a toggle is expected: a tick chart
    // toggled gives true != true, which is false, a minute chart.
    EXPECT_EQ((window_->ActivePane()->Attr.flags & 0x8) != 0, row.tick != row.toggled);
  }
  frame_->TickFirstItem->Checked = false;
}

// Command 82 opens the minute trend: the newest intraday history entry loses
// its whole flags word (an older one keeps it) before 2541 goes out.
TEST_F(CommandsTest, MinuteTrendClearsTheNewestIntradayEntrysFlags) {
  Build({{kViewQuoteList}});
  // A reference into the pane's record. It stays usable after the command, because 2541 is merely
  // posted and the quote list is still in place until messages are pumped.
  EArray<VIEW_ATTR_15> &history = *Pane(0)->History;
  VIEW_ATTR_15 older, newer, kline;
  older.kind = newer.kind = kViewIntraday;
  kline.kind = kViewKLine;
  // The history grows at the end, so the K-line entry is the newest of all and the second the
  // newest intraday one. That entry goes from 0x19 to 0, losing the other bits along with the tick
  // bit, while the older 0x18 and the K-line's 0x8 stay.
  older.flags = 0x18;
  newer.flags = 0x19;
  kline.flags = 0x8;
  history.Add(older);
  history.Add(newer);
  history.Add(kline);
  frame_->ExecCommand(82);
  EXPECT_EQ(history.GetAt(0).flags, 0x18);
  EXPECT_EQ(history.GetAt(1).flags, 0);
  EXPECT_EQ(history.GetAt(2).flags, 0x8);
  EXPECT_EQ(Joined(Messages()), "2541 pane 0\n");
}

// Command 44 finds the news view (any), brings it forward and sends it back
// from an article to its list.
TEST_F(CommandsTest, NewsIsFoundAndSentBackToItsList) {
  Build({{kViewKLine}, {kViewNews}});
  // Sent and not posted, so the article is open when the call returns. Item type 3 marks the open
  // article and -1 the list.
  SendMessageA(Pane(1)->Handle(), WM_SHOW_NEWS_ITEM, 3, 77);
  auto *news = dynamic_cast<TMsgForm *>(Pane(1));
  ASSERT_NE(news, nullptr);
  ASSERT_EQ(news->ItemType(), 3);
  frame_->ExecCommand(44);
  EXPECT_EQ(window_->ActivePane(), news);
  EXPECT_EQ(news->ItemType(), -1);
  // An article is opened again with the news view already active, which shows that command 45
  // returns to the list even when no pane has to be brought forward.
  SendMessageA(news->Handle(), WM_SHOW_NEWS_ITEM, 3, 77);
  frame_->ExecCommand(45);
  EXPECT_EQ(news->ItemType(), -1);
}
