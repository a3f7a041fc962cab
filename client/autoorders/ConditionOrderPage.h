// The condition-order page of the trading area: the tab control's two tabs,
// the live condition orders (newest first, each row's data its index in the
// array) and the fired ones of the archive (its last 100, newest first),
// and the commands on the live ones: pause and enable, modify, delete, and
// fire at once. Built inside the trading panel's tab control by the main
// window, which installs what it asks through ConditionPageLink. GUI thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/TXPListView.h"
#include "controls/XPButton.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/TradeRecords.h"

// What the page asks of the main window; an unset entry does nothing.
struct ConditionPageLink {
  // The order panel's contract box (ComboBox1001 in order-entry mode 0,
  // ComboBox1 in the others) showing the contract, its leave handler run
  // when the text changed.
  std::function<void(const char *contract)> showContract;
};

// The row texts: the columns after the first ("条件" ... "有效期" on the
// first tab), with `decimals` for every price.
std::string ConditionText(const ConditionOrder &order, int decimals);
std::string ConditionOrderPriceText(const ConditionOrder &order, int decimals);
std::string ConditionVolumeText(const ConditionOrder &order);
std::string ConditionStopsText(const ConditionOrder &order, int decimals);

class ConditionOrderPage {
 public:
  // The panel, the list and the buttons made inside the tab control, which
  // gets the two tabs and this page's change and resize handlers.
  ConditionOrderPage(TTabControl *tabs, ConditionPageLink link);
  ~ConditionOrderPage();
  ConditionOrderPage(const ConditionOrderPage &) = delete;
  ConditionOrderPage &operator=(const ConditionOrderPage &) = delete;

  void XPTabControl4Change();
  void XPListViewConditionOrderSelectItem(TListItem *item, bool selected);
  void XPButtonCOPauseClick();
  void Button6Click();
  void Button5Click();
  void XPButton29Click();
  void XPTabControl4Resize();
  void PanelConditionOrderResize();

  TTabControl *XPTabControl4;
  TPanel *PanelConditionOrder;
  vexon::controls::TXPListView *XPListViewConditionOrder;
  vexon::controls::TXPButton *XPButtonCOPause, *Button6, *Button5, *XPButton29;

 private:
  void SetColumns(int tab);
  void FillLive();
  void FillArchive();
  // The row's order index, -1 when it is no longer a valid one.
  int32_t IndexOf(const TListItem *item) const;
  void ShowRowState(TListItem *item, const ConditionOrder &order);
  void FocusList();

  ConditionPageLink link_;
};

// The page the main window made, null when there is none.
ConditionOrderPage *GetConditionOrderPage();
