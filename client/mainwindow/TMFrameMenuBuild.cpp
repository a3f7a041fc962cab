// The items and tool buttons of the menu and tool-button commands, each bound
// to its handler, and the dispatcher's hooks that are these handlers.
#include "charts/TCycleOrderDlg.h"
#include "controls/MenuItems.h"
#include "mainwindow/TMFrame.h"

namespace {

// The periods of "变换周期(&C)" in menu order with their Tag and the member
// that holds each (the hot-key captions write them through it).
struct PeriodItem {
  // Text shown in the menu. Captions with a trailing digit or letter pad it with spaces inside the
  // string itself, so changing the period name shifts that column.
  const char *caption;
  // Does double duty: it becomes the item's Tag, by which the shared click handler can tell the
  // periods apart, and Tag minus one is the item's slot in PeriodItems.
  int tag;
  // A pointer to member, so one loop can fill fourteen separately named fields; for Tag 1 the new
  // item lands in N28.
  TMenuItem *TMFrame::*member;
};
// Tags must stay unique and run from 1 to 14 without a gap, or a slot of PeriodItems is left unset
// or overwritten. They do not follow the length of the period: 120 and 240 minutes carry 13 and
// 14, after the day-based ones.
const PeriodItem kPeriodItems[] = {
    {"1分钟     1", 1, &TMFrame::N28},          {"3分钟", 2, &TMFrame::N31},
    {"任意分    M", 3, &TMFrame::N29},          {"5分钟     2", 4, &TMFrame::MenuItem122},
    {"15分钟    3", 5, &TMFrame::MenuItem123},  {"30分钟    4", 6, &TMFrame::MenuItem124},
    {"60分钟    5", 7, &TMFrame::MenuItem125},  {"日线      6", 8, &TMFrame::MenuItem119},
    {"周线      7", 9, &TMFrame::MenuItem120},  {"月线      8", 10, &TMFrame::MenuItem121},
    {"季线      9", 11, &TMFrame::N23},         {"任意天    D", 12, &TMFrame::N27},
    {"120分钟", 13, &TMFrame::N1201},           {"240分钟", 14, &TMFrame::N241}};

// The drawing tools of "画线工具      Alt+F12" in menu order; 0 the separator.
struct LineItem {
  const char *caption;
  // The number used everywhere for this tool: the item's Tag, its index in LineItems and the value
  // LineClick stores in CurrentDrawingTool.
  int tool;
};
// Rows may be moved freely, because each is found by its number and not by its position. The
// numbers 1 to 29 each occur once, which is the range MenuItem128Click walks when it refreshes the
// checks; a tool numbered 30 would need that loop and the size of LineItems looked at too.
constexpr LineItem kLineItems[] = {
    {"两点直线", 1},   {"两点线段", 2},     {"水平线", 24},   {"垂直线", 25},     {"平行线", 3},   {"矩形", 8},
    {"上45度", 26},    {"下45度", 27},      {"正弦线", 4},    {"圆弧", 7},        {"速阻线", 12},  {"甘氏线", 9},
    {"黄金分割线", 5}, {"百分比线", 6},     {"复杂百分比", 29}, {"费波拉契周期", 10}, {"周期线", 11},
    {"线形回归带", 13}, {"回归通道", 14},    {"上箭头", 16},   {"右上箭头", 22},   {"左上箭头", 23}, {"下箭头", 17},
    {"右下箭头", 20},  {"左下箭头", 21},    {"文字", 15},     {"螺历", 28},       {"-", 0},        {"删除画线", 18},
    {"全部删除", 19}};

}  // namespace

