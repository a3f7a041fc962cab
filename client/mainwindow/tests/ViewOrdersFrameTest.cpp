// The main window built as the program's start builds it hands a view's
// instrument to its order panel: a row click of the quote row through the
// existing caller, the contract lock, a contract outside the table, a price
// picked in a chart's quote box through the installed host, grab-price mode
// 1's press of the one enabled side, and the installed chart-marks source.
#include <cstring>
#include <string>

#include "charts/QuoteBox.h"
#include "charts/TradeMarks.h"
#include "client/marketdata/tests/MarketFixtures.h"
#include "foundation/FencedHeap.h"
#include "foundation/UtilData.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "platform/vcl/Grids.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradeMarksSource.h"
#include "tradelists/ViewOrders.h"
#include "trading/TradeLists.h"
#include "trading/TradingArea.h"
#include "trading/TradingPanel.h"

using namespace frametest;

namespace {

class ViewOrdersFrame : public FrameTest {
 public:
  void TearDown() override {
    FrameTest::TearDown();
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    OrderList.Clear();
    PositionList.Clear();
    GrapPriceMode = 0;
    ClearBlockTables(true);
  }
  // A futures market of id 2201: SR1405 and CF405 traded as SR405 and
  // CF405, and AP405 that the table lacks.
  void Market() {
    std::vector<STKINFO> stocks;
    for (const char *code : {"SR1405", "CF405", "AP405"}) stocks.push_back(fixtures::MakeStock(0, code, code, 1));
    fixtures::WriteNameTable("ZZ", stocks);
    fixtures::WriteTradingCodes("ZZ", {"SR1405", "CF405", "AP405"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2201, 1, "ZZ", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * 2));
    std::memset(ContractTable, 0, sizeof(CContractInfo) * 2);
    ContractCount = 2;
    const char *ids[] = {"SR405", "CF405"};
    for (int i = 0; i < 2; ++i) {
      std::strcpy(ContractTable[i].ContractId, ids[i]);
      std::strcpy(ContractTable[i].ExchangeId, "CZCE");
      ContractTable[i].DefaultVolume = 3;
      ContractTable[i].VolumeMultiple = 10;
      ContractTable[i].Key = static_cast<uint32_t>(Key(i));
    }
  }
  static STKPTR Key(int i) { return STKPTR(&MarketDataList[0]->stockInfo[i]); }
  // The quote row over the market's three instruments, one column.
  void ClickRow(int row) {
    if (!block_) {
      block_ = AllocBlock();
      std::strcpy(block_->name, "行排");
      for (int i = 0; i < 3; ++i) {
        block_->members[i] = BLKSTKPTR{};
        block_->members[i].market = 0;
        block_->members[i].cls = Key(i).cls;
        block_->members[i].index = static_cast<int16_t>(i);
      }
      block_->memberCount = 3;
      frame_->QuoteRowBlock = block_;
      frame_->QuoteRowBlockId = block_->id;
      frame_->QuoteRowColumns = 1;
      frame_->QuoteRowRows = 3;
      frame_->DrawGrid1->SetColCount(1);
      frame_->DrawGrid1->SetRowCount(3);
    }
    frame_->DrawGrid1->SetCol(0);
    frame_->DrawGrid1->SetRow(row);
    frame_->DrawGrid1Click(frame_->DrawGrid1);
  }
  static bool Same(const STKPTR &a, const STKPTR &b) { return static_cast<uint32_t>(a) == static_cast<uint32_t>(b); }

