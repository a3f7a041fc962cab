// The targets of the numbered commands that belong to handlers built
// elsewhere: the quote list's tab and row commands, which the main window
// installs (TMFrameQuoteLists.cpp), and those not built yet (menu and
// tool-button commands of the main window, the block list dialog, the
// cycle-order dialog): empty, a command that needs one does nothing; tests
// record through them.
#pragma once

#include <functional>
#include <string>

class LineToolPalette;
class TMFrame;
class TDrawGrid;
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
  // Whether the trading plug-in is bound; empty: its TradeInitialize entry
  // is present (TMFrame::TradingBound).
  std::function<bool()> tradingBound;
  // 83: the trading-program entry of the trading menu with the item.
  std::function<void(TMenuItem *)> tradingProgram;
  // "周期设置(&Y)": the cycle-order dialog.
  std::function<void()> cycleOrderDialog;
  std::function<void()> rebuildMyBlocksMenu;
  // The quote list's tab commands: select or add a block's tab (how 1: the
  // last of 64 tabs may give way), add a tab, close the current tab, add
  // the current row to a block.
  std::function<void(TMultiViewChild *, int blockId, int how)> addBlockTab;
  std::function<void(TMultiViewChild *)> addTab;
  std::function<void(TMultiViewChild *)> closeTab;
  std::function<void(TMultiViewChild *, int blockId)> addCurrentToBlock;
  // The block list dialog in pick mode with the caption: the chosen block id,
  // or -1 when none was chosen.
  std::function<int(const char *caption)> pickUserBlock;

  // What the menu and tool-button commands reach of parts built elsewhere.
  // The pages menu and page bar with the page marked (-1 the page of
  // "LP3.DAT", -2 none).
  std::function<void(int selected)> buildPagesMenu;
  // The quote row's grid, null while there is none; its cell size, and its
  // layout (1: with the grid's columns).
  std::function<TDrawGrid *()> quoteRowGrid;
  std::function<void()> measureQuoteRowCells;
  std::function<void(int)> layoutQuoteRow;
  // "画线工具": makes the drawing-tool palette, a child of the main window,
  // which deletes it.
  std::function<LineToolPalette *(TMFrame *)> makeLineToolBox;
  // "用户信息(&U)": the user information box, modal, with the connection
  // state, the user name and the account's expiry date (yyyymmdd).
  std::function<void(int state, const char *user, int expiry)> userInfoBox;
  // "板块设置(&B)": the block list dialog (5, 5, 1), modal.
  std::function<void()> blockListDialog;
  // "选项(&O)": the display options on page 0; true when ended with OK.
  std::function<bool()> displayOptions;
  // After "选项(&O)" changed the layout or skin numbers: the bar layout and
  // the skin again.
  std::function<void()> applyBarLayoutAndSkin;
  // The trading plug-in's short name of the trading system ("清空"'s
  // section), empty when none is bound.
  std::function<std::string()> tradeSystemShortName;
  // The trading login panel's account box emptied (items and text).
  std::function<void()> clearAccountBox;
  // The market list dialog of the test tools: the chosen market index, or
  // -1 when cancelled.
  std::function<int()> pickMarket;
};
