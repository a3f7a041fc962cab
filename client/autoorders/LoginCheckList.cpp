// The login check list's rows, its deletions and its context menu.
#include "autoorders/LoginCheckList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "autoorders/ConditionOrders.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/PositionStops.h"
#include "autoorders/StopOrder.h"
#include "autoorders/TradeLog.h"
#include "controls/MenuItems.h"
#include "foundation/CTime32.h"
#include "foundation/PrintfText.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// Stops at the first zero byte or at the field's size, so a field filled to its last byte without
// a terminator is not read beyond its end.
std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// The offset word of an opening-trigger or a condition order.
std::string OffsetWordOf(char offset) {
  // Codes not named here, '3' among them, end in the default word.
  switch (offset) {
    case '0': return MapOffsetWord("订立");
    case '1': return OffsetFlagName('1');
    case '6': return "转今优先";
    case '4': return MapOffsetWord("转昨");
    default: return MapOffsetWord("转今");
  }
}

// Two decimals stand in when the instrument is unknown or its record gives more than 8.
int Decimals(uint32_t key) {
  const STKINFO *info = GetStockInfo(STKPTR(key));
  return info && info->decimals <= 8 ? info->decimals : 2;
}

// One of the stop record's three columns, padded with blanks to its width.
std::string StopColumn(const char *label, double price, size_t width) {
  // The width counts bytes, not characters: a text of 13 bytes in a column of 16 gets three
  // blanks, and one that is already wider is left uncut. An unset price shows "---" in place of a
  // number.
  std::string text = PriceSet(price) ? PrintfText("%s: %.3f", label, price) : std::string(label) + ": ---";
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string StopDescription(const StopOrder &r) {
  return StopColumn("止损", r.stopPrice, 16) + StopColumn("浮动止损", r.trailDistance, 20) +
         StopColumn("止盈", r.profitPrice, 16);
}

const char *ConditionKindText(int8_t kind) {
  switch (kind) {
    case 0: case 1: return "价格触发";
    case 2: return "开盘触发";
    case 3: return "时间触发";
    default: return "未知";
  }
}

std::string ConditionDescription(const ConditionOrder &o) {
  const int d = Decimals(o.Key);
  char pattern[64];
  std::string text;
  if (o.TriggerKind == 2) {
    text = "当开盘时以 ";
  } else if (o.TriggerKind == 3) {
    // For a time trigger the first bytes of Trigger hold the time value itself, so they are copied
    // as bits. Converting the floating-point number would give a different time.
    CTime32 t;
    std::memcpy(&t.value, &o.Trigger, sizeof t.value);
    text = PrintfText("当时间到达 %02u:%02u:%02u 时以 ", t.Hour(), t.Minute(), t.Second());
  } else if (o.TriggerKind == 0 || o.TriggerKind == 1) {
    // Formatted in two steps, because the number of decimals belongs to the instrument: with d = 2
    // the pattern becomes "当 %s%s%.2f 时以 ", which the next call fills with source, comparison and
    // level. Doubled percent signs survive the first step as single ones.
    std::snprintf(pattern, sizeof pattern, "当 %%s%%s%%.%if 时以 ", d);
    const char *source = o.PriceSource == 1 ? "买一价" : o.PriceSource == 2 ? "卖一价" : "最新价";
    text = PrintfText(pattern, source, o.TriggerKind == 1 ? "<=" : ">=", o.Trigger);
  }
  // The tick offset is mentioned only for the default kind, and only when it is not zero; the
  // other kinds name their price alone.
  switch (o.PriceKind) {
    case 2: text += PrintfText("%.*f", d, o.OrderPrice); break;
    case 3: text += "挂单价"; break;
    case 5: text += "涨停价"; break;
    case 6: text += "跌停价"; break;
    default: text += o.OffsetTicks ? PrintfText("%s 调整%i价位", "对手价", o.OffsetTicks) : "对手价"; break;
  }
  return text + PrintfText(" %s%s", o.Direction == '0' ? "买" : "卖", OffsetWordOf(o.OffsetFlag).c_str());
}

// Position rows that agree in contract, direction and hedge flag share one stop list. The fill
// compares a row only with the one before it, so it relies on such rows standing next to each
// other.
bool SamePositionList(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) {
  return std::strncmp(a.ContractId, b.ContractId, sizeof a.ContractId) == 0 && a.Direction == b.Direction &&
         a.HedgeFlag == b.HedgeFlag;
}

// The one test for what the user gets to see: a negative kind or a set lowest flag bit keeps an
// order out, so Flags 2 is listed and Flags 3 is not. Both ways of deleting use it too, so an
// order that was not shown is not removed.
bool Listed(const ConditionOrder &o) { return o.TriggerKind >= 0 && !(o.Flags & 1); }

}  // namespace

