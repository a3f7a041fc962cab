// The chart marks of the trading side.
#include "tradelists/TradeMarksSource.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "shared/OrderStates.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TradingArea.h"

namespace {

// Copies the bytes because the target is a byte array at offsets that need not suit an int32_t.
void Put32(uint8_t *at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// The instrument named by the key's four bytes: market and instrument index.
bool SameInstrument(uint32_t packed, const STKPTR &key) {
  return (packed & 0xFF) == key.market && (packed >> 16) == key.index;
}

// The id (a field of `width` bytes) equals the code without regard to case;
// an empty code matches nothing.
bool SameContract(const char *id, size_t width, const char *code) {
  if (!code || !*code) return false;
  // The field may be filled to its width without a terminator, so its length is bounded. Comparing
  // lengths first keeps a code from matching an id that merely starts with it.
  const size_t n = strnlen(id, width);
  return std::strlen(code) == n && strncasecmp(id, code, n) == 0;
}

int Room(int room) { return room > 0 ? room : 0; }

}  // namespace

int32_t MarkThousandths(double price) {
  // The 0.1 makes up for binary rounding: a product that lands at 1000.9999999 becomes 1001
  // instead of being cut to 1000.
  const double v = std::trunc(price * 1000 + 0.1);
  // Written as a negated range test so that NaN, which fails both comparisons, also returns 0.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return 0;
  return static_cast<int32_t>(v);
}

int32_t ParseOrderRef(const char *text, size_t width) {
  size_t i = 0;
  while (i < width && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < width && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < width && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps the 64-bit value from overflowing on a long run of digits. 2147483648
    // itself passes, since it is valid with a minus sign; the check after the sign rejects it when
    // positive.
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return 0;
  return static_cast<int32_t>(value);
}

// The offsets into detail are the record's byte numbers less 48, so detail + 8 is byte 56.
// Clearing the record first leaves the unused bytes zero.
LinkPosition MakePositionMark(const InvestorPosition_Lite &row, double pointValue) {
  LinkPosition mark;
  std::memset(&mark, 0, sizeof mark);
  std::memcpy(mark.code, row.ContractId, sizeof mark.code);
  // Direction '2' becomes '0'; every other value becomes '1'.
  mark.detail[0] = row.Direction == '2' ? '0' : '1';
  mark.detail[1] = static_cast<uint8_t>(row.DateKind);
  Put32(mark.detail + 4, row.Volume);
  Put32(mark.detail + 8, MarkThousandths(row.OpenAvgPrice));
  // Byte 60 is not a multiple of eight, so the double is copied in, not assigned through a
  // pointer.
  std::memcpy(mark.detail + 12, &pointValue, sizeof pointValue);
  return mark;
}

LinkPosition MakeOrderMark(const CVexoOrderField &order) {
  LinkPosition mark;
  std::memset(&mark, 0, sizeof mark);
  std::memcpy(mark.peerData, order.ExchangeID, sizeof order.ExchangeID);
  std::memcpy(mark.code, order.ContractID, sizeof mark.code);
  Put32(mark.detail, ParseOrderRef(order.OrderRef, sizeof order.OrderRef));
  mark.detail[4] = static_cast<uint8_t>(order.Direction);
  mark.detail[5] = static_cast<uint8_t>(order.OffsetFlag);
  Put32(mark.detail + 8, order.Volume);
  Put32(mark.detail + 12, order.VolumeTraded);
  Put32(mark.detail + 16, MarkThousandths(order.LimitPrice));
  return mark;
}

void CopyPeerTradeMarks(const char *code, const char *shortCode, LinkPosition *positions, int positionRoom,
                        LinkPosition *orders, int orderRoom) {
  // A null buffer counts as no room, so either list can be left out by passing null.
  positionRoom = positions ? Room(positionRoom) : 0;
  orderRoom = orders ? Room(orderRoom) : 0;
  // Asked for more than the room: a record passed over still leaves the
  // room to the next one that matches.
  std::vector<LinkPosition> p(static_cast<size_t>(positionRoom) * 4 + 64), o(static_cast<size_t>(orderRoom) * 4 + 64);
  int pn = 0, on = 0;
  GetLinkPositionsAndOrders(code, shortCode ? shortCode : "", p.data(), static_cast<int>(p.size()), &pn, o.data(),
                            static_cast<int>(o.size()), &on);
  // Limits the peer's count to the vector before reading. A record whose code has no zero byte is
  // skipped without using up a place, so the output has no gaps.
  auto keep = [](const std::vector<LinkPosition> &from, int count, LinkPosition *to, int room) {
    if (count < 0) count = 0;
    if (count > static_cast<int>(from.size())) count = static_cast<int>(from.size());
    int n = 0;
    for (int i = 0; i < count && n < room; ++i)
      if (std::memchr(from[i].code, 0, sizeof from[i].code)) to[n++] = from[i];
  };
  keep(p, pn, positions, positionRoom);
  keep(o, on, orders, orderRoom);
}

void GetContractTradeMarks(const char *code, const char *shortCode, LinkPosition *positions, int positionRoom,
                           LinkPosition *orders, int orderRoom, const STKPTR &instrument) {
  if (!code) return;
  TradingPanelLink *panel = GetTradingPanelLink();
  if (!panel || panel->LoginState() <= 0) {
    CopyPeerTradeMarks(code, shortCode, positions, positionRoom, orders, orderRoom);
    return;
  }
  const bool hasShort = shortCode && *shortCode;
  const CContractInfo *entry = ContractTable ? FindContractInfo(code) : nullptr;
  if (!entry && hasShort && ContractTable) entry = FindContractInfo(shortCode);
  // Nothing is written when the code is unknown or belongs to another instrument; the peer's
  // records are not a fallback once logged in.
  if (!entry || !SameInstrument(entry->Key, instrument)) return;
  positionRoom = positions ? Room(positionRoom) : 0;
  orderRoom = orders ? Room(orderRoom) : 0;
  int n = 0;
  for (int32_t i = 0; i < PositionList.GetCount() && n < positionRoom; ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    // Positions are matched by instrument key, orders below by contract text. The value of one
    // point comes from the contract table, not from the position row.
    if (SameInstrument(row.Key, instrument)) positions[n++] = MakePositionMark(row, entry->VolumeMultiple);
  }
  // The orders have a buffer and room of their own, so the count starts again at zero.
  n = 0;
  for (int32_t i = 0; i < OrderList.GetCount() && n < orderRoom; ++i) {
    const CVexoOrderField &order = OrderList.GetAt(i);
    const bool ours = SameContract(order.ContractID, sizeof order.ContractID, code) ||
                      (hasShort && SameContract(order.ContractID, sizeof order.ContractID, shortCode));
    if (ours && IsOrderActive(&order)) orders[n++] = MakeOrderMark(order);
  }
}
