// The tool buttons and menu items that act on the page and its views: the
// chart buttons, font size, full screen, the page commands, themes, time
// zones, the drawing tools and the resize.
#include <algorithm>

#include "foundation/ConfigureMgr.h"
#include "marketdata/ReferMgr.h"
#include "foundation/UtilData.h"
#include "drawing/LinePropertyForm.h"
#include "drawing/TLineToolBox.h"
#include "mainwindow/tests/MenuCommandsFixture.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Path.h"
#include "platform/vcl/Grids.h"
#include "platform/win/DisplayInput.h"
#include "views/PageFile.h"
#include "views/PageIndex.h"
#include "views/PageSession.h"

using namespace menutest;

namespace {

bool Logged(const std::string &line) { return std::find(Log().begin(), Log().end(), line) != Log().end(); }

}  // namespace

// "K线图" from each kind of active view, with and without a linked K-line
// chart on the page: only kinds 0x1001, 0x2001, 0x2004 and 0x2006 act; a
// found chart is told (Notify 1) and the active pane stays where it is.
TEST_F(MenuCommandsTest, KLineButtonActsOnlyFromItsKindsAndLeavesAFoundChartInactive) {
  struct Case {
    int kind;
    bool linkedChart;
    int paneZeroAfter;
    bool told;
  } cases[] = {
      {kViewIntraday, false, kViewKLine, false},       {kViewQuoteList, false, kViewKLine, false},
      {kViewCompanyInfo, false, kViewKLine, false},    {kViewOptionBoard, false, kViewKLine, false},
      {kViewKLine, false, kViewKLine, false},          {kViewExchangeInfo, false, kViewExchangeInfo, false},
      {kViewQuoteList, true, kViewQuoteList, true},    {kViewOptionBoard, true, kViewOptionBoard, true},
      {kViewExchangeInfo, true, kViewExchangeInfo, false},
  };
  for (const Case &c : cases) {
    std::vector<PaneSetup> panes{{c.kind}};
    if (c.linkedChart) panes.push_back({kViewKLine, true});
    Build(panes);
    TMultiViewChild *before = Pane(0);
    frame_->ToolButton3->Click();
    Pump();
    SCOPED_TRACE(std::string(KindName(c.kind)) + (c.linkedChart ? " with a linked chart" : ""));
    EXPECT_EQ(Pane(0)->Attr.kind, c.paneZeroAfter);
    EXPECT_EQ(Logged("kline notify 1,0"), c.told);
    if (c.linkedChart) {
      EXPECT_EQ(window_->ActivePane(), before);
      EXPECT_FALSE(Logged("kline activate"));
    }
  }
}

// "走势图": an intraday chart in tick mode goes to minutes; from other kinds
// the tick preference is applied both ways, to a found and to a new view.
TEST_F(MenuCommandsTest, TrendButtonAppliesTheTickPreferenceBothWaysAlsoToANewView) {
  struct Case {
    const char *name;
    std::vector<PaneSetup> panes;
    bool tickFirst;
    int trendPane;  // where the intraday chart is afterwards, -1 none
    bool tickAfter;
  } cases[] = {
      {"tick chart goes to minutes", {{kViewIntraday, false, true}}, true, 0, false},
      {"minute chart stays", {{kViewIntraday}}, true, 0, false},
      {"new view to ticks", {{kViewKLine}}, true, 0, true},
      {"new view stays in minutes", {{kViewKLine}}, false, 0, false},
      {"found tick chart to minutes", {{kViewQuoteList}, {kViewIntraday, true, true}}, false, 1, false},
      {"found minute chart to ticks", {{kViewCompanyInfo}, {kViewIntraday, true, false}}, true, 1, true},
      {"exchange information does nothing", {{kViewExchangeInfo}}, true, -1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.panes);
    frame_->TickFirstItem->Checked = c.tickFirst;
    TMultiViewChild *active = Pane(0);
    frame_->CycleTrend->Click();
    Pump();
    if (c.trendPane < 0) {
      EXPECT_EQ(Pane(0)->Attr.kind, kViewExchangeInfo);
      EXPECT_TRUE(Log().empty());
      continue;
    }
    TMultiViewChild *trend = Pane(c.trendPane);
    ASSERT_EQ(trend->Attr.kind, kViewIntraday);
    EXPECT_EQ((trend->Attr.flags & 0x8) != 0, c.tickAfter);
    if (c.trendPane == 1) {
      EXPECT_EQ(window_->ActivePane(), active);
    }
  }
}

