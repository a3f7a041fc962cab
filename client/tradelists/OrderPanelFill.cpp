// What the commands put into the order panels: a modified order loaded
// back, and the closing order a double click prepares, with the pointer
// on the button that sends it. Nothing is sent here.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/win/WinInput.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
#include "tradelists/OrderCommands.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradingArea.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

void SetText(TWinControl *control, const std::string &text) {
  if (control) control->SetText(text);
}

// The item with the text chosen; a box without it takes the text.
void Choose(TWinControl *box, const std::string &text) {
  if (!box) return;
  auto *combo = dynamic_cast<TComboBox *>(box);
  // A control that is no combo box counts as a box without the item and takes the text too.
  const int at = combo ? combo->Items()->IndexOf(text) : -1;
  if (at >= 0) combo->SetItemIndex(at);
  else box->SetText(text);
}

// The request is dropped for a control without a window or one that is hidden, so callers need not
// test for either.
void Focus(TWinControl *control) {
  if (control && control->HandleAllocated() && control->Visible()) control->SetFocus();
}

// The keyboard panel's buttons: 买订立 32, 买转今 34, 买转让 37, 卖订立 33,
// 卖转今 2, 卖转让 35.
TWinControl *KeyboardButton(const TradingArea &a, bool buy, char offset) {
  // Every offset other than '3' and '0' lands on the 转让 button, so a caller may pass an order's
  // flag unchecked.
  if (buy) return offset == '3' ? a.XPButton34 : offset == '0' ? a.XPButton32 : a.XPButton37;
  return offset == '3' ? a.XPButton2 : offset == '0' ? a.XPButton33 : a.XPButton35;
}

// The quick-deal panel's: 买订立 42, 买转今 44, 买转让 46, 卖订立 43,
// 卖转今 45, 卖转让 47.
TWinControl *QuickButton(const TradingArea &a, bool buy, char offset) {
  if (buy) return offset == '3' ? a.XPButton44 : offset == '0' ? a.XPButton42 : a.XPButton46;
  return offset == '3' ? a.XPButton45 : offset == '0' ? a.XPButton43 : a.XPButton47;
}

// The word of the standard panel's offset box for an order's offset.
std::string OffsetItemWord(char offset) {
  // '1' and every flag not named here share the word of '1'. The result is looked up among the
  // box's items, so it must match an item's text exactly.
  switch (offset) {
    case '3': return MapOffsetWord("转今");
    case '0': return "订立";
    case '6': return "转今优先";
    case '4': return MapOffsetWord("转昨");
    default: return OffsetFlagName('1');
  }
}

// Position of a hedge flag in the hedge boxes; '1' and unknown flags give the first item.
int HedgeIndex(char flag) { return flag == '3' ? 1 : flag == '2' ? 2 : 0; }

}  // namespace

void OrderCommands::ContractExit(TWinControl *box) {
  if (box && lists_.Hooks.contractExit) lists_.Hooks.contractExit(box);
}

// Fits the hedge boxes to the contract, then selects the flag's item. ComboBoxHedge2 is required
// and ComboBoxHedge optional. Callers run it before ContractExit, which respects the Tag set at
// the end.
void OrderCommands::SetHedgeItemsForContract(char hedgeFlag, const std::string &contractId) {
  TradingArea *a = GetTradingArea();
  if (!a || !a->ComboBoxHedge2) return;
  const char *id = contractId.c_str();
  // Only the first two letters count, in either case: "if2403" gets the third item, "cu2403" does
  // not.
  const bool arbitrage = contractId.size() >= 2 && (strncasecmp(id, "IF", 2) == 0 || strncasecmp(id, "IH", 2) == 0 ||
                                                    strncasecmp(id, "TF", 2) == 0);
  for (TComboBox *box : {a->ComboBoxHedge2, a->ComboBoxHedge}) {
    if (!box) continue;
    // The count is tested before adding and deleting, so repeated calls neither stack up a second
    // 套利 nor remove one of the first two items.
    if (arbitrage && box->Items()->Count() < 3) box->Items()->Add("套利");
    if (!arbitrage && box->Items()->Count() > 2) box->Items()->Delete(2);
  }
  const int index = hedgeFlag == '1' ? 0 : hedgeFlag == '3' ? 1 : hedgeFlag == '2' ? 2 : 0;
  // Flag '2' on a contract without 套利 gives index 2 in a box of two items; no selection is made
  // then, but the change hook and the Tags still follow.
  if (index < a->ComboBoxHedge2->Items()->Count()) {
    a->ComboBoxHedge2->SetItemIndex(index);
    if (a->ComboBoxHedge && index < a->ComboBoxHedge->Items()->Count()) a->ComboBoxHedge->SetItemIndex(index);
  }
  Call(Link.hedgeChanged);
  // Set by the program: the contract's exit keeps this choice.
  a->ComboBoxHedge2->Tag = 1;
  if (a->ComboBoxHedge) a->ComboBoxHedge->Tag = 1;
}

