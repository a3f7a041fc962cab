// The form's components, made in code in place of a stored form: the menus
// that the start-up and the later commands fill, the panels of the layout
// and the three timers.
#include "mainwindow/TMFrame.h"

#include "platform/vcl/StdCtrls.h"
#include "quotelists/TRankingView.h"

namespace {

TMenuItem *Item(TComponent *owner, TMenuItem *parent, const char *caption) {
  TMenuItem *item = new TMenuItem(owner);
  item->Caption = caption;
  parent->Add(item);
  return item;
}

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
  BuildCommandButtons();
  BindCommandHooks();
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
  SysMenu = Item(this, root, "系统(&S)");
  C1 = Item(this, SysMenu, "连接主站(&C)");
  C1->OnClick = [this](TObject *s) { C1Click(s); };
  ViewMenu = Item(this, root, "显示(&V)");
  TickFirstItem = Item(this, ViewMenu, "闪电图优先(&T)");
  TickFirstItem->OnClick = [this](TObject *s) { T1Click(s); };
  TrendFirstItem = Item(this, ViewMenu, "走势图优先(&M)");
  TrendFirstItem->OnClick = [this](TObject *s) { MenuItem94Click(s); };
  N11 = Item(this, ViewMenu, "联动(&S)");
  ReportGriddingItem = Item(this, ViewMenu, "报价网格(&G)");
  ToolBarItem = Item(this, ViewMenu, "工具栏(&O)");
  StatusBarItem = Item(this, ViewMenu, "状态栏(&S)");
  AutoSavePageItem = Item(this, ViewMenu, "自动保存页面(&A)");
  QuoteBoardItem = Item(this, ViewMenu, "报价排(&Q)");
  ThemeMenu = Item(this, ViewMenu, "显示风格(&S)");
  ZoneMenu = Item(this, ViewMenu, "时区设定(&Z)");
  T2 = Item(this, ViewMenu, "K线仅历史数据(&K)");
  T2->OnClick = [this](TObject *s) { T2Click(s); };
  KH1 = Item(this, ViewMenu, "K线根数折半(&H)");
  KH1->OnClick = [this](TObject *s) { KH1Click(s); };
  NewsItem = Item(this, ViewMenu, "即时新闻      F9");
  BGInfoItem = Item(this, ViewMenu, "背景资料      F10");
  MenuItem117 = Item(this, root, "分析");
  BlockMenu = Item(this, root, "板块");
  UserBlockMenu = Item(this, root, "自选板块");
  PagesMenu = Item(this, root, "页面(&P)");
  TradeMenu = Item(this, root, "交易");
  TradeFirstItem = Item(this, TradeMenu, "Orvik交易  F12");
  TradeSeparator = Item(this, TradeMenu, "-");
  // The trading programs are added below the two standard items (step 17).
  TradeProgramsMenu = TradeMenu;
  AlarmMenu = Item(this, root, "预警(&W)");
  AlarmSwitch = Item(this, AlarmMenu, "预警开关(&O)");
  AlarmSwitch->OnClick = [this](TObject *) { AlarmSwitch->Checked = !AlarmSwitch->Checked; };
  // Tools: the screen capture and the password change.
  ToolsMenu = Item(this, root, "工具");
  N71 = Item(this, ToolsMenu, "屏幕截图(&B)");
  N71->OnClick = [this](TObject *s) { N71Click(s); };
  N73 = Item(this, ToolsMenu, "修改密码(&P)");
  N73->OnClick = [this](TObject *s) { N73Click(s); };
  for (TMenuItem *&web : WebMenus) {
    web = Item(this, root, "网站");
    web->Visible = false;
  }
  N35 = Item(this, SysMenu, "热键定义(&H)");
  N35->OnClick = [this](TObject *s) { N35Click(s); };
  HelpMenu = Item(this, root, "帮助(&H)");
  N47 = Item(this, HelpMenu, "快捷键(&K)");
  N47->OnClick = [this](TObject *s) { N47Click(s); };
  OnlineServiceItem = Item(this, HelpMenu, "Kindlink服务(&Q)");
  TestToolsMenu = Item(this, root, "测试工具");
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

void TMFrame::BuildViewButtons() {
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(ToolPanel);
  ToolBar1->SetBounds(64, 0, 960, 28);
  auto button = [this](const char *caption, TToolButtonStyle style) {
    auto *b = new TToolButton(this);
    b->SetStyle(style);
    b->Hint = caption;
    b->SetParent(ToolBar1);
    return b;
  };
  LineBtn = button("画线工具", tbsCheck);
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
  ToolPanel = Panel(this, this, alTop, 28);
  StatusPanel = Panel(this, this, alBottom, 22);
  LampPanel = Panel(this, StatusPanel, alLeft, 60);
  ClockPanel = Panel(this, StatusPanel, alRight, 60);
  MarketPanel = Panel(this, StatusPanel, alRight, 80);
  IndexPanel = Panel(this, StatusPanel, alLeft, 300);
  TickerPanel = Panel(this, StatusPanel, alClient, 0);
  TradePanel = Panel(this, this, alBottom, 200);
  TradePanel->SetVisible(false);
  LowerSplitter = new TSplitter(this);
  LowerSplitter->SetParent(this);
  LowerSplitter->SetAlign(alBottom);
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
  ToolPanel->SetTop(1000);
  QuoteRowPanel->SetTop(2000);
  QuoteRowSplitter->SetTop(3000);
  LowerSplitter->SetTop(4000);
  TradePanel->SetTop(5000);
  StatusPanel->SetTop(10000);
  LampPanel->SetLeft(0);
  IndexPanel->SetLeft(100);
  MarketPanel->SetLeft(4000);
  ClockPanel->SetLeft(5000);
  TradeButton = new TButton(this);
  TradeButton->SetParent(ToolPanel);
  TradeButton->SetBounds(2, 2, 60, 24);
  TradeButton->SetCaption("交易");
}