// "放大" and "缩小": the intraday chart gets an extended Up or Down key, any
// other view Notify 15 with +1 or -1.
TEST_F(MenuCommandsTest, FontButtonsAreExtendedArrowKeysForAnIntradayChartAndNotify15Otherwise) {
  Build({{kViewIntraday}, {kViewKLine}});
  SetFocus(Pane(0)->Handle());
  frame_->ToolButton6->Click();
  frame_->ToolButton7->Click();
  Pump();
  EXPECT_EQ(Log(), (std::vector<std::string>{"trend key 38 extended", "trend key 40 extended"}));
  Pane(1)->Activate();
  Pump();
  Log().clear();
  frame_->ToolButton6->Click();
  frame_->ToolButton7->Click();
  EXPECT_EQ(Log(), (std::vector<std::string>{"kline notify 15,1", "kline notify 15,-1"}));
}

// Full screen by command 59 and back: the window's rectangle and state come
// back, the pop-up item follows, and the state is what the close writes.
TEST_F(MenuCommandsTest, FullScreenRemembersStateAndRectangle) {
  for (TWindowState state : {wsNormal, wsMaximized}) {
    frame_->SetWindowState(wsNormal);
    frame_->SetBounds(10, 20, 800, 600);
    frame_->SetWindowState(state);
    frame_->ExecCommand(59);
    EXPECT_TRUE(frame_->MenuItem95->Checked);
    EXPECT_TRUE(frame_->N4->Checked);
    EXPECT_EQ(frame_->FullScreen, 1);
    EXPECT_EQ(frame_->WindowState(), wsNormal);
    EXPECT_EQ(frame_->Left(), 0);
    EXPECT_EQ(frame_->Top(), 0);
    EXPECT_EQ(frame_->Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(frame_->Height(), GetSystemMetrics(SM_CYSCREEN));
    Posted(frame_->Handle(), WM_ACTIVATE, WM_ACTIVATE);
    frame_->ExecCommand(59);
    EXPECT_FALSE(frame_->MenuItem95->Checked);
    EXPECT_FALSE(frame_->N4->Checked);
    EXPECT_EQ(frame_->FullScreen, 0);
    EXPECT_EQ(frame_->WindowState(), state);
    frame_->SetWindowState(wsNormal);
    EXPECT_EQ(frame_->Left(), 10);
    EXPECT_EQ(frame_->Top(), 20);
    EXPECT_EQ(frame_->Width(), 800);
    EXPECT_EQ(frame_->Height(), 600);
    const std::vector<MSG> activate = Posted(frame_->Handle(), WM_ACTIVATE, WM_ACTIVATE);
    ASSERT_EQ(activate.size(), 1u);
    EXPECT_EQ(activate[0].wParam, 1u);
  }
}

// "起始页": the page named by the first 260 bytes of "LP3.DAT", the shipped
// start page when the file is short or missing.
TEST_F(MenuCommandsTest, StartPageOpensTheLastPageOrTheShippedOne) {
  RecordContext &context = DefaultRecordContext();
  char name[64] = "page";
  const std::string bytes = PageFileBytes(name, PageBody(*DefaultPageTree(context), context));
  Shipped("vxpage0.ppg", bytes);
  Shipped("vxpage3.ppg", bytes);
  std::string named(260, '\0');
  named.replace(0, 18, "..\\cfg\\vxpage3.ppg");
  struct Case {
    const char *name;
    bool file;
    std::string lp3;
    const char *opened;
  } cases[] = {
      {"no file", false, "", "..\\cfg\\vxpage0.ppg"},
      {"100 bytes", true, std::string(100, 'x'), "..\\cfg\\vxpage0.ppg"},
      {"an empty path", true, std::string(260, '\0'), "..\\cfg\\vxpage0.ppg"},
      {"a page", true, named, "..\\cfg\\vxpage3.ppg"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("../user/LP3.DAT");
    if (c.file) platform::testing::TempDir::Write("../user/LP3.DAT", c.lp3);
    link_->pathGiven = true;
    link_->path = "..\\user\\vxpage1.ppg";
    Log().clear();
    frame_->ToolButton4->Click();
    EXPECT_EQ(window_->Path(), c.opened);
    EXPECT_TRUE(Logged("pages menu -1"));
  }
  EXPECT_TRUE(Boxes().empty());
}

// A page without a file asks before it is left; Yes with an empty pane says
// so and stays.
TEST_F(MenuCommandsTest, LeavingAPageWithoutAFileAsksAndAnEmptyPaneStops) {
  link_->pathGiven = true;
  link_->path = "";
  auto &boxes = platform::HeadlessMessageBoxes();
  boxes.QueueAnswer(IDYES);
  frame_->N10->Click();
  EXPECT_EQ(link_->saves, (std::vector<int>{0}));
  EXPECT_EQ(link_->newPages, 1);
  boxes.QueueAnswer(IDNO);
  frame_->N10->Click();
  EXPECT_EQ(link_->saves, (std::vector<int>{0}));
  EXPECT_EQ(link_->newPages, 2);
  link_->emptyPane = true;
  boxes.QueueAnswer(IDYES);
  frame_->N10->Click();
  EXPECT_EQ(link_->newPages, 2);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"确认|是否保存当前页面？  ", "确认|是否保存当前页面？  ",
                                               "确认|是否保存当前页面？  ", "提示|请先指定空白窗口的内容。  "}));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "pages menu -2"), 2);
}

