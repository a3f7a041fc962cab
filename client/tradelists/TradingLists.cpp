/*
 * Puts display buttons and event handlers on the order, trade and position lists and keeps two
 * links going: from frozen volumes to the positions' cells, and from a selected row to the order
 * panel. Attach hands over the views and has to come before anything that reads them; until then
 * the pointers are null. Row i of the positions list is taken to show entry i of the positions
 * array, so cells are rewritten by index. A selection runs through SelectRow, which picks the
 * contract box by the order-entry mode and calls the contract-exit hook.
 */
#include "tradelists/TradingLists.h"

#include <cstring>

#include "controls/XPPushRadioButton.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
#include "tradelists/PositionBook.h"
#include "trading/TradeCommon.h"
#include "trading/TradingArea.h"
#include "trading/TradingPrefs.h"

namespace {

TRadioButton *MakeButton(TWinControl *parent, const char *caption, int left, int width, bool checked) {
  auto *b = new vexon::controls::TXPPushRadioButton(parent);
  b->SetParent(parent);
  b->SetBounds(left, 2, width, 22);
  b->SetCaption(caption);
  b->SetChecked(checked);
  return b;
}

// A group of buttons of their own (buttons sharing a parent are one group).
TPanel *Group(TWinControl *page, int left, int width) {
  auto *p = new TPanel(page);
  p->SetParent(page);
  p->BevelOuter = bvNone;
  // The height of 26 is the 22 of a button from MakeButton with 2 above and 2 below.
  p->SetBounds(left, 0, width, 26);
  return p;
}

}  // namespace

// Keeps references to the three arrays, not copies, so the arrays must outlive this object.
TradingLists::TradingLists(EArray<CVexoOrderField> &orders, EArray<Trade_Lite> &trades,
                           EArray<InvestorPosition_Lite> &positions)
    : orders_(orders), trades_(trades), positions_(positions) {}

void TradingLists::Attach(TListView *orders, TListView *trades, TListView *positions, TWinControl *orderPage,
                          TWinControl *tradePage, TWinControl *positionPage) {
  XPListView1 = orders;
  XPListView2 = trades;
  XPListView3 = positions;
  for (TListView *list : {orders, trades, positions}) {
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    list->SetMultiSelect(true);
  }
  TPanel *g = Group(orderPage, 0, 130);
  XPPushRadioButton3 = MakeButton(g, "可撤", 2, 60, true);
  XPPushRadioButton4 = MakeButton(g, "全部", 64, 60, false);
  g = Group(tradePage, 0, 260);
  XPRadioButton3 = MakeButton(g, "成交明细", 2, 80, true);
  XPRadioButton4 = MakeButton(g, "按委托汇总", 84, 86, false);
  XPRadioButton5 = MakeButton(g, "按商品汇总", 172, 86, false);
  g = Group(positionPage, 0, 130);
  XPPushRadioButton1 = MakeButton(g, "持仓", 2, 60, true);
  XPPushRadioButton2 = MakeButton(g, "套利", 64, 60, false);

  // The handlers go on after the buttons are made, so the initial SetChecked in MakeButton finds
  // no OnClick to start a fill.
  for (TRadioButton *b : {XPPushRadioButton3, XPPushRadioButton4})
    b->OnClick = [this](TObject *sender) { OnOrderRadioClick(sender); };
  for (TRadioButton *b : {XPRadioButton3, XPRadioButton4, XPRadioButton5})
    b->OnClick = [this](TObject *sender) { OnTradeRadioClick(sender); };
  for (TRadioButton *b : {XPPushRadioButton1, XPPushRadioButton2})
    b->OnClick = [this](TObject *sender) { XPPushRadioButton1Click(sender); };
  orders->OnCustomDrawItem = [this](TObject *s, TListItem *i, TCustomDrawState st, bool &d) {
    XPListView1CustomDrawItem(s, i, st, d);
  };
  trades->OnCustomDrawItem = [this](TObject *s, TListItem *i, TCustomDrawState st, bool &d) {
    XPListView2CustomDrawItem(s, i, st, d);
  };
  positions->OnCustomDrawItem = [this](TObject *s, TListItem *i, TCustomDrawState st, bool &d) {
    XPListView3CustomDrawItem(s, i, st, d);
  };
  orders->OnSelectItem = [this](TObject *s, TListItem *i, bool on) { XPListView1SelectItem(s, i, on); };
  trades->OnSelectItem = [this](TObject *s, TListItem *i, bool on) { XPListView2SelectItem(s, i, on); };
  positions->OnSelectItem = [this](TObject *s, TListItem *i, bool on) { XPListView3SelectItem(s, i, on); };
  SetupColumns();
}

