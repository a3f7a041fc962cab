// The order entry panels' rules: the offset words of the trade system, the
// price steps by ticks, the default volumes, the hedge choice, the
// standard panel's contract box, reset, buy and sell with the automatic
// open-or-close split, the keyboard panel's six order buttons and the
// quick-deal bar's. The trading panel makes the controls; the main window
// makes one OrderEntry over it and installs it as the panel's handlers.
// The placement itself is the automated orders' (OrderEntryHooks). GUI
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trading/TradeLists.h"
#include "trading/TradeRecords.h"
#include "trading/TradingPanel.h"

// The focus hand-over message of the order panel (lParam a control).
constexpr UINT kOrderPanelFocusMessage = 2567;

// The last volume typed into the standard panel (initially 1); it stands in
// for a volume of 1 on the warehouse-receipt system.
extern int32_t LastTypedVolume;

// The offset kind of a word of the offset box: 0 the open word, 1 close
// today, 2 "转让", 3 "转今优先", 4 close yesterday, 5 "自动", else -1 (the
// words mapped by the trade system).
int OffsetKindOfWord(const std::string &word);
// The offset flag an order button sends for a kind: '3', '1', '6' or '0'.
char OffsetFlagOfKind(int kind);
// One tick up (delta > 0) or down from a price above 0.0001; never below one
// tick.
double StepPriceByTick(double price, double tick, int delta);
// The volume of the first position that matches, less what closing orders
// froze; -1 when none matches. Kinds 0 and 1 match each other, kind 2 only
// itself; the direction only when asked.
int32_t ClosableVolume(const CContractInfo &entry, char direction, char hedge, int kind, bool matchDirection);
// A contract box's first step (its Tag 1, the groups listed): the chosen
// group's contract ids replace the list and the Tag becomes 2; with no
// group chosen the Tag becomes 0 and the answer is false.
bool ListChosenGroupContracts(TComboBox *box);

// What the order panels ask of the floors above them; an empty hook does
// nothing (the placement then refuses).
struct OrderEntryHooks {
  // The placement of one manual order: 1 accepted or stored, 0 refused.
  std::function<int(bool buy, char offset, int32_t volume)> placeManualOrder;
  // The records of the selected rows of the positions and orders lists.
  std::function<const InvestorPosition_Lite *()> selectedPosition;
  std::function<const CVexoOrderField *()> selectedOrder;
  // Positions shown by contract (the positions list scrolls to them then).
  std::function<bool()> positionsByContract;
  // The positions list's "持仓" button, pressed.
  std::function<void()> showPositions;
  // The lock of the standard panel's contract against the views' picks
  // (the views' orders' ContractLocked); none: the lock button does nothing.
  bool *contractLocked = nullptr;
};

class OrderEntry : public OrderPanelHandlers {
 public:
  explicit OrderEntry(TradingPanel &panel);
  ~OrderEntry() override;
  OrderEntry(const OrderEntry &) = delete;
  OrderEntry &operator=(const OrderEntry &) = delete;

  // Installs the controls' events and the handlers on the panel.
  void Attach();

  // Offsets.
  void ApplyOffsetSelection() override;
  void ComboBox1002Change();
  void XPCheckBox2Click();
  // The default volume; cause 1 offset, 2 contract, hedge or reset, 3 a
  // position row selected, 4 an order row selected.
  void SetDefaultOrderVolume(int cause);
  // Hedge boxes.
  void ComboBoxHedge2Change();
  void ComboBoxHedgeChange();
  void ComboBoxHedge3Change();
  // The standard panel's contract box.
  void ComboBox1001DropDown();
  void ComboBox1001Change();
  void ComboBox1001Exit(TObject *sender);
  // Prices.
  void ComboBox5Change() override;
  void ComboBox1005Change() override;
  void XPEdit1002Exit();
  void XPEdit1002Change();
  void XPEdit1001Change();
  void ChoosePriceWord(int kind);
  // The keyboard panel: a price word, its price edit's change, a quote
  // label's price taken into the edit.
  void ChooseKeyboardPriceWord(int kind);
  void XPEdit2Change();
  // The keyboard panel's price edit left: a price above 0.0001 stays, else
  // the word of its price kind, or empty while the order's instrument has
  // no market.
  void XPEdit2Exit();
  void QuoteLabelClick(TLabel *label);
  void XPUpDown3ChangingEx(TUpDownDirection direction, int delta) override;
  void XPUpDown1003ChangingEx(TUpDownDirection direction, int delta) override;
  // Reset, buy and sell.
  void XPButton1002Click();
  void XPButton1032Click(TObject *sender);
  void XPButton32Click(TObject *sender) override;
  void AutoOffsetOrder(bool buy);
  // The quick-deal bar's six buttons.
  void XPButton42Click(TObject *sender);
  // Message 2567 for the group's "查可开": the button group white again once
  // the focus left it.
  static void OwnerDrawPanel1Exit(TradingPanel &panel);
  // "<": hides or shows the live order panel on the trade page; a hiding
  // click gives the focus to the list of the page.
  void XPButton48Click();
  // The contract lock inverted; its four pictures become the value before
  // the click (picture 0 while the lock is on, 1 while it is off).
  void XPButtonLockClick();
  // A click on a panel focuses the window its Tag names, else its contract
  // box, and clears both tags.
  void Panel1012Click();
  void Panel12Click();
  // The bar's contract, price and volume copied between it and the live
  // panel: a shortcut replaced, the live panel's exits and price steps.
  void XPComboBox8Change();
  void XPComboBox8Exit();
  void XPPriceEdit2Exit();
  void XPUpDown2ChangingEx(TUpDownDirection direction, int delta);
  // The drawn captions: the price band of "买入" and "卖出"; the keyboard
  // panel's keys (the six buttons' tags, "全部撤单" and "条件单" by their
  // hints); the quick-deal bar's coloured words.
  void XPButton1032DrawCaption(TObject *sender, HDC dc, RECT *rect);
  void XPButton32DrawCaption(TObject *sender, HDC dc, RECT *rect);
  void XPButton38DrawCaption(TObject *sender, HDC dc, RECT *rect);
  void XPButton42DrawCaption(TObject *sender, HDC dc, RECT *rect);
  // The offset box's items by index: black, blue, 13762770, red, green.
  static TColor OffsetItemColour(int index);

  OrderEntryHooks Hooks;

 private:
  TComboBox *Box(TWinControl *control) const;
  std::string OpenWord() const;
  int OpenItem() const;
  bool IsItem(const std::string &word) const;
  void ShowExpressWarning();
  void StepPrice(TWinControl *edit, TComboBox *priceType, TWinControl *box, int delta);
  void SetHedgeItems(const CContractInfo &entry);
  void HedgeChanged(TComboBox *from, TComboBox *other);
  void AfterOrder();
  void AttachQuickDeal();
  void AttachPads();
  int32_t Closing(const CContractInfo &entry, char hedge, int cause, bool keyboard);

  TradingPanel &panel_;
  // Set while a price edit's change refills the prices.
  bool refilling_ = false;
};
