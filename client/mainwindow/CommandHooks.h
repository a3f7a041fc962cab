// The targets of the numbered commands that belong to handlers not built
// yet (menu and tool-button commands of the main window, the quote list's
// tab commands, the block list dialog, the cycle-order dialog): empty, a
// command that needs one does nothing; tests record through them.
#pragma once

#include <functional>

class TMenuItem;
class TMultiViewChild;

struct CommandHooks {
  std::function<void()> cyclingQuotes;   // 58, "循环报价"
  std::function<void()> fullScreen;      // 59
  std::function<void()> pageCycle;       // 61 and 75 (backwards while Shift is held)
  std::function<void()> dataRefresh;     // 62
  std::function<void()> alertSettings;   // 81
  std::function<void()> exitProgram;     // 76; empty: the main window closes
  std::function<void()> tradingPanel;    // 48: shows or hides the trading panel
  // True when the trading plug-in is bound (its TradeInitialize entry present).
  std::function<bool()> tradingBound;
  // 83: the trading-program entry of the trading menu with the item.
  std::function<void(TMenuItem *)> tradingProgram;
  // "周期设置(&Y)": the cycle-order dialog.
  std::function<void()> cycleOrderDialog;
  std::function<void()> rebuildMyBlocksMenu;
  // The quote list's tab commands: select or add a block's tab, add a tab,
  // close the current tab, add the current row to a block.
  std::function<void(TMultiViewChild *, int blockId, int how)> addBlockTab;
  std::function<void(TMultiViewChild *)> addTab;
  std::function<void(TMultiViewChild *)> closeTab;
  std::function<void(TMultiViewChild *, int blockId)> addCurrentToBlock;
  // The block list dialog in pick mode with the caption: the chosen block id,
  // or -1 when none was chosen.
  std::function<int(const char *caption)> pickUserBlock;
};
