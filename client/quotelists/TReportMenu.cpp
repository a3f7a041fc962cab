// The quote list's pop-up menu: its items, what it shows at each pop-up,
// the captions with the hot keys, and the commands that go to the page,
// the main window or a dialog.
#include <cstdio>
#include <cstring>

#include "foundation/HotKeys.h"
#include "views/FrameMessages.h"
#include "controls/MenuItems.h"
#include "marketdata/BlockTables.h"
#include "foundation/HotKeyText.h"
#include "quotelists/ReportScheme.h"
#include "quotelists/TAdjTitle.h"
#include "quotelists/TReport.h"
#include "quotelists/TReportCommands.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// A command counts as bound when its entry holds either flags or a key text; a missing entry
// counts as unbound.
bool Bound(int command) {
  const HotKeyEntry *e = FindHotKeyEntry(command);
  return e && (e->flags != 0 || e->keyText[0] != 0);
}

}  // namespace

void TReport::BuildCommands() {
  Tabs->SetStartMargin(0);
  Tabs->SetEndMargin(0);
  Tabs->OnDrawBackGround = [this](TObject *s, HDC dc, RECT *r) { TabsDrawBackGround(s, dc, r); };
  Tabs->OnDrawItem = [this](TObject *s, HDC dc, RECT *r, const std::string &caption, bool selected, bool hot) {
    TabsDrawItem(s, dc, r, caption, selected, hot);
  };
  Tabs->OnLButtonDown = [this](TObject *s, int index, int offset) { return TabsLButtonDown(s, index, offset); };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->Name = "PopupMenu1";
  // Manual keeps the VCL from assigning its own accelerator letters and so altering the captions
  // given here.
  PopupMenu1->AutoHotkeys = maManual;
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  // Wraps a member function as a menu handler bound to this list, so the items must not outlive
  // it.
  auto on = [this](void (TReport::*handler)(TObject *)) {
    return [this, handler](TObject *s) { (this->*handler)(s); };
  };
  TMenuItem *root = PopupMenu1->Items();
  P1 = AddNamedMenuItem(this, root, "P1", "变换画面(&P)");
  RPToO1 = AddNamedMenuItem(this, P1, "RPToO1", "期权报价(&O)", on(&TReport::RPToO1Click));
  T1 = AddNamedMenuItem(this, P1, "T1", "闪电图(&T)", on(&TReport::T1Click));
  M1 = AddNamedMenuItem(this, P1, "M1", "分时图(&M)", on(&TReport::M1Click));
  KK1 = AddNamedMenuItem(this, P1, "KK1", "K线图(&K)", on(&TReport::KK1Click));
  AddNamedMenuItem(this, root, "N5", "-");
  N6 = AddNamedMenuItem(this, root, "N6", "新闻资讯      F9", on(&TReport::N6Click));
  AddNamedMenuItem(this, root, "N2", "-");
  N1 = AddNamedMenuItem(this, root, "N1", "添加板块      Ctrl+M", on(&TReport::N1Click));
  N3 = AddNamedMenuItem(this, root, "N3", "关闭板块      Ctrl+C", on(&TReport::N3Click));
  N12 = AddNamedMenuItem(this, root, "N12", "板块设置(&B)", on(&TReport::N12Click));
  AddNamedMenuItem(this, root, "N13", "-");
  // This item gets no handler of its own: PopupMenu1Popup fills it with one sub-item per user
  // block.
  A1 = AddNamedMenuItem(this, root, "A1", "加入自选      Ctrl+Z");
  N8 = AddNamedMenuItem(this, root, "N8", "加入预警(&A)", on(&TReport::N8Click));
  N9 = AddNamedMenuItem(this, root, "N9", "删除(&D)", on(&TReport::N9Click));
  H1 = AddNamedMenuItem(this, root, "H1", "隐藏(&H)", on(&TReport::H1Click));
  // Hidden until a pop-up decides from the block's kind whether to show it.
  H1->Visible = false;
  W1 = AddNamedMenuItem(this, root, "W1", "取消隐藏(&W)", on(&TReport::W1Click));
  W1->Visible = false;
  AddNamedMenuItem(this, root, "N7", "-");
  N10 = AddNamedMenuItem(this, root, "N10", "编辑栏目(&E)", on(&TReport::N10Click));
  NSync = AddNamedMenuItem(this, root, "NSync", "联动(&S)", on(&TReport::NSyncClick));
  NSync->Visible = false;
  N11 = AddNamedMenuItem(this, root, "N11", "打印(&P)", on(&TReport::N11Click));
  AddNamedMenuItem(this, root, "N4", "-");
  O1 = AddNamedMenuItem(this, root, "O1", "属性(&O)", on(&TReport::O1Click));
  DrawGrid1->SetPopupMenu(PopupMenu1);
}

