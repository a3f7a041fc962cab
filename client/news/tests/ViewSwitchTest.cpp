// Switching the view of a pane: the content messages, going back through
// the pane's history, the paging list handed from view to view, the UI flag
// of the list focus, the web page's address dialog and the chart keys, on a
// page window whose views are recording stand-ins.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/TReportTStl.h"
#include "news/TMsgForm.h"
#include "views/TTSetNewsUrlForm.h"
#include "news/TTextForm.h"
#include "platform/testing/ModalScript.h"
#include "views/PaneContent.h"
#include "views/TMultiViewMain.h"
#include "views/ViewFactory.h"
#include "views/tests/PaneFixture.h"

using namespace panetest;

namespace {

// A view of any kind: it lists rows like a quote list, toggles and keys like
// a chart, and records what it is asked.
class StandInView : public TMultiViewChild, public CInstrumentRows, public CChartPane {
 public:
  // News records which factory made the view: -1 from Make, 1 from MakeNews for a news view, 0
  // from MakeNews for a web page. The web page tests read it because both of those show kind
  // 0x2003.
  StandInView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
              MVNODE *node, int news)
      : TMultiViewChild(page, data, history, node), News(news) {
    // The base constructor is not given attr, so this copy is what puts the kind, flags and
    // instrument on the new view.
    Attr = attr;
  }
  int RowInstrumentCount() const override { return static_cast<int>(Rows.size()); }
  STKPTR RowInstrument(int index) const override { return Rows[static_cast<size_t>(index)]; }
  int CurrentRowIndex() const override { return Current; }
  int GridTopRow() const override { return TopRow; }
  void ToggleTickMode() override {
    // Bit 8 of the flags is what the tests read as tick mode. The exclusive or flips it, so a
    // second toggle restores minute mode, and the log tells a toggle from a view that was newly
    // opened with the bit set.
    Attr.flags ^= 8;
    Log().push_back("toggle");
  }
  // The day is logged in decimal, so a message sent with 0x1234 shows up as "day4660".
  void LoadHistoryDay(uint32_t day) override { Log().push_back("day" + std::to_string(day)); }
  void ChartKeyDown(WORD key, bool shift) override {
    Log().push_back("key" + std::to_string(key) + (shift ? "+shift" : ""));
  }
  bool GetChartState(ChartPaneState &out) const override {
    // Until a test sets HasChart the view reports no chart state and leaves out untouched, as a
    // list would. Tests that fill Chart must set the flag as well.
    if (!HasChart) return false;
    out = Chart;
    return true;
  }

  static std::vector<std::string> &Log() {
    static std::vector<std::string> log;
    return log;
  }
  static TMultiViewChild *Make(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                               EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new StandInView(page, attr, data, history, node, -1);
  }
  static TMultiViewChild *MakeNews(CViewPage *page, bool news, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                   EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new StandInView(page, attr, data, history, node, news ? 1 : 0);
  }

  int News;
  std::vector<STKPTR> Rows;
  int Current = -1;
  int TopRow = -1;
  bool HasChart = false;
  ChartPaneState Chart;
};

constexpr int kKinds[] = {0x2001, 0x1001, 0x1002, 0x2004, 0x2006};

// Returns the kinds in history order, oldest first, so the last element is the entry a step back
// looks at first.
std::vector<int> Kinds(const EArray<VIEW_ATTR_15> *history) {
  std::vector<int> kinds;
  for (int i = 0; i < history->GetCount(); ++i) kinds.push_back(history->GetAt(i).kind);
  return kinds;
}

// Loads the flags into a fresh probe, so the result is what the settings hold and not the copy
// some pane carries in its Attr.
uint32_t StoredUiFlags() {
  VIEW_ATTR_15 probe;
  probe.LoadUiFlags();
  return probe.uiFlags;
}

class ViewSwitchTest : public PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    delete page_;
    page_ = nullptr;
    main_->SetBounds(0, 0, 801, 600);
    for (int kind : kKinds) RegisterViewKind(kind, &StandInView::Make);
    RegisterNewsView(&StandInView::MakeNews);
    StandInView::Log().clear();
    window_ = new TMultiViewMain(main_, 1, "");
    window_->Show();
    window_->RelayoutPanes();
    script_ = std::make_unique<platform::testing::ModalScript>(Application);
  }
  void TearDown() override {
    script_.reset();
    for (int kind : kKinds) RegisterViewKind(kind, nullptr);
    RegisterNewsView(nullptr);
    PaneTest::TearDown();
  }

  HWND Page() const { return window_->Handle(); }
  StandInView *Top() const { return dynamic_cast<StandInView *>(window_->Root()->first->pane); }
  void Send(UINT msg, WPARAM w = 0) {
    // The assertion returns from this helper alone, so the calling test carries on after a failure
    // here. The pane pointer travels in lParam to name the pane meant, and w carries an argument
    // such as the day for an intraday chart.
    ASSERT_NE(window_->Root()->first->pane, nullptr);
    SendMessageA(Page(), msg, w, reinterpret_cast<LPARAM>(window_->Root()->first->pane));
  }
  // The pane shows a quote list with an empty history, as on a page that
  // opened with one.
  StandInView *StartWithQuoteList() {
    Send(kPaneMsgShowQuoteList);
    StandInView *list = Top();
    // Showing the list may itself have left an entry for the view before it. Emptying the history
    // lets tests state the exact sequence their own steps produce.
    list->History->SetCount(0);
    return list;
  }
  // Runs `step` inside the next modal loop.
  void InModalLoop(std::function<void()> step) { script_->Start(Page(), {std::move(step)}); }

  TMultiViewMain *window_ = nullptr;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

}  // namespace

