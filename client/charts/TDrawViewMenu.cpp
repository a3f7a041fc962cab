// The charts' shared context menu: its items, what it shows each time it
// opens, the captions with the hot keys and the commands it sends.
#include <cstdio>
#include <cstring>

#include "analytics/OptionsCalculator.h"
#include "charts/TDrawView.h"
#include "foundation/HotKeys.h"
#include "controls/MenuItems.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "news/TAlarm.h"
#include "news/TModifyAlert.h"
#include "foundation/HotKeyText.h"
#include "quotelists/TReportCommands.h"
#include "quotelists/TSelStockDlg.h"
#include "views/AddToUserBlock.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// When set, this runs the dialogs in place of ShowModal; null means ShowModal.
int (*g_runModal)(TForm &dialog) = nullptr;

STKPTR ShownKey(const VIEW_ATTR_15 &attr) { return STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index); }

// An instrument or market that cannot be found counts as no index, so the menu then keeps the
// items it hides for indexes.
bool IsIndexInstrument(const STKPTR &key) {
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(entry->market) : nullptr;
  return market && market->IsIndexClass(entry->cls);
}

// Does nothing when there is no frame, so dialogs can still run without one.
void SetDialogFlags(bool on) {
  if (CViewFrame *frame = ViewFrame()) {
    frame->SetHotKeysSuspended(on);
    frame->SetDialogShowing(on);
  }
}

// Hot-key commands behind the captions.
enum : int {
  kKeyTick = 1,
  kKeyDetails = 28,
  kKeyPriceVolume = 30,
  kKeySwitchChart = 36,
  kKeyNews = 44,
  kKeyAddToBlock = 65,
  kKeyInfoWindow = 66,
  kKeyAlert = 81,
};

}  // namespace

void TDrawView::SetModalRunner(int (*run)(TForm &dialog)) { g_runModal = run; }

// The frame is told before the dialog opens and again after it closes, so its hot keys stay
// suspended for as long as the dialog runs. Dialogs opened from here should go through this
// method, or the frame will not know of them.
int TDrawView::RunModal(TForm &dialog) {
  SetDialogFlags(true);
  const int result = g_runModal ? g_runModal(dialog) : dialog.ShowModal();
  SetDialogFlags(false);
  return result;
}

// Creates the items once. What changes later is set elsewhere: PopupMenu1Popup handles visibility,
// check marks and the block list at each opening, and UpdateHotKeyCaptions rewrites the key names
// in the captions.
void TDrawView::BuildMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->Name = "PopupMenu1";
  // The menu is opened by PopupContextMenu instead of by the control itself. With manual hot keys
  // the accelerator letters stay as written in the captions.
  PopupMenu1->AutoPopup = false;
  PopupMenu1->AutoHotkeys = maManual;
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  // Turns a member function into a menu handler bound to this view. The view owns the items too,
  // so the captured pointer lives as long as they do.
  auto on = [this](void (TDrawView::*handler)(TObject *)) {
    return [this, handler](TObject *s) { (this->*handler)(s); };
  };
  TMenuItem *root = PopupMenu1->Items();
  Back = AddNamedMenuItem(this, root, "Back", "后退          ESC", on(&TDrawView::BackClick));
  Changeform = AddNamedMenuItem(this, root, "Changeform", "变换画面(&G)");
  Repfm = AddNamedMenuItem(this, Changeform, "Repfm", "报价画面(&P)", on(&TDrawView::RepfmClick));
  TstlReptfm1 = AddNamedMenuItem(this, Changeform, "TstlReptfm1", "期权报价(&O)", on(&TDrawView::TstlReptfmClick));
  Tickfm = AddNamedMenuItem(this, Changeform, "Tickfm", "闪电图        0", on(&TDrawView::TickfmClick));
  Minfm = AddNamedMenuItem(this, Changeform, "Minfm", "分时图(&M)", on(&TDrawView::MinfmClick));
  Minfm->Tag = 1;
  Keckfm = AddNamedMenuItem(this, Changeform, "Keckfm", "K线图         F5", on(&TDrawView::KeckfmClick));
  Newsfm = AddNamedMenuItem(this, Changeform, "Newsfm", "新闻资讯      F9", on(&TDrawView::NewsfmClick));
  AddNamedMenuItem(this, Changeform, "Ndviewsp1", "-");
  Detailfm = AddNamedMenuItem(this, Changeform, "Detailfm", "成交报表      F1", on(&TDrawView::DetailfmClick));
  Barfm = AddNamedMenuItem(this, Changeform, "Barfm", "价量分布      F2", on(&TDrawView::BarfmClick));
  N2 = AddNamedMenuItem(this, root, "N2", "变更商品(&T)", on(&TDrawView::N2Click));
  // No handler here, because the item becomes a submenu: PopupMenu1Popup fills it with the blocks,
  // and each entry carries its own handler.
  AddBk = AddNamedMenuItem(this, root, "AddBk", "加入自选      Ctrl+Z");
  A2 = AddNamedMenuItem(this, root, "A2", "加入预警(&A)", on(&TDrawView::A2Click));
  AddNamedMenuItem(this, root, "Ndviewsp2", "-");
  Nanaly = AddNamedMenuItem(this, root, "Nanaly", "技术分析(&R)");
  N3 = AddNamedMenuItem(this, Nanaly, "N3", "变更参数(&P)");
  N3->Enabled = false;
  N6 = AddNamedMenuItem(this, root, "N6", "视图组合(&N)");
  N7 = AddNamedMenuItem(this, N6, "N7", "一图组合(&1)");
  N8 = AddNamedMenuItem(this, N6, "N8", "二图组合(&2)");
  N9 = AddNamedMenuItem(this, N6, "N9", "三图组合(&3)");
  N10 = AddNamedMenuItem(this, N6, "N10", "四图组合(&4)");
  // Radio items with the same group index uncheck one another, so checking one of them is enough
  // to move the mark.
  for (TMenuItem *item : {N7, N8, N9, N10}) {
    item->RadioItem = true;
    item->GroupIndex = 1;
  }
  N9->Checked = true;
  AddNamedMenuItem(this, root, "Ndviewsp3", "-");
  N5 = AddNamedMenuItem(this, root, "N5", "信息窗口      Ctrl+L", on(&TDrawView::N5Click));
  dadantiqu = AddNamedMenuItem(this, root, "dadantiqu", "大单提取(&F)", on(&TDrawView::dadantiquClick));
  AddNamedMenuItem(this, root, "N4", "-");
  NSync = AddNamedMenuItem(this, root, "NSync", "联动(&S)", on(&TDrawView::NSyncClick));
  prt = AddNamedMenuItem(this, root, "prt", "打印(&P)", on(&TDrawView::prtClick));
  prt->Visible = false;
  NProperty = AddNamedMenuItem(this, root, "NProperty", "属性(&O)");
}

