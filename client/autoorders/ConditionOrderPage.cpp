/*
 * Shows the waiting condition orders and the archive of fired ones in one list view under a
 * two-tab control, and runs the commands to pause, modify, delete and fire them. Changing the tab
 * refills the same list with other columns and buttons. Live rows run against the array, the
 * highest index on top, and carry their index in Data. The commands turn selected rows into
 * indexes through IndexOf and change the shared ConditionOrders array. As a removal shifts the
 * indexes behind it, rows must be renumbered or refilled before they are used again.
 */
#include "autoorders/ConditionOrderPage.h"

#include <cstring>
#include <vector>

#include "autoorders/ConditionOrderDialog.h"
#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/TradeLog.h"
#include "marketdata/StockLookup.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"

using namespace vexon::controls;

namespace {

// The page built last. The constructor sets it, and the destructor clears it only if it still
// points to the page being destroyed.
ConditionOrderPage *g_page = nullptr;

// Falls back to 2 when the instrument is unknown or reports more than 8 decimals.
int Decimals(uint32_t key) {
  const STKINFO *info = GetStockInfo(STKPTR(key));
  return info && info->decimals <= 8 ? info->decimals : 2;
}

// The columns of the form; the tabs rename and resize some.
struct Column {
  const char *caption;
  int width;
};
// Both tables need exactly eight entries, because SetColumns walks eight. The first heads the
// row's caption and the other seven follow the order in which AddTexts adds its texts.
constexpr Column kLiveColumns[] = {{"状态", 60},     {"条件", 206},   {"下单价格", 156}, {"下单数量", 120},
                                   {"止损 / 浮动 / 止盈", 162}, {"自动撤单", 60}, {"重新下单", 60}, {"有效期", 60}};
constexpr Column kArchiveColumns[] = {{"触发时间", 132}, {"条件", 210},   {"下单价格", 156}, {"下单数量", 100},
                                      {"止损 / 浮动 / 止盈", 168}, {"自动撤单", 60}, {"重新下单", 60}, {"触发方式", 60}};

void AddTexts(TListItem *item, const ConditionOrder &o, int decimals, bool archive) {
  TListSubItems *s = item->SubItems();
  s->Add(ConditionText(o, decimals));
  s->Add(ConditionOrderPriceText(o, decimals));
  s->Add(ConditionVolumeText(o));
  s->Add(ConditionStopsText(o, decimals));
  // Without a time limit the two cancel columns still get empty texts. Leaving them out would move
  // the last column's text two places to the left.
  if (o.TimeLimit < 1) {
    s->Add("");
    s->Add("");
  } else {
    s->Add(std::to_string(o.TimeLimit) + "秒");
    s->Add(o.Reorder ? "√" : "×");
  }
  // The last column depends on the tab: bit 2 of Flags tells a manual from an automatic trigger in
  // the archive, while a live row shows whether an expiry date is set.
  if (archive) s->Add(o.Flags & 2 ? "手动" : "自动");
  else s->Add(o.ExpiryDate != 0 ? "当日" : "永久");
}

// The box has no owner window, so MB_TOPMOST is what keeps it in front of the program's windows.
bool Ask(const char *text) {
  return MessageBoxA(nullptr, text, "提示", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

void Tell(const char *text) { MessageBoxA(nullptr, text, "提示", MB_ICONINFORMATION | MB_TOPMOST); }

}  // namespace

ConditionOrderPage *GetConditionOrderPage() { return g_page; }

// Builds the controls with provisional sizes, which the XPTabControl4Resize call near the end
// replaces. The handlers are attached after the tabs are set up, so that setup does not run them.
// Columns are set but no rows: those come with the first XPTabControl4Change.
ConditionOrderPage::ConditionOrderPage(TTabControl *tabs, ConditionPageLink link)
    : XPTabControl4(tabs), link_(std::move(link)) {
  XPTabControl4->Tabs()->Clear();
  XPTabControl4->Tabs()->Add(" 条件单 ");
  XPTabControl4->Tabs()->Add("已触发的条件单");
  XPTabControl4->SetTabIndex(0);
  PanelConditionOrder = Put(new TPanel(tabs), tabs, 5, 24, 100, 60);
  PanelConditionOrder->Name = "PanelConditionOrder";
  PanelConditionOrder->BevelOuter = bvNone;
  // The panel's controls are its own: they go with it when the page goes.
  TPanel *p = PanelConditionOrder;
  XPButtonCOPause = Put(new TXPButton(p), p, 1, 2, 70, 22, "暂停");
  Button6 = Put(new TXPButton(p), p, 73, 2, 70, 22, "修改");
  Button5 = Put(new TXPButton(p), p, 145, 2, 76, 22, "删除");
  XPButton29 = Put(new TXPButton(p), p, 223, 2, 76, 22, "立即下单");
  XPListViewConditionOrder = Put(new TXPListView(p), p, 3, 27, 94, 30);
  XPListViewConditionOrder->Name = "XPListViewConditionOrder";
  XPListViewConditionOrder->SetViewStyle(vsReport);
  XPListViewConditionOrder->SetRowSelect(true);
  XPListViewConditionOrder->SetMultiSelect(true);
  XPListViewConditionOrder->HideSelection = false;
  XPListViewConditionOrder->OnSelectItem = [this](TObject *, TListItem *item, bool selected) {
    XPListViewConditionOrderSelectItem(item, selected);
  };
  XPButtonCOPause->OnClick = [this](TObject *) { XPButtonCOPauseClick(); };
  Button6->OnClick = [this](TObject *) { Button6Click(); };
  Button5->OnClick = [this](TObject *) { Button5Click(); };
  XPButton29->OnClick = [this](TObject *) { XPButton29Click(); };
  XPTabControl4->OnChange = [this](TObject *) { XPTabControl4Change(); };
  XPTabControl4->OnResize = [this](TObject *) { XPTabControl4Resize(); };
  PanelConditionOrder->OnResize = [this](TObject *) { PanelConditionOrderResize(); };
  SetColumns(0);
  XPTabControl4Resize();
  g_page = this;
}

ConditionOrderPage::~ConditionOrderPage() {
  if (g_page == this) g_page = nullptr;
  // The tab control is not deleted here and its handlers capture this page, so they must go before
  // the page does. The list's handler is cleared too, so a selection change while the panel is
  // torn down reaches nothing.
  XPTabControl4->OnChange = nullptr;
  XPTabControl4->OnResize = nullptr;
  XPListViewConditionOrder->OnSelectItem = nullptr;
  delete PanelConditionOrder;
}

// Leaves 5 pixels at the sides, 24 for the tabs and 4 below, and never goes under 0. A tab control
// of 400 by 300 gives a panel of 390 by 272 and, through the call below, a list of 384 by 242.
void ConditionOrderPage::XPTabControl4Resize() {
  PanelConditionOrder->SetBounds(5, 24, std::max(XPTabControl4->Width() - 10, 0),
                                 std::max(XPTabControl4->Height() - 28, 0));
  PanelConditionOrderResize();
}

void ConditionOrderPage::PanelConditionOrderResize() {
  XPListViewConditionOrder->SetBounds(3, 27, std::max(PanelConditionOrder->Width() - 6, 0),
                                      std::max(PanelConditionOrder->Height() - 30, 0));
}

void ConditionOrderPage::SetColumns(int tab) {
  TListColumns *columns = XPListViewConditionOrder->Columns();
  const Column *shape = tab == 0 ? kLiveColumns : kArchiveColumns;
  for (int i = 0; i < 8; ++i) {
    // Columns that exist are reused and missing ones added, so a tab change only renames and
    // resizes them.
    TListColumn *c = i < columns->Count() ? columns->Items(i) : columns->Add();
    c->SetCaption(shape[i].caption);
    c->SetWidth(shape[i].width);
  }
}

// Also serves as the refresh after a command: it rebuilds the list of the current tab, and with it
// the indexes in the live rows.
void ConditionOrderPage::XPTabControl4Change() {
  if (XPTabControl4->TabIndex() == 1) FillArchive();
  else FillLive();
}

void ConditionOrderPage::ShowRowState(TListItem *item, const ConditionOrder &o) {
  item->SetCaption(o.Flags & 1 ? "暂停" : "正常");
}

void ConditionOrderPage::FillLive() {
  XPButtonCOPause->SetVisible(true);
  // The rebuilt list has no selection, so the button goes back to pausing. The places and captions
  // set here undo what FillArchive changed.
  XPButtonCOPause->Tag = 0;
  XPButtonCOPause->SetCaption("暂停");
  Button6->SetLeft(73);
  Button5->SetLeft(145);
  Button5->SetCaption("删除");
  XPButton29->SetLeft(223);
  for (TControl *b : std::initializer_list<TControl *>{Button6, Button5, XPButton29}) b->SetVisible(true);
  TListItems *items = XPListViewConditionOrder->Items();
  items->Clear();
  SetColumns(0);
  // Row and index add up to the count minus one: of three orders, index 2 is in row 0.
  // XPButton29Click relies on this when it selects rows again.
  for (int32_t i = ConditionOrders.GetCount() - 1; i >= 0; --i) {
    const ConditionOrder &o = ConditionOrders.GetAt(i);
    TListItem *item = items->Add();
    item->Data = reinterpret_cast<void *>(static_cast<intptr_t>(i));
    ShowRowState(item, o);
    AddTexts(item, o, Decimals(o.Key), false);
  }
}

void ConditionOrderPage::FillArchive() {
  for (TControl *b : std::initializer_list<TControl *>{XPButtonCOPause, Button6, XPButton29}) b->SetVisible(false);
  Button5->SetCaption("全部删除");
  Button5->SetLeft(1);
  Button5->SetVisible(true);
  TListItems *items = XPListViewConditionOrder->Items();
  items->Clear();
  SetColumns(1);
  for (const ConditionOrder &o : ShownConditionArchive()) {
    // Inserting at the top reverses the archive, so its last record is shown first. Data is not
    // set on these rows.
    TListItem *item = items->Insert(0);
    const SYSTEMTIME &t = o.CreatedTime;
    char when[48];
    std::snprintf(when, sizeof when, "%u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    item->SetCaption(when);
    AddTexts(item, o, 2, true);
  }
}

// Gives -1 for no item, for the archive tab, whose rows hold no index, and for an index outside
// the array. It checks the range and not the identity of the order, so a row left with an old
// number could name its neighbour.
int32_t ConditionOrderPage::IndexOf(const TListItem *item) const {
  if (!item || XPTabControl4->TabIndex() != 0) return -1;
  const auto i = static_cast<int32_t>(reinterpret_cast<intptr_t>(item->Data));
  return i >= 0 && i < ConditionOrders.GetCount() ? i : -1;
}

void ConditionOrderPage::FocusList() {
  // The VCL raises an exception when the focus is set to a control that cannot take it, such as
  // one on a hidden tab.
  if (XPListViewConditionOrder->CanFocus()) XPListViewConditionOrder->SetFocus();
}

// First fits the pause button to the whole selection, then shows the contract of the row just
// selected. The button enables only if something is selected and all of it is paused; two paused
// orders and one running give "暂停". A null item updates just the button.
void ConditionOrderPage::XPListViewConditionOrderSelectItem(TListItem *item, bool selected) {
  if (XPButtonCOPause->Visible()) {
    bool any = false, allPaused = true;
    TListItems *items = XPListViewConditionOrder->Items();
    for (int r = 0; r < items->Count(); ++r) {
      if (!items->Item(r)->Selected()) continue;
      const int32_t i = IndexOf(items->Item(r));
      if (i < 0) continue;
      any = true;
      if (!(ConditionOrders.GetAt(i).Flags & 1)) allPaused = false;
    }
    const bool enable = any && allPaused;
    XPButtonCOPause->Tag = enable ? 1 : 0;
    XPButtonCOPause->SetCaption(enable ? "启用" : "暂停");
  }
  if (!item || !selected) return;
  const int32_t i = IndexOf(item);
  if (i < 0) return;
  // At most 31 bytes go into a zeroed buffer of 33, so the text is terminated even if the field is
  // full.
  char id[33] = {};
  std::memcpy(id, ConditionOrders.GetAt(i).ContractId, 31);
  if (link_.showContract) link_.showContract(id);
}

void ConditionOrderPage::XPButtonCOPauseClick() {
  TListItems *items = XPListViewConditionOrder->Items();
  // The Tag set at the last selection change decides for the whole selection, so a mixed one is
  // paused as a whole and no order is toggled by itself.
  const bool enable = XPButtonCOPause->Tag == 1;
  if (XPListViewConditionOrder->SelCount() == 0) {
    if (items->Count() > 0) {
      Tell(enable ? "请先选中要启用的条件单，按住 Ctrl 键可进行多选。  "
                  : "请先选中要暂停的条件单，按住 Ctrl 键可进行多选。  ");
      FocusList();
    }
    return;
  }
  for (int r = 0; r < items->Count(); ++r) {
    TListItem *item = items->Item(r);
    const int32_t i = item->Selected() ? IndexOf(item) : -1;
    if (i < 0) continue;
    ConditionOrder &o = ConditionOrders.GetAt(i);
    // Only bit 1 changes; the other bits of Flags keep their values.
    if (enable) o.Flags &= static_cast<uint8_t>(~1u);
    else o.Flags |= 1;
    ShowRowState(item, o);
  }
  WriteTradeLog(3010, enable ? "6|" : "5|");
  SaveConditionOrders();
  // The flags changed but the selection did not, so no event would update the button. After two
  // running orders are paused it now offers "启用".
  XPListViewConditionOrderSelectItem(nullptr, false);
}

void ConditionOrderPage::Button6Click() {
  if (!HasConditionOrderRight()) {
    MessageBoxA(nullptr, "您没有使用条件单的权限。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  TListItems *items = XPListViewConditionOrder->Items();
  TListItem *item = XPListViewConditionOrder->Selected();
  if (!item) {
    if (items->Count() > 0) Tell("请先选中要修改的条件单。  ");
    FocusList();
    return;
  }
  const int row = item->Index();
  const int32_t i = IndexOf(item);
  const CContractInfo *entry = i >= 0 ? FindContractByKey(ConditionOrders.GetAt(i).Key) : nullptr;
  if (!entry) {
    FocusList();
    return;
  }
  // Held while the dialog is open: the order cannot fire meanwhile.
  const uint8_t flags = ConditionOrders.GetAt(i).Flags;
  // The copy below is taken after this bit is set, so that it equals the entry as it stands in the
  // array while the dialog is open.
  ConditionOrders.GetAt(i).Flags |= 1;
  const ConditionOrder held = ConditionOrders.GetAt(i);
  const ConditionOrderLink &link = GetConditionOrderLink();
  if (link.modalFlags) link.modalFlags(true);
  int32_t written = -1;
  const int result = ShowConditionOrderDialogFor(entry, i, &written);
  if (link.modalFlags) link.modalFlags(false);
  // Other orders may have fired while it was open: the order is found again.
  const int32_t now = result == 1 ? written : FindConditionOrder(held, i);
  // Puts back the flags from before the dialog, so an order that was paused stays paused and a
  // running one runs again. This comes before the save, which would otherwise store the temporary
  // pause. An order that is gone fails the range check.
  if (now >= 0 && now < ConditionOrders.GetCount()) ConditionOrders.GetAt(now).Flags = flags;
  if (result == 1) {
    SaveConditionOrders();
    XPTabControl4Change();
    if (row >= 0 && row < items->Count()) items->Item(row)->SetSelected(true);
  }
  FocusList();
}

void ConditionOrderPage::Button5Click() {
  TListItems *items = XPListViewConditionOrder->Items();
  // On the archive tab the button acts on the whole archive and not on a selection: the file is
  // deleted and the list emptied. Without a path only the list is cleared.
  if (XPTabControl4->TabIndex() == 1) {
    const std::string path = ConditionArchivePath();
    if (!path.empty()) DeleteFileA(platform::HostPath(path).c_str());
    items->Clear();
    return;
  }
  if (XPListViewConditionOrder->SelCount() == 0) {
    if (items->Count() > 0) {
      Tell("请先选中要删除的条件单，按住 Ctrl 键可进行多选。  ");
      FocusList();
    }
    return;
  }
  const bool yes = Ask("删除选中的条件单？  ");
  if (Button5->CanFocus()) Button5->SetFocus();
  if (!yes) return;
  // From the top: the top rows carry the highest indexes, so a removal does
  // not move the orders of the rows still to come.
  for (int r = 0; r < items->Count();) {
    TListItem *item = items->Item(r);
    const int32_t i = item->Selected() ? IndexOf(item) : -1;
    if (i < 0) {
      ++r;
      continue;
    }
    ConditionOrders.Remove(i, 1);
    // The next row moves up into place r, so r does not advance. With rows for 3, 2, 1, 0 and
    // those of 3 and 1 selected, index 3 goes first, which leaves 1 where it was.
    items->Delete(r);
  }
  RebuildConditionIndex();
  WriteTradeLog(3010, "2|手动");
  SaveConditionOrders();
  // Unselected rows above a deleted one still carry their old indexes; the refill gives them the
  // right ones.
  XPTabControl4Change();
}

void ConditionOrderPage::XPButton29Click() {
  TListItems *items = XPListViewConditionOrder->Items();
  if (XPListViewConditionOrder->SelCount() == 0) {
    if (items->Count() > 0) {
      MessageBoxA(nullptr, "请先选中要立即发出的条件单。按住 Ctrl 键可进行多选。  ", "提示", MB_OK | MB_TOPMOST);
      FocusList();
    }
    return;
  }
  const bool yes = Ask("立即触发选中的条件单，根据其设定的参数（买卖、订转、投保、数量、价格）下单？  ");
  if (XPButton29->CanFocus()) XPButton29->SetFocus();
  if (!yes) return;
  // Must be read before the loop, since firing may add tasks. At the end it decides between
  // starting the task run and continuing one.
  const bool wasEmpty = OrderTasks.GetCount() == 0;
  // The orders that did not fire stay selected through the rebuild.
  std::vector<ConditionOrder> kept;
  int r = 0;
  while (r < items->Count()) {
    TListItem *item = items->Item(r);
    const int32_t i = item->Selected() ? IndexOf(item) : -1;
    if (i < 0) {
      ++r;
      continue;
    }
    const int32_t before = ConditionOrders.GetCount();
    const bool fired = FireConditionOrder(i, nullptr);
    // An order counts as gone only if it fired and the array became shorter. One that fired but
    // stayed listed is kept for selection like one that did not fire.
    if (fired && ConditionOrders.GetCount() < before) {
      // The rows above hold higher indexes, which the removal moved down.
      // They were walked already: a row that did not fire is not asked
      // again, so the walk goes on with the row that moved up into this
      // place.
      items->Delete(r);
      for (int up = 0; up < r; ++up) {
        TListItem *above = items->Item(up);
        const auto was = reinterpret_cast<intptr_t>(above->Data);
        // With rows for 3, 2, 1, 0, firing index 2 from row 1 turns the 3 above it into 2. The
        // rows below hold lower indexes, which the removal does not move.
        if (was > i) above->Data = reinterpret_cast<void *>(was - 1);
      }
      continue;
    }
    // Stored as a copy, because later removals in this loop would shift an index or a reference to
    // another order.
    if (i < ConditionOrders.GetCount()) kept.push_back(ConditionOrders.GetAt(i));
    ++r;
  }
  XPTabControl4Change();
  for (const ConditionOrder &o : kept) {
    const int32_t i = FindConditionOrder(o);
    // The row follows from the fill order: with five orders, index 1 is in row 3. An order not
    // found gives a negative i, which the test below rejects.
    const int row = ConditionOrders.GetCount() - 1 - i;
    if (i >= 0 && row >= 0 && row < items->Count()) items->Item(row)->SetSelected(true);
  }
  if (OrderTasks.GetCount() > 0) {
    if (wasEmpty) StartOrderTasks();
    else RunOrderTasks();
  }
}
