// "选择商品": the instrument picker of the charts, the alert dialog and the
// display options: the market tree, the instruments of the chosen group
// and, for the charts, the options of the overlay and arbitrage charts.
#pragma once

#include <vector>

#include "controls/TXPListBox.h"
#include "controls/TXPTreeView.h"
#include "controls/XPButton.h"
#include "controls/XPRadioButton.h"
#include "quotelists/SelStockPicker.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockKeys.h"
#include "platform/vcl/vcl.h"

class TSelStockDlg : public TForm, public SelStockPicker {
 public:
  // 1 K-line overlay, 2 arbitrage analysis, 3 intraday overlay, any other
  // value the plain picker.
  enum Layout { kPlain = 0, kKLineOverlay = 1, kArbitrage = 2, kIntradayOverlay = 3 };

  // `groupId`: the block whose node is selected at the start, -1 for none.
  TSelStockDlg(TComponent *AOwner, int layout, int groupId);
  ~TSelStockDlg() override;

  // Builds the tree again and selects the group's node (-1: none).
  void BuildMarketTree(int groupId);
  // Selects the first group that holds the instrument, with the tree
  // collapsed first, unless the selected group holds it already.
  void SelectInstrument(const STKPTR &instrument);
  // A keyboard-search result becomes the choice; OK then closes with it.
  void SetCurrentChoice(const STKPTR &instrument) override;

  // Shown modally it is the open picker (OpenSelStockDlg) the keyboard
  // hook hands its instrument to.
  int ShowModal() override;

  bool HasChosen() const { return hasChosen_; }
  const STKPTR &Chosen() const { return chosen_; }
  int Layout() const { return layout_; }

  void Button1Click(TObject *Sender) override;
  void ListBox1Click(TObject *Sender);
  void XPTreeView1Change(TObject *Sender, TTreeNode *Node);

  vexon::controls::TXPTreeView *XPTreeView1;
  vexon::controls::TXPListBox *ListBox1;
  vexon::controls::TXPButton *Button1;
  vexon::controls::TXPButton *Button2;
  TLabel *Label1;  // "提示: 可以使用智能键盘"
  TPanel *Panel1;  // 类型
  TPanel *Panel2;  // 数据项
  TPanel *Panel3;  // 坐标
  vexon::controls::TXPRadioButton *RadioAbsolute, *RadioRelative;
  vexon::controls::TXPRadioButton *RadioOpen, *RadioHigh, *RadioLow, *RadioClose;
  vexon::controls::TXPRadioButton *RadioDifference, *RadioRatio, *RadioBoth;

 private:
  void ShowGroup();
  void Choose(const BLKSTKPTR &member);

  int layout_;
  STKPTR chosen_;
  bool hasChosen_ = false;  // a copied key takes its class anew: no mark of none
  std::vector<int> rowMembers_;  // the member each list row shows
};
