// The cancels and the modify of the orders list, and what the commands
// share: the buttons, the rows' orders, the trade log, the boxes.
#include "tradelists/OrderCommands.h"

#include <cstdio>
#include <cstring>

#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "shared/OrderStates.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"
#include "trading/TradingArea.h"
#include "trading/TradingPanel.h"

namespace {

constexpr int kTradePage = 12;

// The page is passed as the button's owner and frees it, so the pointers kept in OrderCommands
// must not be deleted. The click function is copied into the handler.
TButton *MakeButton(TWinControl *page, const char *caption, int left, const std::function<void()> &click) {
  auto *b = new TButton(page);
  b->SetParent(page);
  b->SetBounds(left, 2, 60, 22);
  b->SetCaption(caption);
  b->OnClick = [click](TObject *) { click(); };
  return b;
}

// Either number is enough. The commands do not send a cancel for an order that has neither, except
// a modify the user has confirmed.
bool HasNumber(const CVexoOrderField &o) { return o.OrderRef[0] != 0 || o.OrderNumber[0] != 0; }

}  // namespace

bool IsFilledOpeningOrder(const CVexoOrderField &o) {
  // At its end and traded: in full, or in part before the rest was cancelled.
  const trader::OrderState &state = trader::FindOrderState(o);
  return o.OffsetFlag == trader::kOpen && state.terminal &&
         (state.task == trader::TaskEffect::Done || (state.tradedText && o.VolumeTraded > 0));
}

char ContractCloseOffset(const char *contractId) {
  const CContractInfo *info = FindContractInfo(contractId);
  return info && NeedsCloseToday(info->ExchangeId) ? trader::kCloseToday : trader::kClose;
}

void PointAtControl(TWinControl *control) {
  if (!control || !control->HandleAllocated()) return;
  RECT r{};
  GetWindowRect(control->Handle(), &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

OrderCommands::OrderCommands(EArray<CVexoOrderField> &orders, EArray<InvestorPosition_Lite> &positions,
                             TradingLists &lists)
    : orders_(orders), positions_(positions), lists_(lists) {}

// The handlers capture this object, so it has to outlive the buttons and lists they are bound to.
// A null page gets no buttons and leaves their pointers null. A second call would create a second
// set of buttons.
void OrderCommands::Attach(TradingPanel *panel, TWinControl *orderPage, TWinControl *positionPage) {
  panel_ = panel;
  if (orderPage) {
    XPButton1 = MakeButton(orderPage, "撤单", 202, [this] { OnOrderCancelClick(); });
    XPButton3 = MakeButton(orderPage, "全部撤单", 264, [this] { OnOrderCancelAllClick(); });
    XPButton40 = MakeButton(orderPage, "快捷转让", 326, [this] { XPButton40Click(); });
    XPButton26 = MakeButton(orderPage, "快捷反手", 388, [this] { XPButton26Click(); });
    XPButton41 = MakeButton(orderPage, "快捷锁仓", 450, [this] { XPButton41Click(); });
  }
  if (positionPage) {
    XPButton22 = MakeButton(positionPage, "快捷转让", 580, [this] { OnPositionCloseClick(); });
    XPButton23 = MakeButton(positionPage, "快捷反手", 642, [this] { OnPositionReverseClick(); });
    XPButton24 = MakeButton(positionPage, "快捷锁仓", 704, [this] { OnPositionLockClick(); });
  }
  if (panel && panel->XPButton30) panel->XPButton30->OnClick = [this](TObject *) { XPButton30Click(); };
  // The lists report a double click without its place: the pointer's.
  auto at = [](TListView *list, void (OrderCommands::*handler)(int, int), OrderCommands *self) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(list->Handle(), &p);
    (self->*handler)(p.x, p.y);
  };
  if (TListView *list = lists_.XPListView1)
    list->OnDblClick = [this, list, at](TObject *) { at(list, &OrderCommands::XPListView1LButtonDblClk, this); };
  if (TListView *list = lists_.XPListView3) {
    list->OnDblClick = [this, list, at](TObject *) { at(list, &OrderCommands::XPListView3LButtonDblClk, this); };
    list->OnMouseDown = [this](TObject *, TMouseButton button, TShiftState, int x, int y) {
      XPListView3MouseDown(button, x, y);
    };
  }
}

// The row's Data holds an index into orders_, not an address. It is checked against the present
// count, because a row may still carry an index the array no longer has.
int32_t OrderCommands::OrderIndex(const TListItem *item) const {
  if (!item) return -1;
  const intptr_t index = reinterpret_cast<intptr_t>(item->Data);
  return index >= 0 && index < orders_.GetCount() ? static_cast<int32_t>(index) : -1;
}

int OrderCommands::Box(const char *text, const char *caption, unsigned flags) {
  return MessageBoxA(Owner, text, caption, flags | MB_TOPMOST);
}

void OrderCommands::Log(int code, const std::string &text) {
  if (Link.writeTradeLog) Link.writeTradeLog(code, text);
}

void OrderCommands::Call(const std::function<void()> &f) {
  if (f) f();
}

bool OrderCommands::Queue(const ListTask &task) { return Link.queueTask && Link.queueTask(task); }

// Without the hook the result is 0, which is not kTradePage, so CancelFailed then shows no box.
int OrderCommands::PageCode() const { return lists_.Hooks.pageCode ? lists_.Hooks.pageCode() : 0; }

bool OrderCommands::Folded() const { return panel_ && panel_->Folded(); }

// The format must hold exactly one %s, for the order reference. The log line is written before the
// call, so a refused attempt is recorded too. A plug-in without OrderAction gives -1, which
// callers treat like any other nonzero failure.
int32_t OrderCommands::SendCancel(const CVexoOrderField &order, const char *logFormat) {
  char text[128];
  std::snprintf(text, sizeof text, logFormat, FieldText(order.OrderRef).c_str());
  Log(3013, text);
  return TraderApi.OrderAction ? TraderApi.OrderAction(&order, "手工撤单") : -1;
}

// The failure is logged on every page, but the box and the focus change happen only on the trade
// page. Code -1 logs "1|-1" and shows "撤单出错 (-1) ".
void OrderCommands::CancelFailed(int32_t code, bool focusOrderPanel) {
  Log(3014, "1|" + std::to_string(code));
  if (PageCode() != kTradePage) return;
  char text[64];
  std::snprintf(text, sizeof text, "撤单出错 (%i) ", code);
  Box(text, "提示", MB_ICONERROR);
  if (focusOrderPanel) Call(Link.focusOrderPanel);
}

void OrderCommands::OnOrderCancelClick() {
  TListView *list = lists_.XPListView1;
  if (!list || !list->Selected()) {
    Box("请先选择需要撤单的委托。  ", "提示", MB_ICONINFORMATION);
    return Call(Link.focusTradingArea);
  }
  // Together these choose the closing message: partly failed when some row was cancelled or
  // flagged, wholly failed when none was. A row without a valid index counts as neither.
  bool done = false, failed = false;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TListItem *item = list->Items()->Item(i);
    if (!item->Selected()) continue;
    const int32_t index = OrderIndex(item);
    if (index < 0) continue;
    CVexoOrderField &order = orders_.GetAt(index);
    // A local pending order is not sent to the plug-in. It is only flagged here and dropped after
    // the loop, since removing it now could shift the indexes that the remaining rows hold.
    if (order.OrderStatus == trader::kLocalPending) {
      order.SubmitStatus = '1';
      done = true;
      continue;
    }
    if (!HasNumber(order) || !IsOrderActive(&order)) {
      failed = true;
      continue;
    }
    done = true;
    // The first refused cancel ends the walk and leaves later rows untouched. The orders flagged
    // so far are still dropped before the return.
    if (const int32_t code = SendCancel(order, "%s|手动"); code != 0) {
      Call(Link.removeLocalPendingOrders);
      return CancelFailed(code, true);
    }
  }
  Call(Link.removeLocalPendingOrders);
  if (!failed) return;
  Box(done ? "部分委托撤单失败，委托号为空或处于不可撤状态。  " : "撤单失败，委托号为空或处于不可撤状态。  ", "失败",
      MB_ICONERROR);
  Call(Link.focusTradingArea);
}