TEST_F(ViewSwitchTest, QuoteListToKLineAndBackLeavesOnlyTheListsEntry) {
  StandInView *list = StartWithQuoteList();
  list->Attr.stock = KeyBytes{1, 2, 7};
  Send(kPaneMsgShowKLine);
  StandInView *kline = Top();
  ASSERT_NE(kline, list);
  EXPECT_EQ(+(kline->Attr.kind), 0x1002);
  EXPECT_EQ(+(kline->Attr.stock.index), 7) << "the instrument goes along";
  EXPECT_EQ(Kinds(kline->History), (std::vector<int>{0x2001}));

  // The step back does not use up the list's entry: it is the first in the history, the home list,
  // and stays there for the next time. The pane itself is reused, so the count remains 1.
  Send(kPaneMsgGoBack);
  StandInView *back = Top();
  EXPECT_EQ(+(back->Attr.kind), 0x2001);
  EXPECT_EQ(Kinds(back->History), (std::vector<int>{0x2001}));
  EXPECT_EQ(window_->PaneCount(), 1);
  EXPECT_EQ(window_->ActivePane(), back);
}

// Each switch appends the kind being left and removes its earlier entry, except for the first one,
// the home list. From {2001, 1002, 2004}, leaving the K-line drops the old 1002 and gives {2001,
// 2004, 1002}. Leaving a quote list later appends a second 2001 behind the home one, and from then
// on it is this later entry that moves to the end. Asking for the kind already shown changes
// nothing.
TEST_F(ViewSwitchTest, BackAndForthKeepsOneEntryPerKindBehindTheHomeList) {
  struct Step {
    UINT msg;
    int shown;
    std::vector<int> history;
  } steps[] = {
      {kPaneMsgShowKLine, 0x1002, {0x2001}},
      {kPaneMsgShowCompanyInfo, 0x2004, {0x2001, 0x1002}},
      {kPaneMsgShowKLine, 0x1002, {0x2001, 0x1002, 0x2004}},
      {kPaneMsgShowCompanyInfo, 0x2004, {0x2001, 0x2004, 0x1002}},
      {kPaneMsgShowQuoteList, 0x2001, {0x2001, 0x1002, 0x2004}},
      {kPaneMsgShowKLine, 0x1002, {0x2001, 0x1002, 0x2004, 0x2001}},
      {kPaneMsgShowQuoteList, 0x2001, {0x2001, 0x2004, 0x2001, 0x1002}},
      {kPaneMsgShowOptionBoard, 0x2006, {0x2001, 0x2004, 0x1002, 0x2001}},
      {kPaneMsgShowOptionBoard, 0x2006, {0x2001, 0x2004, 0x1002, 0x2001}},  // shown already
  };
  StartWithQuoteList();
  int n = 0;
  for (const Step &s : steps) {
    Send(s.msg);
    EXPECT_EQ(+(Top()->Attr.kind), s.shown) << "step " << n;
    EXPECT_EQ(Kinds(Top()->History), s.history) << "step " << n;
    ++n;
  }
}

// The new view is put together from two sources. The period 5 was set on the K-line before it was
// left, so it comes from the history entry; instrument 42 was set afterwards on the quote list, so
// it comes from the view being left and overrides the entry's.
TEST_F(ViewSwitchTest, AKindComesBackWithItsStoredAttributesAndTheCurrentInstrument) {
  StartWithQuoteList();
  Send(kPaneMsgShowKLine);
  Top()->Attr.period = 5;
  Send(kPaneMsgShowQuoteList);
  Top()->Attr.stock = KeyBytes{3, 1, 42};
  Send(kPaneMsgShowKLine);
  EXPECT_EQ(+(Top()->Attr.period), 5);
  EXPECT_EQ(+(Top()->Attr.stock.index), 42);
}

TEST_F(ViewSwitchTest, TheFiveOldestGoAtTwentyEntries) {
  StandInView *list = StartWithQuoteList();
  for (int i = 0; i < 20; ++i) {
    VIEW_ATTR_15 entry{};
    // The kinds run from 0x3000 to 0x3013 and differ from one another and from the list's, so no
    // entry is removed as a repeat. Twenty entries lose the five oldest, leaving 0x3005 to 0x3013,
    // and the list being left is then appended: 15 + 1 = 16.
    entry.kind = static_cast<int16_t>(0x3000 + i);
    list->History->Add(entry);
  }
  Send(kPaneMsgShowKLine);
  const std::vector<int> kinds = Kinds(Top()->History);
  ASSERT_EQ(kinds.size(), 16u);
  EXPECT_EQ(kinds.front(), 0x3005);
  EXPECT_EQ(kinds[14], 0x3013);
  EXPECT_EQ(kinds.back(), 0x2001);
}