// The top-level menus and the view items used here without being created, such as SysMenu,
// ViewMenu, ToolBarItem and N11, must exist before this runs. It has to run before
// BindMenuHandlers, which binds N54, and before BuildCommandButtons, which hands ToolBarPopup to
// the tool bar.
void TMFrame::BuildCommandMenus() {
  // Returns the item it was given, so that creating, binding and storing an item fit in one
  // statement.
  auto bind = [](TMenuItem *item, std::function<void(TObject *)> handler) {
    item->OnClick = std::move(handler);
    return item;
  };
  // 系统: its opening sets the connection and zoom captions.
  SysMenu->OnClick = [this](TObject *s) { N1Click(s); };
  MenuItem90 = bind(AddMenuItem(this, SysMenu, "打印(&P)"), [this](TObject *s) { MenuItem90Click(s); });
  // Created without a handler; BindMenuHandlers attaches N54Click later.
  N54 = AddMenuItem(this, SysMenu, "窗口放大      F7");
  MenuItem109 = bind(AddMenuItem(this, SysMenu, "退出系统      Alt+F4"), [this](TObject *s) { MenuItem109Click(s); });

  // 显示.
  MenuItem95 = bind(AddMenuItem(this, ViewMenu, "全屏显示      Ctrl+P"), [this](TObject *s) { MenuItem95Click(s); });
  // These four items are only given handlers here, not created, so a null pointer among them would
  // fail at once.
  ToolBarItem->OnClick = [this](TObject *s) { MenuItem100Click(s); };
  StatusBarItem->OnClick = [this](TObject *s) { MenuItem103Click(s); };
  AutoSavePageItem->OnClick = [this](TObject *s) { N17Click(s); };
  N11->OnClick = [this](TObject *s) { N11Click(s); };
  // A plain submenu header: it is needed only as the parent of the four view items, so no member
  // keeps it.
  TMenuItem *contents = AddMenuItem(this, ViewMenu, "窗口内容");
  N14 = bind(AddMenuItem(this, contents, "报价画面(&P)"), [this](TObject *s) { N14Click(s); });
  TICK1 = bind(AddMenuItem(this, contents, "闪电图(&T)"), [this](TObject *s) { TICK1Click(s); });
  N15 = bind(AddMenuItem(this, contents, "分时图(&M)"), [this](TObject *s) { N15Click(s); });
  N16 = bind(AddMenuItem(this, contents, "K 线图(&K)"), [this](TObject *s) { N16Click(s); });
  N22 = bind(AddMenuItem(this, ViewMenu, "数据刷新(&R)"), [this](TObject *s) { N22Click(s); });

  // 分析: periods and drawing tools.
  PeriodMenu = AddMenuItem(this, MenuItem117, "变换周期(&C)");
  // Each period item gets the same handler, so the choice can be told only from the sender.
  for (const PeriodItem &p : kPeriodItems) {
    TMenuItem *item =
        bind(AddMenuItem(this, PeriodMenu, p.caption, p.tag), [this](TObject *s) { MenuItem119Click(s); });
    // The shared group index puts the fourteen periods in one radio group, as only one period
    // applies at a time.
    item->RadioItem = true;
    item->GroupIndex = 1;
    // Tag 8 is the daily line, so that item starts out checked.
    item->Checked = p.tag == 8;
    // Tag 8, for example, goes to PeriodItems[7]. The item is reachable both by number here and by
    // its named member below.
    PeriodItems[p.tag - 1] = item;
    this->*p.member = item;
  }
  // This item is the parent of the tools and still has a handler of its own, which brings the
  // tools' checks up to date when the submenu opens.
  MenuItem128 =
      bind(AddMenuItem(this, MenuItem117, "画线工具      Alt+F12"), [this](TObject *s) { MenuItem128Click(s); });
  for (const LineItem &l : kLineItems) {
    TMenuItem *item = AddMenuItem(this, MenuItem128, l.caption, l.tool);
    // The separator gets neither a handler nor a slot, so LineItems[0] is not written here.
    if (l.tool == 0) continue;
    // The spiral calendar is switched on and off, while the other entries pick a tool or carry out
    // a deletion, hence the separate handler.
    if (l.tool == 28) bind(item, [this](TObject *s) { Line28Click(s); });
    else bind(item, [this](TObject *s) { LineClick(s); });
    // Indexed by tool number, not by menu position: the third row, tool 24, is stored in
    // LineItems[24].
    LineItems[l.tool] = item;
  }

  // 页面(&P).
  N10 = bind(AddMenuItem(this, PagesMenu, "新建页面(&N)"), [this](TObject *s) { N10Click(s); });
  N12 = bind(AddMenuItem(this, PagesMenu, "保存页面(&S)"), [this](TObject *s) { N12Click(s); });
  N19 = bind(AddMenuItem(this, PagesMenu, "另存页面(&E)"), [this](TObject *s) { N19Click(s); });
  N53 = bind(AddMenuItem(this, PagesMenu, "页面管理(&M)"), [this](TObject *s) { N53Click(s); });
  AddMenuItem(this, PagesMenu, "-");

  // 工具.
  N21 = bind(AddMenuItem(this, ToolsMenu, "计算器  (&C)"), [this](TObject *s) { N21Click(s); });
  MenuItemNetDetect =
      bind(AddMenuItem(this, ToolsMenu, "网络诊断(&N)"), [this](TObject *s) { MenuItemNetDetectClick(s); });
  N24 = bind(AddMenuItem(this, ToolsMenu, "自动升级(&U)"), [this](TObject *s) { N24Click(s); });
  MenuItem144 = bind(AddMenuItem(this, ToolsMenu, "板块设置(&B)"), [this](TObject *s) { MenuItem144Click(s); });
  MenuItem145 = bind(AddMenuItem(this, ToolsMenu, "报价栏目(&E)"), [this](TObject *s) { MenuItem145Click(s); });
  Y1 = bind(AddMenuItem(this, ToolsMenu, "周期设置(&Y)"), [this](TObject *s) { Y1Click(s); });
  O2 = bind(AddMenuItem(this, ToolsMenu, "选项(&O)"), [this](TObject *s) { O2Click(s); });

  // 帮助.
  MenuItem167 = bind(AddMenuItem(this, HelpMenu, "使用说明(&H)"), [this](TObject *s) { MenuItem167Click(s); });
  F1 = bind(AddMenuItem(this, HelpMenu, "意见反馈(&S)"), [this](TObject *s) { F1Click(s); });
  MenuItem170 = bind(AddMenuItem(this, HelpMenu, "用户信息(&U)"), [this](TObject *s) { MenuItem170Click(s); });

  // 测试工具.
  O3 = bind(AddMenuItem(this, TestToolsMenu, "模拟市场开盘(&O)"), [this](TObject *s) { O3Click(s); });
  N111 = bind(AddMenuItem(this, TestToolsMenu, "市场时间-1"), [this](TObject *s) { N111Click(s); });
  N84 = bind(AddMenuItem(this, TestToolsMenu, "服务端优先(&S)"), [this](TObject *s) { N84Click(s); });
  N84->Checked = true;
  const char *const modes[3] = {"采用金额(&O)", "累计金额(&A)", "累计笔数(&T)"};
  // The Tags 0 to 2 equal the array index, so the one shared handler can tell the modes apart by
  // the sender. All three start disabled, with the first shown as the mode in force.
  for (int i = 0; i < 3; ++i) {
    AvgModeItems[i] =
        bind(AddMenuItem(this, TestToolsMenu, modes[i], i), [this](TObject *s) { OnAvgCalcModeClick(s); });
    AvgModeItems[i]->Enabled = false;
  }
  AvgModeItems[0]->Checked = true;
  TMenuItem *timing = AddMenuItem(this, TestToolsMenu, "程序计时(&T)");
  S3 = bind(AddMenuItem(this, timing, "开始计时(&S)"), [this](TObject *s) { S3Click(s); });
  T4 = bind(AddMenuItem(this, timing, "停止计时(&T)"), [this](TObject *s) { T4Click(s); });
  V2 = bind(AddMenuItem(this, timing, "保存结果(&V)"), [this](TObject *s) { V2Click(s); });
  TMenuItem *latency = AddMenuItem(this, TestToolsMenu, "测速数据记录(&D)");
  R4 = bind(AddMenuItem(this, latency, "重新记录(&R)"), [this](TObject *s) { R4Click(s); });
  R4->Enabled = false;
  V3 = bind(AddMenuItem(this, latency, "保存结果(&V)"), [this](TObject *s) { V3Click(s); });

  // The tool bar's pop-up menu (the status bar has its own, PopupMenu1).
  ToolBarPopup = new TPopupMenu(this);
  // The pop-up's three items call the handlers of the matching view items. Those handlers
  // therefore meet different senders and must not take the sender for the view menu's own item.
  N4 = bind(AddMenuItem(this, ToolBarPopup->Items(), "全屏显示      Ctrl+P"),
            [this](TObject *s) { MenuItem95Click(s); });
  N5 = bind(AddMenuItem(this, ToolBarPopup->Items(), "工具栏(&O)"), [this](TObject *s) { MenuItem100Click(s); });
  N6 = bind(AddMenuItem(this, ToolBarPopup->Items(), "状态栏(&S)"), [this](TObject *s) { MenuItem103Click(s); });
}

