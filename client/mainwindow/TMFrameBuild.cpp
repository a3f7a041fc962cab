// The form's components, made in code in place of a stored form: the menus
// that the start-up and the later commands fill, the panels of the layout
// and the three timers.
#include "mainwindow/TMFrame.h"

#include "controls/TOwnerDrawPanel.h"
#include "controls/MenuItems.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBar.h"
#include "quotelists/TRankingView.h"

namespace {

TPanel *Panel(TComponent *owner, TWinControl *parent, TAlign align, int size) {
  TPanel *panel = new TPanel(owner);
  panel->SetParent(parent);
  panel->SetAlign(align);
  if (align == alTop || align == alBottom) panel->SetHeight(size);
  if (align == alLeft || align == alRight) panel->SetWidth(size);
  panel->BevelOuter = bvNone;
  return panel;
}

}  // namespace

void TMFrame::BuildControls() {
  BuildMenus();
  BuildPanels();
  BuildViewButtons();
  // The quote row and the page bar (QuoteRow.cpp, PagesMenu.cpp).
  BuildQuoteRow();
  BuildPageBar();
  BuildHotKeyItems();
  // The handlers of the skinned tool buttons and the dispatcher's hooks.
  BuildCommandButtons();
  BindCommandHooks();
  // The view, window, tools, alert and help items' handlers.
  BindMenuHandlers();
  // The page-name panel, the trading button and the option filter (BarItems.cpp).
  BuildBarItems();
  Timer1 = new TTimer(this);
  Timer1->SetInterval(1000);
  Timer1->SetEnabled(false);
  Timer1->OnTimer = [this](TObject *s) { Timer1Timer(s); };
  Timer2 = new TTimer(this);
  Timer2->SetInterval(30);
  Timer2->OnTimer = [this](TObject *s) { Timer2Timer(s); };
  Timer3 = new TTimer(this);
  Timer3->SetInterval(4000);
  Timer3->SetEnabled(false);
  Timer3->OnTimer = [this](TObject *s) { Timer3Timer(s); };
  OnCreate = [this](TObject *s) { FormCreate(s); };
  OnShow = [this](TObject *s) { FormShow(s); };
  OnCloseQuery = [this](TObject *s, bool &can) { FormCloseQuery(s, can); };
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  OnResize = [this](TObject *s) { FormResize(s); };
  OnActivate = [this](TObject *s) { FormActivate(s); };
}

void TMFrame::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem *root = MainMenu1->Items();
  SysMenu = AddMenuItem(this, root, "系统(&S)");
  C1 = AddMenuItem(this, SysMenu, "连接主站(&C)");
  C1->OnClick = [this](TObject *s) { C1Click(s); };
  ViewMenu = AddMenuItem(this, root, "显示(&V)");
  TickFirstItem = AddMenuItem(this, ViewMenu, "闪电图优先(&T)");
  TickFirstItem->OnClick = [this](TObject *s) { T1Click(s); };
  TrendFirstItem = AddMenuItem(this, ViewMenu, "走势图优先(&M)");
  TrendFirstItem->OnClick = [this](TObject *s) { MenuItem94Click(s); };
  N11 = AddMenuItem(this, ViewMenu, "联动(&S)");
  ReportGriddingItem = AddMenuItem(this, ViewMenu, "报价网格(&G)");
  ToolBarItem = AddMenuItem(this, ViewMenu, "工具栏(&O)");
  StatusBarItem = AddMenuItem(this, ViewMenu, "状态栏(&S)");
  AutoSavePageItem = AddMenuItem(this, ViewMenu, "自动保存页面(&A)");
  QuoteBoardItem = AddMenuItem(this, ViewMenu, "报价排(&Q)");
  ThemeMenu = AddMenuItem(this, ViewMenu, "显示风格(&S)");
  ZoneMenu = AddMenuItem(this, ViewMenu, "时区设定(&Z)");
  T2 = AddMenuItem(this, ViewMenu, "K线仅历史数据(&K)");
  T2->OnClick = [this](TObject *s) { T2Click(s); };
  KH1 = AddMenuItem(this, ViewMenu, "K线根数折半(&H)");
  KH1->OnClick = [this](TObject *s) { KH1Click(s); };
  NewsItem = AddMenuItem(this, ViewMenu, "即时新闻      F9");
  BGInfoItem = AddMenuItem(this, ViewMenu, "背景资料      F10");
  MenuItem117 = AddMenuItem(this, root, "分析");
  BlockMenu = AddMenuItem(this, root, "板块");
  // "自选板块" is the last item of "板块", made by RebuildMyBlocksMenu.
  UserBlockMenu = nullptr;
  PagesMenu = AddMenuItem(this, root, "页面(&P)");
  TradeMenu = AddMenuItem(this, root, "交易");
  TradeFirstItem = AddMenuItem(this, TradeMenu, "Orvik交易  F12");
  TradeSeparator = AddMenuItem(this, TradeMenu, "-");
  // The trading programs are added below the two standard items (step 17).
  TradeProgramsMenu = TradeMenu;
  AlarmMenu = AddMenuItem(this, root, "预警(&W)");
  AlarmSwitch = AddMenuItem(this, AlarmMenu, "预警开关(&O)");
  AlarmSwitch->OnClick = [this](TObject *) { AlarmSwitch->Checked = !AlarmSwitch->Checked; };
  AlarmSwitch->Checked = true;  // alerts are on until the user turns them off
  // Tools: the screen capture and the password change.
  ToolsMenu = AddMenuItem(this, root, "工具");
  N71 = AddMenuItem(this, ToolsMenu, "屏幕截图(&B)");
  N71->OnClick = [this](TObject *s) { N71Click(s); };
  N73 = AddMenuItem(this, ToolsMenu, "修改密码(&P)");
  N73->OnClick = [this](TObject *s) { N73Click(s); };
  for (TMenuItem *&web : WebMenus) {
    web = AddMenuItem(this, root, "网站");
    web->Visible = false;
  }
  N35 = AddMenuItem(this, SysMenu, "热键定义(&H)");
  N35->OnClick = [this](TObject *s) { N35Click(s); };
  HelpMenu = AddMenuItem(this, root, "帮助(&H)");
  N47 = AddMenuItem(this, HelpMenu, "快捷键(&K)");
  N47->OnClick = [this](TObject *s) { N47Click(s); };
  OnlineServiceItem = AddMenuItem(this, HelpMenu, "Kindlink服务(&Q)");
  TestToolsMenu = AddMenuItem(this, root, "测试工具");
  TestToolsMenu->Visible = false;
  // The ranking view reads and clears the main window's items through MFrame.
  SetRankingFrameLink({[] { return MFrame && MFrame->TrendFirstItem->Checked; },
                       [] {
                         if (MFrame) MFrame->N11->Checked = false;
                       }});
  // The handler every block-tree item copies; deleted once the menu is built.
  BlockTreeTemplate = new TMenuItem(this);
  BlockTreeTemplate->OnClick = [this](TObject *s) { OnBlockTreeClick(s); };
  // The items of the menu and tool-button commands.
  BuildCommandMenus();
}

