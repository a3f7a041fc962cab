// One sell close of 3 lots against a long row of 5, its returns, its fill
// (pushed twice in one set) and a cancel refusal posted by the test plug-in
// in every order of arrival, handled by the main window as the program's
// start builds it (its 2566, the trading panel's handlers, the fill's
// position bookkeeping): after every event the frozen volumes are those of
// a full recompute, no order leaves its final state or sees its traded
// volume fall, and the order row, its status text, the row's volume,
// frozen volume and "可用" end the same each time. The file's name keeps it
// after TradingBindTest.cpp, which must be the first to load the trading
// stand-ins.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "autoorders/PositionStops.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "shared/OrderStates.h"
#include "tradelists/PositionBook.h"
#include "trading/ContractTable.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

enum Event { kAck, kPartReturn, kFilledReturn, kFill, kFillAgain, kCancelRefused };

class ShuffledReturnsFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    platform::testing::TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=one\r\n[Contracts]\r\n1=cu0001,SHFE,5,1\r\n");
    platform::testing::TempDir::Write("../cfg/Trading.ini", "[Option]\r\nContractMapByVXCode=7000\r\n");
    std::filesystem::create_directories("../Kindlink");
    std::filesystem::copy_file(VEXON_OUTSIDE, "../Kindlink/Kindlink.exe");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    setenv("VEXON_OUTSIDE_LOG", std::filesystem::absolute("../outside.log").c_str(), 1);
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    unsetenv("VEXON_OUTSIDE_LOG");
    OrderList.Clear();
    TradeList.Clear();
    ReleaseAllPositionStops();
    PositionList.Clear();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }
  int Count(const std::string &what) const {
    const std::string j = platform::testing::TempDir::Read(journal_);
    int n = 0;
    for (size_t at = j.find(what); at != std::string::npos; at = j.find(what, at + 1)) ++n;
    return n;
  }
  // Logged in through the trading panel's button, as the user does.
  TMFrame *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *t = frame->Trading;
    t->AccountCombo->SetText("8001");
    t->PasswordEdit->SetText("pw1234");
    t->ThirdEdit->SetText(t->VerifyCode());
    t->XPButton5->Click();
    PumpUntil([&] { return Count("TestTrader QueryOrder") > 0; });
    PumpUntil([] { return false; }, 300);
    t->SetLoginStep(12);
    return frame;
  }
  // The event as the plug-in posts it; the queue handled until it is empty.
  void Post(uint32_t event, const void *record, int32_t size) {
    auto post = reinterpret_cast<int32_t (*)(uint32_t, const void *, int32_t)>(
        GetProcAddress(GetModuleHandleA("TestTrader.dll"), "TestTraderPost"));
    ASSERT_NE(post, nullptr);
    ASSERT_EQ(post(event, record, size), 1);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) Application->DispatchOne(m, true);
  }
  static CVexoOrderShortField Return(char status, int32_t traded) {
    CVexoOrderShortField o{};
    std::strcpy(o.ExchangeID, "SHFE");
    std::strcpy(o.ContractID, "cu0001");
    std::strcpy(o.OrderRef, "55");
    std::strcpy(o.OrderNumber, "N55");
    o.Direction = '1';
    o.OffsetFlag = '1';
    o.HedgeFlag = '1';
    o.OrderStatus = status;
    o.SubmitStatus = '3';
    o.PriceKind = '2';
    o.LimitPrice = 4120;
    o.Volume = 3;
    o.VolumeTraded = traded;
    std::strcpy(o.InsertTime, "09:31:00");
    return o;
  }
  void Run(Event e) {
    switch (e) {
      case kAck: {
        const CVexoOrderShortField o = Return('3', 0);
        return Post(21, &o, sizeof o);
      }
      case kPartReturn: {
        const CVexoOrderShortField o = Return('1', 1);
        return Post(21, &o, sizeof o);
      }
      case kFilledReturn: {
        const CVexoOrderShortField o = Return('0', 3);
        return Post(21, &o, sizeof o);
      }
      case kFill:
      case kFillAgain: {
        CVexoTradeShortField t{};
        std::strcpy(t.ContractID, "cu0001");
        std::strcpy(t.OrderRef, "55");
        std::strcpy(t.TradeID, "T9");
        std::strcpy(t.OrderNumber, "N55");
        t.Direction = '1';
        t.OffsetFlag = '1';
        t.HedgeFlag = '1';
        t.TradePrice = 4120;
        t.Volume = 3;
        std::strcpy(t.TradeTime, "09:31:05");
        return Post(22, &t, sizeof t);
      }
      case kCancelRefused: {
        char block[576] = "55";
        std::strcpy(block + 13, "撤单被拒绝");
        const size_t boxes = platform::HeadlessMessageBoxes().Boxes().size();
        Post(7 | 0x40000, block, sizeof block);  // the failed flag
        EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), boxes + 1) << "the refusal's box";
        return;
      }
    }
  }
  // Today's arrays emptied and the long row of 5 lots, as the lists show it.
  void Start(TMFrame *frame) {
    OrderList.Clear();
    TradeList.Clear();
    ReleaseAllPositionStops();
    PositionList.Clear();
    InvestorPosition_Lite row{};
    std::strcpy(row.ContractId, "cu0001");
    row.Direction = '2';
    row.HedgeFlag = '1';
    row.Volume = 5;
    row.OpenAvgPrice = row.HoldAvgPrice = 4100;
    row.Key = FindContractInfo("cu0001")->Key;
    PositionList.Add(row);
    frame->Lists->XPPushRadioButton4->SetChecked(true);  // "全部"
    frame->OnOrderRadioClick(nullptr);
    frame->OnTradeRadioClick(nullptr);
    frame->XPPushRadioButton1Click(nullptr);
    frame->RecalcFrozenVolumes();
  }
  // The rows whose frozen volume differs from a recompute over the whole order list.
  static std::string FrozenDrift() {
    EArray<InvestorPosition_Lite> fresh(16);
    for (int i = 0; i < PositionList.GetCount(); ++i) fresh.Add(PositionList.GetAt(i));
    RecalcFrozenVolumes(OrderList, fresh);
    std::string drift;
    for (int i = 0; i < PositionList.GetCount(); ++i) {
      const int32_t kept = PositionList.GetAt(i).FrozenVolume, recomputed = fresh.GetAt(i).FrozenVolume;
      if (kept != recomputed) drift += std::to_string(kept) + " kept, " + std::to_string(recomputed) + " recomputed; ";
    }
    return drift;
  }
  std::string journal_;
};