// The buttons are the skinned tool bar's (BuildBars); here they get their
// handlers and hints (those with hot keys again from SetMenuHotkeyCaptions).
void TMFrame::BuildCommandButtons() {
  struct ButtonRow {
    TToolButton *TMFrame::*button;
    const char *hint;
    // A pointer to a member function, so each row can name its handler without a lambda of its
    // own.
    void (TMFrame::*handler)(TObject *);
  };
  // Two buttons may share a handler: ToolButton2 and CycleTrend both run CycleTrendClick. Each
  // button named here must already have been created, since the loop below uses the pointers
  // unchecked.
  static const ButtonRow kButtons[] = {
      {&TMFrame::ToolButton1, "后退 ESC", &TMFrame::ToolButton1Click},
      {&TMFrame::ToolButton4, "起始页", &TMFrame::ToolButton4Click},
      {&TMFrame::ToolButton23, "页面循环 Ctrl+S", &TMFrame::ToolButton23Click},
      {&TMFrame::ToolButton2, "走势图", &TMFrame::CycleTrendClick},
      {&TMFrame::ToolButton3, "K线图", &TMFrame::ToolButton3Click},
      {&TMFrame::ToolButton5, "新闻", &TMFrame::ToolButton5Click},
      {&TMFrame::ToolButton14, "背景资料", &TMFrame::ToolButton14Click},
      {&TMFrame::ToolButton6, "放大", &TMFrame::ToolButton6Click},
      {&TMFrame::ToolButton7, "缩小", &TMFrame::ToolButton7Click},
      {&TMFrame::ToolButton9, "数据刷新", &TMFrame::ToolButton9Click},
      {&TMFrame::ToolButton15, "显示风格", &TMFrame::ToolButton15Click},
      {&TMFrame::LineBtn, "画线工具", &TMFrame::LineBtnClick},
      {&TMFrame::CycleReport, "报价", &TMFrame::CycleReportClick},
      {&TMFrame::CycleTrend, "走势图", &TMFrame::CycleTrendClick},
      {&TMFrame::CycleTick, "闪电图", &TMFrame::CycleClick},
  };
  for (const ButtonRow &row : kButtons) {
    TToolButton *b = this->*row.button;
    b->Hint = row.hint;
    // Copied out of the row so that the lambda holds the member pointer itself and no reference
    // into the table.
    auto handler = row.handler;
    b->OnClick = [this, handler](TObject *s) { (this->*handler)(s); };
  }
  // CycleTick shares CycleClick with the buttons in CycleButtons, so its Tag is set explicitly
  // rather than left to whatever the button was built with.
  CycleTick->Tag = 0;
  for (TToolButton *b : CycleButtons) b->OnClick = [this](TObject *s) { CycleClick(s); };
  // Needs the pop-up made by BuildCommandMenus, so the buttons are set up after the menus.
  ToolBar1->SetPopupMenu(ToolBarPopup);
}