// The five columns must agree with the sub-items AddRow writes and with kMarkColumnIndex, the
// unnamed last one. The handlers capture this object, which is why the destructor has to take them
// off the panel's controls again.
LoginCheckList::LoginCheckList(TradingPanel &panel) : panel_(panel), list_(panel.XPListView5) {
  panel_.Label47->SetCaption(
      "为防止误触发，请检查以下各项“止损止盈”及“条件单”。要删除其中某项，点击其右侧的“删除”即可。"
      "检查完毕请点击“确认”按钮。");
  list_->SetViewStyle(vsReport);
  list_->SetRowSelect(true);
  list_->Columns()->Clear();
  const std::pair<const char *, int> columns[] = {{"类型", 70}, {"合约", 70}, {"数量", 40}, {"说明", 360}, {"", 36}};
  for (const auto &[caption, width] : columns) {
    TListColumn *c = list_->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(width);
  }
  list_->Columns()->Items(2)->SetAlignment(taRightJustify);
  list_->OnCustomDrawItem = [this](TObject *, TListItem *item, TCustomDrawState state, bool &defaultDraw) {
    XPListView5CustomDrawItem(item, state, defaultDraw);
  };
  list_->OnSelectItem = [this](TObject *, TListItem *item, bool selected) { XPListView5SelectItem(item, selected); };
  list_->OnMouseDown = [this](TObject *, TMouseButton button, TShiftState, int x, int y) {
    XPListView5MouseDown(button, x, y);
  };
  list_->OnContextPopup = [this](TObject *, POINT at, bool &handled) { XPListView5ContextPopup(at, handled); };
  PopupMenu = new TPopupMenu(nullptr);
  TMenuItem *remove = AddMenuItem(PopupMenu, PopupMenu->Items(), "删除    (&D)");
  remove->OnClick = [this](TObject *) {
    // The menu deletes through the same DeleteRow as a press on the mark, so both get the same
    // checks, saving and refill.
    if (TListItem *item = list_->Selected()) DeleteRow(item->Index());
  };
  AddMenuItem(PopupMenu, PopupMenu->Items(), "-");
  TMenuItem *all = AddMenuItem(PopupMenu, PopupMenu->Items(), "全部删除(&A)");
  all->OnClick = [this](TObject *) { XPButton51Click(); };
  list_->SetPopupMenu(PopupMenu);
  panel_.XPButton51->OnClick = [this](TObject *) { XPButton51Click(); };
}

// The controls belong to the panel and are not destroyed here. Handlers left in place would call
// into a dead object, and the menu is detached from the list before it is deleted.
LoginCheckList::~LoginCheckList() {
  list_->SetPopupMenu(nullptr);
  list_->OnCustomDrawItem = nullptr;
  list_->OnSelectItem = nullptr;
  list_->OnMouseDown = nullptr;
  list_->OnContextPopup = nullptr;
  panel_.XPButton51->OnClick = nullptr;
  delete PopupMenu;
}