// "保存页面(&S)" never overwrites the default page, in any case of its name.
TEST_F(MenuCommandsTest, SavingTheDefaultPageInAnyCaseAsksAName) {
  struct Case {
    const char *path;
    bool emptyPane;
    bool saveAs;
    std::vector<int> saves;
  } cases[] = {
      {"..\\cfg\\default.PPG", false, false, {1}}, {"Default", false, false, {1}},
      {"..\\user\\vxpage1.ppg", false, false, {0}}, {"..\\user\\vxpage1.ppg", true, false, {}},
      {"..\\user\\vxpage1.ppg", false, true, {1}},  {"..\\user\\vxpage1.ppg", true, true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    platform::HeadlessMessageBoxes().Clear();
    link_->pathGiven = true;
    link_->path = c.path;
    link_->emptyPane = c.emptyPane;
    link_->saves.clear();
    if (c.saveAs) frame_->N19->Click();
    else frame_->N12->Click();
    EXPECT_EQ(link_->saves, c.saves);
    EXPECT_EQ(Boxes().size(), c.emptyPane ? 1u : 0u);
  }
}

// Page cycling through a table of three pages, forwards and with Shift.
TEST_F(MenuCommandsTest, PageCyclingWrapsAndStartsFromTheEndsForAPageNotInTheTable) {
  PageTable &table = Pages();
  const PageTable saved = table;
  table = PageTable{};
  frame_->ToolButton23->Click();
  EXPECT_TRUE(Log().empty());
  const char *paths[] = {"..\\cfg\\vxpage0.ppg", "..\\cfg\\vxpage1.ppg", "..\\user\\vxpage2.ppg"};
  platform::testing::TempDir dir;
  for (const char *p : paths) {
    std::strcpy(table.entries[table.count++].path, p);
    platform::testing::TempDir::Write(platform::HostPath(p), "page");
  }
  struct Case {
    const char *current;
    bool shift;
    int opened;
  } cases[] = {
      {"..\\user\\other.ppg", false, 0}, {"..\\user\\other.ppg", true, 2}, {"", false, 0},
      {"..\\CFG\\VXPAGE1.PPG", false, 2}, {"..\\user\\vxpage2.ppg", false, 0}, {"..\\cfg\\vxpage0.ppg", true, 2},
      {"..\\user\\vxpage2.ppg", true, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.current) + (c.shift ? " with Shift" : ""));
    link_->pathGiven = true;
    link_->path = c.current;
    if (c.shift) {
      platform::InjectKeyEvent(VK_SHIFT, true, false);
      Pump();
    }
    Log().clear();
    frame_->ExecCommand(61);
    if (c.shift) {
      platform::InjectKeyEvent(VK_SHIFT, false, false);
      Pump();
    }
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0], std::string("open ") + paths[c.opened]);
  }
  table = saved;
}