// The first four hooks are assigned unconditionally. The later ones are filled only while empty,
// so a hook that was set beforehand stays in force.
void TMFrame::BindCommandHooks() {
  // The item is passed as sender, just as a real click would do. The member is read when the hook
  // runs, not when it is bound.
  Commands.fullScreen = [this] { MenuItem95Click(MenuItem95); };
  Commands.pageCycle = [this] { ToolButton23Click(ToolButton23); };
  Commands.dataRefresh = [this] { ToolButton9Click(ToolButton9); };
  Commands.tradingProgram = [this](TMenuItem *item) { MenuItem142Click(item); };
  // The parts the commands reach that the main window builds itself: the
  // pages menu and page bar, the quote row, the bar layout and skin. The
  // pages pop-up's new-page and save-as are the menu's own commands.
  if (!Commands.cycleOrderDialog) Commands.cycleOrderDialog = [this] { ShowCycleOrderDialog(this); };
  // Called by LineBtnClick the first time the palette is wanted, so binding the hook creates no
  // window.
  if (!Commands.makeLineToolBox) Commands.makeLineToolBox = MakeLineToolBox;
  InstallLinePropertyDialog();
  if (!Commands.buildPagesMenu) Commands.buildPagesMenu = [this](int selected) { BuildPagesMenu(selected); };
  if (!Commands.quoteRowGrid) Commands.quoteRowGrid = [this] { return DrawGrid1; };
  if (!Commands.measureQuoteRowCells) Commands.measureQuoteRowCells = [this] { MeasureQuoteRowCells(); };
  // The hook's signature carries an int, and any value other than zero counts as true.
  if (!Commands.layoutQuoteRow) Commands.layoutQuoteRow = [this](int fit) { LayoutQuoteRow(fit != 0); };
  if (!Commands.applyBarLayoutAndSkin)
    Commands.applyBarLayoutAndSkin = [this] {
      ApplyBarLayout();
      LoadSkin();
    };
  // Goes through the menu's handler, so a new page started elsewhere also gets the question about
  // saving the current one.
  if (!NewPageCommand) NewPageCommand = [this] { N10Click(N10); };
  if (!SavePageAsCommand) SavePageAsCommand = [this] { N19Click(N19); };
}