// The view-dependent buttons after the skinned ones of BuildBars, on the
// same tool bar; the drawing tool is one of those.
void TMFrame::BuildViewButtons() {
  auto button = [this](const char *caption, TToolButtonStyle style) {
    auto *b = new TToolButton(this);
    b->SetStyle(style);
    b->Hint = caption;
    b->SetParent(ToolBar1);
    return b;
  };
  LineBtn->SetStyle(tbsCheck);
  ToolButton16 = button("", tbsSeparator);
  CycleReport = button("报价", tbsCheck);
  CycleTrend = button("走势图", tbsCheck);
  CycleTick = button("闪电图", tbsCheck);
  static const char *const periods[14] = {"1分钟", "3分钟", "N分钟", "5分钟", "15分钟", "30分钟", "60分钟",
                                          "日线",  "周线",  "月线",  "季线",  "N天",    "120分钟", "240分钟"};
  for (int i = 0; i < 14; ++i) {
    CycleButtons[i] = button(periods[i], tbsCheck);
    CycleButtons[i]->Tag = i + 1;
  }
}

void TMFrame::BuildPanels() {
  Panel9 = Panel(this, this, alTop, 24);
  Panel9->OnResize = [this](TObject *s) { Panel9Resize(s); };
  BuildBars();
  BuildStatusBar();
  TradePanel = Panel(this, this, alBottom, 200);
  TradePanel->SetVisible(false);
  LowerSplitter = new TSplitter(this);
  LowerSplitter->SetParent(this);
  LowerSplitter->SetAlign(alBottom);
  // Shown with the trading area when it is docked at the bottom; its
  // minimum is the order panel's height, and the area's least.
  LowerSplitter->SetHeight(3);
  LowerSplitter->MinSize = 218;
  LowerSplitter->SetVisible(false);
  QuoteRowPanel = Panel(this, this, alTop, 40);
  QuoteRowPanel->SetVisible(false);
  QuoteRowSplitter = new TSplitter(this);
  QuoteRowSplitter->SetParent(this);
  QuoteRowSplitter->SetAlign(alTop);
  QuoteRowSplitter->SetVisible(false);
  WorkPanel = Panel(this, this, alClient, 0);
  // The aligned panels keep their order by position: the menu bar at the
  // very top, the status bar at the very bottom.
  Panel9->SetTop(0);
  QuoteRowPanel->SetTop(2000);
  QuoteRowSplitter->SetTop(3000);
  LowerSplitter->SetTop(4000);
  TradePanel->SetTop(5000);
  StatusPanel->SetTop(10000);
  TradeButton = new TButton(this);
  TradeButton->SetParent(ToolPanel);
  TradeButton->SetBounds(2, 2, 60, 24);
  TradeButton->SetCaption("交易");
  TradeButton->SetVisible(false);  // the tool bar's "交易" button stands for it
}

