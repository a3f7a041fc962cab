// The trading area's commands over the trading panel: the refresh of the
// three lists ("刷新", one after the other through the trade events), the
// query page's "查询" and the margin-centre statement, the openable volume,
// the function tree (its entries' commands and pages, the index mapping
// when "银期转帐" or "交易统计" is missing), the lock, the log-out in its ten
// steps and the connection banner. What it needs of the floors above (the
// automated orders, the main window) comes through TradingAreaLink; an
// unset entry does nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ProgramFolder.h"
#include "platform/vcl/vcl.h"
#include "trading/TradingPanel.h"

class SettleQueryPage;

struct TradingAreaLink {
  // The open stop-order dialog asked to close.
  std::function<void()> closeStopDialog;
  // The stop lists of the positions released.
  std::function<void()> releasePositionStops;
  // Any of the markets 2000, 2001, 2100, 2200, 2300 in a session.
  std::function<bool()> anyExchangeOpen;
  // The tree's dialogs: the trading preferences (6), the report (9), the
  // funds password (8; true when the plug-in took it for checking).
  std::function<void()> preferencesDialog;
  std::function<void()> tradeReport;
  std::function<bool()> fundsPassword;
  // The log-out's steps of the main window: the automatic orders off (the
  // switch, the re-login mark, the condition orders), the trade log closed,
  // the floating area docked (float-and-dock without a sender), the area
  // hidden, the trading area set up again.
  std::function<void()> autoOrdersOff;
  std::function<void()> closeTradeLog;
  std::function<void()> dockArea;
  std::function<void()> hideArea;
  std::function<void()> setupAgain;
  // The program's window title ("Title" of [AppTitle]).
  std::function<void(const std::string &)> setTitle;
  // A program of the program folder, and an address.
  std::function<ProgramStart(const std::string &name, const std::vector<std::string> &arguments,
                             const std::string *standardInput)>
      startProgram;
  std::function<bool(const std::string &)> openWebAddress;
  // The main window (its handle goes to the funds-transfer host).
  std::function<HWND()> mainWindow;
  // The orders list's "全部" shown or hidden.
  std::function<void(bool)> showAllOrdersButton;
  // The bank page before it shows: inputs emptied, balances "待查", its tab
  // change run.
  std::function<void()> resetBankPage;
  // The tick count (GetTickCount unless a test sets it).
  std::function<uint32_t()> tick;
};

// Any of the markets 2000, 2001, 2100, 2200 and 2300 in a trading session.
bool AnyExchangeOpen();

// The canonical index of the tree position: entries 8 ("银期转帐") and 9
// ("交易统计") may be missing ("ShowTransfer", "ShowStatistics").
int TradeTreeIndex(int position, bool showTransfer, bool showStatistics);

// The floating rectangle of "FloatPos" ("%i,%i,%i,%i") in a main window of
// that client size: a missing, small or off-screen one becomes 800 wide and
// splitter minimum + 51 high, centred.
RECT FloatingRect(const std::string &floatPos, int mainWidth, int mainHeight, int splitterMin);

// The connection banner's text for the splitter's tag; empty when not negative.
const char *ConnectionBannerText(intptr_t tag);
// Paints it on the canvas of a splitter that wide and high.
void PaintConnectionBanner(TCanvas &canvas, intptr_t tag, int width, int height);

class TradingAreaCommands {
 public:
  explicit TradingAreaCommands(TradingPanel &panel) : p_(panel) {}
  TradingAreaLink Link;

  // The refresh chain: a click starts all three; without a sender each is
  // the chain's next step.
  void XPButton4Click(TObject *sender);
  void XPButton20Click(TObject *sender);
  void OnPositionRefreshClick(TObject *sender);
  // The query page.
  void XPButton27Click();
  void XPButtonCFMMCClick();
  // The openable volume of the order panel's contract, direction '0' or '1'.
  void RequestMaxVolume(TObject *sender, char direction);
  void XPButton39Click(TObject *sender);
  void ComboBox5Change();

  // The function tree: the command of the entry at that tree position (may
  // refuse the change) and its page.
  void RunTradeTreeCommand(TObject *sender, TTreeNode *parent, int position, bool &allow);
  void SelectTradePage(TObject *sender, TTreeNode *parent, int position);
  void Lock();
  // The log-out; `button` when one of the four close buttons asked.
  void OnTradeCloseClick(bool button);

  // The query page placed under the query tabs, or none.
  SettleQueryPage *Query = nullptr;
  // The last manual query (0 none) and the openable-volume query's own.
  uint32_t LastQueryTick = 0, LastVolumeTick = 0;
  std::string LastVolumeContract;

 private:
  uint32_t Now() const;
  // The shared interval: false (and nothing changes) while it runs.
  bool IntervalPassed(uint32_t last) const;
  void ClearTrades();
  void ClearPositions();
  // A list query failed: at its login step a log-out with the text on the
  // login panel; else the box unless the list's page shows.
  void ChainFailed(int loginStep, int listPage, const std::string &text, UINT icon, const char *caption);
  void StartFundora();
  void StartWebdeal();
  TradingPanel &p_;
  bool closing_ = false;
};
