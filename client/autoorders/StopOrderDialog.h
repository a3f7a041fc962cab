// "止损止盈设置": the stop-loss, trailing-stop and take-profit records of one
// position (contract, direction and hedge) edited on a private copy of its
// shared list and written back on "保存". Shown modally; while it is open it
// is the one open stop-order dialog: fills refresh it (RefreshList) and the
// quote monitor leaves the stops of its position alone
// (StopDialogOpenFor). GUI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "autoorders/StopOrder.h"
#include "controls/TXPComboBox.h"
#include "controls/TXPEdit.h"
#include "controls/TXPListView.h"
#include "controls/TXPPriceEdit.h"
#include "controls/TXPUpDown.h"
#include "controls/XPButton.h"
#include "controls/XPRadioButton.h"
#include "platform/vcl/vcl.h"
#include "trading/TradeRecords.h"

// The dialog's own warning message: first parameter 0, second a code of
// StopDialogWarningText. Not the main window's message of that number.
constexpr UINT WM_STOPDIALOG_WARNING = 2530;
// The text of a warning code, null for an unknown one.
const char *StopDialogWarningText(LPARAM code);

class TSetStopOrderDlg : public TForm {
 public:
  explicit TSetStopOrderDlg(TComponent *AOwner);
  ~TSetStopOrderDlg() override;

  // Binds the dialog: the working copy made of the row's list.
  void SetPosition(const InvestorPosition_Lite &row);
  // A fill's change of the position list; false when `row` is not of the
  // dialog's position.
  bool RefreshList(const InvestorPosition_Lite &row, const StopOrder *attached);

  void FormClose(TObject *Sender, TCloseAction &Action);
  void WndProc(TMessage &message) override;
  // All three unit buttons; `purge` false after an edit or "全部删除".
  void XPRadioButton1Click(TObject *Sender) { FillRows(true); }
  void XPListView1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // All five editors.
  void XPEdit1Exit(TObject *Sender);
  // Stop and profit steps (`Sender` the up-down), and the trail's.
  void XPUpDown1ChangingEx(TObject *Sender, bool &AllowChange, int NewValue, TUpDownDirection Direction);
  void XPUpDown2ChangingEx(TObject *Sender, bool &AllowChange, int NewValue, TUpDownDirection Direction);
  void XPButton4Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void Label9Click(TObject *Sender);

  // The price step of an editor (XPPriceEdit1..3), as the up-down or the
  // wheel makes it.
  void StepPrice(TEdit *editor, bool up);

  // What the dialog was opened with.
  double PriceTick = 0;
  int32_t DefaultVolume = 0;

  uint32_t Key() const { return key_; }
  char Direction() const { return direction_; }
  char Hedge() const { return hedge_; }
  const StopOrderPointer &Working() const { return *working_; }

  TLabel *Label1;
  TLabel *Label2;  // the red pause notice
  TLabel *Label9;
  vexon::controls::TXPListView *XPListView1;
  vexon::controls::TXPEdit *XPEdit1;
  vexon::controls::TXPUpDown *XPUpDown4;
  vexon::controls::TXPPriceEdit *XPPriceEdit1, *XPPriceEdit2, *XPPriceEdit3;
  vexon::controls::TXPUpDown *XPUpDown1, *XPUpDown2, *XPUpDown3;
  vexon::controls::TXPComboBox *XPComboBox1;
  vexon::controls::TXPRadioButton *XPRadioButton1, *XPRadioButton2, *XPRadioButton3;
  vexon::controls::TXPButton *XPButton4, *XPButton2, *XPButton1;

 private:
  void Build();
  // The unit handler: with `purge` the rows without lots or prices go
  // first; unassigned lots become empty rows; the list is filled again.
  void FillRows(bool purge);
  void FillList();
  void HideEditors();
  // The open editor's value stored, as leaving it would (a click elsewhere
  // in the list, "保存" by the Enter key).
  void CommitEditor();
  // Held lots of the position (rows with lots only), and the last price.
  int32_t HeldVolume() const;
  double LastPrice() const;
  int Decimals() const;
  // The lots editor's maximum for the record at `index`.
  int LotsMaximum(int index) const;
  void Warn(int code);
  TEdit *EditorOf(TObject *upDown) const;

  uint32_t key_ = 0;
  char direction_ = 0, hedge_ = 0;
  char contract_[32] = {};
  StopOrderPointer *working_;
  bool defaultTaken_ = false;
  int editing_ = -1;  // the record the open editor belongs to
};

// The dialog shown modally for the row (the main window's modal flags are
// the caller's); the row's list is written only on "保存".
void ShowStopOrderDialog(InvestorPosition_Lite &row, double tick, int32_t volume);
// A fill passed to the open dialog, if any.
void RefreshStopOrderDialog(const InvestorPosition_Lite &row, const StopOrder *attached);
// The open dialog, null when none is shown.
TSetStopOrderDlg *OpenStopOrderDialog();
// Whether the open dialog edits that position (instrument key, direction,
// hedge): the quote monitor then leaves its stops alone.
bool StopDialogOpenFor(uint32_t key, char direction, char hedge);
// "查看帮助": opens the help page (the main window's help link); unset, or
// false when no browser opened it (the hook says so itself).
inline std::function<bool(HWND owner)> StopDialogHelp;
