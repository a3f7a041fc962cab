// The order panels fed with quotes of the order contract: the prices and
// the buttons' hints by price kind and mode, the hint line's closable
// volumes, the keyboard panel's contract box (groups, then contracts;
// shortcuts; the third hedge item; a contract that cannot be traded).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinInput.h"
#include "trading/ContractTable.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradeEventFixture.h"

namespace {

// Puts three contracts into the contract table and ties them to the first three entries of market
// 0, so a quote written there reaches the panels as a price of the order contract a1405.
class OrderPanels : public trading_test::TradeEventFixture {
 public:
  void SetUp() override {
    TradeEventFixture::SetUp();
    LogIn();
    // a1405, IF2406 and c2409, in the order of the market's table.
    const char *ids[] = {"a1405", "IF2406", "c2409"};
    auto *table = static_cast<CContractInfo *>(MemAlloc(3 * sizeof(CContractInfo)));
    // Fields not set below must read as zero.
    std::memset(static_cast<void *>(table), 0, 3 * sizeof(CContractInfo));
    for (int i = 0; i < 3; ++i) {
      std::strcpy(table[i].ContractId, ids[i]);
      std::strcpy(table[i].ExchangeId, "DCE");
      table[i].VolumeMultiple = 10;
      // The key is made from the address of the market's entry, so table index i, stockInfo[i] and
      // Quote(i) all mean the same contract.
      table[i].Key = static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[i]));
    }
    InstallContractTable(table, 3);
    RebuildContractNames();
    // With two decimals a raw price of 10010 is shown as 100.10.
    for (int i = 0; i < 3; ++i) MarketDataList[0]->stockInfo[i].decimals = 2;
    panel_->OrderContract = STKPTR(table[0].Key);
    // The preferences are global; defaults keep settings such as UseLastClose from carrying over
    // between tests.
    Prefs = TradingPrefs{};
  }
  void TearDown() override {
    ::OrderEntryMode = 0;
    OrderShortcuts.Clear();
    TradeEventFixture::TearDown();
  }
  // A reference into the live market data, so writing to it changes the quote; the panels show it
  // only after Feed.
  STKREAL &Quote(int i) { return MarketDataList[0]->realData[i]; }
  // A quote of a1405: prices in hundredths.
  void Prices(int32_t bid, int32_t ask, int32_t last, int32_t preClose) {
    // The limits are the same in all cases, 110.00 and 90.00; the last price and the previous
    // close can be varied.
    STKREAL &q = Quote(0);
    q.bid[0].price = bid;
    q.ask[0].price = ask;
    q.last = last;
    q.preClose = preClose;
    q.limitUp = 11000;
    q.limitDown = 9000;
  }
  void Feed() { panel_->FillOrderPrice(panel_->OrderContract, nullptr); }
};

