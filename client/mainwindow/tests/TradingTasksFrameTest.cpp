// The main window as the program's start builds it runs an order task over
// the test plug-in: the task log on the trading area's message panel, the
// order return through the main window's 2566, the time limit's cancel
// from Timer1, the rest entered again, the log closed at the end; a cancel
// failure of a task is reported by the task alone, and the panel's button
// closes its log; the opening-trigger orders load at the end of the order
// list. The file's name keeps it after TradingBindTest.cpp, which must be
// the first to load the trading stand-ins.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "autoorders/OrderTasks.h"
#include "autoorders/PendingOrders.h"
#include "foundation/FencedHeap.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinTime.h"
#include "trading/ContractTable.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

class OrderTasksFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    // One contract of the futures market the stand-in serves, found by its
    // instrument code.
    platform::testing::TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=one\r\n[Contracts]\r\n1=cu0001,SHFE,5,1\r\n");
    platform::testing::TempDir::Write("../cfg/Trading.ini", "[Option]\r\nContractMapByVXCode=7000\r\n");
    std::filesystem::create_directories("../Kindlink");
    std::filesystem::copy_file(VEXON_OUTSIDE, "../Kindlink/Kindlink.exe");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    setenv("VEXON_OUTSIDE_LOG", std::filesystem::absolute("../outside.log").c_str(), 1);
  }
  void TearDown() override {
    scope_.reset();
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    unsetenv("VEXON_OUTSIDE_LOG");
    OrderList.Clear();
    TradeList.Clear();
    PositionList.Clear();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }
  std::string Journal() const { return platform::testing::TempDir::Read(journal_); }
  int Count(const std::string &what) const {
    const std::string j = Journal();
    int n = 0;
    for (size_t at = j.find(what); at != std::string::npos; at = j.find(what, at + 1)) ++n;
    return n;
  }
  // Logged in through the trading panel's button, as the user does.
  TradingPanel *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *t = frame->Trading;
    t->AccountCombo->SetText("8001");
    t->PasswordEdit->SetText("pw1234");
    t->ThirdEdit->SetText(t->VerifyCode());
    t->XPButton5->Click();
    PumpUntil([&] { return Count("TestTrader QueryOrder") > 0; });
    PumpUntil([] { return false; }, 300);
    return t;
  }
  void Post(uint32_t event, const void *record, int32_t size) {
    auto post = reinterpret_cast<int32_t (*)(uint32_t, const void *, int32_t)>(
        GetProcAddress(GetModuleHandleA("TestTrader.dll"), "TestTraderPost"));
    ASSERT_NE(post, nullptr);
    post(event, record, size);
    PumpUntil([] { return false; }, 100);
  }
  void Push(const CVexoOrderShortField &o) { Post(21, &o, sizeof o); }
  // One market-order task of 5 lots, sent and watched.
  void SendTask(TradingPanel *t) {
    t->SetLoginStep(12);
    frame_->Timer1->SetEnabled(false);
    clock_.SetMonotonic(GetTickCount64());
    scope_.emplace(clock_);
    OrderScript task{};
    std::strcpy(task.contract, "cu0001");
    std::strcpy(task.description, "对 cu0001 快捷买入");
    task.direction = '0';
    task.offsetFlag = '0';
    task.hedgeFlag = '1';
    // A rule past the quote rules: the last price, here none, so a market order.
    task.priceKind = 7;
    task.volume = 5;
    ASSERT_GE(OrderTasks.Add(task), 0);
    StartOrderTasks();
    Push(Order("1", '3', 0, "N1"));
  }
  static CVexoOrderShortField Order(const char *ref, char status, int32_t traded, const char *number) {
    CVexoOrderShortField o{};
    std::strcpy(o.ExchangeID, "SHFE");
    std::strcpy(o.ContractID, "cu0001");
    std::strcpy(o.OrderRef, ref);
    std::strcpy(o.OrderNumber, number);
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.HedgeFlag = '1';
    o.OrderStatus = status;
    o.SubmitStatus = '3';
    o.Volume = 5;
    o.VolumeTraded = traded;
    std::strcpy(o.InsertTime, "09:01:02");
    return o;
  }
  std::string journal_;
  platform::ManualClock clock_;
  std::optional<platform::ScopedClock> scope_;
};

