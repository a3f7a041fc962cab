// The K-line chart's menus: the items it adds to the shared context menu,
// the indicator menu, their hot-key captions and the small commands behind
// them (reversed axes, the indicator manager, display options).
#include <cstdio>
#include <cstring>
#include <string>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/EAutoLock.h"
#include "foundation/HotKeys.h"
#include "views/TIndexManagerDlg.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "views/FrameMessages.h"
#include "controls/MenuItems.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinMessageBox.h"
#include "foundation/HotKeyText.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "views/ViewFrame.h"

namespace {

// Builds the chart's popup menus and carries out their commands. BuildKLineMenu adds to
// PopupMenu1, Nanaly and N6, which must exist by then, and keeps the item pointers that
// UpdateHotKeyCaptions and the click handlers use later. PopupContextMenu opens either the short
// indicator menu or the full one, depending on whether an index is selected. Some state lives in
// the menu itself: the check mark on N37 is the flag that its handlers toggle and test, whereas
// ReverseSub is a separate value written to the configuration.
void Radio(std::initializer_list<TMenuItem *> items, uint8_t group) {
  for (TMenuItem *i : items) {
    i->RadioItem = true;
    i->GroupIndex = group;
  }
}

}  // namespace

void TTechForm::BuildKLineMenu() {
  // Turns a member function into a closure bound to this chart. The sender is passed on, so items
  // that share a handler, such as V1, P1 and L1, can be told apart there.
  auto on = [this](void (TTechForm::*handler)(TObject *)) {
    return [this, handler](TObject *s) { (this->*handler)(s); };
  };
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetBounds(0, 0, 64, 180);
  Panel2->SetVisible(false);
  DrawGrid1 = new TStringGrid(this);
  DrawGrid1->SetParent(this);
  SetUpBarGrid();

  PopupMenu2 = new TPopupMenu(this);
  // This menu is opened by PopupContextMenu, which decides between it and PopupMenu1.
  PopupMenu2->AutoPopup = false;
  TMenuItem *root2 = PopupMenu2->Items();
  D2 = AddNamedMenuItem(this, root2, "D2", "删除指标(&D)", on(&TTechForm::EraseIdxClick));
  P2 = AddNamedMenuItem(this, root2, "P2", "指标参数(&P)", on(&TTechForm::N3Click));
  F1 = AddNamedMenuItem(this, root2, "F1", "修改公式(&F)", on(&TTechForm::F1Click));

  TMenuItem *root = PopupMenu1->Items();
  N29 = AddNamedMenuItem(this, root, "N29", "商品叠加      Ctrl+O", on(&TTechForm::N29Click));
  D1 = AddNamedMenuItem(this, root, "D1", "叠加坐标(&D)");
  R1 = AddNamedMenuItem(this, D1, "R1", "相对坐标(&R)", on(&TTechForm::R1Click));
  R2 = AddNamedMenuItem(this, D1, "R2", "绝对坐标(&A)", on(&TTechForm::R1Click), 1);
  // Each set of exclusive choices has its own group number: 1 for the layouts, 2 here, 3 for the
  // main coordinates, 4 for the periods and 5 for the weighting. A new set needs a number of its
  // own if it shares a parent with one of these.
  Radio({R1, R2}, 2);
  R1->Checked = true;
  N20 = AddNamedMenuItem(this, root, "N20", "套利分析      Ctrl+A", on(&TTechForm::N20Click));
  NZoneStat = AddNamedMenuItem(this, root, "NZoneStat", "区间统计(&Q)", on(&TTechForm::NZoneStatClick));
  NLine = AddNamedMenuItem(this, root, "NLine", "画线工具      Alt+F12", on(&TTechForm::NLineClick));

  C1 = AddNamedMenuItem(this, Nanaly, "C1", "主图坐标(&C)");
  V1 = AddNamedMenuItem(this, C1, "V1", "数值坐标(&V)", on(&TTechForm::V1Click));
  P1 = AddNamedMenuItem(this, C1, "P1", "百分比坐标(&P)", on(&TTechForm::V1Click), 1);
  L1 = AddNamedMenuItem(this, C1, "L1", "对数坐标(&L)", on(&TTechForm::V1Click), 2);
  L1->Visible = false;
  Radio({V1, P1, L1}, 3);
  V1->Checked = true;
  N36 = AddNamedMenuItem(this, Nanaly, "N36", "坐标反转(&E)", on(&TTechForm::N36Click));
  N37 = AddNamedMenuItem(this, N36, "N37", "启用          Ctrl+R", on(&TTechForm::N37Click));
  N39 = AddNamedMenuItem(this, N36, "N39", "反转副图(&S)", on(&TTechForm::N39Click));
  N39->Checked = true;
  EraseIdx = AddNamedMenuItem(this, Nanaly, "EraseIdx", "删除指标(&D)", on(&TTechForm::EraseIdxClick));
  EraseIdx->Visible = false;
  N3->Caption = "指标参数(&P)";
  N3->Enabled = true;
  N3->OnClick = on(&TTechForm::N3Click);
  R3 = AddNamedMenuItem(this, Nanaly, "R3", "参考线(&R)", on(&TTechForm::R3Click));
  N30 = AddNamedMenuItem(this, Nanaly, "N30", "指标管理      Ctrl+F", on(&TTechForm::N30Click));
  // The indicator list, made at each popup, follows this line.
  AddNamedMenuItem(this, Nanaly, "NIndexList", "-");

  N1 = AddNamedMenuItem(this, root, "N1", "变换周期(&C)");
  // The code handed over is the period's own number, not its place in the menu: the day item comes
  // first with 8, the 1-minute item later with 1. It also differs from the hot-key entry in
  // UpdateHotKeyCaptions, where N51 has entry 3 but period code 4.
  auto period = [&](const char *name, const char *caption, int code) {
    TMenuItem *i = AddNamedMenuItem(this, N1, name, caption, on(&TTechForm::N12Click), code);
    i->RadioItem = true;
    i->GroupIndex = 4;
    return i;
  };
  N12 = period("N12", "日线        6", 8);
  N12->Checked = true;
  N13 = period("N13", "周线        7", 9);
  N14 = period("N14", "月线        8", 10);
  N17 = period("N17", "季线        9", 11);
  N21 = period("N21", "任意天      D", 12);
  N16 = period("N16", "1分钟       1", 1);
  N31 = period("N31", "3分钟", 2);
  N51 = period("N51", "5分钟       2", 4);
  N151 = period("N151", "15分钟      3", 5);
  N301 = period("N301", "30分钟      4", 6);
  N601 = period("N601", "60分钟      5", 7);
  N1201 = period("N1201", "120分钟", 13);
  N2401 = period("N2401", "240分钟", 14);
  N22 = period("N22", "任意分      M", 3);

  NWeight = AddNamedMenuItem(this, root, "NWeight", "除权状态(&W)");
  N25 = AddNamedMenuItem(this, NWeight, "N25", "不除权(&R)", on(&TTechForm::N25Click));
  N27 = AddNamedMenuItem(this, NWeight, "N27", "前复权      Ctrl+V", on(&TTechForm::N25Click), 1);
  N28 = AddNamedMenuItem(this, NWeight, "N28", "后复权      Ctrl+B", on(&TTechForm::N25Click), 2);
  Radio({N25, N27, N28}, 5);
  N25->Checked = true;

  N18 = AddNamedMenuItem(this, N6, "N18", "五图组合(&5)");
  N19 = AddNamedMenuItem(this, N6, "N19", "六图组合(&6)");
  TMenuItem *layout[6] = {N7, N8, N9, N10, N18, N19};
  for (int i = 0; i < 6; ++i) {
    layoutItems[i] = layout[i];
    // Tags run from 1 to 6 in the order of the array, N7 getting 1 and N19 getting 6. The items
    // share N7Click, so reordering the array changes which layout number an item carries.
    layout[i]->Tag = i + 1;
    layout[i]->RadioItem = true;
    layout[i]->GroupIndex = 1;
    layout[i]->OnClick = on(&TTechForm::N7Click);
  }
  Keckfm->Visible = false;
  Barfm->Visible = false;
  prt->Visible = true;
  NProperty->OnClick = on(&TTechForm::NPropertyClick);
  N5->OnClick = on(&TTechForm::N5Click);
  PopupMenu1->OnPopup = on(&TTechForm::PopupMenu1Popup);
}