TEST_F(ViewSwitchTest, TheNewViewTakesThePanesRecordsLinkRequestIdAndZoom) {
  StandInView *list = StartWithQuoteList();
  // The data record and the history belong to the pane and pass from view to view, so the same
  // pointers must turn up in the new one. They and the request id are read now because the switch
  // replaces the list.
  MVCDATA_16 *data = list->Data;
  EArray<VIEW_ATTR_15> *history = list->History;
  const int id = list->RequestId();
  list->Linked = true;
  SendMessageA(Page(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(list));
  ASSERT_EQ(window_->ZoomedPane(), list);

  Send(kPaneMsgShowKLine);
  StandInView *kline = Top();
  EXPECT_EQ(+(kline->Data), data);
  EXPECT_EQ(+(kline->History), history);
  EXPECT_EQ(kline->RequestId(), id);
  EXPECT_TRUE(kline->Linked);
  EXPECT_EQ(window_->ZoomedPane(), kline);
  EXPECT_TRUE(kline->Zoomed);
  EXPECT_EQ(window_->ActivePane(), kline);
  EXPECT_EQ(window_->PaneAt(0), kline);
  EXPECT_EQ(data->linked, 1) << "the state of the view left was collected";
}

// A step back takes the last entry off the history and shows it, but a sole home list or option
// board entry is shown and kept. So company information over {2001, 1002} gives the K-line and
// leaves {2001}, while {1002} alone leaves nothing. A kind of 0 stands for an empty pane: it is
// dropped, and a chart in front of it gives way to a quote list.
TEST_F(ViewSwitchTest, GoingBack) {
  struct Case {
    const char *what;
    int shown;
    std::vector<int> history;
    int after;  // the kind shown after the step
    std::vector<int> left;
    bool sameView;
  } cases[] = {
      {"a home list without history stays", 0x2001, {}, 0x2001, {}, true},
      {"an option board without history stays", 0x2006, {}, 0x2006, {}, true},
      {"a chart without history gives a quote list", 0x1002, {}, 0x2001, {}, false},
      {"the only entry of the kind shown", 0x2001, {0x2001}, 0x2001, {0x2001}, true},
      {"an empty pane's entry behind a list is dropped", 0x2001, {0x2004, 0}, 0x2001, {0x2004}, true},
      {"an empty pane's entry behind a chart gives a list", 0x1002, {0}, 0x2001, {}, false},
      {"two steps back from company information", 0x2004, {0x2001, 0x1002}, 0x1002, {0x2001}, false},
      {"no home list to keep", 0x2004, {0x1002}, 0x1002, {}, false},
      {"a home option board stays", 0x2001, {0x2006}, 0x2006, {0x2006}, false},
  };
  for (const Case &c : cases) {
    VIEW_ATTR_15 attr{};
    attr.kind = static_cast<int16_t>(c.shown);
    attr.stock = KeyBytes{2, 0, 9};
    TMultiViewChild *view = window_->SwitchView(window_->Root()->first, attr, false, true, false);
    // SwitchView may have recorded the view of the previous case, so the history is emptied and
    // refilled with exactly this case's entries. These carry a kind and no instrument.
    view->History->SetCount(0);
    for (int kind : c.history) {
      VIEW_ATTR_15 entry{};
      entry.kind = static_cast<int16_t>(kind);
      view->History->Add(entry);
    }
    Send(kPaneMsgGoBack);
    EXPECT_EQ(+(Top()->Attr.kind), c.after) << c.what;
    EXPECT_EQ(Kinds(Top()->History), c.left) << c.what;
    EXPECT_EQ(Top() == view, c.sameView) << c.what;
    // Holds for one case, the chart without history. No entry supplies an instrument there, so the
    // new quote list has to take instrument 9 from the chart.
    if (!c.sameView && c.after == 0x2001 && c.history.empty()) {
      EXPECT_EQ(+(Top()->Attr.stock.index), 9) << c.what;
    }
  }
}

TEST_F(ViewSwitchTest, TheIntradayModesToggleInPlaceOrOnASecondPass) {
  StandInView *list = StartWithQuoteList();
  Send(kPaneMsgShowTickChart);
  StandInView *chart = Top();
  ASSERT_NE(chart, list);
  EXPECT_EQ(+(chart->Attr.kind), 0x1001);
  EXPECT_EQ(+(chart->Attr.flags & 8), 0) << "opens in minute mode";
  // Opening the tick chart takes two passes. The first creates a chart in minute mode and posts
  // the same message again with the new chart as its pane; the second finds an intraday chart in
  // place and just toggles it. The posted message is dispatched by hand here so that the state
  // between the passes can be checked.
  const std::vector<MSG> again = Posted(Page(), kPaneMsgShowTickChart, kPaneMsgShowTickChart);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].lParam, reinterpret_cast<LPARAM>(chart));
  DispatchMessageA(&again[0]);
  EXPECT_EQ(Top(), chart) << "the second pass makes no view";
  EXPECT_EQ(+(chart->Attr.flags & 8), 8);

  StandInView::Log().clear();
  Send(kPaneMsgShowTickChart);
  EXPECT_TRUE(StandInView::Log().empty()) << "the tick chart is shown already";
  Send(kPaneMsgShowIntraday);
  EXPECT_EQ(Top(), chart);
  EXPECT_EQ(+(chart->Attr.flags & 8), 0);
  EXPECT_EQ(StandInView::Log(), (std::vector<std::string>{"toggle"}));
  EXPECT_TRUE(Posted(Page(), kPaneMsgShowTickChart, kPaneMsgShowIntraday).empty());

  // A minute chart asked for with a day opens on that day, no second pass.
  Send(kPaneMsgShowQuoteList);
  StandInView::Log().clear();
  Send(kPaneMsgShowIntraday, 0x1234);
  EXPECT_EQ(+(Top()->Attr.kind), 0x1001);
  EXPECT_EQ(StandInView::Log(), (std::vector<std::string>{"day4660"}));
  EXPECT_TRUE(Posted(Page(), kPaneMsgShowTickChart, kPaneMsgShowIntraday).empty());
}