// Walks the order store, not the list, so neither the selection nor the rows shown matter. Orders
// that cannot be cancelled are passed over without a message, and the first refused cancel stops
// the loop.
void OrderCommands::OnOrderCancelAllClick() {
  int32_t failure = 0;
  for (int32_t i = 0; i < orders_.GetCount() && failure == 0; ++i) {
    CVexoOrderField &order = orders_.GetAt(i);
    if (order.OrderStatus == trader::kLocalPending) order.SubmitStatus = '1';
    else if (HasNumber(order) && IsOrderActive(&order)) failure = SendCancel(order, "%s|手动");
  }
  Call(Link.removeLocalPendingOrders);
  if (failure != 0) CancelFailed(failure, true);
}

// A modify is a cancel followed by loading the old order's values into the order panel; no new
// order is sent here.
void OrderCommands::XPButton30Click() {
  TListView *list = lists_.XPListView1;
  TListItem *item = list ? list->Selected() : nullptr;
  if (!item) {
    Box("请先选择需要修改的委托。  ", "提示", MB_ICONINFORMATION);
    return Call(Link.focusTradingArea);
  }
  const int32_t index = OrderIndex(item);
  if (index < 0) return;
  CVexoOrderField &stored = orders_.GetAt(index);
  // The copy is taken before the flag below is set. It also keeps the values steady while a
  // message box runs its own message loop, during which the store may change.
  const CVexoOrderField order = stored;
  const char status = order.OrderStatus;
  if (status == trader::kLocalPending) {
    stored.SubmitStatus = '1';
  } else if (status != '0' && status != '5') {
    // A missing number is asked about before an inactive state, and an active order with a number
    // needs no question. After a yes the cancel is still attempted.
    const char *ask = !HasNumber(order)          ? "需要修改的委托编号为空，无法撤单。是否继续修改？  "
                      : !IsOrderActive(&order) ? "需要修改的委托处于不可撤状态。是否继续修改？  "
                                               : nullptr;
    if (ask && Box(ask, " 确认", MB_ICONWARNING | MB_YESNO) != IDYES) return;
    if (const int32_t code = SendCancel(order, "%s|手动改单"); code != 0) {
      Log(3014, "1|" + std::to_string(code));
      // A no leaves the order panel as it was. The returns in this branch need no clean-up,
      // because only the local pending branch flags an order.
      if (Box("需要修改的委托撤单失败。是否继续修改？  ", " 确认", MB_ICONERROR | MB_YESNO) != IDYES) return;
    }
  }
  LoadOrderPanel(order);
  Call(Link.removeLocalPendingOrders);
}
