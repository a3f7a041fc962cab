// The lists area of the trade page (Panel4): four panes, numbered as the
// layout preferences use them (0 positions, 1 orders, 2 trades, 3 condition
// orders); on the trade page two of them ("LayOut1", "LayOut2") one above
// the other or side by side ("Left") with the splitter Splitter3 between,
// on the orders, trades and positions pages only the one. The orders and
// positions panes carry their push buttons in a strip of 30 pixels at the
// left; each list's own buttons stand in a row above it. GUI thread only.
#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tradelists/TradingLists.h"
#include "trading/TradingPanel.h"

class TradingPageLayout {
 public:
  // Makes the two strip panes and moves the lists' controls into them.
  TradingPageLayout(TradingPanel &panel, TradingLists &lists);

  // By the page code: 12 the two panes of the preferences, 13 orders, 14
  // trades, 15 positions, 22 condition orders; any other code nothing.
  void Panel4Resize();
  void SetPositionLeftOrNot();
  void OwnerDrawPanel2Resize();
  void OwnerDrawPanel3Resize();
  // The splitter let go: the share the layout applies recorded from the
  // pane it moved (side by side the second pane's of the width, stacked the
  // first pane's of the height), within the ranges the layout loads.
  void Splitter3Moved();
  // The positions list 24 pixels below the top of Panel16, its buttons in
  // the row above it, the name labels from half the width.
  void Panel16Resize();
  void Panel8Resize();
  void Panel14Resize();

  // The panes: the positions pane (its strip and Panel16) and the orders
  // pane (its strip and Panel8).
  TPanel *OwnerDrawPanel3 = nullptr, *OwnerDrawPanel2 = nullptr;
  TSplitter *Splitter3 = nullptr;
  // "刷新" of the positions list.
  TButton *XPButton21 = nullptr;
  // The pane by its number; null outside 0..3.
  TWinControl *Pane(int number) const;

 private:
  TradingPanel &p_;
  TradingLists &lists_;
  TWinControl *orderButtons_ = nullptr, *tradeButtons_ = nullptr, *positionButtons_ = nullptr;
};
