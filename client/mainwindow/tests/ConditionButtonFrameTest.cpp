// "条件单" of the order panels on the main window built as the program's
// start builds it: clicked, the right and the panel's four checks come
// first, then the condition-order dialog is asked with the panel's
// contract, hints, price and volume, and an order stored resets the panel.
#include <cstring>
#include <string>
#include <vector>

#include "client/marketdata/tests/MarketFixtures.h"
#include "foundation/FencedHeap.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/ListWords.h"
#include "tradelists/ViewOrders.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;

namespace {

struct Asked {
  std::string contract, price;
  int direction, offset;
  int32_t volume;
};

class ConditionButtonFrame : public FrameTest {
 public:
  void TearDown() override {
    FrameTest::TearDown();
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    UserRightsBlock[2] = 0;
  }
  // A futures market of id 2201 with SR1405 traded as SR405, tick 1.
  TradingPanel &Open() {
    TMFrame *frame = MakeFrame(1);
    EXPECT_NE(frame, nullptr);
    std::vector<STKINFO> stocks{fixtures::MakeStock(0, "SR1405", "SR1405", 1)};
    stocks[0].decimals = 2;
    fixtures::WriteNameTable("ZZ", stocks);
    fixtures::WriteTradingCodes("ZZ", {"SR1405"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2201, 1, "ZZ", 8, 4, 900, 1500, {{100, "A", {}}})});
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo)));
    std::memset(ContractTable, 0, sizeof(CContractInfo));
    ContractCount = 1;
    std::strcpy(ContractTable[0].ContractId, "SR405");
    std::strcpy(ContractTable[0].ExchangeId, "CZCE");
    ContractTable[0].PriceTick = 1;
    ContractTable[0].DefaultVolume = 3;
    ContractTable[0].Key = static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[0]));
    frame->OrdersFromViews->openConditionOrder = [this](const char *contract, int direction, int offset,
                                                        const char *price, int32_t volume) {
      asked_.push_back({contract, price, direction, offset, volume});
      return stored_;
    };
    TradingPanel &panel = *frame->Trading;
    panel.SetLoginStep(12);
    auto *offsets = static_cast<TComboBox *>(panel.ComboBox1002);
    offsets->Items()->Clear();
    for (const char *word : {MapOffsetWord("订立"), "转让"}) offsets->Items()->Add(word);
    platform::HeadlessMessageBoxes().Clear();
    return panel;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + ":" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return texts;
  }
  fixtures::MarketTableScope markets_;
  std::vector<Asked> asked_;
  bool stored_ = true;
};

TEST_F(ConditionButtonFrame, TheRightAndThePanelsChecksComeBeforeTheDialog) {
  TradingPanel &panel = Open();
  ASSERT_NE(panel.XPButton128, nullptr);
  panel.ComboBox1001->SetText("SR405");
  panel.XPEdit1002->SetText("5123");
  panel.XPButton128->Click();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"警告:您没有使用条件单的权限。  "}));
  EXPECT_TRUE(asked_.empty());

  UserRightsBlock[2] = 0x08;
  struct Case {
    const char *contract, *price, *box;
  } cases[] = {
      {"", "5123", "请先选择商品。  "},
      {"SR405", "最新价", "请填入正确的下单价格。  "},
      {"SR405", "", "请填入正确的下单价格。  "},
      {"SR405", "0.0001", "请填入正确的下单价格。  "},
      {"SR405", "12abc", "请填入正确的下单价格。  "},
      {"SR405", "nan", "请填入正确的下单价格。  "},
      {"AP405", "5123", "指定的商品不存在或不可交易。  "},
      {"SR405", "5123.5", "下单价格应为 1.00 的倍数。  "},
  };
  for (const Case &c : cases) {
    panel.ComboBox1001->SetText(c.contract);
    panel.XPEdit1002->SetText(c.price);
    panel.XPButton128->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("提示:") + c.box})) << c.contract << " " << c.price;
    EXPECT_EQ(panel.Panel1012->Tag, reinterpret_cast<intptr_t>(panel.XPEdit1002->Handle()))
        << "the focus goes back to the price edit";
    panel.Panel1012->Tag = 0;
  }
  EXPECT_TRUE(asked_.empty()) << "nothing refused reaches the dialog";

  // Passed: the contract as the table writes it, the hints (sell only:
  // a sell; the close item), the price text and the volume; a price word
  // passes too.
  for (const char *price : {"5124", "对手价"}) {
    panel.ComboBox1001->SetText("sr405");
    panel.XPEdit1002->SetText(price);
    panel.XPEdit1001->SetText("4");
    panel.XPButton1032->SetEnabled(false);
    static_cast<TComboBox *>(panel.ComboBox1002)->SetItemIndex(1);
    panel.XPButton128->Click();
    EXPECT_TRUE(Boxes().empty());
    ASSERT_FALSE(asked_.empty());
    const Asked &a = asked_.back();
    EXPECT_EQ(a.contract, "SR405");
    EXPECT_EQ(a.direction, 1);
    EXPECT_EQ(a.offset, 1);
    EXPECT_EQ(a.price, price);
    EXPECT_EQ(a.volume, 4);
  }
}