// "显示风格" steps to the next theme and wraps to 0; one theme does nothing.
TEST_F(MenuCommandsTest, ThemeSteppingWrapsToZeroAndNeedsTwoThemes) {
  Build({{kViewKLine}, {kViewExchangeInfo}});
  const int saved = CurrentTheme;
  auto theme = [this](int tag) {
    auto *item = new TMenuItem(frame_);
    item->Tag = tag;
    item->RadioItem = true;
    frame_->ThemeMenu->Add(item);
    return item;
  };
  theme(0);
  CurrentTheme = 0;
  frame_->ToolButton15->Click();
  EXPECT_EQ(CurrentTheme, 0);
  EXPECT_TRUE(Log().empty());
  theme(1);
  TMenuItem *last = theme(2);
  last->Checked = true;
  CurrentTheme = 2;
  frame_->ToolButton15->Click();
  EXPECT_EQ(CurrentTheme, 0);
  EXPECT_TRUE(frame_->ThemeMenu->Items(0)->Checked);
  EXPECT_FALSE(last->Checked);
  EXPECT_EQ(Log(), (std::vector<std::string>{"kline settings", "exch settings"}));
  Log().clear();
  frame_->ColorClick(frame_->ThemeMenu->Items(0));
  EXPECT_TRUE(Log().empty());
  frame_->ColorClick(frame_->ThemeMenu->Items(1));
  EXPECT_EQ(CurrentTheme, 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"kline settings", "exch settings"}));
  CurrentTheme = saved;
}

// A time zone reloads the charts and leaves the other views alone.
TEST_F(MenuCommandsTest, TimeZoneReloadsTheCharts) {
  Build({{kViewIntraday}, {kViewExchangeInfo}, {kViewKLine}});
  auto *zone = new TMenuItem(frame_);
  frame_->ZoneMenu->Add(zone);
  frame_->ReferZoneClick(zone);
  EXPECT_TRUE(zone->Checked);
  EXPECT_EQ(CReferMgr::Instance()->GetCurrent(), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"trend reload", "kline reload"}));
}

// The program's own palette over a K-line chart, where the main window puts
// it, choosing the main window's tool; its line dialog is installed too.
TEST_F(MenuCommandsTest, TheMainWindowsPaletteChoosesItsTool) {
  EXPECT_NE(dynamic_cast<LinePropertyDialog *>(TLinePropertyDlg::Installed()), nullptr);
  frame_->Commands.makeLineToolBox = MakeLineToolBox;
  Build({{kViewKLine}});
  frame_->LineBtnClick(frame_->LineBtn);
  auto *box = dynamic_cast<TLineToolBox *>(frame_->LineToolBox);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Shown());
  EXPECT_EQ(box->Left(), frame_->Width() - 204);
  EXPECT_EQ(box->Top(), 52);
  EXPECT_EQ(box->Width(), 83);
  box->Buttons[5]->Click();
  EXPECT_EQ(frame_->CurrentDrawingTool, 5);
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  box->Buttons[19]->Click();
  EXPECT_EQ(frame_->CurrentDrawingTool, -1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"确认|删除所有的自画线吗？  "}));
  EXPECT_FALSE(Logged("kline delete lines"));
  // Closed by its close box: hidden, the tool button up.
  box->Close();
  EXPECT_FALSE(box->Shown());
  EXPECT_FALSE(frame_->LineBtn->Down());
}

