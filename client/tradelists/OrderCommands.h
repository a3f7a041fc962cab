// The commands of the orders and positions lists: cancel the selected
// orders or all of them, modify an order, close, reverse or lock the
// selected positions or the lots of filled opening orders, the double
// clicks that prepare a closing order or cancel, and the click on a
// position's stop cells. Cancels go straight to the plug-in's OrderAction;
// everything that places orders is an order task of the automated orders,
// which lie above this floor and are reached through OrderCommandsLink.
// Every command walks the selected rows from the first to the last. GUI
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/EArray.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "shared/TradeFields.h"
#include "trading/TradeRecords.h"

class TradingLists;
class TradingPanel;

// What a command queues: the rest of the task stays zero (task kind 0,
// price rule 0, the time-limit setting).
struct ListTask {
  std::string contract;
  std::string description;
  char direction = '0';
  char offsetFlag = '0';
  char hedgeFlag = '1';
  uint8_t afterPrevious = 0;
  uint32_t volume = 0;
};

// What the commands ask of the floors above; an unset entry does nothing
// (no tasks are queued, no stop right).
struct OrderCommandsLink {
  // Appends a task to the queue; false when it could not be added.
  std::function<bool(const ListTask &)> queueTask;
  // The tasks in the queue, and its start after a command added some.
  std::function<int32_t()> queuedTasks;
  std::function<void()> startTasks;
  // The local opening-trigger orders: the flagged ones dropped; the store
  // written after one was deleted.
  std::function<void()> removeLocalPendingOrders;
  std::function<void()> savePendingOrders;
  std::function<void(int code, const std::string &text)> writeTradeLog;
  // The stop-order right, and the stop dialog for a position row.
  std::function<bool()> hasStopRight;
  std::function<void(int32_t row)> editPositionStops;
  // The focus back to the trading area, or to the order panel.
  std::function<void()> focusTradingArea;
  std::function<void()> focusOrderPanel;
  // The order panels' default volume (cause 3 a position, 4 an order) and
  // their hedge box's change handler.
  std::function<void(int cause)> setDefaultOrderVolume;
  std::function<void()> hedgeChanged;
};

class OrderCommands {
 public:
  OrderCommands(EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions, TradingLists &lists);
  OrderCommands(const OrderCommands &) = delete;
  OrderCommands &operator=(const OrderCommands &) = delete;

  // Makes the command buttons on the orders and positions pages, binds
  // the panel's "改单" and the lists' double clicks and stop-cell clicks.
  // The panel stays the caller's; null leaves the order panels alone.
  void Attach(TradingPanel *panel, TWinControl *orderPage, TWinControl *positionPage);

  void OnOrderCancelClick();
  void OnOrderCancelAllClick();
  void XPButton30Click();
  void OnPositionCloseClick();
  void OnPositionReverseClick();
  void OnPositionLockClick();
  void XPButton40Click();
  void XPButton26Click();
  void XPButton41Click();
  // "全部转让": every long or short position with a closable volume closed
  // by one order task, after the user confirms.
  void XPButton60Click();
  // Client coordinates of the list.
  void XPListView1LButtonDblClk(int x, int y);
  void XPListView3LButtonDblClk(int x, int y);
  void XPListView3MouseDown(TMouseButton button, int x, int y);

  // The hedge boxes' third item "套利" for the contracts that have it, the
  // flag's item selected, then their change handler.
  void SetHedgeItemsForContract(char hedgeFlag, const std::string &contractId);

  OrderCommandsLink Link;
  // The owner of the message boxes.
  HWND Owner = nullptr;
  // "撤单", "全部撤单"; the orders page's "快捷转让", "快捷反手",
  // "快捷锁仓"; the positions page's.
  TButton *XPButton1 = nullptr, *XPButton3 = nullptr, *XPButton40 = nullptr, *XPButton26 = nullptr,
          *XPButton41 = nullptr, *XPButton22 = nullptr, *XPButton23 = nullptr, *XPButton24 = nullptr;

 private:
  enum class Quick { Close, Reverse, Lock };
  void PositionCommand(Quick kind);
  void OrderLotsCommand(Quick kind);
  // The order of a row, by its data value; -1 outside the list.
  int32_t OrderIndex(const TListItem *item) const;
  // Trade log 3013 with the text, then OrderAction: its result.
  int32_t SendCancel(const CVexoOrderField &order, const char *logFormat);
  void CancelFailed(int32_t code, bool focusOrderPanel);
  int Box(const char *text, const char *caption, unsigned flags);
  void Log(int code, const std::string &text);
  void Call(const std::function<void()> &f);
  bool Queue(const ListTask &task);
  int PageCode() const;
  bool Folded() const;
  // The order panels filled for a modify or a prepared close.
  void LoadOrderPanel(const CVexoOrderField &order);
  void PrepareOrderClose(const CVexoOrderField &order);
  void PreparePositionClose(const InvestorPosition_Lite &row);
  void ContractExit(TWinControl *box);

  EArray<CVexoOrderField> &orders_;
  EArray<InvestorPosition_Lite> &positions_;
  TradingLists &lists_;
  TradingPanel *panel_ = nullptr;
};

// A filled opening order: offset '0', all traded, or cancelled after some
// lots traded.
bool IsFilledOpeningOrder(const CVexoOrderField &order);
// The close offset of a contract: '3' where its exchange separates
// today's lots, else '1' (also for a contract missing from the table).
char ContractCloseOffset(const char *contractId);
// The mouse pointer on the centre of the control (nothing without one).
void PointAtControl(TWinControl *control);