void TTechForm::UpdateHotKeyCaptions() {
  struct Row {
    TMenuItem *item;
    int entry;
    const char *format;
  };
  const Row rows[] = {{N29, 66, "商品叠加      %s"}, {N20, 67, "套利分析      %s"}, {NLine, 68, "画线工具      %s"},
                      {N37, 72, "启用          %s"}, {N30, 71, "指标管理      %s"}, {N12, 9, "日线      %s"},
                      {N13, 10, "周线      %s"},     {N14, 11, "月线      %s"},     {N17, 12, "季线      %s"},
                      {N21, 14, "任意天    %s"},     {N16, 1, "1分钟     %s"},     {N31, 2, "3分钟     %s"},
                      {N51, 3, "5分钟     %s"},     {N151, 4, "15分钟    %s"},    {N301, 5, "30分钟    %s"},
                      {N601, 6, "60分钟    %s"},    {N1201, 7, "120分钟   %s"},   {N2401, 8, "240分钟   %s"},
                      {N22, 13, "任意分    %s"},     {N27, 69, "前复权      %s"}, {N28, 70, "后复权      %s"}};
  // Replaces the captions given in BuildKLineMenu, so the menu must be built first. An item
  // without a row here keeps its fixed caption.
  for (const Row &r : rows) r.item->Caption = CaptionWithHotKey(r.format, r.entry);
  TDrawView::UpdateHotKeyCaptions();
}