// Bit 0x8000 is the list focus, and the low bit stands for other settings that must survive.
// Leaving a quote list keeps the focus bit even though the list's own flags are 0, and a chart
// passes on the bit it carries. Leaving an option board for a chart clears it even though the
// board carried it. Switching to a list or a board leaves the stored value as it was.
TEST_F(ViewSwitchTest, TheListFocusFlagFollowsTheActivePane) {
  struct Case {
    int shown;
    uint32_t shownFlags;
    UINT msg;
    uint32_t stored;  // "Property" after the switch
  } cases[] = {
      {0x2001, 0, kPaneMsgShowKLine, 0x8001},
      {0x1002, 0x8000, kPaneMsgShowCompanyInfo, 0x8001},
      {0x1002, 0, kPaneMsgShowCompanyInfo, 0x0001},
      {0x2006, 0x8000, kPaneMsgShowKLine, 0x0001},
      {0x1002, 0, kPaneMsgShowQuoteList, 0x8001},  // a list leaves the setting alone
      {0x1002, 0, kPaneMsgShowOptionBoard, 0x8001},
  };
  for (const Case &c : cases) {
    VIEW_ATTR_15 attr{};
    attr.kind = static_cast<int16_t>(c.shown);
    window_->SwitchView(window_->Root()->first, attr, false, true, false)->Attr.uiFlags = c.shownFlags;
    // Written after the starting view is in place and again for each case, because both that
    // switch and the one before may have changed the stored value.
    ConfigureMgr::Instance()->WriteInt(3, "UI", "Property", 0x8001);
    Send(c.msg);
    EXPECT_EQ(StoredUiFlags(), c.stored) << c.shown << " to " << c.msg;
    if (c.msg != kPaneMsgShowQuoteList && c.msg != kPaneMsgShowOptionBoard) {
      EXPECT_EQ(+(Top()->Attr.uiFlags), c.stored) << c.shown << " to " << c.msg;
    }
  }
}

TEST_F(ViewSwitchTest, APagingListBuiltFromTheRowsOrHandedOnWithOneMoreReference) {
  StandInView *list = StartWithQuoteList();
  list->Rows = {STKPTR(1, 0, 5), STKPTR(1, 0, 6), STKPTR(2, 0, 7)};
  list->Current = 1;  // grid row 2
  Send(kPaneMsgShowKLine);
  PagingList *paging = Top()->Paging.list;
  ASSERT_NE(paging, nullptr);
  EXPECT_EQ(+(paging->count), 3);
  EXPECT_EQ(paging->entries[2].index, 7);
  EXPECT_EQ(+(paging->references), 1) << "built with none, the chart holds one";
  EXPECT_EQ(+(Top()->Paging.position), 1);

  // Without this extra reference the switch to news would drop the last one and free the list, and
  // the count could not be read afterwards.
  AddPagingReference(paging);  // the test holds one too
  Send(kPaneMsgShowCompanyInfo);
  EXPECT_EQ(+(Top()->Paging.list), paging);
  EXPECT_EQ(+(Top()->Paging.position), 1);
  EXPECT_EQ(+(paging->references), 2) << "the new view's taken, the old one's given back";

  Send(kPaneMsgShowNews);
  EXPECT_EQ(+(Top()->Paging.list), nullptr);
  EXPECT_EQ(+(paging->references), 1);
  ReleasePagingList(paging);  // freed now; the sanitizer build checks nothing uses it later

  // K-line, news, K-line: the K-line entry of the history hands back no list.
  Send(kPaneMsgShowKLine);
  EXPECT_EQ(+(Top()->Paging.list), nullptr);
  Send(kPaneMsgShowNews);
  Send(kPaneMsgGoBack);
  EXPECT_EQ(+(Top()->Attr.kind), 0x1002);
  EXPECT_EQ(+(Top()->Paging.list), nullptr);
}