// The caller's buffer is not checked: at two bytes a character, three characters and the closing
// zero take 7 of its 8 bytes.
void TradingLists::VolumeColumnCaption(char *out) {
  const std::string name = TradeSystemShortName();
  std::strcpy(out, name == "TALVORA" || name == "FORLINK" ? "购货量" : "订货量");
}

void TradingLists::AvailableVolumeCaption(char *out) {
  const std::string name = TradeSystemShortName();
  std::strcpy(out, name == "TALVORA" || name == "FORLINK" ? "可用" : "可转");
}

// At two bytes a character, all three captions are four characters, filling the 9 bytes with the
// closing zero; a longer word needs larger buffers at the callers.
void TradingLists::AveragePriceCaption(char *out) {
  const std::string name = TradeSystemShortName();
  std::strcpy(out, name == "TALVORA" || name == "FORLINK" ? "订立均价" : name == "WXBXG" ? "开仓均价" : "订货均价");
}

void TradingLists::RecalcFrozenVolumes() {
  ::RecalcFrozenVolumes(orders_, positions_);
  // When the row count differs from the array's, the list shows something else or is not filled
  // yet, and an index would hit the wrong row; the volumes are then recalculated without touching
  // cells.
  if (!XPListView3 || XPListView3->Items()->Count() != positions_.GetCount()) return;
  for (int32_t i = 0; i < positions_.GetCount(); ++i) RewriteAvailable(i);
}

void TradingLists::ApplyOrderToPositions(const CVexoOrderField &order) {
  // A false result from the free function ends the work here, with cells and hint left as they
  // are.
  if (!::ApplyOrderToPositions(orders_, positions_, order)) return;
  // Only the rows this order closes are rewritten; the others keep their text.
  for (int32_t i = 0; i < positions_.GetCount(); ++i)
    if (OrderClosesRow(order, positions_.GetAt(i))) RewriteAvailable(i);
  if (Hooks.updateOrderHint) Hooks.updateOrderHint();
}

void TradingLists::RewriteAvailable(int32_t index) {
  if (!XPListView3 || index >= XPListView3->Items()->Count()) return;
  TListItem *item = XPListView3->Items()->Item(index);
  // A row with fewer than four sub-items has no cell to overwrite yet.
  if (item->SubItems()->Count() < 4) return;
  const InvestorPosition_Lite &p = positions_.GetAt(index);
  // Sub-item 3 is the fifth column, since the caption is the first. A volume of 5 with 2 frozen
  // shows 3.
  item->SubItems()->SetStrings(3, std::to_string(p.Volume - p.FrozenVolume));
}

// The leading :: reaches the free function, which the member of the same name would otherwise
// hide; the other forwarding methods do the same.
char *TradingLists::FindOrderNumber(const char *orderRef, char *out) { return ::FindOrderNumber(orders_, orderRef, out); }

bool TradingLists::HasPendingOpenOrders() { return ::HasPendingOpenOrders(orders_); }

void TradingLists::GetOpenTradeCost(const char *contractId, char direction, char hedgeFlag, int mode,
                                    const InvestorPosition_Lite &row, int32_t *volume, double *averagePrice) {
  ::GetOpenTradeCost(trades_, contractId, direction, hedgeFlag, mode, row, volume, averagePrice);
}

void TradingLists::XPListView1SelectItem(TObject *, TListItem *item, bool selected) {
  SelectRow(Kind::Orders, item, selected);
}
void TradingLists::XPListView2SelectItem(TObject *, TListItem *item, bool selected) {
  SelectRow(Kind::Trades, item, selected);
}
void TradingLists::XPListView3SelectItem(TObject *, TListItem *item, bool selected) {
  SelectRow(Kind::Positions, item, selected);
}