// Kind 0 buys at the ask and sells at the bid, kind 1 the other way round, 2 uses the last price,
// 3 and 4 the upper and lower limit. With UseLastClose a price of 0 is replaced by the previous
// close, 9900 or 99.00; without it an invalid last price shows as 0.00.
TEST_F(OrderPanels, ThePriceKindsOnTheBuyAndSellHints) {
  ::OrderEntryMode = 0;
  panel_->ComboBox1001->SetText("a1405");
  panel_->ComboBoxPriceType->SetItemIndex(0);
  struct Case {
    int kind;
    bool lastClose;
    int32_t bid, ask, last;
    const char *buy, *sell;
  } cases[] = {
      {0, false, 10010, 10020, 10015, "^100.20", "^100.10"},
      {1, false, 10010, 10020, 10015, "^100.10", "^100.20"},
      {2, false, 10010, 10020, 10015, "^100.15", "^100.15"},
      {2, false, 10010, 10020, static_cast<int32_t>(0x80000000u), "^0.00", "^0.00"},
      {3, false, 10010, 10020, 10015, "^110.00", "^110.00"},
      {4, false, 10010, 10020, 10015, "^90.00", "^90.00"},
      {0, true, 0, 0, 10015, "^99.00", "^99.00"},
      {2, true, 10010, 10020, 0, "^99.00", "^99.00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    panel_->OrderPriceKind = c.kind;
    Prefs.UseLastClose = c.lastClose;
    Prices(c.bid, c.ask, c.last, 9900);
    // Emptied so that the text of the previous case is not read as the user's choice; the feed
    // then writes the name of the kind.
    panel_->XPEdit1002->SetText("");
    Feed();
    EXPECT_EQ(panel_->XPButton1032->Hint, c.buy);
    EXPECT_EQ(panel_->XPButton1033->Hint, c.sell);
    EXPECT_EQ(panel_->XPEdit1002->Text(), std::vector<std::string>({"对手价", "挂单价", "最新价", "涨停价", "跌停价"})[c.kind]);
  }
  // A typed price goes on both; 0.00005 is no price; another instrument's
  // quote changes nothing; the market price empties the hints.
  panel_->XPEdit1002->SetText("101.5");
  Feed();
  EXPECT_EQ(panel_->XPButton1032->Hint, "^101.50");
  panel_->XPEdit1002->SetText("0.00005");
  // The loop ended with kind 2. Setting 0 makes the name expected below the sign that the tiny
  // number was dropped in favour of the kind.
  panel_->OrderPriceKind = 0;
  Feed();
  EXPECT_EQ(panel_->XPEdit1002->Text(), "对手价");
  // A marker text: it survives only if the quote of another instrument leaves the hint alone.
  panel_->XPButton1032->Hint = "kept";
  panel_->FillOrderPrice(STKPTR(0, 0, 2), nullptr);
  EXPECT_EQ(panel_->XPButton1032->Hint, "kept");
  // Item 1 is the market price, which has no number to show, hence the empty hint.
  panel_->ComboBoxPriceType->SetItemIndex(1);
  Feed();
  EXPECT_EQ(panel_->XPEdit1002->Text(), "市价");
  EXPECT_EQ(panel_->XPButton1032->Hint, "");
  EXPECT_EQ(panel_->XPPriceEdit2->Text(), "市价") << "copied to the quick-deal panel";
}

// In mode 1 the labels show the bid and ask, or one price twice when the edit names the last price
// or a limit. A typed number overrides the kind: "100.5" gives 100.50 on both labels while the
// edit keeps the text as typed. Mode 2 shows a single price that depends on the side chosen.
TEST_F(OrderPanels, TheKeyboardAndFastPanelsPrices) {
  Prices(10010, 10020, 10015, 9900);
  ::OrderEntryMode = 1;
  struct Case {
    const char *typed;
    int kind;
    const char *bid, *ask, *after;
  } cases[] = {
      {"", 0, "100.10", "100.20", "对手价"},
      {"最新价", 2, "100.15", "100.15", "最新价"},
      {"涨停价", 3, "110.00", "110.00", "涨停价"},
      {"100.5", 0, "100.50", "100.50", "100.5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    panel_->KeyboardPriceKind = c.kind;
    panel_->XPEdit2->SetText(c.typed);
    Feed();
    EXPECT_EQ(panel_->Label20->Caption(), c.bid);
    EXPECT_EQ(panel_->Label36->Caption(), c.ask);
    EXPECT_EQ(panel_->XPEdit2->Text(), c.after);
  }
  ::OrderEntryMode = 2;
  Feed();
  EXPECT_EQ(panel_->XPPriceEditF7->Text(), "100.20") << "buying: the ask";
  static_cast<TComboBox *>(panel_->XPComboBoxF9)->SetItemIndex(1);
  Feed();
  EXPECT_EQ(panel_->XPPriceEditF7->Text(), "100.10") << "selling: the bid";
  // This key matches none of the three contracts; the price box must then be emptied, not left at
  // the last price.
  panel_->OrderContract = STKPTR(255, 255, 0xFFFF);
  Feed();
  EXPECT_EQ(panel_->XPPriceEditF7->Text(), "");
}

TEST_F(OrderPanels, TheHintLineCountsTheClosableVolumes) {
  ::OrderEntryMode = 0;
  // The same character as the positions' HedgeFlag below, so that they belong to the chosen hedge
  // kind.
  HedgeCharacter = '1';
  panel_->ComboBox1001->SetText("a1405");
  // Looked up by its text, so the test does not depend on the order of the items.
  panel_->ComboBoxOffset->SetItemIndex(panel_->FindOffsetItem("转让"));
  panel_->UpdateOrderHint();
  EXPECT_EQ(panel_->Label1005->Caption(), "可买平: 0  可卖平: 0");
  InvestorPosition_Lite longs{}, shorts{};
  std::strcpy(longs.ContractId, "a1405");
  longs.Direction = '2';
  longs.HedgeFlag = '1';
  longs.Volume = 5;
  longs.FrozenVolume = 1;
  // Copied before the changes, so both positions share the contract and the hedge flag.
  shorts = longs;
  shorts.Direction = '3';
  shorts.Volume = 3;
  shorts.FrozenVolume = 0;
  PositionList.Add(longs);
  PositionList.Add(shorts);
  panel_->UpdateOrderHint();
  // Buying closes the shorts, 3 - 0 = 3; selling closes the longs, 5 - 1 = 4. Frozen volume does
  // not count as closable.
  EXPECT_EQ(panel_->Label1005->Caption(), "可买平: 3  可卖平: 4");
}

// Groups, then the contracts of the chosen group, with the list dropped
// down again; a shortcut's key; the third hedge item for IF and TF; a
// contract that cannot be traded.
TEST_F(OrderPanels, TheKeyboardPanelsContractBox) {
  ::OrderEntryMode = 1;
  auto &box = *static_cast<TComboBox *>(panel_->ComboBox1);
  panel_->ComboBox1DropDown();
  // The Tag tells what the list holds: 1 for the groups, 2 for the contracts of one group.
  ASSERT_EQ(box.Tag, 1);
  ASSERT_EQ(box.Items()->Count(), ContractNames.GetCount());
  // Choosing an item is a change of the box.
  box.SetItemIndex(1);
  // Selecting may already have run the handler, which moves the Tag to 2. Calling it again would
  // treat the group's index as a contract's, so it is called by hand only while the Tag is still
  // 1.
  if (box.Tag == 1) panel_->ComboBox1Change();
  EXPECT_EQ(box.Tag, 2);
  // First is an index into ContractTable; the chosen group has this one contract.
  EXPECT_EQ(Items(box.Items()), (std::vector<std::string>{ContractTable[ContractNames.GetAt(1).First].ContractId}));

  ShortContractName shortcut{};
  std::strcpy(shortcut.ShortCode, "a");
  std::strcpy(shortcut.ContractId, "IF2406");
  OrderShortcuts.Add(shortcut);
  // Back to 0, so that the text counts as typed and not as a pick from the lists above.
  box.Tag = 0;
  box.SetText("A");
  // The same precaution: if setting the text has already run the handler, the box no longer reads
  // "A". The shortcut is stored as "a", so the match ignores case.
  if (box.Text() == "A") panel_->ComboBox1Change();
  EXPECT_EQ(box.Text(), "IF2406");
  // Cleared first, so the key checked below can only come from leaving the box.
  panel_->OrderContract = STKPTR(255, 255, 0xFFFF);
  panel_->ComboBox1Exit(&box);
  EXPECT_EQ(panel_->ComboBoxHedge->Items()->Count(), 3);
  EXPECT_EQ(panel_->ComboBoxHedge2->Items()->Strings(2), "套利");
  EXPECT_EQ(static_cast<uint32_t>(panel_->OrderContract), ContractTable[1].Key);
  box.SetText("c2409");
  panel_->ComboBox1Exit(&box);
  EXPECT_EQ(panel_->ComboBoxHedge->Items()->Count(), 2) << "another product: no third item";

  POINT before{};
  // Leaving the box with an unknown contract clicks to bring the focus back, which moves the real
  // cursor; its position is noted here for comparison.
  GetCursorPos(&before);
  box.SetText("zz1");
  panel_->ComboBox1Exit(&box);
  ASSERT_FALSE(Boxes().empty());
  // Boxes() is called several times in a row here, so this relies on a read not emptying the
  // record.
  EXPECT_EQ(Boxes().back().text, "指定的商品不存在或不可交易。  ");
  EXPECT_EQ(Boxes().back().caption, "提示");
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, before.x) << "the cursor put back after the focus click";
  EXPECT_EQ(after.y, before.y);
  // The refused text must not leave c2409 as the order contract, or an order could go to a
  // contract the box no longer shows.
  EXPECT_EQ(panel_->OrderContract.market, 255);
}

// The quick-deal panel and the order panel copy each other's fields; a
// disabled quick-deal price is a market order on the order panel.
TEST_F(OrderPanels, TheQuickDealPanelCopiesBothWays) {
  // The two modes use different controls for the same three fields, so the copying is checked with
  // each set.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ::OrderEntryMode = mode;
    TWinControl *contract = mode ? panel_->ComboBox1 : panel_->ComboBox1001;
    TWinControl *volume = mode ? panel_->XPEdit1 : panel_->XPEdit1001;
    TWinControl *price = mode ? panel_->XPEdit2 : panel_->XPEdit1002;
    contract->SetText("c2409");
    volume->SetText("4");
    price->SetText("2501");
    panel_->CopyOrderPanelToFastPanel(true, true, true);
    EXPECT_EQ(panel_->XPComboBox8->Text(), "c2409");
    EXPECT_EQ(panel_->XPEdit12->Text(), "4");
    EXPECT_EQ(panel_->XPPriceEdit2->Text(), "2501");
    panel_->XPComboBox8->SetText("a1405");
    panel_->XPEdit12->SetText("2");
    // Disabled and empty stands for a market order; copied over, it disables the price edit and
    // sets the price type to item 1.
    panel_->XPPriceEdit2->SetEnabled(false);
    panel_->XPPriceEdit2->SetText("");
    panel_->CopyFastPanelToOrderPanel(true, true, true);
    EXPECT_EQ(contract->Text(), "a1405");
    EXPECT_EQ(volume->Text(), "2");
    EXPECT_FALSE(price->Enabled());
    EXPECT_EQ(static_cast<TComboBox *>(mode ? panel_->ComboBox5 : panel_->ComboBox1005)->ItemIndex(), 1);
    // Both rounds use the same panel, so the edits are enabled again before the next mode.
    panel_->XPPriceEdit2->SetEnabled(true);
    price->SetEnabled(true);
  }
}

}  // namespace
