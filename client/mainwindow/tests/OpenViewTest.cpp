// Views opened from attributes (2026, word parameter 0) on a real page: the
// quote list's Enter, the quote row's double click, attributes sent by any
// view, and the status bar's instrument opener. The quote list is the real
// one; the chart kinds are recording views.
#include <algorithm>
#include <memory>

#include "views/FrameMessages.h"
#include "netclient/QuoteNotify.h"
#include "mainwindow/tests/MenuCommandsFixture.h"
#include "platform/vcl/Grids.h"
#include "quotelists/tests/ReportInputFixture.h"
#include "views/DefaultViewAttr.h"
#include "views/PageFile.h"
#include "views/PagingList.h"
#include "views/tests/PaneChain.h"

using menutest::Log;
using menutest::RecordingView;
using reportfix::Key;
using reportfix::kSse;

namespace {

struct PaneSpec {
  int kind;
  bool linked = false;
  bool tick = false;
};

bool Logged(const std::string &line) { return std::find(Log().begin(), Log().end(), line) != Log().end(); }

class OpenViewTest : public reportfix::ReportInputTest {
 protected:
  void SetUp() override {
    ReportInputTest::SetUp();
    InstallReportHooks();
    for (int kind : {kViewIntraday, kViewKLine, kViewCompanyInfo}) RegisterViewKind(kind, &RecordingView::Make);
    mframe_ = new TMFrame(Application);
    SetViewFrame(mframe_);
    window_ = new TMultiViewMain(main_, kPageEmptyPane, "");
    window_->SetBounds(0, 0, 500, 400);
    window_->Show();
    link_ = new menutest::MenuPage(window_);
    mframe_->PageWindow = link_;
    mframe_->TickFirstItem->Checked = false;
    mframe_->TrendFirstItem->Checked = false;
    Log().clear();
  }
  void TearDown() override {
    view_ = nullptr;
    mframe_->PageWindow = nullptr;
    delete link_;
    delete window_;
    delete mframe_;
    for (int kind : {kViewIntraday, kViewKLine, kViewCompanyInfo, kViewQuoteList}) RegisterViewKind(kind, nullptr);
    Log().clear();
    ReportInputTest::TearDown();
  }

  // The panes side by side, the first active; a quote list shows the sector.
  void Build(const std::vector<PaneSpec> &panes) {
    RecordContext &context = DefaultRecordContext();
    std::vector<std::unique_ptr<PaneNode>> leaves;
    for (size_t i = 0; i < panes.size(); ++i) {
      auto leaf = std::make_unique<PaneNode>();
      leaf->pane = std::make_unique<PaneRecords>(context);
      VIEW_ATTR_15 &attr = leaf->pane->attr;
      MVCDATA_16 &data = leaf->pane->data;
      attr.kind = static_cast<int16_t>(panes[i].kind);
      attr.stock = KeyBytes{kSse, 0, 1};
      attr.flags = panes[i].tick ? 0x8 : 0;
      if (panes[i].kind == kViewQuoteList) {
        attr.tabCount = data.tabCount = 1;
        attr.tabIds[0] = data.tabIds[0] = static_cast<uint16_t>(sector_->id);
        attr.currentBlock = data.currentBlock = sector_->id;
        attr.zoomStep = 1;
      }
      data.linked = panes[i].linked;
      leaves.push_back(std::move(leaf));
    }
    window_->ShowPaneTree(panetest::SideBySide(std::move(leaves)));
    Pump();
    nodes_.clear();
    Leaves(window_->Root());
    ASSERT_EQ(nodes_.size(), panes.size());
    Pane(0)->Activate();
    view_ = dynamic_cast<TReport *>(Pane(0));
    Pump();
    Log().clear();
  }
  // The panes in the order of the specs: by their leaves, which a switch keeps.
  void Leaves(MVNODE *node) {
    if (!node) return;
    if (node->pane) nodes_.push_back(node);
    Leaves(node->first);
    Leaves(node->second);
  }
  TMultiViewChild *Pane(int i) { return nodes_[static_cast<size_t>(i)]->pane; }
  std::vector<MVNODE *> nodes_;
  void Send(const VIEW_ATTR_15 *attr) {
    SendMessageA(mframe_->Handle(), WM_QUOTE_NOTIFY, 0, reinterpret_cast<LPARAM>(attr));
    Pump();
  }

