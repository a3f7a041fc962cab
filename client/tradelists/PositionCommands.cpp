// The quick close, reverse and lock of positions and of the lots of filled
// opening orders (order tasks), the double clicks on an order and on a
// position, and the click on a position's stop cells.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "shared/OrderStates.h"
#include "tradelists/ListWords.h"
#include "tradelists/OrderCommands.h"
#include "tradelists/TradingLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"

namespace {

// Shown when nothing could be queued because working orders hold the lots.
constexpr const char *kFrozen = "现有的转让委托还未成交，持仓被冻结，不可转让。";

// The side word is that of the position or opening order being acted on, not of the order to be
// sent: closing a long row reads 买 although its task sells. Text beyond 255 bytes is cut off.
std::string Description(const char *format, const std::string &contract, bool buySide) {
  char text[256];
  std::snprintf(text, sizeof text, format, contract.c_str(), buySide ? "买" : "卖");
  return text;
}

// Kind 0 words a plain close; any other value words the closing leg of a reverse, whose opening
// leg gets its own text.
const char *CloseWord(int kind) { return kind == 0 ? "对 %s(%s) 快捷转让" : "对 %s(%s) 快捷反手（转让）"; }

}  // namespace

void OrderCommands::OnPositionCloseClick() { PositionCommand(Quick::Close); }
void OrderCommands::OnPositionReverseClick() { PositionCommand(Quick::Reverse); }
void OrderCommands::OnPositionLockClick() { PositionCommand(Quick::Lock); }
void OrderCommands::XPButton40Click() { OrderLotsCommand(Quick::Close); }
void OrderCommands::XPButton26Click() { OrderLotsCommand(Quick::Reverse); }
void OrderCommands::XPButton41Click() { OrderLotsCommand(Quick::Lock); }

// Turns the selected rows into tasks and starts the queue once after the loop. Row i of the list
// stands for positions_ element i, so both must keep the same order. A close also needs
// XPPushRadioButton1 checked; reverse and lock do not.
void OrderCommands::PositionCommand(Quick kind) {
  TListView *list = lists_.XPListView3;
  if (!list) return;
  if (kind == Quick::Close && !(lists_.XPPushRadioButton1 && lists_.XPPushRadioButton1->Checked())) return;
  bool selected = false, frozen = false;
  // The shorter of list and array bounds the loop, since the two can differ in length.
  const int rows = std::min(list->Items()->Count(), static_cast<int>(positions_.GetCount()));
  for (int i = 0; i < rows; ++i) {
    if (!list->Items()->Item(i)->Selected()) continue;
    selected = true;
    const InvestorPosition_Lite row = positions_.GetAt(i);
    // Without a long or short direction there is no opposite side to trade. The row still counts
    // as selected, so the prompt to select something stays away.
    if (row.Direction != trader::kLong && row.Direction != trader::kShort) continue;
    if (row.FrozenVolume > 0) frozen = true;
    const std::string contract = FieldText(row.ContractId);
    const bool isLong = row.Direction == trader::kLong;
    ListTask task;
    task.contract = contract;
    task.direction = isLong ? trader::kSell : trader::kBuy;
    task.hedgeFlag = row.HedgeFlag;
    // Working close orders already claim the frozen lots: 5 held with 2 frozen leaves 3 to close.
    const int32_t available = row.Volume - row.FrozenVolume;
    // A lock opens the opposite side for the whole row and ignores frozen lots, because it closes
    // nothing: a long row of 5 with 2 frozen sells 5 to open.
    if (kind == Quick::Lock) {
      if (row.Volume <= 0) continue;
      task.offsetFlag = trader::kOpen;
      task.volume = static_cast<uint32_t>(row.Volume);
      task.description = Description("对 %s(%s) 快捷锁仓", contract, isLong);
      Queue(task);
      continue;
    }
    if (available <= 0) continue;
    // Rows of DateKind 2 hold today's lots and need the close-today offset; other rows use the
    // plain close.
    task.offsetFlag = row.DateKind == 2 ? trader::kCloseToday : trader::kClose;
    task.volume = static_cast<uint32_t>(available);
    task.description = Description(CloseWord(kind == Quick::Close ? 0 : 1), contract, isLong);
    // The opening leg is queued only after Queue accepted the closing leg, otherwise a reverse
    // would open without closing. The task is reused with direction and volume unchanged: a long
    // row with 3 available sells 3 to close, then sells 3 to open.
    if (!Queue(task) || kind == Quick::Close) continue;
    task.offsetFlag = trader::kOpen;
    // Ties the opening leg to the task queued just before it, so nothing may be queued between the
    // two.
    task.afterPrevious = 1;
    task.description = Description("对 %s(%s) 快捷反手（反向订立）", contract, isLong);
    Queue(task);
  }
  // With tasks in the queue the messages below are skipped, even if some selected rows were
  // frozen.
  if (Link.queuedTasks && Link.queuedTasks() > 0) return Call(Link.startTasks);
  if (kind != Quick::Lock && frozen) Box(kFrozen, "提示", MB_ICONINFORMATION);
  // The prompt needs at least one position; with none there is nothing to select and no message
  // appears.
  if (!selected && positions_.GetCount() > 0) {
    Box(kind == Quick::Close     ? "请先选中需要转让的商品。按住 Ctrl 键可进行多选。  "
        : kind == Quick::Reverse ? "请先选中需要反手的商品。按住 Ctrl 键可进行多选。  "
                                 : "请先选中需要锁仓的商品。按住 Ctrl 键可进行多选。  ",
        "提示", MB_ICONINFORMATION);
    Call(Link.focusTradingArea);
  }
}