TEST_F(OrderTasksFrame, ATaskRunsThroughTheTradingTimerOnTheMainWindow) {
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr) << Journal();
  ASSERT_NE(FindContractInfo("cu0001"), nullptr) << "journal:\n" << Journal() << "status " << t->Status();
  // Nothing was armed before the login: its end switches the automatic
  // orders on at once.
  EXPECT_TRUE(PumpUntil([&] { return frame_->AutoOrderSwitch != 0; })) << "status " << t->Status();
  SendTask(t);
  EXPECT_EQ(t->LoginStep(), 20);
  EXPECT_EQ(t->XPButton19->Caption(), "中止");
  EXPECT_TRUE(t->Panel13->Visible());
  EXPECT_EQ(Count("TestTrader OrderInsert contract=cu0001 exchange=SHFE price=0.000000 volume=5 direction=0 offset=0 "
                  "hedge=1 kind=1 text=对 cu0001 快捷买入"),
            1)
      << Journal();
  const std::string log = t->XPRichEdit1->Lines()->Text();
  EXPECT_NE(log.find("> 对 cu0001 快捷买入。"), std::string::npos) << log;
  EXPECT_NE(log.find("> 下单完毕，委托号-1。"), std::string::npos) << log;

  Push(Order("1", '1', 3, "N1"));
  clock_.Advance(5000);
  frame_->Timer1Timer(frame_->Timer1);
  EXPECT_EQ(Count("TestTrader OrderAction ref=1 number=N1 remark=自动撤单"), 1) << Journal();
  Push(Order("1", '5', 3, "N1"));
  EXPECT_EQ(Count("TestTrader OrderInsert contract=cu0001 exchange=SHFE price=0.000000 volume=2 "), 1) << Journal();
  Push(Order("2", '0', 2, "N2"));
  EXPECT_EQ(OrderTasks.GetCount(), 0);
  // No failure: the log closed, the trading page back.
  EXPECT_EQ(t->XPRichEdit1->Lines()->Count(), 0);
  EXPECT_EQ(t->XPButton19->Caption(), "确认");
  EXPECT_EQ(t->LoginStep(), 12);
  CloseFrame();
}

TEST_F(OrderTasksFrame, ATasksCancelFailureIsReportedByTheTaskAlone) {
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr);
  SendTask(t);
  clock_.Advance(5000);
  frame_->Timer1Timer(frame_->Timer1);
  ASSERT_EQ(Count("TestTrader OrderAction ref=1 "), 1) << Journal();
  const size_t boxes = platform::HeadlessMessageBoxes().Boxes().size();
  char block[576] = "1";
  std::strcpy(block + 13, "撤单被拒绝");
  Post(7 | 0x40000, block, sizeof block);
  EXPECT_EQ(OrderTasks.GetCount(), 0);
  EXPECT_NE(t->XPRichEdit1->Lines()->Text().find("> 错误: 撤单出错，撤单被拒绝，[对 cu0001 快捷买入]无法完成。"),
            std::string::npos);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), boxes) << "no box of the handler's";
  EXPECT_EQ(t->XPButton19->Caption(), "确定");
  // The button reads the task log's page: nothing left, so the page goes back.
  t->XPButton19->Click();
  EXPECT_EQ(t->LoginStep(), 12);
  EXPECT_EQ(t->XPButton19->Caption(), "确认");
  CloseFrame();
}

TEST_F(OrderTasksFrame, TheOrderListsEndLoadsTheOpeningTriggerOrders) {
  std::filesystem::create_directories("../user/8001");
  CContractInfo contract{};
  std::strcpy(contract.ContractId, "cu0001");
  std::strcpy(contract.ExchangeId, "SHFE");
  const CVexoOrderField local = MakePendingOrder(contract, '0', '0', '1', 3500, 2, 10000001);
  platform::testing::TempDir::Write("../user/8001/Pending.dat",
                                    "VXPO03" + std::string(reinterpret_cast<const char *>(&local), sizeof local));
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr);
  bool found = false;
  for (int32_t i = 0; i < OrderList.GetCount(); ++i)
    found = found || (OrderList.GetAt(i).OrderStatus == 'p' && std::strcmp(OrderList.GetAt(i).OrderRef, "10000001") == 0);
  EXPECT_TRUE(found) << "loaded at the end of the contract list and of the order list";
  EXPECT_TRUE(frame_->HasPendingOpenOrders());
  // Armed before the login: the login ends on the check list with the
  // automatic orders off and the order not sent until "确认".
  EXPECT_TRUE(PumpUntil([&] { return t->LoginStep() == 9; })) << "status " << t->Status();
  EXPECT_EQ(frame_->AutoOrderSwitch, 0);
  EXPECT_EQ(Count("TestTrader OrderInsert"), 0);
  CloseFrame();
}

}  // namespace