// --- The tool bar, the page bar's place and the status bar ------------------
// ApplyBarLayout aligns the two bars for the skin layout; LoadSkin sizes them.

void TMFrame::BuildBars() {
  ToolPanel = Panel(this, this, alTop, kToolPanelHeight);
  ToolPanel->SetWidth(kToolPanelWidth);
  ToolPanel->SetTop(1000);
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(ToolPanel);
  ToolBar1->SetAlign(alClient);
  ToolBar1->OnAdvancedCustomDraw = [this](TToolBar *bar, const RECT &r, TCustomDrawStage stage, bool &def) {
    ToolBar1AdvancedCustomDraw(bar, r, stage, def);
  };
  ToolBar1->OnAdvancedCustomDrawButton = [this](TToolBar *bar, TToolButton *b, TCustomDrawState state,
                                                TCustomDrawStage stage, bool &def) {
    ToolBar1AdvancedCustomDrawButton(bar, b, state, stage, def);
  };
  // Hints are BuildCommandButtons' and the hot-key captions'.
  TToolButton **const buttons[] = {&ToolButton1,  &ToolButton2,  &ToolButton3,  &ToolButton4, &ToolButton5,
                                   &ToolButton14, &ToolButton9,  &ToolButton6,  &ToolButton7, &ToolButton15,
                                   &ToolButton23, &LineBtn,      &ToolButton19, &ToolButton18, &ToolButton17};
  int image = 0;
  for (TToolButton **button : buttons) {
    TToolButton *b = new TToolButton(this);
    b->SetParent(ToolBar1);
    b->SetImageIndex(image++);
    *button = b;
  }
  PagePanel = Panel(this, this, alTop, 26);
  PagePanel->SetTop(1500);
  auto *corner = new vexon::controls::TOwnerDrawPanel(this);
  corner->SetParent(PagePanel);
  corner->SetAlign(alLeft);
  corner->SetWidth(ToolPanel->Width());
  corner->OnDraw = [this](TObject *s, HDC dc, RECT *r) { PageLeftPanelDraw(s, dc, r); };
  PageLeftPanel = corner;
  PageBar = new TToolBar(this);
  PageBar->SetParent(PagePanel);
  PageBar->SetAlign(alClient);
}

void TMFrame::BuildStatusBar() {
  using vexon::controls::TOwnerDrawPanel;
  StatusPanel = Panel(this, this, alBottom, 30);
  StatusPanel->OnResize = [this](TObject *s) { StatusBarResize(s); };
  auto drawn = [this](TAlign align, int size, auto draw) {
    auto *panel = new TOwnerDrawPanel(this);
    panel->SetParent(StatusPanel);
    panel->SetAlign(align);
    if (align == alLeft || align == alRight) panel->SetWidth(size);
    panel->OnDraw = [this, draw](TObject *s, HDC dc, RECT *r) { (this->*draw)(s, dc, r); };
    return panel;
  };
  IndexPanel = drawn(alLeft, 686, &TMFrame::Panel2Draw);
  IndexPanel->OnDblClick = [this](TObject *s) { Panel2DblClick(s); };
  ClockPanel = drawn(alRight, 36, &TMFrame::Panel6Draw);
  LampPanel = drawn(alRight, 60, &TMFrame::Panel5Draw);
  LampPanel->Hint = "未联机";
  // Right-aligned panels keep their order by position: the clock at the edge.
  LampPanel->SetLeft(4000);
  ClockPanel->SetLeft(9000);
  TickerPanel = drawn(alClient, 0, &TMFrame::Panel1Draw);
  TickerPanel->OnDblClick = [this](TObject *s) { Panel1DblClick(s); };
  PopupMenu1 = new TPopupMenu(this);
  // The same three commands as the tool bar's pop-up.
  AddMenuItem(this, PopupMenu1->Items(), "全屏显示    Ctrl+P")->OnClick = [this](TObject *s) { MenuItem95Click(s); };
  AddMenuItem(this, PopupMenu1->Items(), "工具栏(&T)")->OnClick = [this](TObject *s) { MenuItem100Click(s); };
  AddMenuItem(this, PopupMenu1->Items(), "状态栏(&S)")->OnClick = [this](TObject *s) { MenuItem103Click(s); };
  C3 = AddMenuItem(this, PopupMenu1->Items(), "自定义(&C)");
  C3->OnClick = [this](TObject *s) { C3Click(s); };
  StatusPanel->SetPopupMenu(PopupMenu1);
  // Not part of the status bar; kept for the market-status repaint.
  MarketPanel = Panel(this, StatusPanel, alNone, 0);
  MarketPanel->SetVisible(false);
}