// Closes the available lots of the whole positions array after one confirmation. It walks
// positions_ rather than the list, so selection and display do not matter.
void OrderCommands::XPButton60Click() {
  if (positions_.GetCount() <= 0) return;
  if (Box("对所有持仓执行转让操作，是否确认？  ", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  int64_t frozen = 0;
  for (int32_t i = 0; i < positions_.GetCount(); ++i) {
    const InvestorPosition_Lite row = positions_.GetAt(i);
    if (row.Direction != trader::kLong && row.Direction != trader::kShort) continue;
    // The sum only decides whether the frozen message appears when nothing was queued; a negative
    // frozen volume counts as 0 so that it cannot cancel out another row's.
    frozen += std::max(row.FrozenVolume, 0);
    const int32_t available = row.Volume - row.FrozenVolume;
    if (available <= 0) continue;
    const std::string contract = FieldText(row.ContractId);
    const bool isLong = row.Direction == trader::kLong;
    ListTask task;
    task.contract = contract;
    task.description = Description("对 %s(%s) 执行全部转让", contract, isLong);
    task.direction = isLong ? trader::kSell : trader::kBuy;
    task.offsetFlag = row.DateKind == 2 ? trader::kCloseToday : trader::kClose;
    task.hedgeFlag = row.HedgeFlag;
    task.volume = static_cast<uint32_t>(available);
    Queue(task);
  }
  if (Link.queuedTasks && Link.queuedTasks() > 0) return Call(Link.startTasks);
  if (frozen > 0) Box(kFrozen, "提示", MB_ICONINFORMATION);
}

// Works like PositionCommand, but takes contract, side and lots from the selected orders. It does
// not consult positions_, so the volume is what the order traded, not what is still held.
void OrderCommands::OrderLotsCommand(Quick kind) {
  TListView *list = lists_.XPListView1;
  if (!list) return;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TListItem *item = list->Items()->Item(i);
    if (!item->Selected()) continue;
    // List rows are mapped to orders_ through OrderIndex instead of by row number; a negative
    // result means no order belongs to the row.
    const int32_t index = OrderIndex(item);
    if (index < 0) continue;
    const CVexoOrderField order = orders_.GetAt(index);
    if (!IsFilledOpeningOrder(order) || order.VolumeTraded <= 0) continue;
    const std::string contract = FieldText(order.ContractID);
    const bool buy = order.Direction == trader::kBuy;
    ListTask task;
    task.contract = contract;
    task.direction = buy ? trader::kSell : trader::kBuy;
    task.hedgeFlag = order.HedgeFlag;
    task.volume = static_cast<uint32_t>(order.VolumeTraded);
    if (kind == Quick::Lock) {
      task.offsetFlag = trader::kOpen;
      task.description = Description("对 %s(%s) 快捷锁仓", contract, buy);
      Queue(task);
      continue;
    }
    // An order carries no DateKind, so the closing offset is derived from the contract.
    task.offsetFlag = ContractCloseOffset(contract.c_str());
    task.description = Description(CloseWord(kind == Quick::Close ? 0 : 1), contract, buy);
    if (!Queue(task) || kind == Quick::Close) continue;
    task.offsetFlag = trader::kOpen;
    task.afterPrevious = 1;
    task.description = Description("对 %s(%s) 快捷反手（反向订立）", contract, buy);
    Queue(task);
  }
  if (Link.queuedTasks && Link.queuedTasks() > 0) return Call(Link.startTasks);
  // Reached with an empty queue, so the prompt also covers a selection that holds no filled
  // opening order.
  Box(kind == Quick::Close     ? "请先选中需要转让的“已成交订立委托”。按住 Ctrl 键可进行多选。  "
      : kind == Quick::Reverse ? "请先选中需要反手的“已成交订立委托”。按住 Ctrl 键可进行多选。  "
                               : "请先选中需要锁仓的“已成交订立委托”。按住 Ctrl 键可进行多选。  ",
      "提示", MB_ICONINFORMATION);
  Call(Link.focusTradingArea);
}

// The checks run in a fixed order: identification, the close shortcut, whether the order can be
// cancelled, then confirmation. Only after these is the order removed or a cancel sent.
void OrderCommands::XPListView1LButtonDblClk(int x, int y) {
  TListView *list = lists_.XPListView1;
  const int32_t index = list ? OrderIndex(list->GetItemAt(x, y)) : -1;
  if (index < 0) return;
  const CVexoOrderField order = orders_.GetAt(index);
  const bool local = order.OrderStatus == trader::kLocalPending;
  // A cancel needs OrderRef or OrderNumber to name the order. A local pending order is exempt
  // because it is just taken out of orders_.
  if (!local && !order.OrderRef[0] && !order.OrderNumber[0]) {
    Box("由于委托号为空，撤单失败。  ", "失败", MB_ICONERROR);
    return Call(Link.focusTradingArea);
  }
  // Must precede the IsOrderActive test, which would answer a double click on a finished order
  // with the failure message.
  if (Prefs.ClickOrderToClose && IsFilledOpeningOrder(order)) return PrepareOrderClose(order);
  if (!IsOrderActive(&order)) {
    Box("撤单失败，委托处于不可撤状态。  ", "失败", MB_ICONERROR);
    return Call(Link.focusTradingArea);
  }
  if (!Prefs.DirectCancelOrder && Box("撤销选中的委托吗？  ", "确认", MB_ICONQUESTION | MB_YESNO) != IDYES)
    return Call(Link.focusTradingArea);
  if (local) {
    char text[256];
    // Fields are joined by '|' with the price at three decimals, so 3500.5 is logged as 3500.500.
    std::snprintf(text, sizeof text, "2||%s|%s|%.3f|%c|%c|%c|%i", FieldText(order.OrderRef).c_str(),
                  FieldText(order.ContractID).c_str(), order.LimitPrice, order.Direction, order.OffsetFlag,
                  order.HedgeFlag, order.Volume);
    Log(3008, text);
    // The order is removed before the list is refreshed and the pending orders are saved, so that
    // both work from the shortened array.
    orders_.Remove(index, 1);
    lists_.OnOrderRadioClick(nullptr);
    Call(Link.savePendingOrders);
  } else if (const int32_t code = SendCancel(order, "%s|手动"); code != 0) {
    CancelFailed(code, false);
  }
  Call(Link.focusTradingArea);
}

// With FastClosePosition the available lots are queued and started at once; without it
// PreparePositionClose takes the row and no task is made here.
void OrderCommands::XPListView3LButtonDblClk(int x, int y) {
  TListView *list = lists_.XPListView3;
  TListItem *item = list ? list->GetItemAt(x, y) : nullptr;
  if (!item || item->Index() >= positions_.GetCount()) return;
  const InvestorPosition_Lite row = positions_.GetAt(item->Index());
  if (row.Volume - row.FrozenVolume <= 0) {
    Box(kFrozen, "提示", MB_ICONINFORMATION);
    return Call(Link.focusTradingArea);
  }
  if (row.Direction != trader::kLong && row.Direction != trader::kShort) return;
  if (!Prefs.FastClosePosition) return PreparePositionClose(row);
  const std::string contract = FieldText(row.ContractId);
  const bool isLong = row.Direction == trader::kLong;
  ListTask task;
  task.contract = contract;
  task.direction = isLong ? trader::kSell : trader::kBuy;
  task.offsetFlag = row.DateKind == 2 ? trader::kCloseToday : trader::kClose;
  task.hedgeFlag = row.HedgeFlag;
  task.volume = static_cast<uint32_t>(row.Volume - row.FrozenVolume);
  task.description = Description(CloseWord(0), contract, isLong);
  if (Queue(task)) Call(Link.startTasks);
}

// Only a left click on a stop cell of an existing row goes on; whether stops may be edited is
// asked after the hit test, so clicks elsewhere never raise the warning.
void OrderCommands::XPListView3MouseDown(TMouseButton button, int x, int y) {
  TListView *list = lists_.XPListView3;
  if (button != mbLeft || !list || list->Items()->Count() == 0 || !list->HandleAllocated()) return;
  const HWND header = reinterpret_cast<HWND>(SendMessageA(list->Handle(), LVM_GETHEADER, 0, 0));
  if (!header) return;
  // Mouse x counts from the visible edge while the header rectangles count from the first column:
  // with the list scrolled by 120, a click at 400 is tested as 520. GetItemAt below still takes
  // the unscrolled x.
  const int scrolled = x + GetScrollPos(list->Handle(), SB_HORZ);
  bool onStops = false;
  // Columns 9 and 10 are the subitems 8 and 9 that ShowPositionStops fills, as the caption is
  // column 0.
  for (int column : {9, 10}) {
    RECT r{};
    if (SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)) &&
        scrolled >= r.left && scrolled < r.right)
      onStops = true;
  }
  TListItem *item = onStops ? list->GetItemAt(x, y) : nullptr;
  if (!item || item->Index() >= positions_.GetCount()) return;
  if (Link.hasStopRight && Link.hasStopRight()) {
    if (Link.editPositionStops) Link.editPositionStops(item->Index());
    return;
  }
  Box("您没有使用止损止盈的权限。  ", "警告", MB_ICONWARNING);
  Call(Link.focusTradingArea);
}