TEST_F(ViewSwitchTest, GoingBackToAChartTakesTheCurrentChartsList) {
  StandInView *list = StartWithQuoteList();
  list->Rows = {STKPTR(1, 0, 5), STKPTR(1, 0, 6)};
  list->Current = 0;
  Send(kPaneMsgShowKLine);
  PagingList *paging = Top()->Paging.list;
  ASSERT_NE(paging, nullptr);
  Send(kPaneMsgShowCompanyInfo);
  // The K-line was left at position 0, so finding 1 after going back shows that the position comes
  // with the list from the view being left and not from the chart's history entry.
  Top()->Paging.position = 1;
  Send(kPaneMsgGoBack);
  EXPECT_EQ(+(Top()->Attr.kind), 0x1002);
  EXPECT_EQ(+(Top()->Paging.list), paging);
  EXPECT_EQ(+(Top()->Paging.position), 1);
  EXPECT_EQ(+(paging->references), 1) << "one holder, one reference";
}

TEST_F(ViewSwitchTest, AListHandedToAViewThatCannotKeepItIsGivenBack) {
  PagingList *paging = NewPagingList(2);
  // This reference belongs to the test. A quote list keeps no paging list, so the count must be
  // back at 1 after the switch, and the list is still there to be read.
  AddPagingReference(paging);
  VIEW_ATTR_15 attr{};
  attr.kind = kViewQuoteList;
  window_->SwitchView(window_->Root()->first, attr, false, true, false, PagingRef{0, paging});
  EXPECT_EQ(+(Top()->Paging.list), nullptr);
  EXPECT_EQ(+(paging->references), 1);
  ReleasePagingList(paging);
  // Never counted, a list nobody keeps is freed (the sanitizer build sees a leak otherwise).
  window_->SwitchView(window_->Root()->first, attr, false, true, false, PagingRef{0, NewPagingList(2)});
}

// No factory is registered for this kind, so the switch falls back to a quote list with its
// default 16 columns. The rest of the attributes passed in are not thrown away, as the address
// shows.
TEST_F(ViewSwitchTest, AKindWithoutAViewGivesAQuoteListWithItsDefaults) {
  StartWithQuoteList();
  VIEW_ATTR_15 attr{};
  attr.kind = kViewExchangeInfo;
  std::strcpy(attr.url, "http://a.example/");
  TMultiViewChild *view = window_->SwitchView(window_->Root()->first, attr, false, true, false);
  EXPECT_EQ(+(view->Attr.kind), 0x2001);
  EXPECT_EQ(+(view->Attr.columnCount), 16u);
  EXPECT_STREQ(view->Attr.url, "http://a.example/");
}

TEST_F(ViewSwitchTest, TheWebPageNeedsTheSettingAndOneDialogAndCancelGivesNews) {
  StandInView *list = StartWithQuoteList();
  Send(kPaneMsgShowWebPage);
  EXPECT_EQ(Top(), list) << "EnableCreateWebPage is 0";

  Shipped("Setting.ini", "[Option]\r\nEnableCreateWebPage=1\r\n");
  TTSetNewsUrlForm other(nullptr);
  OpenNewsUrlForm = &other;
  Send(kPaneMsgShowWebPage);
  // The pointer refers to a local form that was never shown, and it must be null again before the
  // next request, which would otherwise be refused as well.
  OpenNewsUrlForm = nullptr;
  EXPECT_EQ(Top(), list) << "a dialog is open already";

  bool showing = false;
  InModalLoop([&] {
    ASSERT_NE(OpenNewsUrlForm, nullptr);
    // Copied inside the modal loop because the frame's flag is already false again by the time
    // Send returns.
    showing = frame_.dialogShowing;
    OpenNewsUrlForm->ModalResult = mrCancel;
  });
  Send(kPaneMsgShowWebPage);
  EXPECT_TRUE(showing);
  EXPECT_FALSE(frame_.dialogShowing);
  EXPECT_EQ(OpenNewsUrlForm, nullptr);
  EXPECT_EQ(+(Top()->Attr.kind), 0x2003);
  EXPECT_EQ(+(Top()->News), 1);
  // No step is queued for a modal loop here. From a news view the request has to return without a
  // dialog, since nothing would close one.
  Send(kPaneMsgShowWebPage);
  EXPECT_EQ(+(Top()->Attr.kind), 0x2003) << "a news view asks for no address";
}