  TMFrame *mframe_ = nullptr;
  TMultiViewMain *window_ = nullptr;
  menutest::MenuPage *link_ = nullptr;
};

// Enter on the list's row 5: a linked chart takes the paging list of the
// 40 rows with a reference of its own; when no chart took it (nothing
// linked, only a company information linked, or an unlinked chart) the
// active pane becomes the chart instead. The request keeps no list.
TEST_F(OpenViewTest, EnterOnTheQuoteListOpensTheChartWithItsPagingList) {
  struct Case {
    const char *name;
    std::vector<PaneSpec> panes;
    int paneZeroAfter;
    std::vector<int> holders;  // panes holding the list after the Enter
    const char *told;
  } cases[] = {
      {"nothing linked", {{kViewQuoteList}}, kViewKLine, {0}, nullptr},
      {"a linked chart", {{kViewQuoteList}, {kViewKLine, true}}, kViewQuoteList, {1}, "kline notify 1,"},
      {"only company information linked", {{kViewQuoteList}, {kViewCompanyInfo, true}}, kViewKLine, {0, 1},
       "info notify 1,"},
      {"an unlinked chart", {{kViewQuoteList}, {kViewKLine, false}}, kViewKLine, {0}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.panes);
    ASSERT_NE(view_, nullptr);
    ASSERT_EQ(view_->Rows().Count(), 40);
    view_->DrawGrid1->SetRow(5);
    Press(VK_RETURN);
    EXPECT_EQ(Pane(0)->Attr.kind, c.paneZeroAfter);
    if (c.told) {
      EXPECT_TRUE(Logged(c.told + std::to_string(sector_->id)));
    }
    PagingList *list = Pane(c.holders[0])->Paging.list;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 40);
    EXPECT_EQ(list->references, static_cast<int>(c.holders.size()));
    for (int holder : c.holders) {
      EXPECT_EQ(Pane(holder)->Paging.list, list);
      EXPECT_EQ(Pane(holder)->Paging.position, 4);
    }
    EXPECT_EQ(list->entries[4].index, 4);
    if (c.paneZeroAfter == kViewKLine) {
      EXPECT_EQ(Pane(0)->Attr.stock.index, 4);
    }
    EXPECT_EQ(ReportOpenChartRecord().pagingList, nullptr);
  }
}

// A new intraday chart follows "闪电图优先(&T)" both ways; attributes of
// other kinds are shown as they come, and a null pointer opens nothing.
TEST_F(OpenViewTest, AttributesFromAnyViewSwitchTheActivePaneWithTheTickPreference) {
  struct Case {
    int16_t kind;
    bool tickAttr, tickFirst;
    bool toggled;
  } cases[] = {
      {kViewIntraday, true, false, true},  {kViewIntraday, false, true, true},  {kViewIntraday, true, true, false},
      {kViewIntraday, false, false, false}, {kViewKLine, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.tickAttr ? " tick" : " minute") + (c.tickFirst ? " tick first" : ""));
    Build({{kViewQuoteList}, {kViewCompanyInfo}});
    mframe_->TickFirstItem->Checked = c.tickFirst;
    VIEW_ATTR_15 attr;
    SetDefaultViewAttr(c.kind, attr);
    attr.flags = c.tickAttr ? 0x8 : 0;
    attr.stock = KeyBytes{kSse, 0, 9};
    Send(&attr);
    EXPECT_EQ(Pane(0)->Attr.kind, c.kind);
    EXPECT_EQ(Pane(0)->Attr.stock.index, 9);
    EXPECT_EQ(Logged(std::string(menutest::KindName(c.kind)) + " tick toggle"), c.toggled);
    if (c.kind == kViewIntraday) {
      EXPECT_EQ((Pane(0)->Attr.flags & 0x8) != 0, c.tickFirst);
    }
  }
  Build({{kViewQuoteList}});
  Send(nullptr);
  EXPECT_EQ(Pane(0)->Attr.kind, kViewQuoteList);
}

// The request's list goes even when nothing takes it: no page window, or a
// view that pages through nothing. (The leak check of the sanitizer build
// holds the freeing.)
TEST_F(OpenViewTest, AListNoViewTookIsFreedAndTheRequestCleared) {
  for (bool page : {false, true}) {
    SCOPED_TRACE(page ? "a quote list shown" : "no page window");
    Build({{kViewKLine}});
    ReportChartRequest &record = ReportOpenChartRecord();
    record.attr = VIEW_ATTR_15{};
    SetDefaultViewAttr(page ? kViewQuoteList : kViewKLine, record.attr);
    record.pagingList = NewPagingList(3);
    record.pagingPosition = 1;
    if (!page) mframe_->PageWindow = nullptr;
    Send(&record.attr);
    mframe_->PageWindow = link_;
    EXPECT_EQ(record.pagingList, nullptr);
    EXPECT_EQ(Pane(0)->Attr.kind, page ? kViewQuoteList : kViewKLine);
    EXPECT_EQ(Pane(0)->Paging.list, nullptr);
  }
}

