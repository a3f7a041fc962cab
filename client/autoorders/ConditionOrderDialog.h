// "条件单设置": the dialog in which the user writes one condition order:
// what to buy or sell, when it is sent (a price condition, the opening of
// the exchange, a time of day, or only by hand), at which price, the stops
// of the position an opening order creates, the cancel-and-re-order rule
// and the expiry. OK checks the input, then appends the record to the
// condition orders or overwrites the one being modified; the caller saves
// the list. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/TXPComboBox.h"
#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/TXPPriceEdit.h"
#include "controls/TXPUpDown.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPRadioButton.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/vcl.h"
#include "trading/TradeLists.h"
#include "trading/TradeRecords.h"

class TSetConditionOrderDlg : public TForm {
 public:
  explicit TSetConditionOrderDlg(TComponent *AOwner);

  // A new order: direction hint above 0 sell, else buy; offset hint 0 or
  // below open, 2 close, any other close today.
  void InitNewOrder(const CContractInfo *entry, int direction, int offset, const char *priceText, int32_t volume);
  // A listed order (the array's entry at `index`) to modify.
  void LoadOrder(const CContractInfo *entry, int32_t index);

  // The handlers, by the controls that run them.
  void XPButton3Click(TObject *Sender);       // the view switch
  void XPRadioButton3Click(TObject *Sender);  // every offset button
  void XPRadioButton6Click(TObject *Sender);  // every condition button
  void XPCheckBox8Click(TObject *Sender);
  void XPPriceEdit1Click(TObject *Sender);
  void XPPriceEdit1Change(TObject *Sender);
  void XPPriceEdit1Exit(TObject *Sender);
  void XPListBox1Click(TObject *Sender);
  void XPEdit3Click(TObject *Sender);
  void XPEdit3Change(TObject *Sender);
  void XPEdit3Exit(TObject *Sender);
  void XPButtonVolumePickerClick(TObject *Sender);
  void XPComboBox4DropDown(TObject *Sender);
  void XPComboBox4Change(TObject *Sender);
  void XPComboBox4Exit(TObject *Sender);
  void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  // Every price spinner; `Sender` the up-down.
  void XPUpDownP3ChangingEx(TObject *Sender, bool &AllowChange, int NewValue, TUpDownDirection Direction);
  void Label46Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);

  // One step of a price edit, as its spinner or the wheel makes it.
  void StepPrice(TEdit *editor, bool up);
  // The price edit that has the focus, if one of the five.
  TEdit *FocusedPriceEdit() const;
  bool Advanced() const { return XPButton3->Tag == 1; }
  // The entry of the contract chosen; null when the box names none.
  const CContractInfo *Entry() const { return entry_; }
  // The array index being modified, -1 for a new order; after OK the index
  // written.
  int32_t Modifying() const { return modifying_; }

  TLabel *Label1, *Label2, *Label4, *Label5, *Label9, *Label15, *Label16, *Label40, *Label46;
  TLabel *LabelTicks1, *LabelTicks2, *LabelPrice, *LabelVolume, *LabelStop, *LabelTrail, *LabelProfit;
  vexon::controls::TXPComboBox *XPComboBox1, *XPComboBox2, *XPComboBox3, *XPComboBox4;
  vexon::controls::TXPRadioButton *XPRadioButton1, *XPRadioButton2, *XPRadioButton3, *XPRadioButton4,
      *XPRadioButton5, *XPRadioButton10, *XPRadioButton6, *XPRadioButton7, *XPRadioButton8, *XPRadioButton9;
  vexon::controls::TXPEdit *XPEdit2, *XPEdit3, *XPEdit14;
  vexon::controls::TXPUpDown *XPUpDown2, *XPUpDown3, *XPUpDown14;
  vexon::controls::TXPPriceEdit *XPPriceEdit1, *XPPriceEdit2, *XPPriceEdit3, *XPPriceEdit4, *XPPriceEdit5;
  vexon::controls::TXPUpDown *XPUpDownP1, *XPUpDownP2, *XPUpDownP3, *XPUpDownP4, *XPUpDownP5;
  vexon::controls::TXPListBox *XPListBox1;
  vexon::controls::TXPCheckBox *XPCheckBox8, *XPCheckBox3;
  TDateTimePicker *DateTimePicker1;
  TPanel *Panel3, *PanelVolumePicker1;
  // The panels the three groups of radio buttons sit on.
  TPanel *PanelDirection, *PanelOffset, *PanelConditions;
  vexon::controls::TXPButton *XPButtonVolumePicker[9];
  vexon::controls::TXPButton *XPButton1, *XPButton2, *XPButton3;

 private:
  void Build();
  void BuildConditions();
  void BuildOrderPanel();
  // The offset words of "OffsetFlagList" shown on their buttons.
  void PlaceOffsetButtons();
  // The rows, the order panel, the buttons and the height by the view.
  void LayOut();
  void UpdateSummary();
  // Whether the cancel row shows (the order price "对手价" or "挂单价").
  bool CancelRowShown() const;
  void ShowCancelRow(bool on);
  int Decimals() const;
  double Tick() const;
  std::string PriceText(double value) const;
  // The record as the controls give it.
  ConditionOrder BuildRecord() const;
  // The tick-multiple question; false when the user chose "取消".
  bool OnTickGrid(double value, const char *first, const char *second, TEdit *edit);
  bool Refuse(const char *text, TWinControl *focus, UINT icon = MB_ICONWARNING);

  const CContractInfo *entry_ = nullptr;
  int32_t modifying_ = -1;
  // The listed order as it was loaded: found again by its bytes on OK, as
  // other orders may have fired and moved it meanwhile.
  ConditionOrder loaded_{};
  bool allowOpen_ = true;
};

// The help page of the condition orders: unset, or false when no browser
// opened it (the hook says so itself).
inline std::function<bool(HWND owner)> ConditionDialogHelp;

// The dialog shown modally: a new order, or the array's entry at `index`
// (`modify`). 1 when OK wrote the record. The main window's modal flags
// are the caller's.
int ShowConditionOrderDialog(const CContractInfo *entry, int direction, int offset, const char *priceText,
                             int32_t volume);
// `written`, when given, gets the index OK wrote (-1 without OK).
int ShowConditionOrderDialogFor(const CContractInfo *entry, int32_t index, int32_t *written = nullptr);
// The open dialog, null when none is shown.
TSetConditionOrderDlg *OpenConditionOrderDialogForm();

// A new order of the entry in the dialog, shown with the main window's
// modal flags set; on OK the condition orders are saved. True then.
bool NewConditionOrder(const CContractInfo *entry, int directionHint, int offsetHint, const char *priceText,
                       int32_t volume);

// A new condition order for the contract (an id of the contract table,
// matched without regard to case), prepared with a direction hint (-1
// none, 0 buy, 1 sell), an offset hint (0 or below open, 2 close, other
// close today), the order-price text (a number or a price word) and the
// volume. Without the condition-order right, or for a contract that is not
// in the table, a box says so and nothing opens. The dialog is shown
// modally with the main window's modal flags set; on OK the condition
// orders are saved and the condition-order page is shown. True when OK
// stored the order.
bool OpenConditionOrderDialog(const char *contract, int directionHint, int offsetHint, const char *priceText,
                              int32_t volume);