  fixtures::MarketTableScope markets_;
  BLOCK *block_ = nullptr;
};

TEST_F(ViewOrdersFrame, AQuoteRowClickAndAChartPickReachTheOrderPanel) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->Trading, nullptr);
  ASSERT_NE(frame->OrdersFromViews, nullptr);
  EXPECT_EQ(GetQuoteBoxHost(), frame->OrdersFromViews.get()) << "the start-up installs the quote-box host";
  EXPECT_EQ(GetTradeMarksSource(), &GetContractTradeMarks) << "and the charts' marks";
  Market();
  TradingPanel &panel = *frame->Trading;
  panel.SetLoginStep(12);
  ASSERT_EQ(panel.OrderEntryMode(), 0);

  ClickRow(0);
  EXPECT_TRUE(Same(panel.OrderContract, Key(0)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "SR405");
  EXPECT_EQ(panel.XPEdit2->Text(), "对手价");

  // Locked, the box keeps its text but the instrument changes.
  frame->OrdersFromViews->ContractLocked = true;
  panel.ComboBox1001->SetText("锁定");
  ClickRow(1);
  EXPECT_TRUE(Same(panel.OrderContract, Key(1)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "锁定");
  frame->OrdersFromViews->ContractLocked = false;

  // Not a contract of the table: the panel is emptied.
  ClickRow(2);
  EXPECT_EQ(panel.OrderContract.market, 255);
  EXPECT_EQ(panel.ComboBox1001->Text(), "");
  EXPECT_EQ(panel.XPEdit1001->Text(), "1");

  // A price picked in a chart's quote box, through the installed host.
  GetQuoteBoxHost()->SetOrderFromChartPrice(Key(0), 5123.0);
  EXPECT_TRUE(Same(panel.OrderContract, Key(0)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "SR405");
  EXPECT_EQ(panel.XPEdit1002->Text(), "5123.00");
  EXPECT_FALSE(frame->OrdersFromViews->SetOrderFromChartPrice(Key(2), 77.0, 0));
  EXPECT_NE(panel.XPEdit1002->Text(), "77.00") << "an instrument outside the table takes no price";
  EXPECT_EQ(panel.OrderContract.market, 255);

  // Grab-price mode 1: only with a close selected and one side enabled.
  int buys = 0, sells = 0;
  panel.XPButton1032->OnClick = [&](TObject *) { ++buys; };
  panel.XPButton1033->OnClick = [&](TObject *) { ++sells; };
  auto *offset = static_cast<TComboBox *>(panel.ComboBox1002);
  offset->Items()->Clear();
  offset->Items()->Add(MapOffsetWord("订立"));
  offset->Items()->Add("转让");
  GrapPriceMode = 1;
  offset->SetItemIndex(0);
  panel.XPButton1032->SetEnabled(false);
  GetQuoteBoxHost()->SubmitOrderFromChart();
  EXPECT_EQ(buys + sells, 0) << "the open item does nothing";
  offset->SetItemIndex(1);
  panel.XPButton1032->SetEnabled(true);
  GetQuoteBoxHost()->SubmitOrderFromChart();
  EXPECT_EQ(buys + sells, 0) << "both sides enabled: nothing";
  panel.XPButton1032->SetEnabled(false);
  GetQuoteBoxHost()->SubmitOrderFromChart();
  EXPECT_EQ(sells, 1);
  EXPECT_EQ(buys, 0);

  // The chart's marks through the installed source: the lists after the
  // login, matched by the short code too.
  CVexoOrderField order;
  std::memset(&order, 0, sizeof order);
  std::strcpy(order.ContractID, "SR405");
  std::strcpy(order.OrderRef, "8");
  order.Direction = '0';
  order.OffsetFlag = '0';
  order.Volume = 2;
  order.OrderStatus = '3';
  order.SubmitStatus = '3';
  order.LimitPrice = 5100;
  OrderList.Add(order);
  LinkPosition positions[kTradeMarkCount] = {}, orders[kTradeMarkCount] = {};
  GetTradeMarksSource()("SR1405", "SR405", positions, kTradeMarkCount, orders, kTradeMarkCount, Key(0));
  EXPECT_STREQ(orders[0].code, "SR405");
  EXPECT_EQ(orders[1].code[0], 0);
}

}  // namespace