TEST_F(ShuffledReturnsFrame, EveryOrderOfArrivalEndsTheSame) {
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(FindContractInfo("cu0001"), nullptr);
  const std::vector<std::vector<Event>> sets = {
      // A fill and its '0' before the acknowledgement; the refusal anywhere.
      {kAck, kFilledReturn, kFill, kCancelRefused},
      // A part fill's return, the fill pushed twice.
      {kAck, kPartReturn, kFilledReturn, kFill, kFillAgain},
  };
  TListView *orders = frame->Trading->XPListView1, *positions = frame->Trading->XPListView3;
  for (std::vector<Event> events : sets) {
    std::sort(events.begin(), events.end());
    do {
      std::string order;
      for (Event e : events) order += std::to_string(e);
      SCOPED_TRACE(order);
      Start(frame);
      int32_t traded = 0;
      bool terminal = false;
      for (Event e : events) {
        Run(e);
        EXPECT_EQ(FrozenDrift(), "") << "after event " << e;
        ASSERT_LE(OrderList.GetCount(), 1);
        if (OrderList.GetCount() == 0) continue;  // a fill before any return
        const CVexoOrderField &o = OrderList.GetAt(0);
        EXPECT_GE(o.VolumeTraded, traded) << "after event " << e;
        EXPECT_TRUE(!terminal || trader::FindOrderState(o).terminal) << "after event " << e;
        traded = o.VolumeTraded;
        terminal = trader::FindOrderState(o).terminal;
      }
      ASSERT_EQ(OrderList.GetCount(), 1);
      const CVexoOrderField o = OrderList.GetAt(0);
      EXPECT_EQ(o.OrderStatus, '0');
      EXPECT_EQ(o.VolumeTraded, 3);
      EXPECT_EQ(TradeList.GetCount(), 1) << "the fill counted once";
      ASSERT_EQ(orders->Items()->Count(), 1);
      EXPECT_EQ(orders->Items()->Item(0)->SubItems()->Strings(7), "已成交");
      ASSERT_EQ(PositionList.GetCount(), 1);
      const int32_t volume = PositionList.GetAt(0).Volume, frozen = PositionList.GetAt(0).FrozenVolume;
      EXPECT_EQ(volume, 2) << "the fill closed 3 of the 5 lots once";
      EXPECT_EQ(frozen, 0);
      ASSERT_EQ(positions->Items()->Count(), 1);
      EXPECT_EQ(positions->Items()->Item(0)->SubItems()->Strings(2), "2");
      EXPECT_EQ(positions->Items()->Item(0)->SubItems()->Strings(3), "2") << "可用";
    } while (std::next_permutation(events.begin(), events.end()));
  }
  CloseFrame();
}

}  // namespace
