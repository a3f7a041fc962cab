/*
 * Turns the component's XML answers about orders into records for the host. A handler fills a
 * zeroed pool block from the Data element, logs it, answers the request by its number and posts
 * the block as an event, in that order. Pushed updates answer no request. If the pool has no
 * block, the requests are still answered, so a caller is not left waiting for want of memory. The
 * reference of the cancel under way is kept here under a lock, because a refused cancel is
 * reported with it.
 */
#include "plugin/OrderReplies.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/RequestGate.h"
#include "plugin/TradeLogger.h"
#include "shared/OrderStates.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

// Guards pendingCancel, which is written when a cancel is requested and read when its refusal
// arrives. It holds 12 characters and the terminator, the same 13 bytes that open the block of a
// refused cancel.
std::mutex cancelLock;
char pendingCancel[13] = {};

void Log(const char *text, int32_t code = 0) { WriteTradeLogLine(code, text); }

// Gives a zeroed record, or null when there is no block. Zeroing matters because FillOrder leaves
// a field alone when its attribute is missing.
CVexoOrderShortField *NewOrder() {
  auto *order = static_cast<CVexoOrderShortField *>(TakeBlock());
  if (order) std::memset(order, 0, sizeof *order);
  return order;
}

// One Data element into the record; the push carries no CancelTime.
void FillOrder(const XmlNode *data, const char *method, CVexoOrderShortField *order, bool cancelTime) {
  const Attributes a(data, method);
  a.Text("WareID", order->ContractID, 31);
  // The one SerialNo fills both the reference and the order number, with limits of 12 and 20.
  if (const char *serial = a.Find("SerialNo")) {
    CopyField(order->OrderRef, serial, 12);
    CopyField(order->OrderNumber, serial, 20);
  }
  if (const char *time = a.Find("OrderTime")) ClockText(time, order->InsertTime);
  if (cancelTime) a.Text("CancelTime", order->CancelTime, 8);
  if (const char *side = a.Find("BuyOrSale")) order->Direction = DirectionOf(side);
  a.Int("Num", &order->Volume);
  a.Int("ContNum", &order->VolumeTraded);
  a.Double("Price", &order->LimitPrice);
  if (const char *flat = a.Find("OpenFlat")) order->OffsetFlag = OffsetOf(flat);
  if (const char *state = a.Find("BillState"))
    trader::BillStateToStatus(state, &order->OrderStatus, &order->SubmitStatus);
  // Not taken from the reply: each record filled here gets the same flag.
  order->HedgeFlag = '1';
}

// A refused order: the text for OrderInsert is the message, or the code
// when the component gave none.
void RefusedOrder(int number, const XmlNode *root, const char *code) {
  char message[256];
  RootText(root, "Msg", message, 255);
  char line[512];
  std::snprintf(line, sizeof line, "A|%s|%s", code, message);
  Log(line);
  Outcome refused;
  // A refused order posts no event; its text travels only with the answer.
  refused.setReply = true;
  refused.text = message[0] ? message : code;
  Answer(number, refused);
}

// Shared by limit orders (2001) and market orders (2002). Only the first hands the order reference
// back as the reply text; a market order gets an empty text.
void OrderReply(int number, const XmlNode *root, const char *method, bool givesReference) {
  int32_t errCode = 0;
  char code[8];
  ErrCodeOf(root, &errCode, code);
  if (errCode != 0) return RefusedOrder(number, root, code);
  if (number == 2002 && !root->first_attribute("ID")) Attributes(root, method).LogMissing("ID");
  CVexoOrderShortField *order = NewOrder();
  // When no block is to be had, the reply is read into this local record instead, so the log line
  // and the answer still carry the real values and only the event is dropped.
  CVexoOrderShortField empty{};
  CVexoOrderShortField *record = order ? order : &empty;
  if (const XmlNode *data = root->first_node("Data")) FillOrder(data, method, record, true);
  char line[512];
  std::snprintf(line, sizeof line, "正常委托回报时间：%s 商品：%s,委托号：%s 委托价格 %0.3f 委托数量：%i 成交数量：%i ",
                record->InsertTime, record->ContractID, record->OrderRef, record->LimitPrice, record->Volume,
                record->VolumeTraded);
  Log(line);
  Outcome accepted;
  accepted.setReply = true;
  accepted.ok = true;
  accepted.text = givesReference ? record->OrderRef : "";
  // The answer comes before the event: its text may point into the record, and once posted the
  // block is the host's to give back.
  Answer(number, accepted);
  if (order) PostEvent(TEV_ORDER_RETURN, reinterpret_cast<LPARAM>(order));
}