// Adds the visible item and its Row together, so item i of the list and rows_[i] describe the same
// thing. Any code that adds or clears one must do the same to the other.
void LoginCheckList::AddRow(const Row &row, uint32_t number, const std::string &kindText,
                            const std::string &contract, int32_t volume, const std::string &description) {
  TListItem *item = list_->Items()->Add();
  item->SetCaption(kindText);
  item->SubItems()->Add(contract);
  item->SubItems()->Add(std::to_string(volume));
  item->SubItems()->Add(description);
  // The "-" is a placeholder: the drawing turns it into the delete link, while a blank row's empty
  // text gets none.
  item->SubItems()->Add("-");
  // A real row's number is never 0, which is how the context menu tells it from a separator.
  item->Data = reinterpret_cast<void *>(static_cast<uintptr_t>(number));
  rows_.push_back(row);
}

// The default Row is of kind kBlank with index -1, so DeleteRow refuses it, yet it still takes a
// place in rows_ to keep the indexes in step.
void LoginCheckList::AddBlank() {
  TListItem *item = list_->Items()->Add();
  for (int i = 0; i < kMarkColumnIndex; ++i) item->SubItems()->Add("");
  rows_.push_back(Row{});
}

// Rebuilds everything from the live lists, so the indexes kept in the rows are right only until
// one of those lists changes. That is why each deletion through DeleteRow ends with a new fill.
void LoginCheckList::FillLoginCheckList() {
  list_->Items()->Clear();
  rows_.clear();
  bool pendingAdded = false, stopsAdded = false, conditionsAdded = false;
  for (int32_t i = 0; i < OrderList.GetCount(); ++i) {
    const CVexoOrderField &o = OrderList.GetAt(i);
    if (o.OrderStatus != 'p') continue;
    const std::string contract = Text(o.ContractID, sizeof o.ContractID);
    const std::string description = PrintfText("开盘后, 以价格 %.3f %s%s", o.LimitPrice, o.Direction == '0' ? "买" : "卖",
                                               OffsetWordOf(o.OffsetFlag).c_str());
    // The number is base plus index x 10,000: order 3 gives 100030000, while record 1 of position
    // row 2 gives 200020001 further down.
    AddRow({Kind::kPending, i, -1, contract}, kCheckPendingBase + static_cast<uint32_t>(i) * 10000u, "开盘触发",
           contract, o.Volume, description);
    pendingAdded = true;
  }
  for (int32_t j = 0; j < PositionList.GetCount(); ++j) {
    const InvestorPosition_Lite &p = PositionList.GetAt(j);
    // Rows sharing one list show its records once.
    if (j > 0 && SamePositionList(p, PositionList.GetAt(j - 1))) continue;
    if (!p.Stops) continue;
    const std::string contract = Text(p.ContractId, sizeof p.ContractId);
    for (size_t k = 0; k < p.Stops->records.size(); ++k) {
      // The flags put the separator before the first stop record only, and only when
      // opening-trigger rows stand above it.
      if (pendingAdded && !stopsAdded) AddBlank();
      const StopOrder &r = p.Stops->records[k];
      AddRow({Kind::kStop, j, static_cast<int32_t>(k), contract},
             kCheckStopBase + static_cast<uint32_t>(j) * 10000u + static_cast<uint32_t>(k), "止损止盈", contract,
             r.volume, StopDescription(r));
      stopsAdded = true;
    }
  }
  // Runs from the last condition order to the first. The row keeps the array index c, not its
  // place on the screen.
  for (int32_t c = ConditionOrders.GetCount() - 1; c >= 0; --c) {
    const ConditionOrder &o = ConditionOrders.GetAt(c);
    if (!Listed(o)) continue;
    if (stopsAdded && !conditionsAdded) AddBlank();
    const std::string contract = Text(o.ContractId, sizeof o.ContractId);
    AddRow({Kind::kCondition, c, -1, contract}, kCheckConditionBase + static_cast<uint32_t>(c) * 10000u,
           ConditionKindText(o.TriggerKind), contract, o.Volume, ConditionDescription(o));
    conditionsAdded = true;
  }
}