// Loads by mode: 0 fills the standard panel, 1 the keyboard panel, and any other mode only
// refreshes the quick-deal bar. The contract's exit runs before volume and price are written, so
// what it fills in cannot overwrite the order's own values.
void OrderCommands::LoadOrderPanel(const CVexoOrderField &order) {
  TradingArea *a = GetTradingArea();
  if (!a) return;
  const int mode = OrderEntryMode;
  const bool buy = order.Direction == trader::kBuy;
  const std::string contract = FieldText(order.ContractID);
  if (mode == 0) {
    if (auto *offsets = dynamic_cast<TComboBox *>(a->ComboBox1002)) {
      const int at = offsets->Items()->IndexOf(OffsetItemWord(order.OffsetFlag));
      // A word missing from the box leaves the old selection, and ApplyOffsetSelection then works
      // on that one.
      if (at >= 0) offsets->SetItemIndex(at);
      a->ApplyOffsetSelection();
    }
    SetText(a->ComboBox1001, contract);
    ContractExit(a->ComboBox1001);
    SetText(a->XPEdit1001, std::to_string(order.Volume));
    SetText(a->XPEdit1002, PlainNumber(order.LimitPrice));
    Choose(a->ComboBox1005, "限价");
    // Choose only sets the box, so the change handler is called here explicitly.
    a->ComboBox1005Change();
    if (!Folded()) {
      Focus(a->XPEdit1002);
      PointAtControl(buy ? a->XPButton1032 : a->XPButton1033);
    }
  } else if (mode == 1) {
    SetText(a->ComboBox1, contract);
    ContractExit(a->ComboBox1);
    // Only the unfilled lots are loaded: 10 ordered with 4 traded gives 6. With nothing left, the
    // contract's default volume is used, or 1 for an unknown contract, held within the limits of
    // the up-down.
    int32_t volume = order.Volume - order.VolumeTraded;
    if (volume < 1) {
      const CContractInfo *info = FindContractInfo(contract.c_str());
      volume = info ? info->DefaultVolume : 1;
      if (a->UpDown1) volume = std::max(a->UpDown1->Min(), std::min(a->UpDown1->Max(), volume));
    }
    SetText(a->XPEdit1, std::to_string(volume));
    if (a->UpDown1) a->UpDown1->SetPosition(volume);
    // The price stays empty for the user to type, which is why the field gets the focus below.
    SetText(a->XPEdit2, "");
    Choose(a->ComboBox5, "1.限价");
    a->ComboBox5Change();
    if (!Folded()) {
      if (a->Panel12 && a->Panel12->Parent() && a->Panel12->Parent()->HandleAllocated()) {
        // A click at the container's top left corner gives the order page
        // the focus; the price field takes it then.
        RECT r{};
        GetWindowRect(a->Panel12->Parent()->Handle(), &r);
        POINT saved{};
        // mouse_event clicks wherever the cursor is, so the cursor is moved there for the click
        // and put back afterwards.
        GetCursorPos(&saved);
        SetCursorPos(r.left + 1, r.top + 1);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        SetCursorPos(saved.x, saved.y);
      }
      Focus(a->XPEdit2);
      PointAtControl(KeyboardButton(*a, buy, order.OffsetFlag));
    }
  }
  // Has to follow the fills above, as the bar takes its values from the live panel.
  if (panel_) panel_->CopyOrderPanelToFastPanel(true, true, true);
  // With the panel folded its own controls were left alone above, so focus and pointer go to the
  // visible bar instead.
  if ((mode == 0 || mode == 1) && Folded() && a->PanelQuickDeal && a->PanelQuickDeal->Visible()) {
    Focus(a->XPPriceEdit2);
    PointAtControl(QuickButton(*a, buy, order.OffsetFlag));
  }
}

