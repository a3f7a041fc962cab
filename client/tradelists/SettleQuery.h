// The query page of the trading area (XPTabControl2): its tabs select one of
// seven queries (funds, settlement statement, position detail, history
// trades, trade statistics, deposits and withdrawals, password change) and
// each tab prepares the page's inputs; the daily and monthly statement
// modes; the daily reports of the WXBXG trade system. And the trade-record
// page (XPTabControl5), which shows the day's trade-record files. The "查询"
// button's request is the trading queries'. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/TXPComboBox.h"
#include "controls/TXPEdit.h"
#include "controls/TXPMemo.h"
#include "controls/XPButton.h"
#include "controls/XPRadioButton.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/WebBrowser.h"
#include "platform/vcl/vcl.h"

// The report kinds of the WXBXG trade system: the second argument of
// QuerySettlementInfo (1 is the daily statement).
struct SettleReportKind {
  int32_t Code;
  const char *Name;
};
extern const SettleReportKind kSettleReportKinds[19];

// The page of a query tab: the number of the [chaxun] "Item%i" of
// "..\cfg\usersetting.ini" whose value is the caption, less 1; -1 for none.
int QueryPageOfCaption(const std::string &caption);

// "yyyymmdd" the given number of calendar days before the trade date; the
// text itself when it is no date.
std::string DaysBeforeTradeDate(const std::string &tradeDate, int days);

class SettleQueryPage {
 public:
  // The inputs under `tabs` (the query tabs of the trading area).
  explicit SettleQueryPage(TTabControl *tabs);

  // The WXBXG trade system, set by the trading panel's set-up.
  bool Wxbxg = false;

  void XPTabControl2Change(TObject *Sender);
  void XPTabControl2Resize(TObject *Sender);
  // Both statement modes.
  void XPRadioButton6Click(TObject *Sender);
  void XPComboBoxSettleChange(TObject *Sender);
  // Event 42's block (a 16-byte name prefix, then the text listing the
  // html files): the titles of the kinds whose "<prefix>_<code>.html" it
  // lists (the codes "WT" to "MMPB" of the daily files), in table order.
  void FillDailyReports(const char *block, size_t size);

  TTabControl *XPTabControl2;
  TPanel *Panel17, *Panel15;
  TLabel *Label6, *Label16, *Label22, *Label15;
  vexon::controls::TXPEdit *XPEdit3, *XPEdit11;
  vexon::controls::TXPButton *XPButton27, *XPButton36, *XPButtonCFMMC;
  vexon::controls::TXPComboBox *XPComboBoxSettle;
  vexon::controls::TXPMemo *XPMemo3;
  TCppWebBrowser *CppWebBrowser1;
  vexon::controls::TXPRadioButton *XPRadioButton6, *XPRadioButton7;

 private:
  void Hint(const char *text);
};

// The trade-record page: the tabs "全部", "快捷操作", "止损止盈", "条件单" and
// the day's file of the tab in a read-only memo.
class TradeRecordPage {
 public:
  explicit TradeRecordPage(TTabControl *tabs);
  void XPTabControl5Change(TObject *Sender);
  void XPTabControl5Resize(TObject *Sender);
  // The tab's file: "<user folder><investor>\tradelog\<date>traderec.txt",
  // or "...tradere0.txt" to "tradere2.txt"; empty when the investor id is
  // no plain name.
  static std::string RecordFile(int tab, const char *investor, const char *date);

  TTabControl *XPTabControl5;
  vexon::controls::TXPMemo *XPMemo2;
};

// The price word of the key-order panel's price edit when it is left
// without a price: by the price kind, or empty when the order's instrument
// has no market.
std::string KeyPriceWord(const std::string &text, int keyPriceKind, bool instrumentHasMarket);