// Checks the row against both rows_ and the list's own count and gives null outside either. The
// pointer is good only until rows_ is next changed.
const LoginCheckList::Row *LoginCheckList::RowAt(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size() || row >= list_->Items()->Count()) return nullptr;
  return &rows_[static_cast<size_t>(row)];
}

// An index alone may by now point at another item, so each case checks the range, that the item
// still qualifies for the list, and that its contract is the one shown. On a mismatch nothing is
// removed or logged and the result is false.
bool LoginCheckList::DeleteItem(const Row &row) {
  switch (row.kind) {
    case Kind::kPending: {
      if (row.index >= OrderList.GetCount()) return false;
      const CVexoOrderField &o = OrderList.GetAt(row.index);
      if (o.OrderStatus != 'p' || Text(o.ContractID, sizeof o.ContractID) != row.contract) return false;
      // Logged before the removal, because o refers to the element that Remove takes out.
      WriteTradeLog(3008, "2|登录前|" + Text(o.OrderRef, sizeof o.OrderRef));
      OrderList.Remove(row.index, 1);
      SavePendingOrders();
      if (Link.refreshOrders) Link.refreshOrders();
      return true;
    }
    case Kind::kStop: {
      if (row.index >= PositionList.GetCount()) return false;
      InvestorPosition_Lite &p = PositionList.GetAt(row.index);
      if (!p.Stops || static_cast<size_t>(row.record) >= p.Stops->records.size() ||
          Text(p.ContractId, sizeof p.ContractId) != row.contract)
        return false;
      p.Stops->records.erase(p.Stops->records.begin() + row.record);
      WriteTradeLog(3009, "2|登录前");
      SavePositionStops(&p, true);
      return true;
    }
    case Kind::kCondition: {
      if (row.index >= ConditionOrders.GetCount()) return false;
      const ConditionOrder &o = ConditionOrders.GetAt(row.index);
      if (!Listed(o) || Text(o.ContractId, sizeof o.ContractId) != row.contract) return false;
      ConditionOrders.Remove(row.index, 1);
      // Removing an order moves the later ones down by one, so the index from instrument keys to
      // array positions must be made again before a quote uses it.
      RebuildConditionIndex();
      WriteTradeLog(3010, "2|登录前");
      SaveConditionOrders();
      return true;
    }
    case Kind::kBlank: break;
  }
  return false;
}

// Walks down from the top row until one no longer fits. With a client bottom of 100 and rows 20
// high starting at 20, row 3 ends at 100 and counts, row 4 ends at 120 and stops the walk. An
// empty list gives -1; a list without a window, or one where no row fits whole, gives the last
// row.
int LoginCheckList::LastVisibleRow() const {
  const int count = list_->Items()->Count();
  if (!list_->HandleAllocated() || count == 0) return count - 1;
  const HWND h = list_->Handle();
  RECT client{};
  GetClientRect(h, &client);
  int last = -1;
  for (int i = static_cast<int>(SendMessageA(h, LVM_GETTOPINDEX, 0, 0)); i >= 0 && i < count; ++i) {
    // The message reads the rectangle's left field as the part wanted; zero asks for the bounds of
    // the whole row, so the structure must be cleared for each call.
    RECT r{};
    if (!SendMessageA(h, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) ||
        r.bottom > client.bottom)
      break;
    last = i;
  }
  return last >= 0 ? last : count - 1;
}

bool LoginCheckList::DeleteRow(int row) {
  const Row *shown = RowAt(row);
  if (!shown || shown->kind == Kind::kBlank) return false;
  // Measured before the deletion, since the refill empties the list and loses its scroll position.
  const int lastVisible = LastVisibleRow();
  const bool deleted = DeleteItem(*shown);
  // Refilled even when the deletion was refused, so a row whose item is gone disappears. `shown`
  // points into rows_, which this call clears, and must not be used after it.
  FillLoginCheckList();
  // The new count limits the row to scroll to: if row 9 of 10 was the last visible and one row
  // went, row 8 is brought into view.
  const int count = list_->Items()->Count();
  if (count > 0 && list_->HandleAllocated())
    SendMessageA(list_->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(std::min(lastVisible, count - 1)), FALSE);
  return deleted;
}