// The drawing tools on a K-line chart: a tool is pressed in the palette;
// "全部删除" asks, and No deletes nothing and presses nothing.
TEST_F(MenuCommandsTest, DrawingToolsPressTheirButtonAndDeleteAllAsksFirst) {
  Build({{kViewIntraday}});
  frame_->LineClick(frame_->LineItems[5]);
  EXPECT_EQ(palette_, nullptr);
  Build({{kViewKLine}});
  frame_->LineClick(frame_->LineItems[5]);
  ASSERT_NE(palette_, nullptr);
  EXPECT_TRUE(palette_->shown);
  EXPECT_TRUE(palette_->down[5]);
  EXPECT_EQ(frame_->CurrentDrawingTool, 5);
  EXPECT_TRUE(frame_->LineBtn->Down());
  EXPECT_TRUE(Logged("kline drawing item on"));
  EXPECT_TRUE(Logged("palette at " + std::to_string(frame_->Width() - 204) + ",52,83"));

  auto &boxes = platform::HeadlessMessageBoxes();
  for (int answer : {IDNO, IDYES}) {
    Log().clear();
    boxes.QueueAnswer(answer);
    frame_->LineClick(frame_->LineItems[19]);
    EXPECT_EQ(Logged("kline delete lines"), answer == IDYES);
    EXPECT_EQ(std::count(palette_->down, palette_->down + 30, true), 0);
    EXPECT_EQ(frame_->CurrentDrawingTool, 5);
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"确认|删除所有的自画线吗？  ", "确认|删除所有的自画线吗？  "}));

  palette_->down[7] = true;
  frame_->MenuItem128->Click();
  EXPECT_TRUE(frame_->LineItems[7]->Checked);
  EXPECT_FALSE(frame_->LineItems[5]->Checked);
}