void TDrawView::PopupContextMenu(int screenX, int screenY) { PopupMenu1->Popup(screenX, screenY); }

void TDrawView::FormContextPopup(TObject *, POINT mouse, bool &handled) {
  // Marks the request as dealt with, so that no default menu follows. The point arrives in client
  // coordinates, while Popup takes screen coordinates.
  handled = true;
  const POINT screen = ClientToScreen(mouse);
  PopupContextMenu(screen.x, screen.y);
}

void TDrawView::PopupMenu1Popup(TObject *) {
  const bool index = IsIndexInstrument(ShownKey(Attr));
  NSync->Checked = Linked;
  Minfm->Visible = true;
  Tickfm->Visible = !index;
  // The list is emptied and built anew at each opening, so it follows the block table and gathers
  // no duplicates.
  AddBk->Clear();
  // Both limits are needed: BlockCount says how many blocks there are, kMaxBlocks keeps the index
  // within the bound set for the table.
  for (int i = 0; i < BlockCount && i < kMaxBlocks; ++i) {
    const BLOCK &b = BlockTable[i];
    if (!b.inUse || b.kind <= 4) continue;
    TMenuItem *item = AddNamedMenuItem(this, AddBk, "", "", [this](TObject *s) { AddToUserBlock(s); });
    // A name may fill its whole array without a closing zero, so the length is bounded by the
    // array.
    item->Caption.assign(b.name, strnlen(b.name, sizeof b.name));
    // The tag carries the block's id to AddToUserBlock, which gets only the clicked item.
    item->Tag = b.id;
  }
  dadantiqu->Visible = !index;
}

// Puts the current key names in place of the ones BuildMenu wrote. Back is not touched here and
// keeps its fixed ESC.
void TDrawView::UpdateHotKeyCaptions() {
  Tickfm->Caption = CaptionWithHotKey("闪电图        %s", kKeyTick);
  Keckfm->Caption = CaptionWithHotKey("K线图         %s", kKeySwitchChart);
  Newsfm->Caption = CaptionWithHotKey("新闻资讯      %s", kKeyNews);
  Detailfm->Caption = CaptionWithHotKey("成交报表      %s", kKeyDetails);
  Barfm->Caption = CaptionWithHotKey("价量分布      %s", kKeyPriceVolume);
  AddBk->Caption = CaptionWithHotKey("加入自选      %s", kKeyAddToBlock);
  // The bare "%s" asks whether the command has a key at all. Without one the caption keeps its
  // accelerator letter instead of ending in blanks.
  A2->Caption = CaptionWithHotKey("%s", kKeyAlert).empty() ? std::string("加入预警(&A)")
                                                      : CaptionWithHotKey("加入预警      %s", kKeyAlert);
  N5->Caption = CaptionWithHotKey("信息窗口      %s", kKeyInfoWindow);
  TChildView::UpdateHotKeyCaptions();
}