TEST_F(ViewSwitchTest, TheTypedAddressOpensTheWebPage) {
  Shipped("Setting.ini", "[Option]\r\nEnableCreateWebPage=1\r\n");
  StandInView *list = StartWithQuoteList();
  VIEW_ATTR_15 stored{};
  stored.kind = kViewNews;
  std::strcpy(stored.url, "http://old.example/");
  list->History->Add(stored);
  // 19 characters of address and 200 of filler make 219, well past the limit, so the view must end
  // up with the first 127. The stored news entry has another address, so a match also shows that
  // the typed one wins over it.
  const std::string typed = "http://new.example/" + std::string(200, 'x');
  InModalLoop([&] {
    OpenNewsUrlForm->Edit1->SetText(typed);
    OpenNewsUrlForm->Button1Click(nullptr);
  });
  Send(kPaneMsgShowWebPage);
  EXPECT_EQ(+(Top()->Attr.kind), 0x2003);
  EXPECT_EQ(+(Top()->News), 0);
  EXPECT_EQ(std::string(Top()->Attr.url), typed.substr(0, 127)) << "over the stored entry's, cut to 127";
  const EArray<VIEW_ATTR_15> *history = Top()->History;
  EXPECT_EQ(std::string(history->GetAt(history->GetCount() - 1).url), typed.substr(0, 127))
      << "the list left keeps it too";
}

TEST_F(ViewSwitchTest, ChartKeysByKindAndMode) {
  struct Case {
    int kind;
    int flags;
    UINT msg;
    std::vector<std::string> log;
  } cases[] = {
      {0x1002, 0, kPaneMsgPreviousItem, {"key37+shift"}},
      {0x1002, 0, kPaneMsgNextItem, {"key39+shift"}},
      {0x1001, 0, kPaneMsgPreviousItem, {"key40+shift"}},
      {0x1001, 0, kPaneMsgNextItem, {"key38+shift"}},
      {0x1001, 8, kPaneMsgPreviousItem, {"key37+shift"}},
      {0x1001, 8, kPaneMsgNextItem, {"key39+shift"}},
      {0x2001, 0, kPaneMsgNextItem, {}},
  };
  for (const Case &c : cases) {
    VIEW_ATTR_15 attr{};
    attr.kind = static_cast<int16_t>(c.kind);
    attr.flags = c.flags;
    window_->SwitchView(window_->Root()->first, attr, false, true, false);
    StandInView::Log().clear();
    Send(c.msg);
    EXPECT_EQ(StandInView::Log(), c.log) << c.kind << "/" << c.flags << "/" << c.msg;
  }
}

TEST_F(ViewSwitchTest, CollectingAQuoteListsState) {
  StandInView *list = StartWithQuoteList();
  list->TopRow = 7;
  list->Linked = true;
  list->Attr.tabCount = 2;
  list->Attr.tabIds[0] = 11;
  list->Attr.tabIds[1] = 12;
  list->Attr.currentBlock = 12;
  list->Attr.columnCount = 3;
  list->Attr.columns[2] = 59;
  list->Attr.sortColumn = 59;
  list->Attr.fixedColumns = 1;
  // The top row is read from the live grid into the view's Attr, while tabs, columns, sorting and
  // the link go on from the view into the pane's data record.
  window_->CollectPaneState(list);
  const MVCDATA_16 &p = *list->Data;
  EXPECT_EQ(+(list->Attr.topRow), 7);
  EXPECT_EQ(+(p.tabCount), 2u);
  EXPECT_EQ(+(p.tabIds[1]), 12);
  EXPECT_EQ(+(p.currentBlock), 12);
  EXPECT_EQ(+(p.columnCount), 3u);
  EXPECT_EQ(+(p.columns[2]), 59);
  EXPECT_EQ(+(p.sortColumn), 59u);
  EXPECT_EQ(+(p.fixedColumns), 1u);
  EXPECT_EQ(+(p.linked), 1);

  list->Attr.tabCount = 1000;  // bounded by the tables
  list->Attr.columnCount = 1000;
  window_->CollectPaneState(list);
  EXPECT_EQ(+(list->Data->tabCount), 64u);
  EXPECT_EQ(+(list->Data->columnCount), 128u);
}

namespace {

// Copies the bytes because the stored array need not be aligned for a double. The parameter is a
// reference to an array of exactly 8 bytes, so a field of another size does not compile.
double StoredDouble(const uint8_t (&bytes)[8]) {
  double v;
  std::memcpy(&v, bytes, 8);
  return v;
}
// Lays out a reference line as the 16-byte record does: the type in bytes 0 to 3 and the value in
// bytes 8 to 15. Bytes 4 to 7 are left as they were.
void RefLine(uint8_t (&line)[16], int32_t type, double value) {
  std::memcpy(line, &type, 4);
  std::memcpy(line + 8, &value, 8);
}
// The end mark is eight 0xFF bytes where the value would be. Read as a double that pattern is a
// NaN, which never equals itself, so the test has to go by bytes.
bool Ended(const uint8_t (&line)[16]) {
  for (int i = 8; i < 16; ++i)
    if (line[i] != 0xFF) return false;
  return true;
}

}  // namespace

