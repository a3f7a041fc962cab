// The ways into the stop-order dialog (a stand-in answers for it through
// the link) and the trailing reference a merge takes from the last price:
// both need a loaded market.
#include <gtest/gtest.h>

#include "autoorders/TradeReturn.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "netclient/LoginInfo.h"

namespace autoorders_test {
namespace {

// Presses the position list's stop button (XPButton31Click) and calls EditPositionStops directly,
// then checks what reaches the dialog. SetUp loads a market, makes cu1005 the one contract under
// the same key the rows use, and installs a link whose callbacks record each request in the
// vectors below. The tests compare those vectors with the log and the message boxes. The last test
// needs no dialog: it reads the reference AddPositionStop stores.
class StopDialogEntryTest : public AutoOrdersFixture {
 protected:
  void SetUp() override {
    AutoOrdersFixture::SetUp();
    market_ = fixtures::LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    key_ = static_cast<uint32_t>(STKPTR(FindStockByCode("cu1005", 0)));
    std::strcpy(contract_.ContractId, "cu1005");
    contract_.PriceTick = 10;
    contract_.DefaultCloseVolume = 3;
    contract_.Key = key_;
    ContractTable = &contract_;
    ContractCount = 1;
    UserRightsBlock[2] = 0x04;
    TradeReturnLink link;
    link.showStopDialog = [this](InvestorPosition_Lite &row, double tick, int32_t volume) {
      shown_.push_back(std::string(row.ContractId) + " " + std::to_string(tick) + " " + std::to_string(volume));
      // Copies the log while the dialog would be open, so a test can tell lines written before it
      // from those written after it returns.
      log_ = Log();
    };
    link.selectedRow = [this] { return selected_; };
    link.rowChanged = [this](int32_t row) { changed_.push_back(row); };
    link.focusOrderPanel = [this] { focus_.push_back("order panel"); };
    link.focusTradingArea = [this] { focus_.push_back("trading area"); };
    SetTradeReturnLink(std::move(link));
  }

  fixtures::MarketTableScope scope_;
  TMarketData *market_ = nullptr;
  uint32_t key_ = 0;
  CContractInfo contract_{};
  int32_t selected_ = -1;
  std::vector<std::string> shown_, focus_, log_;
  std::vector<int32_t> changed_;
};

TEST_F(StopDialogEntryTest, TheButtonOpensTheDialogForTheSelectedRow) {
  AddRow("cu1005", '3', 2, 0, key_);
  const int32_t row = AddRow("cu1005", '2', 4, 0, key_);
  selected_ = row;
  XPButton31Click();
  // std::to_string prints six decimals, so the tick of 10 reads 10.000000. The 3 is the contract's
  // DefaultCloseVolume, not the row's 4 lots.
  EXPECT_EQ(shown_, std::vector<std::string>{"cu1005 10.000000 3"});
  EXPECT_EQ(log_, std::vector<std::string>{"3009|3|手动修改|cu1005|2|1"}) << "written before the dialog";
  EXPECT_EQ(Log(), (std::vector<std::string>{"3009|3|手动修改|cu1005|2|1", "3009|4|手动修改|cu1005|2|1"}));
  EXPECT_EQ(changed_, std::vector<int32_t>{row});
  EXPECT_EQ(focus_, std::vector<std::string>{"order panel"});
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StopDialogEntryTest, TheButtonSaysWhatIsMissing) {
  struct Case {
    const char *name;
    uint8_t rights;
    int32_t selected;
    bool rows;
    const char *text, *caption;
    UINT icon;
  } cases[] = {
      {"no right", 0, 0, true, "您没有使用止损止盈的权限。  ", "警告", MB_ICONWARNING},
      {"no selection", 0x04, -1, true, "请先选中需要修改止损止盈价的商品。  ", "提示", MB_ICONINFORMATION},
      {"nothing to select", 0x04, -1, false, nullptr, nullptr, 0},
      {"an instrument not loaded", 0x04, 0, true, "该商品不存在或不可交易。  ", "提示", MB_ICONINFORMATION},
  };
  for (const Case &c : cases) {
    // Boxes and rows start afresh for each case, but focus_ does not: it gathers over the whole
    // loop and is checked once after it.
    platform::HeadlessMessageBoxes().Clear();
    PositionList.Clear();
    // The all-ones key belongs to no loaded instrument, so the row exists and is selected but its
    // lookup fails.
    if (c.rows) AddRow("cu1005", '2', 4, 0, std::string(c.name) == "an instrument not loaded" ? 0xFFFFFFFFu : key_);
    UserRightsBlock[2] = c.rights;
    selected_ = c.selected;
    XPButton31Click();
    EXPECT_TRUE(shown_.empty()) << c.name;
    if (!c.text) {
      EXPECT_TRUE(Boxes().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].text, c.text) << c.name;
    EXPECT_EQ(Boxes()[0].caption, c.caption) << c.name;
    EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, c.icon) << c.name;
  }
  // Two of the four cases hand the focus to the trading area, and none reaches the order panel.
  EXPECT_EQ(focus_, (std::vector<std::string>{"trading area", "trading area"}));
  // Rows that take no dialog: no lots, or neither long nor short.
  PositionList.Clear();
  AddRow("cu1005", '2', 0, 0, key_);
  AddRow("cu1005", '9', 2, 0, key_);
  EditPositionStops(0);
  EditPositionStops(1);
  // Only rows 0 and 1 exist, so 5 is past the end of the list and must be ignored as well.
  EditPositionStops(5);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(StopDialogEntryTest, AMissingTrailingReferenceIsTheLastPrice) {
  market_->realData[0].last = 351000;  // scale 100
  const int32_t row = AddRow("cu1005", '2', 4, 0, key_);
  // The trail of 5 comes with a reference of 0, so the last price fills it in: 351000 / 100 =
  // 3510.
  ASSERT_TRUE(AddPositionStop(Row(row), 1, 3490, 5, 0, 0, 0));
  EXPECT_EQ(Row(row).Stops->records[0].trailReference, 3510);
  EXPECT_EQ(Row(row).Stops->records[0].trailDistance, 5);
}

}  // namespace
}  // namespace autoorders_test
