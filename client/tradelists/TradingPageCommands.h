// The trade page's commands around its lists: the context menus of the
// orders and positions lists and of the orders strip, "全部转让" (every
// closable position closed by one order task each), the positions list's
// two display modes ("按品种", "按单子"), the login panel's account and seat
// boxes, the command strip with the investor's name written down it, and
// the query page's "打印". The lists' commands themselves are
// OrderCommands' and TradingAreaCommands'; what this needs of the floors
// above comes through TradingPageLink, an unset entry doing nothing. GUI
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class OrderCommands;
class TradingAreaCommands;
class TradingLists;
class TradingPageLayout;
class TradingPanel;
class TPrinter;
class TMemo;

struct TradingPageLink {
  // "止损止盈" of the positions list's menu.
  std::function<void()> stopDialog;
  // The trading area set up again for the seat just chosen.
  std::function<void()> setupAgain;
  // Around the print dialog: the main window's modal flag set (true) and
  // cleared (false).
  std::function<void(bool)> modal;
  // Before the positions are asked again in another display mode: the
  // rows' stop lists let go.
  std::function<void()> releasePositionStops;
};

// Copies `length` bytes of `text` from byte `position` into `destination`
// (length + 1 bytes), ended by a NUL, never past the text's end. A text of
// exactly 4 bytes (a name of two characters written on three lines) gives
// one blank at position 2 and its second character at position 4.
void strncopy(char *destination, const char *text, int length, int position);

// Paints the command strip: white, the name down it two bytes a line in
// bold "Tahoma" 14, from the bottom of `r` upwards (higher by 18 more with
// the side-by-side layout).
void PanelCmdBtnDraw(TCanvas &canvas, const RECT &r, const std::string &name, bool sideBySide);

// Prints the lines of a text at x = 200 from y = 200 in printer units,
// "宋体" 9 black, each taking (w + 1.2) line heights (w: how many times the
// line is wider than the page less 200); a line that would pass the page's
// height less 200 starts a new page. A line taller than a whole page is
// printed once, clipped, on a page of its own.
void PrintQueryText(TPrinter &printer, const std::string &text);

class TradingPageCommands {
 public:
  TradingPageCommands(TradingPanel &panel, TradingLists &lists, OrderCommands &orders, TradingAreaCommands &area,
                      TradingPageLayout *layout);
  TradingPageCommands(const TradingPageCommands &) = delete;
  TradingPageCommands &operator=(const TradingPageCommands &) = delete;

  TradingPageLink Link;

  // The menus as they show now (the caller owns them); a chosen item runs
  // its command at once.
  std::unique_ptr<TPopupMenu> OrdersMenu();
  std::unique_ptr<TPopupMenu> PositionsMenu();
  std::unique_ptr<TPopupMenu> OrdersStripMenu();
  // Shown at a point of the list's client area.
  void XPListView1ContextPopup(POINT at);
  void XPListView3ContextPopup(POINT at);
  void OwnerDrawPanel2ContextPopup(POINT at);
  // A click on the orders strip: the upper half presses "全部", the lower
  // half "可撤".
  void OwnerDrawPanel2Click(int y);

  // "全部转让".
  void XPButton60Click();
  // "按品种" and "按单子".
  void XPRadioButton1Click();
  void XPRadioButton2Click();
  // The positions are shown by contract ("按品种"); starts on.
  bool PositionsByContract = true;
  // Enter in the account box with a text: the focus to the password.
  void XPComboBox1KeyUp(WORD key);
  // A seat chosen: its file over "..\cfg\consign.ini", saved as the
  // selected seat, the trading area set up again.
  void XPComboBoxSeatsChange();
  // "打印" of the query page.
  void XPButton36Click();

  // "全部转让" of the positions list's row.
  TButton *XPButton60 = nullptr;

 private:
  void Popup(std::unique_ptr<TPopupMenu> menu, TControl *control, POINT at);
  TradingPanel &p_;
  TradingLists &lists_;
  OrderCommands &orders_;
  TradingAreaCommands &area_;
  TradingPageLayout *layout_;
};