// A K-line chart's live state into its pane data: each pane's reference
// lines (the next one's value all set, where fewer than 16) and parameters,
// the shares, the overlays with their end entry, the main-chart indicators
// with an empty name after them, the first overlay's mode and price item,
// the arbitrage flag of a leg without an indicator, the information panel.
TEST_F(ViewSwitchTest, CollectingAChartsState) {
  Send(kPaneMsgShowKLine);
  StandInView *chart = Top();
  ASSERT_EQ(chart->Attr.kind, kViewKLine);
  chart->Attr.paneCount = 3;
  std::strcpy(chart->Attr.paneIndicators[1], "VOL");
  ChartPaneState &c = chart->Chart;
  chart->HasChart = true;
  c.infoPanel = true;
  c.paneCount = 3;
  c.panes[1].refLineCount = 2;
  RefLine(c.panes[1].refLines[0], 1, 20.0);
  RefLine(c.panes[1].refLines[1], 2, 80.0);
  c.panes[1].paramCount = 3;
  c.panes[1].params[0] = 12, c.panes[1].params[1] = 26, c.panes[1].params[2] = 9;
  c.panes[2].refLineCount = 16;
  c.ratios[0] = 0.5, c.ratios[1] = 0.2, c.ratios[2] = 0.3;
  c.overlayCount = 2;
  c.overlays[0] = KeyBytes{1, 0, 4};
  c.overlays[1] = KeyBytes{1, 0, 5};
  c.firstOverlayMode = 0;
  c.mainCount = 1;
  std::strcpy(c.main[0].name, "MA");
  c.main[0].paramCount = 2;
  c.main[0].params[0] = 5, c.main[0].params[1] = 10;
  MVCDATA_16 &p = *chart->Data;
  // Leaves a name from earlier in the second slot. With one indicator on the chart, collecting
  // must clear that slot's first byte, or a reader that stops at the empty name would run on into
  // the old one.
  std::strcpy(p.mainIndicators[1], "OLD");
  window_->CollectPaneState(chart);

  EXPECT_STREQ(p.paneIndicators[1], "VOL");
  EXPECT_EQ(std::memcmp(p.refLines[1][1], c.panes[1].refLines[1], 16), 0);
  EXPECT_TRUE(Ended(p.refLines[1][2]));
  EXPECT_TRUE(Ended(p.refLines[0][0]));  // a pane without lines
  EXPECT_FALSE(Ended(p.refLines[2][15]));  // sixteen: none ends them
  EXPECT_EQ(StoredDouble(p.paneParams[1][2]), 9.0);
  EXPECT_FLOAT_EQ(p.ratios[1], 0.2f);
  EXPECT_EQ(+p.overlays[1].index, 5);
  EXPECT_TRUE(p.overlays[2].IsEnd());
  EXPECT_STREQ(p.mainIndicators[0], "MA");
  EXPECT_EQ(p.mainIndicators[1][0], 0);
  EXPECT_EQ(StoredDouble(p.mainParams[0][1]), 10.0);
  EXPECT_EQ(+p.arbitrageMode, 0);
  EXPECT_EQ(+p.overlayShown, 0);
  EXPECT_EQ(+p.infoPanel, 1);
  EXPECT_EQ(+p.chartPanes, 3u);

  // One overlay fewer moves the end entry from index 2 to index 1, over the instrument stored
  // there before.
  c.overlayCount = 1;
  c.arbitrage = true;
  c.firstOverlayMode = 2;
  c.firstOverlayItem = 3;
  window_->CollectPaneState(chart);
  EXPECT_EQ(+p.arbitrageMode, 1);
  EXPECT_EQ(+p.overlayShown, 2);
  EXPECT_EQ(+p.arbitrageSetting, 3u);
  EXPECT_TRUE(p.overlays[1].IsEnd());

  // The arbitrage flag, mode 2 and item 3 are still set in the chart state, but without an overlay
  // they do not count: the record gets arbitrage mode 0, setting 0 and overlayShown 1, not 2.
  c.overlayCount = 0;
  c.infoPanel = false;
  window_->CollectPaneState(chart);
  EXPECT_TRUE(p.overlays[0].IsEnd());
  EXPECT_EQ(+p.arbitrageMode, 0);
  EXPECT_EQ(+p.overlayShown, 1);
  EXPECT_EQ(+p.arbitrageSetting, 0u);
  EXPECT_EQ(+p.infoPanel, 0);

  Send(kPaneMsgShowIntraday);
  StandInView *trend = Top();
  ASSERT_EQ(trend->Attr.kind, kViewIntraday);
  trend->HasChart = true;
  trend->Chart.infoPanel = true;
  trend->Attr.paneCount = 1;
  window_->CollectPaneState(trend);
  EXPECT_EQ(+trend->Data->infoPanel, 1);
  EXPECT_EQ(+trend->Data->intradayPanes, 1u);
}

// A page saved takes every pane's live state, as a view switch does.
TEST_F(ViewSwitchTest, APageSaveCollectsEveryPanesState) {
  StandInView *list = StartWithQuoteList();
  list->TopRow = 9;
  list->Linked = true;
  // No CollectPaneState call comes before this, so row 9 and the link can reach the tree only if
  // building it collects the live state itself.
  std::unique_ptr<PaneNode> tree = window_->CollectPaneTree();
  ASSERT_TRUE(tree && tree->pane);
  EXPECT_EQ(+tree->pane->attr.topRow, 9);
  EXPECT_EQ(+tree->pane->data.linked, 1);
}

