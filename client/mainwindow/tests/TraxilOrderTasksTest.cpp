// Order tasks end to end: the main window built as the program's start
// builds it, the built plug-in with the broker's component stand-in and the
// broker server stand-in on loopback, whose orders fill only when the test
// steps them. The positions page's "快捷反手" on the account's short
// aluminium queues the close and the opening behind it: the close fills in
// part, its time limit cancels it, the rest goes again at the quote of that
// moment and fills, then the opening goes and fills. Clean, and with the
// broker hostile (every fill pushed twice, states out of order, pushes of
// references never sent, a late reply to an order): each task ends once,
// no order goes twice, and the broker's account holds exactly the lots the
// tasks asked for. An order answered only after the plug-in stopped
// waiting fails its task once and is not sent again; the order itself
// reaches the list.
#include <cstring>
#include <string>

#include "autoorders/OrderTasks.h"
#include "mainwindow/tests/TraxilTradeFixture.h"
#include "marketdata/StockLookup.h"
#include "trading/TradeCommon.h"

using namespace traxiltest;

namespace {

class TraxilOrderTasks : public TraxilTrade {
 public:
  void SetUp() override {
    TraxilTrade::SetUp();
    // A time limit of two seconds; the rest entered again after it (the
    // default). The terminal's folder of the investor is named by the
    // broker's account id.
    std::filesystem::create_directories("../user/F8001");
    platform::testing::TempDir::Write("../user/F8001/Consign.ini", "[Script]\r\nTimeOut=2\r\n");
    broker::Options o = BrokerOptions();
    o.fill = broker::Fill::kNever;
    StartBroker(o);
  }
  void TearDown() override {
    OrderTasks.Clear();
    TraxilTrade::TearDown();
  }
  // The aluminium quote as the real-time client stores it.
  static void Quote(double bid, double ask) {
    const CContractInfo *contract = FindContractInfo("al2409");
    ASSERT_NE(contract, nullptr);
    const STKPTR key(contract->Key);
    STKREAL *real = GetStockRealData(key);
    const STKINFO *info = GetStockInfo(key);
    ASSERT_TRUE(real && info);
    const double scale = info->priceScale ? info->priceScale : 1;
    real->bid[0].price = static_cast<int32_t>(bid * scale);
    real->ask[0].price = static_cast<int32_t>(ask * scale);
    real->last = static_cast<int32_t>(bid * scale);
  }
  // The broker's requests of this number, in order.
  std::vector<std::string> Requests(const char *id) const {
    std::vector<std::string> out;
    const std::string lead = std::string("request <Send ID=\"") + id + "\"";
    for (const std::string &line : broker_->Journal())
      if (line.rfind(lead, 0) == 0) out.push_back(line);
    return out;
  }
  // Once the broker has taken `orders` orders, the working one fills by
  // `lots`.
  void FillWhenSent(size_t orders, int lots) {
    ASSERT_TRUE(PumpUntil([&] { return Requests("2001").size() + Requests("2002").size() >= orders; }, 10000))
        << "order " << orders << " never reached the broker";
    int filled = 0;
    ASSERT_TRUE(PumpUntil([&] { return (filled = broker_->FillNext(lots)) > 0; }, 5000));
    EXPECT_EQ(filled, lots);
  }
  // The reverse of the short aluminium row from the positions page.
  void Reverse(TMFrame *frame) {
    TradingLists &lists = *frame->Lists;
    lists.XPPushRadioButton1->SetChecked(true);  // "持仓"
    lists.XPPushRadioButton1Click(nullptr);
    TListItems *rows = lists.XPListView3->Items();
    bool found = false;
    for (int i = 0; i < rows->Count(); ++i) {
      const bool on = rows->Item(i)->Caption() == "al2409";
      rows->Item(i)->SetSelected(on);
      found |= on;
    }
    ASSERT_TRUE(found);
    ASSERT_NE(frame->ListCommands, nullptr);
    frame->ListCommands->XPButton23->Click();
  }
  // Runs the reverse with its steps, the opening filled when `fillOpening`;
  // the task log as it stood once the rest had gone again.
  std::string RunReverse(TMFrame *frame, bool fillOpening = true) {
    Quote(19000, 19010);
    Reverse(frame);
    EXPECT_EQ(OrderTasks.GetCount(), 2);
    FillWhenSent(1, 2);
    // The quote moves before the time limit; the rest goes at the new ask.
    Quote(19010, 19020);
    EXPECT_TRUE(PumpUntil([&] { return Requests("2001").size() >= 2; }, 10000)) << "the rest never went again";
    const std::string log = frame->Trading->XPRichEdit1->Lines()->Text();
    FillWhenSent(2, 1);
    if (fillOpening) {
      FillWhenSent(3, 3);
    }
    EXPECT_TRUE(PumpUntil([] { return OrderTasks.GetCount() == 0; }, 10000));
    PumpUntil([] { return false; }, 500);
    return log;
  }
  // The orders the broker took: contract, side, offset, lots and price.
  std::vector<std::string> SentOrders() const {
    std::vector<std::string> out;
    for (const std::string &r : Requests("2001"))
      out.push_back(Attr(r, "WareID") + " " + Attr(r, "BuyOrSale") + Attr(r, "OpenFlat") + " " + Attr(r, "OrderNum") +
                    " @" + Attr(r, "OrderPrice").substr(0, 5));
    return out;
  }
  // Each task ends once: the records of the batch.
  static void ExpectEachTaskEndedOnce() {
    EXPECT_EQ(Logged("3015|0|0|0|全部成交"), 2) << "the rest of the close and the opening";
    EXPECT_EQ(Logged("3015|0|0|0|2秒内未全部成交，撤单"), 1);
    EXPECT_EQ(Logged("3015|0|0|0|撤单成功"), 1);
    EXPECT_EQ(Logged("3015|0||0|所有任务均已结束"), 1);
    for (const std::string &line : TradeLogRecords())
      if (line.rfind("3015|", 0) == 0) {
        EXPECT_EQ(line.find("失败"), std::string::npos) << line;
      }
  }
};

const std::vector<std::string> kSent = {"al2409 BB 3 @19010", "al2409 BB 1 @19020", "al2409 BA 3 @19020"};

TEST_F(TraxilOrderTasks, AReverseWithAPartFilledCloseEndsWithBothTasksDone) {
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(PositionVolume("al2409", '3'), 3);
  const std::string log = RunReverse(frame);
  EXPECT_NE(log.find("对 al2409(卖) 快捷反手（转让）。"), std::string::npos) << log;
  EXPECT_NE(log.find("2 秒内未全部成交，撤单。"), std::string::npos) << log;
  EXPECT_NE(log.find("撤单成功。"), std::string::npos) << log;
  EXPECT_EQ(log.find("（反向订立）"), std::string::npos) << "the opening waits for the whole close\n" << log;
  EXPECT_EQ(SentOrders(), kSent);
  EXPECT_EQ(Requests("2003").size(), 1u);
  ExpectEachTaskEndedOnce();
  EXPECT_EQ(frame->Trading->XPRichEdit1->Lines()->Count(), 0) << "no failure: the log closed";

  Refresh(frame);
  const Account broker = BrokerAccount();
  EXPECT_EQ(broker.positions, (std::map<std::string, int>{{"al2409/2", 3}}));
  EXPECT_EQ(Lists().positions, broker.positions);
  CloseFrame();
  ExpectNoBlockOut();
}

TEST_F(TraxilOrderTasks, AHostileBrokerNeitherEndsATaskTwiceNorGetsAnOrderTwice) {
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(PositionVolume("al2409", '3'), 3);
  // Every fill pushed twice, states out of order, strangers' pushes, and
  // the third order's reply late (inside the plug-in's wait for it).
  broker::Hostile hostile;
  hostile.duplicateFills = true;
  hostile.outOfOrder = true;
  hostile.unknownRefs = true;
  hostile.lateMs = 1500;
  broker_->SetHostile(hostile);
  RunReverse(frame);
  bool late = false;
  for (const std::string &line : broker_->Journal()) late |= line.rfind("late by 1500", 0) == 0;
  EXPECT_TRUE(late);
  EXPECT_EQ(SentOrders(), kSent);
  EXPECT_EQ(Requests("2003").size(), 1u);
  ExpectEachTaskEndedOnce();

  // The account as the broker keeps it: the short closed, three lots
  // bought; the strangers' pushes changed nothing there.
  broker_->SetHostile({});
  Refresh(frame);
  ExpectRecordsWhole();
  const Account broker = BrokerAccount();
  EXPECT_EQ(broker.positions, (std::map<std::string, int>{{"al2409/2", 3}}));
  EXPECT_EQ(Lists().positions, broker.positions);
  CloseFrame();
  ExpectNoBlockOut();
}

TEST_F(TraxilOrderTasks, AnOrderWhoseReplyComesAfterThePluginsWaitFailsOnceAndGoesNoMore) {
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  // The third order, the opening, is answered after the plug-in stopped
  // waiting for it: its task fails, the broker holds the order all the same.
  broker::Hostile hostile;
  hostile.lateMs = 3000;
  broker_->SetHostile(hostile);
  RunReverse(frame, false);
  PumpUntil([] { return false; }, 3000);
  EXPECT_EQ(SentOrders(), kSent) << "not sent again";
  EXPECT_EQ(Logged("3015|0|0|0|全部成交"), 1) << "the rest of the close";
  EXPECT_EQ(Logged("3015|0|0|2|下单超时"), 1);
  EXPECT_EQ(Logged("3015|0||1|所有任务均已结束，其中1个任务失败"), 1);
  EXPECT_NE(frame->Trading->XPRichEdit1->Lines()->Text().find("错误: 任务无法完成。下单超时"), std::string::npos)
      << frame->Trading->XPRichEdit1->Lines()->Text();
  EXPECT_EQ(frame->Trading->XPButton19->Caption(), "确定");
  // The late reply put the working order in the list, for the trader.
  bool listed = false;
  for (int i = 0; i < OrderList.GetCount(); ++i) {
    const CVexoOrderField &o = OrderList.GetAt(i);
    listed |= !std::strcmp(o.ContractID, "al2409") && o.OffsetFlag == '0' && o.Volume == 3 && o.VolumeTraded == 0;
  }
  EXPECT_TRUE(listed);

  broker_->SetHostile({});
  Refresh(frame);
  const Account broker = BrokerAccount(), lists = Lists();
  EXPECT_TRUE(broker.positions.empty()) << "the short closed, nothing bought";
  EXPECT_EQ(lists.positions, broker.positions);
  EXPECT_EQ(lists.orders, broker.orders);
  CloseFrame();
  ExpectNoBlockOut();
}

}  // namespace
