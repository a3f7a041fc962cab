// The opening-trigger orders: their numbers, the store "Pending.dat" (whole
// records, a damaged file kept aside), the sending at the exchange's
// opening and the removal of cancelled ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoorders/tests/OrderTaskFixture.h"
#include "platform/win/WinProfile.h"

namespace autoorders_test {
namespace {

// Checks that the order list in memory and the store on disk stay in step while local orders are
// numbered, saved, loaded, sent and removed. Tests put orders straight into OrderList, run the
// operation, then compare the list, the file's raw bytes, the requests, the log records and the
// message boxes. The store is a six-character header followed by 288-byte records, so expected
// contents are the header joined with the bytes of orders. Exchange answers come from the
// fixture's script, or from a replacement insert function where the file must be read in the
// middle of a send.
class PendingOrderTest : public OrderTaskFixture {
 protected:
  // Side, offset, hedge and the two lots are fixed, so only the price changes the price kind: the
  // default 10 gives '2', a price of 0 gives '1'.
  static CVexoOrderField Local(const char *exchange, const char *contract, uint32_t number, double price = 10) {
    CContractInfo c{};
    std::strcpy(c.ContractId, contract);
    std::strcpy(c.ExchangeId, exchange);
    return MakePendingOrder(c, '0', '0', '1', price, 2, number);
  }
  // Comparing whole objects as raw memory also catches a lost field that no test names.
  static std::string Bytes(const CVexoOrderField &o) { return std::string(reinterpret_cast<const char *>(&o), sizeof o); }
  static std::string File() { return TempDir::Read("../user/8001/Pending.dat"); }
  static void WriteFile(const std::string &bytes) { TempDir::Write("../user/8001/Pending.dat", bytes); }
  static std::vector<std::string> Refs() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < OrderList.GetCount(); ++i) out.push_back(OrderList.GetAt(i).OrderRef);
    return out;
  }
};

TEST_F(PendingOrderTest, NumbersStartAt10000001AndAreNeverReused) {
  EXPECT_EQ(NextPendingOrderNumber(), 10000001u);
  char text[32] = {};
  // The ini keeps the number to hand out next, not the last one used: once 10000001 has been
  // returned it already reads 10000002.
  GetPrivateProfileStringA("Config", "Pending", "", text, sizeof text, "..\\user\\8001\\Consign.ini");
  EXPECT_STREQ(text, "10000002");
  EXPECT_EQ(NextPendingOrderNumber(), 10000002u);
  EXPECT_EQ(NextPendingOrderNumber(), 10000003u);
}