// Works on the live lists rather than on rows_, so items added since the last fill go as well. The
// three groups are logged and saved even when they held nothing.
void LoginCheckList::XPButton51Click() {
  WriteTradeLog(3008, "2|登录前|");
  // The index stays put after a removal, because the next order has moved into its place; stepping
  // on would skip the second of two neighbouring opening-trigger orders.
  for (int32_t i = 0; i < OrderList.GetCount();) {
    if (OrderList.GetAt(i).OrderStatus == 'p') OrderList.Remove(i, 1);
    else ++i;
  }
  SavePendingOrders();
  if (Link.refreshOrders) Link.refreshOrders();
  WriteTradeLog(3009, "2|登录前");
  for (int32_t j = 0; j < PositionList.GetCount(); ++j)
    if (StopOrderPointer *stops = PositionList.GetAt(j).Stops) stops->records.clear();
  SavePositionStops(nullptr, true);
  WriteTradeLog(3010, "2|登录前");
  // The listed orders: parked and paused ones were never shown here and stay.
  for (int32_t c = 0; c < ConditionOrders.GetCount();) {
    if (Listed(ConditionOrders.GetAt(c))) ConditionOrders.Remove(c, 1);
    else ++c;
  }
  RebuildConditionIndex();
  SaveConditionOrders();
  // Emptied directly, as nothing that a fill would list is left.
  list_->Items()->Clear();
  rows_.clear();
}

void LoginCheckList::XPListView5MouseDown(TMouseButton button, int x, int y) {
  if (button != mbLeft || list_->Items()->Count() == 0 || !list_->HandleAllocated()) return;
  const HWND header = reinterpret_cast<HWND>(SendMessageA(list_->Handle(), LVM_GETHEADER, 0, 0));
  if (!header) return;
  // The header's item rectangles do not move with the horizontal scroll, so the scroll position is
  // added to x. With the initial widths the mark column spans 540 to 575: a press at x = 500 in a
  // list scrolled by 50 becomes 550 and hits it.
  const int scrolled = x + GetScrollPos(list_->Handle(), SB_HORZ);
  RECT r{};
  if (!SendMessageA(header, HDM_GETITEMRECT, kMarkColumnIndex, reinterpret_cast<LPARAM>(&r)) || scrolled < r.left ||
      scrolled >= r.right)
    return;
  // The item is looked up with the unscrolled x, as the list expects client coordinates; a press
  // below the last row finds none.
  if (TListItem *item = list_->GetItemAt(x, y)) DeleteRow(item->Index());
}

void LoginCheckList::XPListView5ContextPopup(POINT, bool &handled) {
  TListItem *item = list_->Selected();
  // No menu without a selected row that carries an item.
  if (!item || !item->Data) handled = true;
}

// Deselections are reported here too and are ignored. An opening-trigger row finds its instrument
// through the contract table, the other kinds take the key from their list entry, whose index is
// checked first because the list may have shrunk since the fill.
void LoginCheckList::XPListView5SelectItem(TListItem *item, bool selected) {
  if (!selected || !item || !Prefs.SyncContract || !Link.showInstrument) return;
  const Row *row = RowAt(item->Index());
  if (!row) return;
  const CContractInfo *entry = nullptr;
  if (row->kind == Kind::kPending && (entry = FindContractInfo(row->contract.c_str())))
    Link.showInstrument(STKPTR(entry->Key));
  else if (row->kind == Kind::kStop && row->index < PositionList.GetCount())
    Link.showInstrument(STKPTR(PositionList.GetAt(row->index).Key));
  else if (row->kind == Kind::kCondition && row->index < ConditionOrders.GetCount())
    Link.showInstrument(STKPTR(ConditionOrders.GetAt(row->index).Key));
}