// The quote row's double click on member 2 of the sector: the chart pages
// through the block's members from that member.
TEST_F(OpenViewTest, QuoteRowDoubleClickOpensTheChartPagingThroughItsBlock) {
  for (bool trendFirst : {false, true}) {
    SCOPED_TRACE(trendFirst ? "trend first" : "K-line");
    Build({{kViewQuoteList}});
    mframe_->TrendFirstItem->Checked = trendFirst;
    mframe_->QuoteRowBlock = sector_;
    mframe_->QuoteRowBlockId = sector_->id;
    mframe_->QuoteRowColumns = 1;
    mframe_->QuoteRowPanel->SetVisible(true);
    mframe_->QuoteRowPanel->SetAlign(alNone);
    mframe_->QuoteRowPanel->SetBounds(0, 0, 200, 400);
    mframe_->MeasureQuoteRowCells();
    mframe_->LayoutQuoteRow(true);
    ASSERT_GE(mframe_->QuoteRowRows, 3);
    mframe_->DrawGrid1->SetCol(0);
    mframe_->DrawGrid1->SetRow(2);
    mframe_->DrawGrid1DblClick(mframe_->DrawGrid1);
    Pump();
    EXPECT_EQ(Pane(0)->Attr.kind, trendFirst ? kViewIntraday : kViewKLine);
    EXPECT_EQ(Pane(0)->Attr.stock.index, 2);
    EXPECT_EQ(Pane(0)->Attr.currentBlock, sector_->id);
    const PagingList *list = Pane(0)->Paging.list;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 40);
    EXPECT_EQ(list->references, 1);
    EXPECT_EQ(Pane(0)->Paging.position, 2);
    EXPECT_EQ(ReportOpenChartRecord().pagingList, nullptr);
  }
}

// The status bar's instrument: a linked intraday chart is told, activated
// and set to the tick preference both ways; without one the active pane
// becomes an intraday chart, turned only from tick to minute mode.
TEST_F(OpenViewTest, StatusBarInstrumentOpensTheIntradayChartOnThePage) {
  struct Case {
    const char *name;
    std::vector<PaneSpec> panes;
    bool tickFirst;
    int shownPane;
    bool toggled;
  } cases[] = {
      {"linked tick chart, minute first", {{kViewQuoteList}, {kViewIntraday, true, true}}, false, 1, true},
      {"linked minute chart, tick first", {{kViewQuoteList}, {kViewIntraday, true, false}}, true, 1, true},
      {"linked minute chart, minute first", {{kViewQuoteList}, {kViewIntraday, true, false}}, false, 1, false},
      {"none linked, tick first", {{kViewQuoteList}, {kViewIntraday, false, true}}, true, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.panes);
    mframe_->TickFirstItem->Checked = c.tickFirst;
    mframe_->StatusViews->ShowIntraday(Key(kSse, 7));
    Pump();
    EXPECT_EQ(Pane(c.shownPane)->Attr.kind, kViewIntraday);
    EXPECT_EQ(window_->ActivePane(), Pane(c.shownPane));
    EXPECT_EQ(Logged("trend tick toggle"), c.toggled);
    if (c.shownPane == 0) {
      EXPECT_EQ(Pane(0)->Attr.stock.index, 7);
    } else {
      EXPECT_TRUE(Logged("trend notify 1," + std::to_string(FindBlockOfStock(Key(kSse, 7)))));
    }
  }
}

}  // namespace

namespace {

// "报价网格(&G)" reaches the quote lists made after it: a page's, and one a
// pane switches to.
TEST_F(OpenViewTest, NewQuoteListsTakeTheGridLinesItem) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    mframe_->ReportGriddingItem->Checked = on;
    Build({{kViewQuoteList}, {kViewKLine}});
    EXPECT_EQ(view_->GridLines(), on);
    SendMessageA(window_->Handle(), kPaneMsgShowQuoteList, 0, reinterpret_cast<LPARAM>(Pane(1)));
    Pump();
    auto *switched = dynamic_cast<TReport *>(Pane(1));
    ASSERT_NE(switched, nullptr);
    EXPECT_EQ(switched->GridLines(), on);
  }
}

}  // namespace
