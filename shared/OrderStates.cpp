/*
 * Turns an order's two status characters into one row of a fixed table and answers from that row
 * alone what text to show and whether the order is active or working. BillStateToStatus supplies
 * such characters from the broker's letter, so its results are meant for the same lookup.
 */
#include "shared/OrderStates.h"

#include <cstring>

namespace trader {
namespace {

using T = TaskEffect;

// A row with submit 0 is its status's fallback and comes after the rows it
// falls back from.
constexpr OrderState kStates[] = {
    {'0', 0, "已成交", nullptr, false, false, true, T::Done},
    {'1', '1', "部分成交，申请撤单", nullptr, true, true, false, T::None},
    {'1', '2', "部分成交，申请修改", nullptr, true, true, false, T::None},
    {'1', '5', "部分成交，拒绝撤单", nullptr, true, true, false, T::None},
    {'1', '6', "部分成交，拒绝修改", nullptr, true, true, false, T::None},
    {'1', 0, "部分成交", nullptr, true, true, false, T::None},
    {'2', 0, "部分成交 (NQ)", nullptr, true, false, false, T::Suspended},
    {'3', '0', "正在申报", nullptr, true, true, false, T::None},
    {'3', '1', "未成交，申请撤单", nullptr, true, true, false, T::None},
    {'3', '2', "未成交，申请修改", nullptr, true, true, false, T::None},
    {'3', '3', "已申报，未成交", nullptr, true, true, false, T::None},
    {'3', '5', "未成交，拒绝撤单", nullptr, true, true, false, T::None},
    {'3', '6', "未成交，拒绝修改", nullptr, true, true, false, T::None},
    {'3', 0, "未成交 (Q)", nullptr, true, true, false, T::None},
    {'4', '4', "拒绝申报", nullptr, false, false, true, T::Suspended},
    {'4', 0, "未成交 (NQ)", nullptr, true, false, false, T::Suspended},
    {'5', 0, "未成交，已撤单", "部分成交，已撤单", false, false, true, T::Cancelled},
    {'a', 0, "正在申报", nullptr, true, false, false, T::None},
    // An opening order the terminal holds until its trigger.
    {kLocalPending, 0, "等待申报", nullptr, true, false, false, T::None},
};
constexpr OrderState kUnknown = {0, 0, "未知", nullptr, true, false, false, T::None};

}  // namespace

const OrderState &FindOrderState(char status, char submit) {
  // The first match wins, so the order of the rows matters: '1' with '1' finds its own row, while
  // '1' with '3' has none and ends at the row with submit 0.
  for (const OrderState &row : kStates)
    if (row.status == status && (row.submit == submit || row.submit == 0)) return row;
  return kUnknown;
}

void BillStateToStatus(const char *billState, char *status, char *submit) {
  // Only a text of exactly one letter counts: null, an empty text or "AB" becomes 0 and so ends as
  // '5'.
  const char letter = billState && billState[0] && !billState[1] ? billState[0] : 0;
  switch (letter) {
    case 'A': *status = '3', *submit = '3'; break;
    case 'B': *status = '1'; break;
    case 'C': *status = '0'; break;
    default: *status = '5'; break;
  }
}

}  // namespace trader

char *GetOrderStatusText(const CVexoOrderField *order, char *output) {
  const trader::OrderState &row = trader::FindOrderState(*order);
  // An order in state '5' reads as partly traded once VolumeTraded is above 0. strcpy takes no
  // length, so a longer text in the table needs a larger kOrderStatusTextSize.
  std::strcpy(output, row.tradedText && order->VolumeTraded > 0 ? row.tradedText : row.text);
  return output;
}

int IsOrderActive(const CVexoOrderField *order) { return trader::FindOrderState(*order).active ? 1 : 0; }

int IsOrderWorking(const CVexoOrderField *order) { return trader::FindOrderState(*order).working ? 1 : 0; }
