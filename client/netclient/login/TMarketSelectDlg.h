// "市场选择": one market of the market list, chosen by its row.
#pragma once

#include "controls/TXPListView.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class TMarketSelectDlg : public TForm {
 public:
  explicit TMarketSelectDlg(TComponent *AOwner);

  vexon::controls::TXPListView *XPListView1;
  vexon::controls::TXPButton *XPButton1;  // "确定"
  vexon::controls::TXPButton *XPButton2;  // "取消"

  void FormCreate(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void XPButton2Click(TObject *Sender);

  // The index of the market chosen with OK; -1 before.
  int SelectedMarket() const { return market_; }

 private:
  int market_ = -1;
};

// The words of the list's "类型" and "状态" columns.
const char *MarketKindText(int kind);
const char *MarketStateText(int state);