// The page gets this view's pointer as the message's last parameter. Posting lets the menu click
// return before the page acts on the view. Without a page window nothing happens.
void TDrawView::PostToPage(UINT message) {
  if (HWND page = PageWindow()) PostMessageA(page, message, 0, reinterpret_cast<LPARAM>(this));
}

// Going back is done as an Escape key press to the focused control, or to the form when no control
// with a window has the focus, so the menu and the key share one path.
void TDrawView::BackClick(TObject *) {
  TWinControl *control = ActiveControl();
  HWND target = control && control->HandleAllocated() ? control->Handle() : Handle();
  PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
}

void TDrawView::RepfmClick(TObject *sender) {
  // From the keyboard, an option not opened from a quote list goes back to
  // its option board.
  OptionsCalculator *options = OptionsCalculator::Get();
  // A menu click has a sender and so goes to the quote list. Bit 0x8000 sends even an option
  // there, as does a missing calculator.
  if (!sender && !(Attr.uiFlags & 0x8000) && options && options->IsOption(ShownKey(Attr)))
    PostToPage(kPaneMsgShowOptionBoard);
  else
    PostToPage(kPaneMsgShowQuoteList);
}

void TDrawView::TstlReptfmClick(TObject *) { PostToPage(kPaneMsgShowOptionBoard); }
void TDrawView::TickfmClick(TObject *) { PostToPage(kPaneMsgShowTickChart); }
void TDrawView::MinfmClick(TObject *) { PostToPage(kPaneMsgShowIntraday); }
void TDrawView::KeckfmClick(TObject *) { PostToPage(kPaneMsgShowKLine); }
void TDrawView::NewsfmClick(TObject *) { PostToPage(kPaneMsgShowNews); }

void TDrawView::N2Click(TObject *) {
  if (OpenSelStockDlg) return;  // one picker at a time
  TSelStockDlg picker(this, TSelStockDlg::kKLineOverlay, Attr.currentBlock);
  picker.SelectInstrument(ShownKey(Attr));
  // The picker is the open one while shown, whoever shows it.
  SelStockPicker *previous = OpenSelStockDlg;
  OpenSelStockDlg = &picker;
  const int result = RunModal(picker);
  // Restored before the choice is announced, so that Notify no longer finds this picker
  // registered. The picker lives on the stack and must not stay reachable after return.
  OpenSelStockDlg = previous;
  if (result == mrOk && picker.HasChosen()) {
    const STKPTR chosen = picker.Chosen();
    // The market is passed as the parameter, which TTechForm::Notify stores as the current block.
    Notify(1, chosen, chosen.market, 0);
  }
}

// A sender that is not a menu item is ignored. The block's id comes from the tag set when the menu
// opened.
void TDrawView::AddToUserBlock(TObject *item) {
  if (auto *menuItem = dynamic_cast<TMenuItem *>(item)) AddToBlock(static_cast<int>(menuItem->Tag));
}

// The leading colons are needed: without them the name would find the member function above and
// not the global one.
void TDrawView::AddBkClick(TObject *) { ::AddToUserBlock(this, ShownKey(Attr)); }

void TDrawView::A2Click(TObject *) {
  if (!Alarm) return;
  AlarmData alert;
  alert.key = ShownKey(Attr);
  for (uint32_t &t : alert.thresholds) t = 0xFFFFFFFFu;
  // An unknown instrument ends here, before any dialog is shown.
  if (!GetStockInfo(alert.key)) return;
  TModifyAlert editor(this, alert);
  editor.Label5->SetCaption(AlertInstrumentLabel(alert.key));
  if (RunModal(editor) != mrOk) return;
  // The result is read from the editor. A negative answer means that no alert was added, and then
  // the subscriptions are left as they are.
  if (Alarm->AddAlert(editor.Alert) >= 0)
    if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

// The new state is also written to the pane data when there is any. Only turning the link off
// clears the mark in the report command host, if it supplied a callback. This menu's own mark is
// updated at its next opening.
void TDrawView::NSyncClick(TObject *) {
  const bool was = Linked;
  Linked = !Linked;
  if (Data) Data->linked = Linked ? 1 : 0;
  if (was && GetReportCommandHost().uncheckLinkedItem) GetReportCommandHost().uncheckLinkedItem();
}