void TReport::PopupMenu1Popup(TObject *) {
  // The sub-items are rebuilt at each pop-up, so blocks added, renamed or removed since the last
  // one are shown correctly; without the clearing they would pile up.
  A1->Clear();
  for (int i = 0; i < BlockCount && i < kMaxBlocks; ++i) {
    const BLOCK &b = BlockTable[i];
    if (!b.inUse || b.kind != kBlockUser) continue;
    TMenuItem *item = AddNamedMenuItem(this, A1, "", "", [this](TObject *s) { AddToUserBlock(s); });
    // The name may fill its field without a terminating zero, so its length is measured within the
    // field.
    item->Caption.assign(b.name, strnlen(b.name, sizeof b.name));
    // The tag carries the block's id to the shared click handler, which receives the item as its
    // sender.
    item->Tag = b.id;
  }
  // The last remaining tab can't be closed.
  N3->Enabled = tabStripCount_ > 1;
  // Deleting is offered for kinds above 4 and hiding for kinds below 5, so with a block loaded
  // exactly one of the two choices shows; without a block neither does.
  N9->Visible = currentBlock_ && currentBlock_->kind > 4;
  H1->Visible = W1->Visible = currentBlock_ && currentBlock_->kind < 5;
  NSync->Checked = Linked;
}

void TReport::UpdateHotKeyCaptions() {
  // The menu exists only after BuildCommands, and the captions may be asked for earlier; the base
  // class is updated in either case.
  if (PopupMenu1) {
    N6->Caption = CaptionWithHotKey("新闻资讯      %s", 44);
    N1->Caption = CaptionWithHotKey("添加板块      %s", 63);
    N3->Caption = CaptionWithHotKey("关闭板块      %s", 64);
    A1->Caption = CaptionWithHotKey("加入自选      %s", 65);
    // Unlike the items above, this one falls back to its menu letter when no hot key is bound, so
    // its caption doesn't end in blanks.
    N8->Caption = Bound(81) ? CaptionWithHotKey("加入预警      %s", 81) : std::string("加入预警(&A)");
  }
  TChildView::UpdateHotKeyCaptions();
}

namespace {

// Posted rather than sent, so the menu handler finishes before the page acts, possibly by
// replacing this view. The view's address travels in LPARAM and must still be valid when the page
// reads it.
void PostToPage(TMultiViewChild *view, UINT message) {
  if (HWND page = view->PageWindow()) PostMessageA(page, message, 0, reinterpret_cast<LPARAM>(view));
}

}  // namespace

void TReport::RPToO1Click(TObject *) { PostToPage(this, kPaneMsgShowOptionBoard); }
void TReport::T1Click(TObject *) { PostToPage(this, kPaneMsgShowTickChart); }
void TReport::M1Click(TObject *) { PostToPage(this, kPaneMsgShowIntraday); }
void TReport::KK1Click(TObject *) { PostToPage(this, kPaneMsgShowKLine); }
void TReport::N6Click(TObject *) { PostToPage(this, kPaneMsgShowNews); }

void TReport::N12Click(TObject *) {
  if (GetReportCommandHost().blockSettings) GetReportCommandHost().blockSettings();
}

void TReport::N11Click(TObject *) { Print(); }

void TReport::N10Click(TObject *) {
  const int scheme = currentBlock_ ? ChooseReportScheme(*currentBlock_).scheme : 1;
  TAdjTitle dialog(this);
  // The dialog counts tables from 0 and schemes count from 1, so scheme 3 opens table 2; no block
  // or no scheme opens the first.
  dialog.ShowTables(scheme > 0 ? scheme - 1 : 0, TAdjTitle::kQuoteLists);
  if (RunModal(dialog) != mrOk) return;
  // The block again, with the edited scheme.
  bool allow = true;
  // Loading the selected tab again is what applies the edited columns to the grid.
  TabsChange(nullptr, Tabs->TabIndex(), allow);
}

void TReport::NSyncClick(TObject *) {
  const bool was = Linked;
  Linked = !Linked;
  // The view's stored data mirrors the flag, so both have to change together.
  if (Data) Data->linked = Linked ? 1 : 0;
  // Only switching the link off reaches the main window; switching it on leaves that window's item
  // alone.
  if (was && GetReportCommandHost().uncheckLinkedItem) GetReportCommandHost().uncheckLinkedItem();
}

void TReport::O1Click(TObject *) {
  if (GetReportCommandHost().displayOptions) {
    SetReportDialogFlags(true);
    const int result = GetReportCommandHost().displayOptions(*this);
    // Cleared before the refresh below, so the views are refreshed with the hot keys working
    // again.
    SetReportDialogFlags(false);
    // The refresh is sent, not posted, so the views have handled it before this list is
    // invalidated. A cancelled dialog skips the refresh but still repaints the list.
    if (result == mrOk)
      if (CViewFrame *frame = ViewFrame()) SendMessageA(frame->FrameWindow(), WM_REFRESH_ALL_VIEWS, 0, 0);
  }
  Invalidate();
}