// Prepares the trade that undoes an order: same contract and hedge, opposite side. A sell order
// whose contract closes with '3' puts the pointer on 买转今, XPButton34 in mode 1. The price is left
// empty and nothing is disabled, unlike in PreparePositionClose.
void OrderCommands::PrepareOrderClose(const CVexoOrderField &order) {
  TradingArea *a = GetTradingArea();
  if (!a) return;
  const int mode = OrderEntryMode;
  const std::string contract = FieldText(order.ContractID);
  const char close = ContractCloseOffset(contract.c_str());
  // The closing side is the opposite of the order's.
  const bool closeBuy = order.Direction != trader::kBuy;
  if (mode == 0) {
    if (auto *offsets = dynamic_cast<TComboBox *>(a->ComboBox1002)) {
      const int at = offsets->Items()->IndexOf(close == '3' ? MapOffsetWord("转今") : OffsetFlagName('1'));
      if (at >= 0) offsets->SetItemIndex(at);
      a->ApplyOffsetSelection();
    }
    SetText(a->ComboBox1001, contract);
    // Before the contract's exit, which keeps a hedge choice whose Tag is set.
    SetHedgeItemsForContract(order.HedgeFlag, contract);
    ContractExit(a->ComboBox1001);
    SetText(a->XPEdit1002, "");
    Choose(a->ComboBox1005, "限价");
    if (!Folded()) {
      Focus(a->XPEdit1002);
      PointAtControl(closeBuy ? a->XPButton1032 : a->XPButton1033);
    }
  } else if (mode == 1) {
    SetText(a->ComboBox1, contract);
    SetHedgeItemsForContract(order.HedgeFlag, contract);
    ContractExit(a->ComboBox1);
    SetText(a->XPEdit2, "");
    Choose(a->ComboBox5, "1.限价");
    if (!Folded()) {
      Focus(a->XPEdit2);
      PointAtControl(KeyboardButton(*a, closeBuy, close == '3' ? '3' : '1'));
    }
  }
  // Runs before the copy below, so that whatever the hook writes into the live panel reaches the
  // bar as well.
  if (Link.setDefaultOrderVolume) Link.setDefaultOrderVolume(4);
  if (panel_) panel_->CopyOrderPanelToFastPanel(true, true, true);
  if ((mode == 0 || mode == 1) && Folded() && a->PanelQuickDeal && a->PanelQuickDeal->Visible())
    PointAtControl(QuickButton(*a, closeBuy, close == '3' ? '3' : '1'));
}

// Prepares the closing of a position row. A long row is closed by selling and a short one by
// buying; DateKind 2 is today's part, 1 yesterday's, and any other value an undivided row. Mode 3
// shares the fill of mode 0 but not the pointer on the bar.
void OrderCommands::PreparePositionClose(const InvestorPosition_Lite &row) {
  TradingArea *a = GetTradingArea();
  if (!a) return;
  const int mode = OrderEntryMode;
  const std::string contract = FieldText(row.ContractId);
  const bool isLong = row.Direction == trader::kLong, today = row.DateKind == 2;
  // The hedge of the row becomes the panels' default.
  auto hedges = [&] {
    // HedgeCharacter is shared state that outlives this call. A box without an item at the flag's
    // index keeps its selection, while ComboBoxHedge3 knows just two words, one for '1' and one
    // for the rest.
    HedgeCharacter = row.HedgeFlag;
    for (TComboBox *box : {a->ComboBoxHedge, a->ComboBoxHedge2})
      if (box && HedgeIndex(row.HedgeFlag) < box->Items()->Count()) box->SetItemIndex(HedgeIndex(row.HedgeFlag));
    Choose(a->ComboBoxHedge3, row.HedgeFlag == '1' ? "订金" : "仓单");
  };
  if (mode == 0 || mode == 3) {
    hedges();
    if (auto *offsets = dynamic_cast<TComboBox *>(a->ComboBox1002)) {
      // The word passes through MapOffsetWord before the search, because the box holds the mapped
      // words.
      const int at = offsets->Items()->IndexOf(MapOffsetWord(today ? "转今" : row.DateKind == 1 ? "转昨" : "转让"));
      if (at >= 0) offsets->SetItemIndex(at);
      a->ApplyOffsetSelection();
    }
    SetText(a->ComboBox1001, contract);
    SetHedgeItemsForContract(row.HedgeFlag, contract);
    ContractExit(a->ComboBox1001);
    SetText(a->XPEdit1002, "");
    Choose(a->ComboBox1005, "限价");
    if (!Folded()) {
      Focus(a->XPEdit1002);
      // Only the closing side stays enabled: for a long row the buy button goes off and the sell
      // button on.
      if (a->XPButton1032) a->XPButton1032->SetEnabled(!isLong);
      if (a->XPButton1033) a->XPButton1033->SetEnabled(isLong);
    }
  } else if (mode == 1) {
    hedges();
    SetText(a->ComboBox1, contract);
    SetText(a->XPEdit2, "");
    Choose(a->ComboBox5, "1.限价");
    if (!Folded()) {
      Focus(a->XPEdit2);
      // One of the six buttons stays enabled. For a long row of today this is
      // KeyboardButton(false, '3'), XPButton2; yesterday's and undivided rows both use '1'.
      TWinControl *keep = KeyboardButton(*a, !isLong, today ? '3' : '1');
      for (TWinControl *b : {a->XPButton33, a->XPButton32, a->XPButton34, a->XPButton37, a->XPButton2, a->XPButton35})
        if (b) b->SetEnabled(b == keep);
    }
    SetHedgeItemsForContract(row.HedgeFlag, contract);
    ContractExit(a->ComboBox1);
  }
  if (Link.setDefaultOrderVolume) Link.setDefaultOrderVolume(3);
  if (panel_) panel_->CopyOrderPanelToFastPanel(true, true, true);
  if ((mode == 0 || mode == 1) && Folded() && a->PanelQuickDeal && a->PanelQuickDeal->Visible())
    PointAtControl(QuickButton(*a, !isLong, today ? '3' : '1'));
}
