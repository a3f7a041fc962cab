// The login check list: at the end of a trade login, everything that would
// fire by itself (opening-trigger orders, the positions' stop records, the
// active condition orders) listed on the trading area's check page
// (`XPListView5` on `Panel21`), where the user deletes what should not fire
// before confirming with "确认". Every deletion is saved at once. The
// confirmation itself is the main window's (it switches the automatic
// orders on). GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/StockKeys.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"

class TradingPanel;

// What the check list asks of the main window; an unset entry does nothing.
struct LoginCheckLink {
  // The order list's view rebuilt after opening-trigger orders went.
  std::function<void()> refreshOrders;
  // The instrument of a chosen row shown in the active view.
  std::function<void(const STKPTR &)> showInstrument;
};

// The item numbers the rows carry (0 for a blank separator row).
constexpr uint32_t kCheckPendingBase = 100000000;    // + order-list index x 10,000
constexpr uint32_t kCheckStopBase = 200000000;       // + position row x 10,000 + record
constexpr uint32_t kCheckConditionBase = 300000000;  // + condition-order index x 10,000

class LoginCheckList {
 public:
  // Takes over the panel's check page: the list's columns, drawing, mouse
  // and context menu, the instruction and "全部删除".
  explicit LoginCheckList(TradingPanel &panel);
  ~LoginCheckList();
  LoginCheckList(const LoginCheckList &) = delete;
  LoginCheckList &operator=(const LoginCheckList &) = delete;

  LoginCheckLink Link;

  // The list made again from the order list, the position rows' stop lists
  // and the condition orders.
  void FillLoginCheckList();
  // "全部删除": every listed item deleted and saved, the list emptied.
  void XPButton51Click();
  // A left press in the fifth column deletes the row's item.
  void XPListView5MouseDown(TMouseButton button, int x, int y);
  // The menu only on a selected row that carries an item.
  void XPListView5ContextPopup(POINT at, bool &handled);
  void XPListView5SelectItem(TListItem *item, bool selected);
  void XPListView5CustomDrawItem(TListItem *item, TCustomDrawState state, bool &defaultDraw);

  // Deletes the item of that row (logged "登录前" and saved), then fills the
  // list again keeping the last visible row in view; false for a blank row
  // or one whose item is gone.
  bool DeleteRow(int row);

  // The column of the delete mark.
  static constexpr int kMarkColumnIndex = 4;
  // "删除    (&D)", a separator, "全部删除(&A)".
  TPopupMenu *PopupMenu = nullptr;

 private:
  enum class Kind { kBlank, kPending, kStop, kCondition };
  // What a row shows, checked again before its item is deleted: the lists
  // may have changed since the fill.
  struct Row {
    Kind kind = Kind::kBlank;
    int32_t index = -1;
    int32_t record = -1;
    std::string contract;
  };
  void AddRow(const Row &row, uint32_t number, const std::string &kindText, const std::string &contract,
              int32_t volume, const std::string &description);
  void AddBlank();
  bool DeleteItem(const Row &row);
  const Row *RowAt(int row) const;
  int LastVisibleRow() const;

  TradingPanel &panel_;
  TListView *list_;
  std::vector<Row> rows_;
};
