// The automated orders on the main window built as the program builds it:
// quote frames through the real-time client run the quote monitor through
// the window's own fan-out, a stop and a price condition on one instrument
// fire in order in one pass, nothing fires with the automatic-orders switch
// off, and the close empties the condition orders.
#include <cstring>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/PositionStops.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/LoginInfo.h"
#include "netclient/RealDataClnt.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

class AutoOrdersFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    MakeFrame(1);
    ASSERT_EQ(frame_->GetNetClientState(), 3);
    // The page area: an empty page (the subscriptions need one).
    frame_->PageWindow = new RecordingPage;
    market_ = GetMarketIndex(7000);
    ASSERT_NE(market_, 255);
    key_ = STKPTR(&MarketDataList[market_]->stockInfo[0]);
    scale_ = GetStockInfo(key_)->priceScale;
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo)));
    ContractCount = 1;
    std::strcpy(ContractTable[0].ContractId, "cu0000");
    std::strcpy(ContractTable[0].ExchangeId, "SHFE");
    ContractTable[0].PriceTick = 1;
    ContractTable[0].Key = static_cast<uint32_t>(key_);
    RebuildConditionIndex();
    UserRightsBlock[2] = 0x0C;
    OrderTasks.Clear();
  }
  void TearDown() override {
    ReleaseAllPositionStops();
    PositionList.Clear();
    ConditionOrders.Clear();
    OrderTasks.Clear();
    UserRightsBlock[2] = 0;
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    RebuildConditionIndex();
    FrameTest::TearDown();
  }
  // A long row of 1 lot with a stop at `stop`, and a buy condition >= `level`.
  void Arm(double stop, double level) {
    InvestorPosition_Lite row{};
    std::strcpy(row.ContractId, "cu0000");
    row.Direction = '2';
    row.HedgeFlag = '1';
    row.Volume = 1;
    row.Key = static_cast<uint32_t>(key_);
    PositionList.Add(row);
    ASSERT_TRUE(AddPositionStop(PositionList.GetAt(PositionList.GetCount() - 1), 1, stop, 0, 0, 0, 0));
    ConditionOrder o;
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.ContractId, "cu0000");
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.TriggerKind = 1;  // falls to the level
    o.TickCount = 2;  // as the stop: both are met by the second quote
    o.PriceKind = 1;
    o.Volume = 2;
    o.Trigger = level;
    o.Key = static_cast<uint32_t>(key_);
    ConditionOrders.Add(o);
    RebuildConditionIndex();
  }
  // Two quotes at this price (the stop asks for two ticks), each handled.
  void Quote(double price, int step) {
    for (int i = 0; i < 2; ++i) {
      mdserver::Quote5 q;
      q.time = 93001 + static_cast<uint32_t>(step * 2 + i);
      q.high = q.low = q.last = static_cast<int32_t>(price * scale_);
      q.volume = 100.0 + step * 2 + i;
      // A frame of one record through the real-time client, whose notice
      // the window takes from its queue.
      const std::string body = mdserver::Quote5RecordBytes(7000, "cu0000", q);
      const InfoFrameHeader h{'&', 8, 1, 0, static_cast<uint16_t>(body.size()), 0, 0, 0};
      ASSERT_TRUE(client_.Feed(std::string(reinterpret_cast<const char *>(&h), sizeof h) + body));
      const double volume = GetStockRealData(key_)->volume;  // a packed record's field, read by value
      ASSERT_EQ(volume, q.volume);
      Pump();
    }
  }
  class Feeder : public TRealDataClnt {
   public:
    bool Feed(const std::string &bytes) {
      std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
      m_nRecvCount += static_cast<int32_t>(bytes.size());
      return MakeFrame();
    }
  } client_;
  int market_ = 255;
  STKPTR key_{0, 0, 0};
  double scale_ = 1;
};

TEST_F(AutoOrdersFrame, APushedQuoteFiresTheStopThenTheConditionThroughTheWindowsFanOut) {
  ASSERT_NE(MarketDataList[market_]->stockExInfo, nullptr);
  Arm(10, 9.5);
  // The positions' and the condition orders' instruments are asked for.
  frame_->RebuildSubscriptions(true);
  ASSERT_TRUE(PumpUntil([&] { return !real_.LastSubscription().keys.empty(); }));
  EXPECT_EQ(real_.LastSubscription().keys[0], (std::pair<uint16_t, uint16_t>{7000, 0}));
  frame_->AutoOrderSwitch = 1;
  Quote(9, 0);
  // The runner took both in that order: the stop first, then the condition
  // (the quotes carry no book, so both end there).
  const std::string log = frame_->Trading->XPRichEdit1->Text();
  const size_t stop = log.find("对 cu0000(买) 执行止损"), condition = log.find("条件单: cu0000(最新价) <= 9.50");
  ASSERT_NE(stop, std::string::npos) << log;
  ASSERT_NE(condition, std::string::npos) << log;
  EXPECT_LT(stop, condition);
  EXPECT_EQ(ConditionOrders.GetCount(), 0);

  // With the switch off nothing fires.
  ClearOrderTasks();
  ReleaseAllPositionStops();
  PositionList.Clear();
  Arm(10, 9.5);
  frame_->AutoOrderSwitch = 0;
  Quote(8, 1);
  EXPECT_EQ(frame_->Trading->XPRichEdit1->Text(), log);
  EXPECT_EQ(ConditionOrders.GetCount(), 1);

  // The close empties the array.
  CloseFrame();
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
}

// With the positions page up the quote rewrites the instrument's profit
// cells, the switch off or on.
TEST_F(AutoOrdersFrame, AQuoteRewritesTheProfitCellsOfItsRowsWhileThePositionsPageIsUp) {
  ContractTable[0].VolumeMultiple = 10;
  InvestorPosition_Lite row{};
  std::strcpy(row.ContractId, "cu0000");
  row.Direction = '2';
  row.HedgeFlag = '1';
  row.Volume = 2;
  row.OpenAvgPrice = 8;
  row.HoldAvgPrice = 8.5;
  row.RefFactor = 1;
  row.Key = static_cast<uint32_t>(key_);
  PositionList.Add(row);
  ASSERT_NE(frame_->Lists, nullptr);
  frame_->Lists->XPPushRadioButton1->SetChecked(true);
  frame_->XPPushRadioButton1Click(nullptr);
  TListView *list = frame_->Lists->XPListView3;
  ASSERT_EQ(list->Items()->Count(), 1);
  frame_->AutoOrderSwitch = 0;
  Quote(9, 0);
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Strings(6), "20");  // 10 x (9 - 8) x 2
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Strings(7), "10");  // 10 x (9 - 8.5) x 2
  frame_->AutoOrderSwitch = 1;
  Quote(9.55, 1);
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Strings(6), "31");
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Strings(7), "21");
}

}  // namespace