TEST_F(PendingOrderTest, TheStoreRoundTripsAndReplacesOnlyTheLocalOrders) {
  const CVexoOrderField a = Local("SHFE", "cu1005", 10000002), b = Local("DCE", "al1005", 10000001, 0);
  EXPECT_EQ(b.PriceKind, '1');
  EXPECT_EQ(a.PriceKind, '2');
  OrderList.Add(a);
  OrderList.Add(b);
  SavePendingOrders();
  EXPECT_EQ(File(), "VXPO03" + Bytes(a) + Bytes(b)) << "in list order";
  EXPECT_EQ(Count(Records({"3005"}), "3005|cu1005|10.000|0|0|2"), 1);
  EXPECT_EQ(Records({"3005"}).back(), "3005|");
  MSG m;
  // The filter 2565 to 2565 lets no other waiting message satisfy this check.
  EXPECT_TRUE(PeekMessageA(&m, form_->Handle(), 2565, 2565, PM_REMOVE));
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_EQ(m.lParam, 0);

  OrderList.Clear();
  // Two orders that are not in the file separate what loading replaces from what it keeps: the
  // local order 3 must vanish, while the broker's 10000005 must survive.
  CVexoOrderField broker{};
  std::strcpy(broker.OrderRef, "10000005");
  broker.OrderStatus = '3';
  OrderList.Add(broker);
  OrderList.Add(Local("SHFE", "stale", 3));
  LoadPendingOrders();
  // The file holds 10000002 before 10000001, yet the list ends with 10000001 first, and both stand
  // ahead of the broker's order.
  EXPECT_EQ(Refs(), (std::vector<std::string>{"10000001", "10000002", "10000005"}));
  EXPECT_EQ(Bytes(OrderList.GetAt(0)), Bytes(b));
  EXPECT_EQ(Bytes(OrderList.GetAt(1)), Bytes(a));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PendingOrderTest, ACutShortLastRecordIsLeftOut) {
  const CVexoOrderField a = Local("SHFE", "cu1005", 10000001);
  // The 100 trailing bytes are less than one 288-byte record. With a whole record before them they
  // are dropped quietly: no copy set aside and no box.
  WriteFile("VXPO03" + Bytes(a) + std::string(100, 'x'));
  LoadPendingOrders();
  ASSERT_EQ(OrderList.GetCount(), 1);
  EXPECT_EQ(Bytes(OrderList.GetAt(0)), Bytes(a));
  EXPECT_FALSE(std::filesystem::exists("../user/8001/Pending.dat.bad"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PendingOrderTest, ADamagedStoreIsKeptAsideAndNoOrderIsLoaded) {
  const std::string record = Bytes(Local("SHFE", "cu1005", 10000001));
  // Damage includes a different header, a file shorter than the header, and a right header with no
  // whole record after it. The same 100 stray bytes that were tolerated behind a good record count
  // as damage here.
  const std::string images[] = {"VXPO02" + record, "VXPO03" + std::string(100, 'x'), "VXP", ""};
  int n = 0;
  for (const std::string &image : images) {
    SCOPED_TRACE(n);
    OrderList.Clear();
    // Boxes pile up over the passes, so each pass checks for one more than before.
    const size_t boxes = Boxes().size();
    WriteFile(image);
    LoadPendingOrders();
    // The first copy has no number and later ones count from 1, giving .bad, .bad1, .bad2 and so
    // on, so no earlier copy is overwritten.
    const std::string aside = n == 0 ? "Pending.dat.bad" : "Pending.dat.bad" + std::to_string(n);
    EXPECT_EQ(OrderList.GetCount(), 0);
    EXPECT_EQ(TempDir::Read("../user/8001/" + aside), image) << "kept whole";
    EXPECT_EQ(File(), "VXPO03") << "the empty store beside it";
    const std::string text = "开盘触发单文件 ..\\user\\8001\\Pending.dat 已损坏，已改名为 ..\\user\\8001\\" + aside +
                             " 保留，其中的委托未载入。";
    EXPECT_EQ(Count(Records({"0"}), "0|2|" + text), 1);
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back().text, text + "  ");
    EXPECT_EQ(Boxes().back().caption, "错误");
    EXPECT_EQ(Boxes().back().type, static_cast<UINT>(MB_ICONWARNING));
    ++n;
  }
  // The earlier copies are still there, untouched.
  EXPECT_EQ(TempDir::Read("../user/8001/Pending.dat.bad"), images[0]);
}

TEST_F(PendingOrderTest, TheCheckListsConfirmationSendsEveryLocalOrderInListOrder) {
  OrderList.Add(Local("SHFE", "cu1005", 10000001));
  OrderList.Add(Local("DCE", "al1005", 10000002));
  OrderList.Add(Local("SHFE", "cu1005", 10000003, 0));
  // A null exchange means every exchange. This path marks its records 登录后, whereas a named
  // exchange's opening marks them 自动.
  SendPendingOrdersAtOpen(nullptr);
  const std::vector<std::string> sent = Requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "OrderInsert contract=cu1005 exchange=SHFE price=10.000000 volume=2 direction=0 offset=0 hedge=1 "
                     "kind=2 text=cu1005|0|0|1|10.000|2|自动");
  EXPECT_NE(sent[1].find("contract=al1005 exchange=DCE"), std::string::npos);
  EXPECT_NE(sent[2].find("price=0.000000 volume=2 direction=0 offset=0 hedge=1 kind=1"), std::string::npos);
  EXPECT_EQ(OrderList.GetCount(), 0);
  // With the last order sent the store is cut back to its header, not deleted.
  EXPECT_EQ(File(), "VXPO03");
  EXPECT_EQ(redraws_, 1);
  const std::vector<std::string> records = Records({"3008", "3012"});
  EXPECT_EQ(records, (std::vector<std::string>{"3008|7|登录后|10000001|cu1005|10.000|0|0|1|2", "3012|0|1",
                                               "3008|7|登录后|10000002|al1005|10.000|0|0|1|2", "3012|0|2",
                                               "3008|7|登录后|10000003|cu1005|0.000|0|0|1|2", "3012|0|3"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PendingOrderTest, AnExchangesOpeningSendsOnlyItsOrders) {
  OrderList.Add(Local("SHFE", "cu1005", 10000001));
  OrderList.Add(Local("DCE", "al1005", 10000002));
  // Lower case on purpose: the exchange name must match "SHFE" whatever its case.
  SendPendingOrdersAtOpen("shfe");
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Refs(), std::vector<std::string>{"10000002"});
  EXPECT_EQ(Count(Records({"3008"}), "3008|7|自动|10000001|cu1005|10.000|0|0|1|2"), 1);
  EXPECT_EQ(File(), "VXPO03" + Bytes(OrderList.GetAt(0)));
}

TEST_F(PendingOrderTest, AStillClosedExchangeKeepsTheOrderAndOtherRefusalsDropIt) {
  OrderList.Add(Local("SHFE", "cu1005", 10000001));
  OrderList.Add(Local("SHFE", "cu1005", 10000002));
  OrderList.Add(Local("SHFE", "cu1005", 10000003));
  // The scripted answers are used up in call order, one for each order. Only the first text says
  // that the exchange is closed, so 10000001 stays for a later opening and the other two leave the
  // list.
  Script("OrderInsert", -5, nullptr, "不是交易时间Server message: closed");
  Script("OrderInsert", -5, nullptr, "资金不足Server message: 1");
  Script("OrderInsert", -5, nullptr, "价格超出涨跌停板");
  SendPendingOrdersAtOpen(nullptr);
  EXPECT_EQ(Refs(), std::vector<std::string>{"10000001"});
  EXPECT_EQ(Count(Records({"0"}), "0|0|开盘触发单下单出错，席位仍未开盘"), 1);
  const std::vector<std::string> answers = Records({"3012"});
  // The logged reason stops where "Server message" begins; a text without that part is logged
  // whole.
  EXPECT_EQ(answers, (std::vector<std::string>{"3012|1||不是交易时间", "3012|1||资金不足", "3012|1||价格超出涨跌停板"}));
  ASSERT_EQ(Boxes().size(), 1u) << "one box after the loop";
  EXPECT_EQ(Boxes()[0].text, "开盘触发执行完毕但有错误发生，请至“事件日志”中查看原因。  ");
}

TEST_F(PendingOrderTest, OnlyAClosedExchangeLeavesNoBox) {
  OrderList.Add(Local("SHFE", "cu1005", 10000001));
  // A second wording that also counts as still closed. The list does not change, so there is
  // neither a redraw nor a box: waiting is not an error.
  Script("OrderInsert", -5, nullptr, "合约未处于开盘状态");
  SendPendingOrdersAtOpen(nullptr);
  EXPECT_EQ(OrderList.GetCount(), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(redraws_, 0);
}

TEST_F(PendingOrderTest, WithTheSwitchOffNothingIsSent) {
  OrderList.Add(Local("SHFE", "cu1005", 10000001));
  switchOn_ = false;
  // Both ways in are tried, since the switch has to hold back the login path as well as a single
  // exchange's opening.
  SendPendingOrdersAtOpen(nullptr);
  SendPendingOrdersAtOpen("SHFE");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(OrderList.GetCount(), 1);
}

// Each accepted order is gone from the file before the next is sent: a
// kill between two orders never sends the first again at the next login.
std::vector<size_t> g_fileSizes;
// Stands in for the exchange call and notes the store's size at the moment each order goes out.
// Returning 0 with a reply number makes the order count as accepted.
int32_t WINAPI RecordingInsert(const char *, const char *, double, int32_t, char, char, char, char, char *reply,
                               char *) {
  g_fileSizes.push_back(TempDir::Read("../user/8001/Pending.dat").size());
  std::strcpy(reply, "9");
  return 0;
}

TEST_F(PendingOrderTest, TheStoreIsWrittenAfterEachSentOrder) {
  for (uint32_t n = 10000001; n <= 10000003; ++n) OrderList.Add(Local("SHFE", "cu1005", n));
  // Puts all three orders on disk first; the first size noted depends on it.
  SavePendingOrders();
  g_fileSizes.clear();
  TraderApi.OrderInsert = RecordingInsert;
  SendPendingOrdersAtOpen(nullptr);
  // The sizes are 870, 582 and 294 bytes: three records, then two, then one. Writing the store
  // only after the loop would give 870 three times.
  EXPECT_EQ(g_fileSizes, (std::vector<size_t>{6 + 3 * 288, 6 + 2 * 288, 6 + 288}));
  EXPECT_EQ(File(), "VXPO03");
}

TEST_F(PendingOrderTest, ACancelledLocalOrderIsRemovedWithoutARequest) {
  OrderList.Add(Local("SHFE", "cu1005", 10000001));
  OrderList.Add(Local("SHFE", "cu1005", 10000002));
  // Submit status '1' marks the order as cancelled; the second order lacks it and must stay in
  // both the list and the file.
  OrderList.GetAt(0).SubmitStatus = '1';
  RemoveLocalPendingOrders();
  EXPECT_EQ(Refs(), std::vector<std::string>{"10000002"});
  EXPECT_EQ(Count(Records({"3008"}), "3008|2||10000001|cu1005|10.000|0|0|1|2"), 1);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(File(), "VXPO03" + Bytes(OrderList.GetAt(0)));
  EXPECT_EQ(redraws_, 1);
}

}  // namespace
}  // namespace autoorders_test
