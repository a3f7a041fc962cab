// The configured hot keys behind the menu captions and in the tool hints,
// so that the menus always tell the keys that work now. The blanks inside
// the formats line the key texts up in the menus.
#include <cstdio>

#include "foundation/HotKeys.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "foundation/HotKeyText.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

namespace {

// The menu form of command c's key; empty when it has none.
std::string KeyText(int command) {
  // Zero-filled, so a command outside 1 to kHotKeyCommandCount yields an empty string.
  char text[kHotKeyTextSize] = {};
  // Commands count from 1 and the table from 0: command 59 reads entry 58.
  if (command >= 1 && command <= kHotKeyCommandCount) HotKeyToMenuText(HotKeyTable[command - 1], text, sizeof text);
  return text;
}

// The format must hold exactly one %s, since one string is passed. Results longer than 127 bytes
// are cut, and an empty key leaves the caption's trailing blanks.
std::string Format(const char *format, const std::string &key) {
  char out[128];
  std::snprintf(out, sizeof out, format, key.c_str());
  return out;
}

// The item is a pointer to a member, so the table can be constant and is resolved against the
// window at each use. One command may fill several items, as 59 does for MenuItem95 and N4.
struct CaptionRow {
  int command;
  const char *format;
  TMenuItem *TMFrame::*item;
};

// The order of the rows is the order of the writes.
const CaptionRow kCaptions[] = {
    {59, "全屏显示      %s", &TMFrame::MenuItem95},
    {59, "全屏显示      %s", &TMFrame::N4},
    {76, "退出系统      %s", &TMFrame::MenuItem109},
    {60, "关闭窗口      %s", &TMFrame::N57},
    {67, "商品叠加      %s", &TMFrame::N65},
    {68, "套利分析      %s", &TMFrame::A1},
    {73, "启用          %s", &TMFrame::CtrlR1},
    {10, "日线      %s", &TMFrame::MenuItem119},
    {11, "周线      %s", &TMFrame::MenuItem120},
    {12, "月线      %s", &TMFrame::MenuItem121},
    {13, "季线      %s", &TMFrame::N23},
    {15, "任意天    %s", &TMFrame::N27},
    {2, "1分钟     %s", &TMFrame::N28},
    {3, "3分钟     %s", &TMFrame::N31},
    {4, "5分钟     %s", &TMFrame::MenuItem122},
    {5, "15分钟    %s", &TMFrame::MenuItem123},
    {6, "30分钟    %s", &TMFrame::MenuItem124},
    {7, "60分钟    %s", &TMFrame::MenuItem125},
    {8, "120分钟   %s", &TMFrame::N1201},
    {9, "240分钟   %s", &TMFrame::N241},
    {14, "任意分    %s", &TMFrame::N29},
    {70, "前复权      %s", &TMFrame::N42},
    {71, "后复权      %s", &TMFrame::N43},
    {69, "画线工具      %s", &TMFrame::MenuItem128},
    {72, "指标管理      %s", &TMFrame::N81},
    {44, "即时新闻      %s", &TMFrame::NewsItem},
    {46, "背景资料      %s", &TMFrame::BGInfoItem},
    {49, "信息地雷      %s", &TMFrame::N161},
    {50, "上证信息      %s", &TMFrame::N44},
    {51, "深证信息      %s", &TMFrame::N45},
    {48, "Orvik交易  %s", &TMFrame::TradeFirstItem},
    {58, "循环报价      %s", &TMFrame::N55},
    {62, "数据刷新      %s", &TMFrame::N22},
    {81, "预警设置    %s", &TMFrame::S1},
};

struct HintRow {
  int command;
  const char *format;
  TToolButton *TMFrame::*button;
};

const HintRow kHints[] = {
    {44, "新闻 %s", &TMFrame::ToolButton5},      {46, "背景资料 %s", &TMFrame::ToolButton14},
    {62, "数据刷新 %s", &TMFrame::ToolButton9},  {61, "页面循环 %s", &TMFrame::ToolButton23},
    {69, "画线工具 %s", &TMFrame::LineBtn},      {48, "交易 %s", &TMFrame::ToolButton17},
    {81, "预警设置 %s", &TMFrame::ToolButton19},
};

}  // namespace

// Replaces the fixed key texts given by BuildHotKeyItems with those of the current hot key table,
// so it has to run again after the table changes. Items and buttons not yet made are skipped and
// keep whatever text they get later until the next call.
void TMFrame::SetMenuHotkeyCaptions() {
  for (const CaptionRow &row : kCaptions)
    if (TMenuItem *item = this->*row.item) item->Caption = Format(row.format, KeyText(row.command));
  for (const HintRow &row : kHints)
    if (TToolButton *button = this->*row.button) button->Hint = Format(row.format, KeyText(row.command));
  TMultiViewMain *page = commands::PageOf(*this);
  if (!page) return;
  for (int i = page->PaneCount() - 1; i >= 0; --i)
    if (TMultiViewChild *pane = page->PaneAt(i)) pane->UpdateHotKeyCaptions();
}

// Runs as the system menu opens, when BuildHotKeyItems has installed it, so both captions match
// the state at that moment.
void TMFrame::N1Click(TObject *) {
  // Both low bits must be set to offer disconnecting; a state of 1 or 2 still offers connecting.
  C1->Caption = (GetNetClientState() & 3) == 3 ? "断开连接(&D)" : "连接主站(&C)";
  if (!N54) return;
  TMultiViewMain *page = commands::PageOf(*this);
  const bool zoomed = page && page->ZoomedPane();
  // N54 is absent from kCaptions because its wording depends on the zoom state as well as on the
  // key.
  N54->Caption = Format(zoomed ? "窗口还原      %s" : "窗口放大      %s", KeyText(40));
}
