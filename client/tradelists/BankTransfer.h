// The trading area's page "银期转帐": money between the bank account and the
// futures account through the plug-in (transfer in and out, the bank
// balance, the account funds, the day's transfers), in two variants: the
// first (under XPTabControl3) for most trade systems, the second (under
// XPTabControl6) for FORLINK and WXBXG with its funds-password tab. The
// handlers only send requests and show that one is under way; the replies
// are trade events. And the password changes of both places. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/TXPComboBox.h"
#include "controls/TXPEdit.h"
#include "controls/TXPListView.h"
#include "controls/TXPMemo.h"
#include "controls/TXPPriceEdit.h"
#include "controls/XPButton.h"
#include "foundation/EArray.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/vcl.h"
#include "shared/TradeFields.h"

// The account text of a request: the record's account (byte 57) for trade
// system number 1, else the text from byte 4 of the record.
std::string BankAccountText(const CVexoTransferBankField &bank, int32_t tradeSystem);

// The trading area's one throttle of manual queries ("QueryInterval" of
// [UI], in milliseconds), shared with the list refreshes.
struct QueryThrottle {
  uint32_t IntervalMs = 10000;
  uint32_t LastTick = 0;
  bool Used = false;
  // False (and nothing remembered) while the interval since the last
  // throttled query has not passed; tick arithmetic modulo 2^32.
  bool Take();
  std::string RefusalText() const;
};

class BankTransferPage {
 public:
  explicit BankTransferPage(TTabControl *tabs);

  // The bank list of event 23, one record per entry of the bank box.
  EArray<CVexoTransferBankField> Banks{16};
  // The least amount that may be withdrawn in trading hours (event 36), 0
  // for none.
  int32_t WithdrawalFloor = 0;
  QueryThrottle *Throttle = nullptr;

  void XPTabControl3Change(TObject *Sender);
  void XPTabControl3Resize(TObject *Sender);
  void PanelBankResize(TObject *Sender);
  void XPComboBoxBankChange(TObject *Sender);
  void XPButtonBank1Click(TObject *Sender);
  void XPButtonBank2Click(TObject *Sender);
  void XPButtonBank3Click(TObject *Sender);
  void XPButtonBank4Click(TObject *Sender);
  void XPButton53QueryClick(TObject *Sender);
  // The selected bank's record, or null.
  const CVexoTransferBankField *SelectedBank();
  // The notice of the floor: "交易期间，出金下限为%i元。", or empty.
  std::string FloorText() const;

  TTabControl *XPTabControl3;
  TPanel *PanelBank1, *PanelBank, *PanelBank2, *PanelBank3;
  TLabel *Label18, *LabelBankNotice;
  TLabel *LabelBank, *LabelFundsPassword, *LabelBankPassword, *LabelAmount, *LabelAccountFunds, *LabelBankFunds;
  vexon::controls::TXPComboBox *XPComboBoxBank;
  vexon::controls::TXPEdit *XPEditBank1, *XPEditBank2;
  vexon::controls::TXPPriceEdit *XPPriceEditBank2;
  vexon::controls::TXPButton *XPButtonBank1, *XPButtonBank2, *XPButtonBank3, *XPButtonBank4, *XPButtonBankQuery;
  vexon::controls::TXPMemo *XPMemoBank;

 private:
  void Transfer(bool in);
  void Notice(const std::string &text, bool error);
};

// The second variant. Its transfers and record queries take the first
// page's selected bank (none on WXBXG), and it tells of them in its own
// notice line.
class BankTransferPage2 {
 public:
  BankTransferPage2(TTabControl *tabs, BankTransferPage &first);

  bool Wxbxg = false;
  // The transfer records of event 25.
  EArray<CVexoTransferDetailField> Records{16};

  void XPTabControl6Change(TObject *Sender);
  void XPTabControl6Resize(TObject *Sender);
  void Panel18Resize(TObject *Sender);
  void XPButton56Click(TObject *Sender);
  void XPButton54Click(TObject *Sender);
  void XPButton55Click(TObject *Sender);
  void XPButton53Click(TObject *Sender);
  void XPListViewInOutSelectItem(TObject *Sender) {}
  void XPButton61Click(TObject *Sender);

  TTabControl *XPTabControl6;
  TPanel *Panel10, *Panel18, *Panel20;
  TLabel *Label13, *Label30, *LabelTransCancel, *LabelAmount, *LabelFundsPassword, *LabelBankPassword,
      *LabelWithdrawable, *Label31, *Label32, *Label33;
  vexon::controls::TXPPriceEdit *XPPriceEdit1;
  vexon::controls::TXPEdit *XPEdit4, *XPEdit7, *XPEdit13, *XPEdit14, *XPEdit15;
  vexon::controls::TXPButton *XPButton53, *XPButton54, *XPButton55, *XPButton56, *XPButton61;
  vexon::controls::TXPListView *XPListViewInOut;

 private:
  void Transfer(bool in);
  void Notice(const std::string &text, bool error);
  BankTransferPage &first_;
};

// The checks of a password change over its three edits: the error text
// ("请输入当前密码。  ", "请输入新密码。  ", "两次输入的新密码不一致，请重新输入。  ",
// the last clearing the new and repeated edits), or empty when they pass.
std::string PasswordChangeRefusal(TCustomEdit *current, TCustomEdit *fresh, TCustomEdit *repeated);

// The query page's change of the trading (kind 0) or funds (kind 1)
// password through ChangePassword; every refusal is a box "错误" and the
// focus goes back to the current-password edit.
void ChangeTradingPassword(TComboBox *kind, TCustomEdit *current, TCustomEdit *fresh, TCustomEdit *repeated);