namespace {

// An empty chain counts as not selected, so callers may pass a pane without an index.
bool AnySelected(const CVxIndex *chain) {
  for (const CVxIndex *i = chain; i; i = i->next)
    if (i->selected) return true;
  return false;
}

}  // namespace

// Looks for a selected index in the main pane's first index, then the overlays, then the other
// indexes of the main pane, then the lower panes, and stops at the first one found.
void TTechForm::PopupContextMenu(int screenX, int screenY) {
  bool selected = paneIndex[0] && paneIndex[0]->selected;
  for (COverlappedStock *o = overlays; o && !selected; o = o->next)
    selected = o->index && static_cast<CVxIndex *>(o->index)->selected;
  // The rest of the main pane's chain counts only while there are no overlays.
  if (!selected && !overlays && paneIndex[0]) selected = AnySelected(paneIndex[0]->next);
  for (int i = 1; i < PaneCount() && !selected; ++i) selected = AnySelected(paneIndex[i]);
  if (selected) {
    PopupMenu2->Popup(screenX, screenY);
    return;
  }
  // Set at each popup because overlays come and go; zone statistics is offered only without them.
  NZoneStat->Visible = overlays == nullptr;
  PopupMenu1->Popup(screenX, screenY);
}

// The check mark is flipped before painting, so the new picture is drawn with the new state.
// N39Click also calls this to switch the reversal on.
void TTechForm::N37Click(TObject *) {
  N37->Checked = !N37->Checked;
  PaintChart();
  UpdateScreen(true);
}

// Brings the check mark of the child item in line with ReverseSub, replacing the fixed initial
// mark from BuildKLineMenu.
void TTechForm::N36Click(TObject *) { N39->Checked = ReverseSub; }

// Flips the sub-pane setting and repaints only where reversal is in force. With N37 unchecked and
// ReverseSub turned on, the user is asked, and a yes goes through N37Click, which checks N37 and
// repaints. With N37 checked, either direction repaints. With N37 unchecked and ReverseSub turned
// off, nothing is redrawn.
void TTechForm::N39Click(TObject *) {
  ReverseSub = !ReverseSub;
  N39->Checked = ReverseSub;
  // Written before the question, so the setting is kept even if the user answers no.
  ConfigureMgr::Instance()->WriteInt(5, "Parameter", "ReverseSub", ReverseSub ? 1 : 0);
  if (!N37->Checked && ReverseSub) {
    if (MessageBoxA(Handle(), "坐标反转尚未启用。是否现在启用？  ", "提示", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) ==
        IDYES)
      N37Click(N37);
  } else if (N37->Checked) {
    PaintChart();
    UpdateScreen(true);
  }
}

void TTechForm::N30Click(TObject *) {
  // The background save waits while the manager is open.
  EAutoLock hold(&IndexManager.lock);
  TIndexManagerDlg dialog(this, false);
  RunModal(dialog);
}

void TTechForm::RefreshIndex(TObject *sender) {
  const auto *item = static_cast<TMenuItem *>(sender);
  // The name is taken from the first 16 bytes of the caption and stripped of spaces at both ends.
  // For "  MACD  " first is 2 and the last non-space is at 5, so 5 - 2 + 1 = 4 characters remain:
  // "MACD". A caption starting with 16 spaces selects nothing.
  std::string name = item->Caption.substr(0, 16);
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return;
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  SetIndicator(name.c_str(), 1);
}

void TTechForm::NPropertyClick(TObject *) {
  TQuoteOptionDlg dialog(this);
  dialog.Instrument = STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  dialog.SelectPage(TQuoteOptionDlg::kChartsPage);
  dialog.ShowPageList(false, Attr.kind);
  dialog.LoadSettings(0);
  // Only a result of 1 sends the refresh, and it goes to the frame window so that other views hear
  // of the changed options too.
  if (RunModal(dialog) == 1)
    if (CViewFrame *frame = ViewFrame()) SendMessageA(frame->FrameWindow(), WM_REFRESH_ALL_VIEWS, 0, 0);
}

void TTechForm::EraseIdxClick(TObject *) {
  // Takes the same path as pressing Delete in the chart. The messages are posted, not sent, so
  // they are handled after this menu handler has returned.
  PostMessageA(Handle(), WM_KEYDOWN, VK_DELETE, 0);
  PostMessageA(Handle(), WM_KEYUP, VK_DELETE, 0);
}
