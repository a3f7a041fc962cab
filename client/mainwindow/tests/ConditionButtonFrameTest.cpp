// "条件单" of the standard order panel on the main window built as the
// program's start builds it: clicked, the right and the panel's four
// checks come before the condition-order dialog, each refusal with its box.
#include <cstring>
#include <string>
#include <vector>

#include "autoorders/ConditionOrderDialog.h"
#include "client/marketdata/tests/MarketFixtures.h"
#include "foundation/FencedHeap.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "netclient/LoginInfo.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/ListWords.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;

namespace {

// The tests here share one hand-built market and a one-entry contract table, both reached through
// globals. These outlive the fixture, so TearDown resets them, or a granted right or a dangling
// table would carry over into the next test.
class ConditionButtonFrame : public FrameTest {
 public:
  void TearDown() override {
    FrameTest::TearDown();
    // Open takes the table from MemAlloc, hence MemFree here; it stays allocated until the base
    // tear-down has finished.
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
    // Zeroing leaves every field not set below at 0 and the copied ids terminated.
    std::memset(ContractTable, 0, sizeof(CContractInfo));
    ContractCount = 1;
    std::strcpy(ContractTable[0].ContractId, "SR405");
    std::strcpy(ContractTable[0].ExchangeId, "CZCE");
    ContractTable[0].PriceTick = 1;
    ContractTable[0].DefaultVolume = 3;
    // The ids differ (SR405 here, SR1405 in the market), so the key ties the contract to its
    // stock. It can only be taken once LoadMarkets has filled MarketDataList.
    ContractTable[0].Key = static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[0]));
    TradingPanel &panel = *frame->Trading;
    panel.SetLoginStep(12);
    auto *offsets = static_cast<TComboBox *>(panel.ComboBox1002);
    offsets->Items()->Clear();
    for (const char *word : {MapOffsetWord("订立"), "转让"}) offsets->Items()->Add(word);
    // Drops whatever was shown during set-up, so the first check sees only its own click.
    platform::HeadlessMessageBoxes().Clear();
    return panel;
  }
  // Reading also empties the record, so each call returns just the boxes shown since the last one.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + ":" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return texts;
  }
  fixtures::MarketTableScope markets_;
};

TEST_F(ConditionButtonFrame, TheRightAndThePanelsFourChecksComeBeforeTheDialog) {
  TradingPanel &panel = Open();
  ASSERT_NE(panel.XPButton128, nullptr);
  panel.ComboBox1001->SetText("SR405");
  panel.XPEdit1002->SetText("5123");
  // Contract and price are both valid here, so only the missing right can cause the refusal.
  panel.XPButton128->Click();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"警告:您没有使用条件单的权限。  "}));
  EXPECT_EQ(OpenConditionOrderDialogForm(), nullptr);

  UserRightsBlock[2] = 0x08;
  // Each row gives the panel's contract, its price and the one box expected. 0.0001 is off the
  // tick too, yet gets the price box, which pins the price check ahead of the tick check. 5123.5
  // is a proper price but no multiple of tick 1, printed as 1.00 because the stock has 2 decimals.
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
    // Comparing the whole list also fails on a second box, so a refusal must stop the later
    // checks.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("提示:") + c.box})) << c.contract << " " << c.price;
  }
  EXPECT_EQ(OpenConditionOrderDialogForm(), nullptr) << "nothing refused opens the dialog";
}

}  // namespace
