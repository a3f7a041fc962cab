/*
 * Checks the rules by which order, position, transfer bank and fill rows are copied, added,
 * removed and merged. Order() builds a record without the conditional fields and Listed() the same
 * record with them, so a test can use one as source and the other as target and see which side a
 * field came from. The growth test makes the heap refuse a request and expects the array
 * unchanged. The last two tests cover returns that arrive late or twice: an order return must not
 * undo a newer state, and a fill already listed must be recognised.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/EArray.h"
#include "platform/win/WinHeap.h"
#include "trading/TradeArrays.h"

namespace {

// Room in slots, worked out from the byte size of the heap block and not from the count; an array
// that has no block yet gives 0.
template <class T>
size_t Capacity(EArray<T> &a) {
  return a.GetItems() ? MemSize(a.GetItems()) / sizeof(T) : 0;
}

// The memset leaves the price, exchange, trade id, times, remark and tag at zero, which a copy
// takes as not set. TradeVolume is 9, so a copy that carried it over would fail the checks for 0.
CVexoOrderField Order() {
  CVexoOrderField o;
  std::memset(&o, 0, sizeof o);
  std::strcpy(o.OrderRef, "42");
  std::strcpy(o.OrderNumber, "N42");
  std::strcpy(o.ContractID, "IF2406");
  o.Direction = '0';
  o.OffsetFlag = '1';
  o.HedgeFlag = '1';
  o.Volume = 3;
  o.SubmitStatus = '3';
  o.OrderStatus = '3';
  o.AuxCount1 = 1234;
  o.AuxCount2 = 55;
  o.VolumeTraded = 1;
  o.TradeVolume = 9;
  std::strcpy(o.AuxCode, "ac");
  std::strcpy(o.AuxText, "at");
  return o;
}

// An order already listed, with every conditional field set.
CVexoOrderField Listed() {
  CVexoOrderField o = Order();
  o.LimitPrice = 3500;
  o.PriceKind = '2';
  std::strcpy(o.ExchangeID, "CFFEX");
  std::strcpy(o.TradeID, "T1");
  std::strcpy(o.InsertTime, "09:30:00");
  std::strcpy(o.CancelTime, "09:31:00");
  std::strcpy(o.Remark, "note");
  std::strcpy(o.AuxTag, "tag");
  return o;
}

// Price and kind travel as a pair: they are taken when the price is above 0, or is 0 with kind
// '1'. So 0 with kind '2' merged onto the listed 3500 leaves 3500 and '2'. An empty text leaves
// the listed one in place.
TEST(OrderCopyRule, ConditionalFieldsAreCopiedOnlyWhenSetAlsoWhenMerging) {
  struct Case {
    const char *what;
    void (*change)(CVexoOrderField &);
    bool priceTaken;  // price and kind replace the listed ones
    bool textsTaken;  // the record's (empty) texts replace the listed ones
  } cases[] = {
      {"a price above 0", [](CVexoOrderField &o) { o.LimitPrice = 3600, o.PriceKind = '2'; }, true, false},
      {"0 with kind 1 (market)", [](CVexoOrderField &o) { o.LimitPrice = 0, o.PriceKind = '1'; }, true, false},
      {"0 with kind 2", [](CVexoOrderField &o) { o.LimitPrice = 0, o.PriceKind = '2'; }, false, false},
      {"a negative price", [](CVexoOrderField &o) { o.LimitPrice = -1, o.PriceKind = '2'; }, false, false},
  };
  for (const Case &c : cases) {
    CVexoOrderField from = Order();
    c.change(from);
    // Merged onto the listed order.
    CVexoOrderField to = Listed();
    CopyOrderFields(&to, from);
    EXPECT_EQ(to.LimitPrice, c.priceTaken ? from.LimitPrice : 3500) << c.what;
    EXPECT_EQ(to.PriceKind, c.priceTaken ? from.PriceKind : '2') << c.what;
    EXPECT_STREQ(to.ExchangeID, "CFFEX") << c.what;
    EXPECT_STREQ(to.TradeID, "T1") << c.what;
    EXPECT_STREQ(to.InsertTime, "09:30:00") << c.what;
    EXPECT_STREQ(to.CancelTime, "09:31:00") << c.what;
    EXPECT_STREQ(to.Remark, "note") << c.what;
    EXPECT_STREQ(to.AuxTag, "tag") << c.what;
    // Source and target both held 9, so the copy sets this field to 0 and does not merely skip it.
    EXPECT_EQ(to.TradeVolume, 0) << c.what;
    EXPECT_EQ(to.Volume, 3) << c.what;
    EXPECT_EQ(to.AuxCount1, 1234) << c.what;
    EXPECT_EQ(to.AuxCount2, 55) << c.what;
    EXPECT_STREQ(to.AuxCode, "ac") << c.what;
    // Appended into a slot that held another order: cleared first.
    EArray<CVexoOrderField> orders(16);
    ASSERT_EQ(AddOrder(orders, Listed()), 0);
    orders.Clear();
    // The slot last held Listed(); if it were not wiped, the cases whose price is not taken would
    // show 3500 here instead of 0.
    ASSERT_EQ(AddOrder(orders, from), 0);
    const CVexoOrderField &added = orders.GetAt(0);
    EXPECT_EQ(added.LimitPrice, c.priceTaken ? from.LimitPrice : 0) << c.what;
    EXPECT_EQ(added.PriceKind, c.priceTaken ? from.PriceKind : 0) << c.what;
    EXPECT_STREQ(added.InsertTime, "") << c.what;
    EXPECT_STREQ(added.ExchangeID, "") << c.what;
    EXPECT_STREQ(added.OrderRef, "42") << c.what;
    EXPECT_EQ(added.TradeVolume, 0) << c.what;
  }
  // Set texts are taken; the tag's tenth byte is not.
  CVexoOrderField from = Listed();
  std::strcpy(from.Remark, "new");
  // This fills all ten bytes and leaves no terminator. The copy must still end in a zero byte,
  // hence the ten-byte comparison below.
  std::memcpy(from.AuxTag, "123456789X", 10);
  CVexoOrderField to = Order();
  CopyOrderFields(&to, from);
  EXPECT_STREQ(to.Remark, "new");
  EXPECT_STREQ(to.ExchangeID, "CFFEX");
  EXPECT_EQ(std::string(to.AuxTag, 10), std::string("123456789") + '\0');
}

TEST(PositionCopy, EveryFieldOfTheRowIsCarried) {
  InvestorPosition_Lite p{};
  std::strcpy(p.ContractId, "cu2407");
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.DateKind = 2;
  p.reserved1 = 7;
  p.Volume = 5;
  p.FrozenVolume = 2;
  p.PassVolume = 1;
  // The four averages get different values, 1 to 4, so a copy that swapped two of them would fail.
  p.OpenAvgPrice = 1;
  p.HoldAvgPrice = 2;
  p.OlderOpenAvgPrice = 3;
  p.OlderHoldAvgPrice = 4;
  int stops = 0;
  p.Stops = reinterpret_cast<StopOrderPointer *>(&stops);
  p.Key = 0x12345678;
  p.Margin = 5;
  p.UpdatedMark = 1;
  std::strcpy(p.ExtraText, "x");
  std::strcpy(p.ExtraText2, "y");
  p.RefFactor = 6;
  p.TodayVolume = 3;
  p.TodayPrice = 7;
  EArray<InvestorPosition_Lite> positions(16);
  ASSERT_EQ(AddPosition(positions, p), 0);
  const InvestorPosition_Lite &q = positions.GetAt(0);
  EXPECT_STREQ(q.ContractId, "cu2407");
  EXPECT_EQ(q.SortWord1(), p.SortWord1());
  EXPECT_EQ(q.SortWord2(), p.SortWord2());
  EXPECT_EQ(q.Volume, 5);
  EXPECT_EQ(q.FrozenVolume, 2);
  EXPECT_EQ(q.PassVolume, 1);
  EXPECT_EQ(q.OpenAvgPrice, 1);
  EXPECT_EQ(q.HoldAvgPrice, 2);
  EXPECT_EQ(q.OlderOpenAvgPrice, 3);
  EXPECT_EQ(q.OlderHoldAvgPrice, 4);
  EXPECT_EQ(q.Stops, p.Stops) << "the pointer whole, whatever its width";
  EXPECT_EQ(q.Key, 0x12345678u);
  EXPECT_EQ(q.Margin, 5);
  EXPECT_EQ(q.UpdatedMark, 1);
  EXPECT_STREQ(q.ExtraText, "x");
  EXPECT_STREQ(q.ExtraText2, "y");
  EXPECT_EQ(q.RefFactor, 6);
  EXPECT_EQ(q.TodayVolume, 3);
  EXPECT_EQ(q.TodayPrice, 7);
}

// A full array grows by its step, and the step doubles: 16 slots become 16 + 16 = 32, then 32 + 32
// = 64. When the heap refuses, the add returns -1 and count and capacity stay at 16, so the next
// add can still succeed at index 16.
TEST(TradeArrays, GrowToDoubleAndStayWholeWhenTheHeapRefuses) {
  EArray<InvestorPosition_Lite> positions(16);
  InvestorPosition_Lite p{};
  for (int i = 0; i < 16; ++i) ASSERT_EQ(AddPosition(positions, p), i);
  EXPECT_EQ(Capacity(positions), 16u);
  {
    platform::ScopedHeapRefusal restore;
    platform::RefuseNextHeapRequests(1);
    EXPECT_EQ(AddPosition(positions, p), -1);
  }
  EXPECT_EQ(positions.GetCount(), 16);
  EXPECT_EQ(Capacity(positions), 16u);
  ASSERT_EQ(AddPosition(positions, p), 16);
  EXPECT_EQ(Capacity(positions), 32u) << "the step becomes 32";
  // Indexes 17 to 31 fill the 32 slots; index 32 is the one that forces the next growth.
  for (int i = 17; i < 33; ++i) ASSERT_EQ(AddPosition(positions, p), i);
  EXPECT_EQ(Capacity(positions), 64u);

  EArray<CVexoOrderField> orders(16);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(AddOrder(orders, Order()), i);
  platform::ScopedHeapRefusal restore;
  platform::RefuseNextHeapRequests(1);
  EXPECT_EQ(AddOrder(orders, Order()), -1);
  EXPECT_EQ(orders.GetCount(), 16);
}

// Starting from A, B, C, D: removing 5 from index 2 is cut off at the end and leaves A and B,
// while a count of 0, or index 4, one past the last row, removes nothing.
TEST(TradeArrays, RemovingFromTheBankArray) {
  struct {
    int32_t index, n, left;
  } cases[] = {{2, 5, 2}, {1, 2, 2}, {0, 0, 4}, {4, 1, 4}, {1, 1, 3}};
  for (const auto &c : cases) {
    EArray<CVexoTransferBankField> banks(16);
    for (int i = 0; i < 4; ++i) {
      CVexoTransferBankField b{};
      b.BankID[0] = static_cast<char>('A' + i);
      banks.Add(b);
    }
    banks.Remove(c.index, c.n);
    EXPECT_EQ(banks.GetCount(), c.left) << c.index << "," << c.n;
    if (c.index == 1 && c.n == 2) {
      EXPECT_EQ(banks.GetAt(1).BankID[0], 'D') << "the ones after move down";
    }
  }
}

// Returns in every order of arrival: a terminal order stays terminal and
// its traded volume never falls.
TEST(TradeArrays, AnOrderReturnNeverMovesATerminalOrderBackOrLowersItsTradedVolume) {
  auto with = [](char status, char submit, int32_t traded) {
    CVexoOrderField o = Order();
    o.OrderStatus = status;
    o.SubmitStatus = submit;
    o.VolumeTraded = traded;
    return o;
  };
  // A return is taken only if the stored status is not terminal ('0', '4' and '5' here) and the
  // traded volume does not fall. An equal volume passes: after '1' with 2, a '5' with 2 is taken
  // but a '1' with 1 is not. A refused return leaves the stored status and volume as they were.
  const struct {
    CVexoOrderField stored, incoming;
    bool taken;
    char status;
    int32_t traded;
  } cases[] = {
      {with('3', '3', 0), with('1', '3', 1), true, '1', 1},
      {with('0', '3', 3), with('3', '3', 0), false, '0', 3},   // the late acknowledgement
      {with('0', '3', 3), with('1', '3', 2), false, '0', 3},
      {with('5', '3', 1), with('3', '3', 1), false, '5', 1},   // cancelled stays cancelled
      {with('4', '4', 0), with('3', '0', 0), false, '4', 0},   // a refused insert stays refused
      {with('1', '3', 2), with('1', '1', 1), false, '1', 2},   // a lower traded volume
      {with('1', '3', 2), with('5', '3', 2), true, '5', 2},
      {with('1', '3', 2), with('0', '3', 3), true, '0', 3},
  };
  for (const auto &c : cases) {
    CVexoOrderField stored = c.stored;
    EXPECT_EQ(MergeOrderReturn(&stored, c.incoming), c.taken) << c.stored.OrderStatus << c.incoming.OrderStatus;
    EXPECT_EQ(stored.OrderStatus, c.status) << c.stored.OrderStatus << c.incoming.OrderStatus;
    EXPECT_EQ(stored.VolumeTraded, c.traded) << c.stored.OrderStatus << c.incoming.OrderStatus;
  }
}

// Order reference and trade id together identify a fill, and the id is compared without regard to
// case, so t1 repeats T1.
TEST(TradeArrays, AFillWhoseOrderAndTradeIdAreListedIsARepeat) {
  auto fill = [](const char *ref, const char *id) {
    Trade_Lite t{};
    std::strcpy(t.OrderRef, ref);
    std::strcpy(t.TradeId, id);
    t.Volume = 1;
    return t;
  };
  EArray<Trade_Lite> trades(16);
  trades.Add(fill("42", "T1"));
  // This row equals the later query with an empty reference, so the answer there comes from the
  // missing reference and not from a missing row.
  trades.Add(fill("", "T9"));
  EXPECT_TRUE(IsRepeatedFill(trades, fill("42", "T1")));
  EXPECT_TRUE(IsRepeatedFill(trades, fill("42", "t1")));
  EXPECT_FALSE(IsRepeatedFill(trades, fill("42", "T2"))) << "another fill of the order";
  EXPECT_FALSE(IsRepeatedFill(trades, fill("43", "T1"))) << "another order's fill";
  EXPECT_FALSE(IsRepeatedFill(trades, fill("", "T9"))) << "without a reference nothing is known";
  EXPECT_FALSE(IsRepeatedFill(trades, fill("42", ""))) << "without a trade id nothing is known";
}

}  // namespace