TEST_F(ConditionButtonFrame, AStoredOrderResetsThePanelByThePreferences) {
  TradingPanel &panel = Open();
  UserRightsBlock[2] = 0x08;
  auto *offsets = static_cast<TComboBox *>(panel.ComboBox1002);
  auto prepare = [&] {
    panel.ComboBox1001->SetText("SR405");
    panel.XPEdit1002->SetText("5124");
    panel.XPButton1032->SetEnabled(false);
    offsets->SetItemIndex(1);
  };
  // Not stored: the panel stays.
  Prefs.ResetToOpen = true;
  Prefs.ResetToNow = true;
  Prefs.DefaultPrice = 1;
  stored_ = false;
  prepare();
  panel.XPButton128->Click();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_FALSE(panel.XPButton1032->Enabled());
  EXPECT_EQ(offsets->ItemIndex(), 1);
  EXPECT_EQ(panel.XPEdit1002->Text(), "5124");

  stored_ = true;
  auto *kinds = static_cast<TComboBox *>(panel.ComboBox1005);
  kinds->Items()->Clear();
  for (const char *kind : {"限价", "市价"}) kinds->Items()->Add(kind);
  kinds->SetItemIndex(0);
  prepare();
  panel.XPButton128->Click();
  EXPECT_TRUE(panel.XPButton1032->Enabled());
  EXPECT_TRUE(panel.XPButton1033->Enabled());
  EXPECT_EQ(offsets->ItemIndex(), 0) << "the open item";
  EXPECT_EQ(panel.XPEdit1002->Text(), "挂单价");
  EXPECT_EQ(panel.OrderPriceKind, 1);

  // Neither preference: only the buttons.
  Prefs.ResetToOpen = false;
  Prefs.ResetToNow = false;
  prepare();
  panel.XPButton128->Click();
  EXPECT_TRUE(panel.XPButton1032->Enabled());
  EXPECT_EQ(offsets->ItemIndex(), 1);
  EXPECT_EQ(panel.XPEdit1002->Text(), "5124");

  // The keyboard panel's button, its hints from its six buttons.
  OrderEntryMode = 1;
  Prefs.ResetToNow = true;
  Prefs.DefaultPrice = 0;
  panel.ComboBox1->SetText("SR405");
  panel.XPEdit2->SetText("5125");
  panel.XPEdit1->SetText("2");
  // Only 卖转今 and 卖转让 enabled: a sell that closes.
  for (TWinControl *b : {panel.XPButton32, panel.XPButton34, panel.XPButton37, panel.XPButton33})
    b->SetEnabled(false);
  panel.XPButton58->Click();
  ASSERT_EQ(asked_.size(), 4u);
  EXPECT_EQ(asked_.back().direction, 1);
  EXPECT_EQ(asked_.back().offset, -1);
  EXPECT_EQ(asked_.back().price, "5125");
  EXPECT_EQ(asked_.back().volume, 2);
  for (TWinControl *b : {panel.XPButton32, panel.XPButton2, panel.XPButton35, panel.XPButton33, panel.XPButton34,
                         panel.XPButton37})
    EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(panel.XPEdit2->Text(), "对手价");
  // Nothing but the closes of both sides enabled: the offset hint 2.
  for (TWinControl *b : {panel.XPButton32, panel.XPButton34, panel.XPButton33, panel.XPButton2})
    b->SetEnabled(false);
  panel.XPEdit2->SetText("5125");
  panel.XPButton58->Click();
  EXPECT_EQ(asked_.back().direction, -1);
  EXPECT_EQ(asked_.back().offset, 2);
  // Only the today closes of both sides: the offset hint 1.
  for (TWinControl *b : {panel.XPButton32, panel.XPButton33, panel.XPButton37, panel.XPButton35})
    b->SetEnabled(false);
  panel.XPButton58->Click();
  EXPECT_EQ(asked_.back().offset, 1);
}

}  // namespace