void TradingLists::SelectRow(Kind kind, TListItem *item, bool selected) {
  const bool positions = kind == Kind::Positions;
  // A row losing its selection also raises the event and is ignored, so the order panel keeps the
  // last contract chosen.
  if (!selected || !item || item->SubItems()->Count() < 2) return;
  if (positions && !PositionsShown()) return;
  // The contract is the positions' first column, the orders' and trades'
  // second.
  const std::string contract = positions ? item->Caption() : item->SubItems()->Strings(0);
  // Sub-items 12 and 13 exist only from 14 sub-items up. The buffers are zeroed and filled to one
  // byte less than their size, so they stay terminated. This happens before the box is looked up,
  // so it holds even when no box takes the contract.
  if (positions && DetailMode && item->SubItems()->Count() >= 14) {
    std::memset(OpenDate, 0, sizeof OpenDate);
    std::memset(OpenTradeNumber, 0, sizeof OpenTradeNumber);
    std::strncpy(OpenDate, item->SubItems()->Strings(12).c_str(), sizeof OpenDate - 1);
    std::strncpy(OpenTradeNumber, item->SubItems()->Strings(13).c_str(), sizeof OpenTradeNumber - 1);
  }
  TradingArea *area = GetTradingArea();
  if (!area) return;
  const int mode = OrderEntryMode;
  // Mode 1 fills ComboBox1, mode 2 the fast panel's XPComboBoxF1 and mode 0 ComboBox1001. Mode 3
  // takes ComboBox1001 for a position but nothing for an order or trade, and other modes take
  // nothing.
  TWinControl *box = mode == 1                            ? area->ComboBox1
                     : mode == 2                          ? area->XPComboBoxF1
                     : mode == 0 || (mode == 3 && positions) ? area->ComboBox1001
                                                          : nullptr;
  if (!box) return;
  if (mode != 2) {
    // Choosing a row of the contract already in the box does not run the exit handler again.
    if (box->Text() == contract) return;
    box->SetText(contract);
    if (Hooks.contractExit) Hooks.contractExit(box);
    return;
  }
  // The fast panel takes the contract's item; for a position also the
  // closing side, the offset of its part and the contract's default volume.
  auto *combo = dynamic_cast<TComboBox *>(box);
  // A contract missing from the item list gives -1 and is written as plain text instead.
  const int at = combo ? combo->Items()->IndexOf(contract) : -1;
  if (at >= 0) combo->SetItemIndex(at);
  else box->SetText(contract);
  // Runs before side, offset and volume are set, so the values written below come last.
  if (Hooks.contractExit) Hooks.contractExit(box);
  if (!positions) return;
  // rfind with position 0 tests the beginning of the cell. A side cell starting with "买" and a
  // part cell starting with "今" give "3.卖出" and "2.转今": a long position is closed by selling, a
  // short one by buying.
  const bool isLong = item->SubItems()->Strings(0).rfind("买", 0) == 0;
  const bool today = item->SubItems()->Strings(1).rfind("今", 0) == 0;
  if (area->XPComboBoxF9) area->XPComboBoxF9->SetText(isLong ? "3.卖出" : "1.买入");
  if (area->XPComboBoxF10) area->XPComboBoxF10->SetText(today ? "2.转今" : "3.转让");
  // For a contract without an entry in the table the volume field keeps its value.
  if (const CContractInfo *info = FindContractInfo(contract.c_str()); info && area->XPEditF19)
    area->XPEditF19->SetText(std::to_string(info->DefaultVolume));
}

void TradingLists::RevealPositionRow(uint32_t key) {
  if (!XPListView3) return;
  // The smaller of the two counts keeps both the row and the array index in range while list and
  // array differ.
  const int rows = std::min(XPListView3->Items()->Count(), static_cast<int>(positions_.GetCount()));
  for (int i = 0; i < rows; ++i)
    if (positions_.GetAt(i).Key == key)
      SendMessageA(XPListView3->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
}

// False before Attach has made the button, as well as while "套利" is chosen.
bool TradingLists::PositionsShown() const { return XPPushRadioButton1 && XPPushRadioButton1->Checked(); }