// Any status other than the three tested, a zero byte included, reads as withdrawn.
const char *StatusWord(char status) {
  if (status == '3') return "未成交";
  if (status == '1') return "部分成交";
  if (status == '0') return "全部成交";
  return "已撤单";
}

}  // namespace

// Has to be called before the cancel is sent, as the refusal may follow at once. There is one
// slot, so a second call replaces the first reference.
void SetPendingCancel(const char *reference) {
  std::lock_guard<std::mutex> guard(cancelLock);
  CopyField(pendingCancel, reference, 12);
}

void OnInsertNormalPriceOrder(const XmlNode *root) { OrderReply(2001, root, "OnInsertNormalPriceOrder", true); }
void OnInsertMarketPriceOrder(const XmlNode *root) { OrderReply(2002, root, "OnInsertMarketPriceOrder", false); }

void OnOrderActionCancle(const XmlNode *root) {
  // Any ErrCode, "0" too, is a refused cancel.
  if (root->first_attribute("ErrCode")) {
    int32_t errCode = 0;
    char code[8];
    ErrCodeOf(root, &errCode, code);
    char message[256];
    if (RootText(root, "Msg", message, 255)) {
      char line[512];
      std::snprintf(line, sizeof line, "A|%i|%s|0", errCode, message);
      Log(line, 3053);
    } else {
      Attributes(root, "OnOrderActionCancle").LogMissing("Msg");
    }
    // The block holds the reference in bytes 0 to 12 and the message from byte 13 on. The limit of
    // kBlockSize - 14 is those 13 bytes and one for the message's terminator.
    auto *block = static_cast<char *>(TakeBlock());
    {
      std::lock_guard<std::mutex> guard(cancelLock);
      if (block) {
        std::memset(block, 0, 13);
        std::memcpy(block, pendingCancel, 13);
        CopyField(block + 13, message, trader::kBlockSize - 14);
      }
      // Cleared even when there was no block, so that a later refusal cannot report this reference
      // again.
      pendingCancel[0] = '\0';
    }
    Answer(2003);
    // Posted even without a block; the host then gets 0 and learns only that the cancel failed.
    PostEvent(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, reinterpret_cast<LPARAM>(block));
    return;
  }
  CVexoOrderShortField *order = NewOrder();
  CVexoOrderShortField empty{};
  CVexoOrderShortField *record = order ? order : &empty;
  if (const XmlNode *data = root->first_node("Data")) FillOrder(data, "OnOrderActionCancle", record, true);
  char line[512];
  std::snprintf(line, sizeof line,
                "撤单成功 商品：%s 委托号：%s 下单时间：%s 撤单时间：%s 方向：%s 数量：%i 成交数量：%i 价格：%0.3f "
                "开平：%s 报单状态：%s ",
                record->ContractID, record->OrderRef, record->InsertTime, record->CancelTime,
                record->Direction == '0' ? "买" : "卖", record->Volume, record->VolumeTraded, record->LimitPrice,
                "开平未定", StatusWord(record->OrderStatus));
  Log(line);
  Answer(2003);
  if (order) PostEvent(TEV_ORDER_RETURN, reinterpret_cast<LPARAM>(order));
}

// Posts one event for each order and then one with 0 as the end mark: three Data elements give
// four events, an empty list just the mark.
void OnQueryEntrust(const XmlNode *root) {
  Log("委托查询");
  for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
    CVexoOrderShortField *order = NewOrder();
    // An order without a block is left out rather than posted as null, which the host would take
    // for the end of the list. The loop goes on, as a block may have come back by the next order.
    if (!order) continue;
    FillOrder(data, "OnQueryEntrust", order, true);
    PostEvent(TEV_ORDER, reinterpret_cast<LPARAM>(order));
  }
  Answer(2103);
  PostEvent(TEV_ORDER, 0);
}

// Handles an update that the component sends unasked. One with an error code is logged and goes no
// further.
void OnActiveCallBack(const XmlNode *root) {
  int32_t errCode = 0;
  char code[8];
  ErrCodeOf(root, &errCode, code);
  if (errCode != 0) {
    char message[256], line[512];
    RootText(root, "Msg", message, 255);
    std::snprintf(line, sizeof line, "A|%s|%s", code, message);
    Log(line, 3052);
  }
  Log("OnActiveCallBack1  主动推送 委托更新");
  if (errCode != 0) return;
  CVexoOrderShortField *order = NewOrder();
  // Nobody waits for a push, so without a block it can simply be dropped.
  if (!order) return;
  if (const XmlNode *data = root->first_node("Data")) FillOrder(data, "OnActiveCallBack", order, false);
  // A push answers no request: the gate and the reply-OK flag stay as they are.
  Log("主动推送 委托更新结束");
  PostEvent(TEV_ORDER_RETURN, reinterpret_cast<LPARAM>(order));
}

}  // namespace traxil
