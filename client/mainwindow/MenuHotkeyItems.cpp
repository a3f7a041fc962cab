// The menu items and tool buttons whose captions and hints show the hot
// keys of their commands, made in code where the form would carry them.
// An item another builder made already is kept.
#include "controls/MenuItems.h"
#include "mainwindow/TMFrame.h"

namespace {

// Taking the pointer by reference stores the new item in the window's own member. An item that
// exists keeps its caption and its parent.
void Ensure(TMenuItem *&item, TComponent *owner, TMenuItem *parent, const char *caption) {
  if (!item) item = AddMenuItem(owner, parent, caption);
}

}  // namespace

// Parents must be made before their children: PeriodMenu, G1, W1 and N70 are each passed on as the
// parent of later items. The key texts written here are only starting values, which
// SetMenuHotkeyCaptions overwrites for the items in its tables. A second call adds no duplicates.
void TMFrame::BuildHotKeyItems() {
  Ensure(N22, this, SysMenu, "数据刷新(&R)");
  Ensure(N54, this, SysMenu, "窗口放大还原    F7");
  Ensure(N57, this, SysMenu, "关闭窗口      Ctrl+F4");
  Ensure(MenuItem109, this, SysMenu, "退出系统      Alt+F4");
  // A handler set earlier has priority; otherwise opening the menu refreshes its captions through
  // N1Click.
  if (!SysMenu->OnClick) SysMenu->OnClick = [this](TObject *s) { N1Click(s); };

  Ensure(MenuItem95, this, ViewMenu, "全屏显示      Ctrl+P");
  Ensure(PeriodMenu, this, ViewMenu, "变换周期(&C)");
  // In the order of the menu, each with its period code.
  const struct {
    TMenuItem *TMFrame::*item;
    const char *caption;
    int tag;
  } periods[] = {
      {&TMFrame::N28, "1分钟     1", 1},          {&TMFrame::N31, "3分钟", 2},
      {&TMFrame::MenuItem122, "5分钟     2", 4},  {&TMFrame::MenuItem123, "15分钟    3", 5},
      {&TMFrame::MenuItem124, "30分钟    4", 6},  {&TMFrame::MenuItem125, "60分钟    5", 7},
      {&TMFrame::N1201, "120分钟", 13},           {&TMFrame::N241, "240分钟", 14},
      {&TMFrame::N29, "任意分    M", 3},          {&TMFrame::MenuItem119, "日线      6", 8},
      {&TMFrame::MenuItem120, "周线      7", 9},  {&TMFrame::MenuItem121, "月线      8", 10},
      {&TMFrame::N23, "季线      9", 11},         {&TMFrame::N27, "任意天    D", 12},
  };
  for (const auto &p : periods) {
    TMenuItem *&item = this->*p.item;
    // An item made elsewhere also keeps its own Tag and radio setting.
    if (item) continue;
    item = AddMenuItem(this, PeriodMenu, p.caption);
    // The period code is not the hot key command: 120分钟 carries 13 here but is command 8 in the
    // captions table.
    item->Tag = p.tag;
    item->RadioItem = true;
  }
  // Makes the daily period the initial choice, even when the item existed before the call.
  MenuItem119->Checked = true;
  Ensure(N161, this, ViewMenu, "信息地雷      16");
  Ensure(N44, this, ViewMenu, "上证信息      71");
  Ensure(N45, this, ViewMenu, "深证信息      72");
  Ensure(N55, this, ViewMenu, "循环报价      -");
  if (!N55->OnClick) N55->OnClick = [this](TObject *s) { N55Click(s); };
  // Like the next one, this callback is filled only when empty and captures the window, so it must
  // not be called after the window is gone.
  if (!Commands.cyclingQuotes) Commands.cyclingQuotes = [this] { N55Click(N55); };
  if (!Commands.rebuildMyBlocksMenu) Commands.rebuildMyBlocksMenu = [this] { RebuildMyBlocksMenu(); };

  Ensure(N65, this, MenuItem117, "商品叠加      Ctrl+O");
  Ensure(A1, this, MenuItem117, "套利分析      Ctrl+A");
  Ensure(G1, this, MenuItem117, "坐标反转(&E)");
  Ensure(CtrlR1, this, G1, "启用          Ctrl+R");
  Ensure(W1, this, MenuItem117, "除权状态(&W)");
  Ensure(N40, this, W1, "不除权(&R)");
  Ensure(N42, this, W1, "前复权      Ctrl+V");
  Ensure(N43, this, W1, "后复权      Ctrl+B");
  Ensure(MenuItem128, this, MenuItem117, "画线工具      Alt+F12");
  Ensure(N81, this, MenuItem117, "指标管理      Ctrl+F");
  Ensure(AnalysisIndicatorMenu, this, MenuItem117, "选择指标(&I)");
  Ensure(N70, this, MainMenu1->Items(), "特色功能");
  Ensure(FeatureIndicatorMenu, this, N70, "选择指标(&I)");
  // Both indicator submenus are built afresh each time their menu opens.
  MenuItem117->OnClick = [this](TObject *s) { MenuItem117Click(s); };
  // Assigned without testing for an earlier handler, unlike those of SysMenu and N55, so each call
  // of this method replaces what was there.
  N70->OnClick = [this](TObject *) { RebuildIndicatorMenu(FeatureIndicatorMenu); };

  Ensure(S1, this, AlarmMenu, "预警设置(&S)");

  // N4 is created only together with the popup; when the popup already exists, N4 is left as it
  // is.
  if (!ToolBarPopup) {
    ToolBarPopup = new TPopupMenu(this);
    N4 = AddMenuItem(this, ToolBarPopup->Items(), "全屏显示      Ctrl+P");
  }

  // The window owns each new button and ToolBar1 shows it, so the tool bar must exist first. A
  // button already present keeps its hint and its place.
  auto button = [this](TToolButton *&b, const char *hint) {
    if (b) return;
    b = new TToolButton(this);
    b->Hint = hint;
    b->SetParent(ToolBar1);
  };
  button(ToolButton5, "新闻 F9");
  button(ToolButton14, "背景资料 F10");
  button(ToolButton9, "数据刷新 F5");
  button(ToolButton23, "页面循环 Ctrl+S");
  button(ToolButton17, "交易 F12");
  button(ToolButton19, "预警设置");
}
