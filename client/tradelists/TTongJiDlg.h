// "交易及账户报告": the trading report over a range of trade days. The user
// picks the range and presses "生成报告"; the statements of the range come
// from the store or the plug-in (the statement walk), and when the walk has
// ended the report is computed, written as ".\toji.txt", copied to
// "toji.html" and shown in the embedded browser. Opened modally from the
// trading area's function tree (OpenTradeReport).
#pragma once

#include <cstdint>

#include "controls/XPButton.h"
#include "controls/XPRadioButton.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/WebBrowser.h"
#include "platform/vcl/vcl.h"
#include "tradelists/TradeReport.h"

class TTongJiDlg : public TForm, public TradeReport {
 public:
  explicit TTongJiDlg(TComponent *AOwner);
  ~TTongJiDlg() override;

  // 2 last week, 3 last month, 4 the pickers' dates.
  int32_t RangeMode = 2;

  void XPRadioButton2Click(TObject *Sender);
  void XPRadioButton3Click(TObject *Sender);
  void XPRadioButton4Click(TObject *Sender);
  // Starts a report.
  void XPButton1Click(TObject *Sender);
  void WndProc(TMessage &message) override;
  // CurrentTradeDay from the first futures market present.
  void SetCurrentTradeDay();

  TPanel *Panel1;
  TLabel *Label1, *Label2, *Label3;
  vexon::controls::TXPRadioButton *XPRadioButton2, *XPRadioButton3, *XPRadioButton4;
  TDateTimePicker *DateTimePicker1, *DateTimePicker2;
  vexon::controls::TXPButton *XPButton1;
  TCppWebBrowser *CppWebBrowser1;

 protected:
  HWND StatementWindow() const override;
  void ShowStatementStatus(const std::string &text) override;
  void StatementRequestFailed(int result) override;

 private:
  // The range by RangeMode; false (after the message) when the chosen
  // start is after the end.
  bool SetRange();
  void BuildReport();
  void StatementFailed(WPARAM text);
  void SetGathering(bool gathering);
  void Tell(const char *text, const char *caption, UINT icon = 0);
};

// The report dialog while it is open, for the trade-event handler
// (OnSettlementReceived on event 4, WM_STATEMENT_FAILED on its failures).
extern TTongJiDlg *TongJiDlg;

// Creates the dialog, shows it modally and frees it.
void OpenTradeReport(TComponent *owner);