// The window at 400 pixels leaves the quote row's three columns of 160 one.
TEST_F(MenuCommandsTest, ANarrowWindowLeavesTheQuoteRowTheColumnsThatFit) {
  TDrawGrid grid(frame_);
  grid.SetParent(frame_);
  grid.SetFixedCols(0);
  grid.SetFixedRows(0);
  grid.SetDefaultColWidth(160);
  int layouts = 0;
  // Once restored, the window may be made narrower than its first size.
  SendMessageA(frame_->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  frame_->Commands.quoteRowGrid = [&grid] { return &grid; };
  frame_->Commands.layoutQuoteRow = [&layouts](int) { ++layouts; };
  struct Case {
    int width, columns, after;
  } cases[] = {{400, 3, 1}, {400, 2, 1}, {1000, 3, 3}, {700, 5, 3}};
  for (const Case &c : cases) {
    grid.SetColCount(c.columns);
    frame_->SetBounds(0, 0, c.width, 500);
    frame_->FormResize(frame_);
    EXPECT_EQ(grid.ColCount(), c.after) << c.width;
  }
  EXPECT_GE(layouts, 4);
  frame_->Commands.quoteRowGrid = nullptr;
}

// The handlers of the other items on the kinds of view they serve.
TEST_F(MenuCommandsTest, OtherHandlersReachTheActiveViewOfTheirKind) {
  auto period = [this](int tag) {
    auto *item = new TMenuItem(frame_);
    item->Tag = tag;
    return item;
  };
  struct Case {
    const char *name;
    int kind;
    std::function<void()> run;
    std::vector<std::string> log;
  } cases[] = {
      {"数据刷新 by 62", kViewKLine, [this] { frame_->ExecCommand(62); }, {"kline refresh data"}},
      {"数据刷新 on an intraday chart", kViewIntraday, [this] { frame_->N22->Click(); }, {"trend refresh data"}},
      {"数据刷新 on a list", kViewQuoteList, [this] { frame_->N22->Click(); }, {}},
      {"打印", kViewExchangeInfo, [this] { frame_->MenuItem90->Click(); }, {"exch print"}},
      {"周线", kViewKLine, [&] { frame_->MenuItem119Click(period(9)); }, {"kline period 9"}},
      {"周线 on an intraday chart", kViewIntraday, [&] { frame_->MenuItem119Click(period(9)); }, {}},
      {"后退", kViewKLine, [this] { frame_->ToolButton1->Click(); }, {"kline key 27"}},
      {"chart refresh", kViewIntraday, [this] { frame_->RefreshChartViews(); }, {"trend quote box"}},
      {"list refresh", kViewOptionBoard, [this] { frame_->RefreshQuoteLists(); }, {"opt settings"}},
      {"list refresh on a chart", kViewKLine, [this] { frame_->RefreshQuoteLists(); }, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build({{c.kind}});
    c.run();
    Pump();
    EXPECT_EQ(Log(), c.log);
  }
  // Window contents go to the page as its content messages.
  Build({{kViewKLine}});
  frame_->N14->Click();
  frame_->TICK1->Click();
  frame_->N15->Click();
  frame_->N16->Click();
  std::vector<UINT> messages;
  for (const MSG &m : Posted(window_->Handle(), kPaneMsgShowQuoteList, kPaneMsgShowKLine)) {
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(Pane(0)));
    messages.push_back(m.message);
  }
  EXPECT_EQ(messages, (std::vector<UINT>{2539, 2540, 2541, 2542}));
  // Linking reaches every pane.
  Build({{kViewKLine}, {kViewIntraday}});
  frame_->N11->Checked = false;
  frame_->N11->Click();
  EXPECT_TRUE(Pane(0)->Linked && Pane(1)->Linked);
}

// The bars' items write their settings; the system menu's captions follow
// the connections and the zoomed pane.
TEST_F(MenuCommandsTest, BarItemsWriteTheirSettingsAndTheSystemMenuCaptionsFollowTheState) {
  ConfigureMgr &c = *ConfigureMgr::Instance();
  frame_->ToolBarItem->Checked = true;
  frame_->ToolBarItem->Click();
  EXPECT_FALSE(frame_->N5->Checked);
  EXPECT_FALSE(frame_->ToolPanel->Visible());
  EXPECT_EQ(c.ReadInt(4, "Parameter", "ToolBar", -1), 0);
  frame_->StatusBarItem->Checked = false;
  frame_->StatusBarItem->Click();
  EXPECT_TRUE(frame_->N6->Checked);
  EXPECT_TRUE(frame_->StatusPanel->Visible());
  EXPECT_EQ(c.ReadInt(4, "Parameter", "StatusBar", -1), 1);
  frame_->AutoSavePageItem->Checked = true;
  frame_->AutoSavePageItem->Click();
  EXPECT_EQ(c.ReadInt(4, "Parameter", "AutoSavePage", -1), 0);

  Build({{kViewKLine}, {kViewIntraday}});
  frame_->SysMenu->Click();
  EXPECT_EQ(frame_->C1->Caption, "连接主站(&C)");
  EXPECT_EQ(frame_->N54->Caption.rfind("窗口放大      ", 0), 0u);
  window_->ZoomPane(Pane(0), true);
  frame_->SysMenu->Click();
  EXPECT_EQ(frame_->N54->Caption.rfind("窗口还原      ", 0), 0u);
}

// Every item and button of the commands is made once: the skinned tool
// bar's buttons carry the handlers, the period items are the hot-key
// captions' members, and the tool bar's pop-up is not the status bar's.
TEST_F(MenuCommandsTest, ItemsAndButtonsAreMadeOnceWithTheirHandlers) {
  TToolButton *const bound[] = {frame_->ToolButton1,  frame_->ToolButton2,  frame_->ToolButton3, frame_->ToolButton4,
                                frame_->ToolButton5,  frame_->ToolButton6,  frame_->ToolButton7, frame_->ToolButton9,
                                frame_->ToolButton14, frame_->ToolButton15, frame_->ToolButton23, frame_->LineBtn,
                                frame_->CycleReport,  frame_->CycleTrend,   frame_->CycleTick,
                                frame_->ToolButton17, frame_->OptionFiltButton};
  // 15 skinned buttons, the separator, three view and fourteen period
  // buttons, the option filter's.
  EXPECT_EQ(frame_->ToolBar1->ButtonCount(), 34);
  for (TToolButton *b : bound) {
    int seen = 0;
    for (int i = 0; i < frame_->ToolBar1->ButtonCount(); ++i) seen += frame_->ToolBar1->Buttons(i) == b;
    EXPECT_EQ(seen, 1) << b->Hint;
    EXPECT_TRUE(b->OnClick) << b->Hint;
  }
  EXPECT_EQ(frame_->ToolBar1->PopupMenu(), frame_->ToolBarPopup);
  EXPECT_EQ(frame_->StatusPanel->PopupMenu(), frame_->PopupMenu1);
  EXPECT_NE(frame_->ToolBarPopup, frame_->PopupMenu1);
  EXPECT_EQ(frame_->ToolBarPopup->Items()->Count(), 3);

  const struct {
    TMenuItem *TMFrame::*member;
    int tag;
  } periods[] = {{&TMFrame::N28, 1},          {&TMFrame::N31, 2},          {&TMFrame::N29, 3},
                 {&TMFrame::MenuItem122, 4},  {&TMFrame::MenuItem123, 5},  {&TMFrame::MenuItem124, 6},
                 {&TMFrame::MenuItem125, 7},  {&TMFrame::MenuItem119, 8},  {&TMFrame::MenuItem120, 9},
                 {&TMFrame::MenuItem121, 10}, {&TMFrame::N23, 11},         {&TMFrame::N27, 12},
                 {&TMFrame::N1201, 13},       {&TMFrame::N241, 14}};
  EXPECT_EQ(frame_->PeriodMenu->Count(), 14);
  for (const auto &p : periods) {
    TMenuItem *item = frame_->*p.member;
    EXPECT_EQ(item, frame_->PeriodItems[p.tag - 1]) << p.tag;
    EXPECT_EQ(item->Parent(), frame_->PeriodMenu) << p.tag;
    EXPECT_EQ(item->Tag, p.tag);
  }

  // Items the hot-key builder would make when missing are there once.
  auto count = [](TMenuItem *menu, const std::string &prefix) {
    int n = 0;
    for (int i = 0; i < menu->Count(); ++i) n += menu->Items(i)->Caption.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_EQ(count(frame_->ViewMenu, "全屏显示") + count(frame_->SysMenu, "全屏显示"), 1);
  EXPECT_EQ(count(frame_->ViewMenu, "数据刷新") + count(frame_->SysMenu, "数据刷新"), 1);
  EXPECT_EQ(count(frame_->SysMenu, "窗口"), 1);
  EXPECT_EQ(count(frame_->SysMenu, "退出系统"), 1);
  EXPECT_EQ(count(frame_->MenuItem117, "画线工具"), 1);
  EXPECT_EQ(count(frame_->ViewMenu, "变换周期") + count(frame_->MenuItem117, "变换周期"), 1);
}