namespace {

// The program's own news, company-information and option-board views.
class ContentViewTest : public ViewSwitchTest {
 public:
  void SetUp() override {
    ViewSwitchTest::SetUp();
    RegisterNewsView(MakeMsgForm);
    RegisterViewKind(kViewCompanyInfo, MakeTextForm);
    RegisterViewKind(kViewOptionBoard, MakeReportTStl);
  }
  template <class T>
  T *Shown() const {
    return dynamic_cast<T *>(window_->Root()->first->pane);
  }
};

}  // namespace

TEST_F(ContentViewTest, NewsOrTheWebPageAtTheTypedAddress) {
  StartWithQuoteList();
  Send(kPaneMsgShowNews);
  TMsgForm *news = Shown<TMsgForm>();
  ASSERT_NE(news, nullptr);
  EXPECT_TRUE(news->NewsMode());
  EXPECT_EQ(news->CppWebBrowser1, nullptr);
  EXPECT_EQ(news->ItemType(), -1);
  SendMessageA(news->Handle(), WM_SHOW_NEWS_ITEM, 3, 77);
  EXPECT_EQ(news->ItemType(), 3);
  EXPECT_EQ(news->ItemId(), 77);
  // An item type of -1 means that the list is shown and no item is open.
  news->N8Click(nullptr);
  EXPECT_EQ(news->ItemType(), -1);

  // The pane has to leave the news view first, because a request for a web page made from there
  // asks for no address and the modal step below would never run.
  Send(kPaneMsgShowQuoteList);
  Shipped("Setting.ini", "[Option]\r\nEnableCreateWebPage=1\r\n");
  InModalLoop([&] {
    OpenNewsUrlForm->Edit1->SetText("http://news.example/today");
    OpenNewsUrlForm->Button1Click(nullptr);
  });
  Send(kPaneMsgShowWebPage);
  TMsgForm *web = Shown<TMsgForm>();
  ASSERT_NE(web, nullptr);
  EXPECT_FALSE(web->NewsMode());
  ASSERT_NE(web->CppWebBrowser1, nullptr);
  EXPECT_EQ(web->CppWebBrowser1->LocationURL(), "http://news.example/today");
  EXPECT_EQ(+(web->Attr.kind), 0x2003);
}

TEST_F(ContentViewTest, TheOptionBoardsListPagesTheChartAndCompanyInformation) {
  Send(kPaneMsgShowOptionBoard);
  TReportTStl *board = Shown<TReportTStl>();
  ASSERT_NE(board, nullptr);
  // Starts at 5 so that the 0 checked below must have been written by the call, even though it
  // returns no list.
  int32_t position = 5;
  EXPECT_EQ(TReportTStl::GetStockList(board, position), nullptr) << "no option on the board";
  EXPECT_EQ(position, 0);
  board->Options = {STKPTR(4, 0, 1), STKPTR(4, 0, 2), STKPTR(4, 0, 3)};
  board->CurrentOption = 2;

  Send(kPaneMsgShowKLine);
  PagingList *paging = Top()->Paging.list;
  ASSERT_NE(paging, nullptr);
  EXPECT_EQ(+(paging->count), 3);
  EXPECT_EQ(+(paging->entries[1].index), 2);
  EXPECT_EQ(+(Top()->Paging.position), 2);
  EXPECT_EQ(+(paging->references), 1);

  Send(kPaneMsgShowCompanyInfo);
  TTextForm *info = Shown<TTextForm>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Paging.list, paging);
  // The K-line that was replaced gave its reference back and the real view took one, so the count
  // is still 1.
  EXPECT_EQ(+(paging->references), 1);
  EXPECT_EQ(+(info->Attr.kind), 0x2004);
  Send(kPaneMsgGoBack);
  EXPECT_EQ(+(Top()->Attr.kind), 0x1002);
  EXPECT_EQ(Top()->Paging.list, paging);
}

TEST_F(ViewSwitchTest, AnotherPageOpensInThePageWindow) {
  StartWithQuoteList();
  Send(kPaneMsgSplitVertical);
  ASSERT_EQ(window_->PaneCount(), 2);
  int asked = 0;
  // The callback counts how often saving is asked for. It returns false, and the page opens all
  // the same.
  window_->AutoSavePages = [&asked] {
    ++asked;
    return false;
  };
  window_->OpenPage("", 2);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(window_->Path(), "Default");
  ASSERT_EQ(window_->PaneCount(), 1);
  EXPECT_EQ(+(window_->PaneAt(0)->Attr.kind), 0x2001);
  EXPECT_EQ(window_->ActivePane(), window_->PaneAt(0));
  // The failed open leaves the window as it was, with the earlier path and its one pane, so the
  // page is read before anything on screen is given up.
  window_->OpenPage("..\\user\\vxpage3.ppg", 1);
  EXPECT_EQ(asked, 1) << "open mode 1 saves nothing first";
  EXPECT_EQ(window_->Path(), "Default") << "a page that cannot be read";
  EXPECT_EQ(window_->PaneCount(), 1);
}
