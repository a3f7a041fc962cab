// Fills applied to the position rows: the stops attached to opened lots
// (script settings first, then the automatic ones), closes by date kind,
// a fully closed row that shares its list, and new rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "autoorders/TradeReturn.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "netclient/LoginInfo.h"
#include "trading/TradingPrefs.h"

namespace autoorders_test {
namespace {

// Passes fills to ProcessTradeReturn and checks the position rows, the stop lists they point to,
// the saved stop file, the trade log and the link's callbacks. An opening fill adds to a row or
// makes one, then attaches stops from the order's script entry or else from the contract's
// automatic distances. A closing fill takes lots off and removes a row that reaches zero. SetUp
// provides the contract, the rights and the callbacks before any fill is sent. This function is
// installed as the API's ProcessCloseToday in the one test that needs today's lots kept in a row
// of their own.
int32_t WINAPI SeparatesToday(const char *) { return 1; }

class TradeReturnTest : public AutoOrdersFixture {
 protected:
  void SetUp() override {
    AutoOrdersFixture::SetUp();
    std::strcpy(contract_.ContractId, "cu2406");
    std::strcpy(contract_.ExchangeId, "SHFE");
    contract_.PriceTick = 1;
    // Distances from the fill price: a buy at 3500 gets the stop 3490, the profit 3520 and the
    // trail 5. With a tick of 1 they read the same in ticks and in price. The sell side has a
    // profit distance alone, which the short-side check relies on.
    contract_.BuyStopLoss = 10;
    contract_.BuyTakeProfit = 20;
    contract_.BuyTrailingStop = 5;
    contract_.SellTakeProfit = 15;
    contract_.Key = 7;
    // The table points into the fixture, so contract_ has to be a member that lasts through the
    // test body.
    ContractTable = &contract_;
    ContractCount = 1;
    UserRightsBlock[2] = 0x04;
    Prefs.StopExpiredDefault = 1;
    TradeReturnLink link;
    // Reports the index of an existing row whose lots changed; listChanged below reports rows
    // added or removed.
    link.rowChanged = [this](int32_t row) { changed_.push_back(row); };
    link.listChanged = [this] { ++listChanges_; };
    SetTradeReturnLink(std::move(link));
  }
  // The direction is that of the trade, '0' buy and '1' sell, while rows hold '2' for long and '3'
  // for short; a selling close therefore acts on a long row. The default reference 17 is the key
  // looked up in scriptorder.ini.
  static Trade_Lite Fill(char direction, char offset, int32_t volume, double price, const char *ref = "17") {
    Trade_Lite t{};
    std::strcpy(t.ContractId, "cu2406");
    t.Direction = direction;
    t.OffsetFlag = offset;
    t.HedgeFlag = '1';
    std::strcpy(t.OrderRef, ref);
    t.Volume = volume;
    t.Price = price;
    return t;
  }
  static bool Logged(const std::string &line) {
    const std::vector<std::string> log = Log();
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  CContractInfo contract_{};
  std::vector<int32_t> changed_;
  int listChanges_ = 0;
};

TEST_F(TradeReturnTest, OpenedLotsGetTheirStops) {
  struct Case {
    const char *name;
    const char *script;  // the order's value in "scriptorder.ini", or null
    uint8_t rights;
    double stop, trail, profit, reference;
    const char *lead;  // the 3009 record, or null for none
  } cases[] = {
      {"automatic", nullptr, 0x04, 3490, 5, 3520, 3500, "0|自动"},
      {"the script wins", "3480,0,3550", 0x04, 3480, 0, 3550, 3500, "0|条件单"},
      {"a script trail without a stop", "0,5,3550", 0x04, 0, 0, 3550, 3500, "0|条件单"},
      {"a script without the right", "3480,3,0", 0, 3480, 3, 0, 3500, "0|条件单"},
      {"no right, no automatic stops", nullptr, 0, 0, 0, 0, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseAllPositionStops();
    PositionList.Clear();
    // The log starts empty for each case, because the case without stops expects no record at all.
    std::filesystem::remove_all("../user/8001/tradelog/20240603.phl");
    CloseTradeLog();
    ASSERT_EQ(OpenTradeLog("8001", 20240603), 1);
    // A script entry holds stop, trail and profit in that order, with stop and profit as prices
    // and not distances. Without a script the file is emptied, so the previous case's entry cannot
    // apply.
    TempDir::Write("../user/8001/scriptorder.ini", c.script ? std::string("[Order]\r\n17=") + c.script + "\r\n" : "");
    UserRightsBlock[2] = c.rights;
    ProcessTradeReturn(Fill('0', '0', 2, 3500));
    ASSERT_EQ(PositionList.GetCount(), 1);
    const InvestorPosition_Lite &row = Row(0);
    EXPECT_EQ(row.Direction, '2');
    EXPECT_EQ(row.Volume, 2);
    if (!c.lead) {
      EXPECT_EQ(row.Stops, nullptr);
      EXPECT_TRUE(Log().empty());
      // There is no list to look into here, and the checks below would follow a null pointer.
      continue;
    }
    ASSERT_NE(row.Stops, nullptr);
    ASSERT_EQ(row.Stops->records.size(), 1u);
    const StopOrder &r = row.Stops->records[0];
    EXPECT_EQ(r.volume, 2);
    EXPECT_EQ(r.stopPrice, c.stop);
    EXPECT_EQ(r.trailDistance, c.trail);
    EXPECT_EQ(r.profitPrice, c.profit);
    EXPECT_EQ(r.trailReference, c.reference);
    EXPECT_EQ(r.expiryDate, 20240603u) << "\"StopExpiredDefault\" 1: today only";
    EXPECT_TRUE(Logged(std::string("3009|") + c.lead)) << testing::PrintToString(Log());
    const std::vector<std::string> log = Log();
    // The record naming the source, one dumped stop and the closing record make at least three, so
    // the index of the last but one is valid.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2].rfind("3006|cu2406|2|1|2|", 0), 0u) << "the dump follows";
    EXPECT_EQ(log.back(), "3006|");
    EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto")), StopFileBytes(row.Stops));
  }
}

TEST_F(TradeReturnTest, AnOpenOnAHeldRowAveragesAndMerges) {
  const int32_t row = AddRow("cu2406", '2', 2);
  Row(row).OpenAvgPrice = Row(row).HoldAvgPrice = 3400;
  // Added as today-only, like the stops the fill brings, so it is the different prices that keep
  // the two records apart.
  ASSERT_TRUE(AddPositionStop(Row(row), 2, 3390, 0, 0, 3400, 1));
  ProcessTradeReturn(Fill('0', '0', 2, 3500));
  EXPECT_EQ(Row(row).Volume, 4);
  // (2 * 3400 + 2 * 3500) / 4 = 3450.
  EXPECT_EQ(Row(row).OpenAvgPrice, 3450);
  EXPECT_EQ(Row(row).HoldAvgPrice, 3450);
  ASSERT_EQ(Row(row).Stops->records.size(), 2u);
  EXPECT_EQ(Row(row).Stops->records[0].stopPrice, 3490) << "sorted: the nearest stop first";
  EXPECT_EQ(changed_, std::vector<int32_t>{row});
  EXPECT_TRUE(Logged("3006|cu2406|2|1|2|3490.000|5.000|3520.000|3500.000|20240603"));
}

TEST_F(TradeReturnTest, ClosesReduceOnlyTheRowOfTheirDateKind) {
  struct Case {
    char offset;
    // From 3 older and 2 today's lots, '3' takes today's, while '1', '6' and '4' take the older
    // ones.
    int32_t older, today;  // volumes after a close of 1 lot
  } cases[] = {{'3', 3, 1}, {'1', 2, 2}, {'6', 2, 2}, {'4', 3, 2}};
  for (const Case &c : cases) {
    PositionList.Clear();
    AddRow("cu2406", '2', 3, 1);
    AddRow("cu2406", '2', 2, 2);
    ProcessTradeReturn(Fill('1', c.offset, 1, 3500));
    EXPECT_EQ(Row(0).Volume, c.older) << c.offset;
    EXPECT_EQ(Row(1).Volume, c.today) << c.offset;
  }
  // A close past its row's lots goes on to the next row it closes, or, when
  // the rules leave none (a close-today reported as a plain close), to
  // another row of the side; past every lot held, nothing more happens.
  struct Over {
    std::vector<std::pair<char, int32_t>> fills;  // offset, lots
    // Rows closed to zero are removed, so this is shorter than two when one is used up. A '6' of 4
    // lots takes the older 3, then 1 of today's 2, and leaves {1}; a '3' of 3 lots takes today's
    // 2, then 1 older, and leaves {2}. A '6' of 7 finds 5 lots, and the other 2 are dropped.
    std::vector<int32_t> left;                     // the rows' volumes after
  } overs[] = {{{{'6', 4}}, {1}},
               {{{'6', 5}}, {}},
               {{{'1', 4}}, {1}},
               {{{'6', 7}}, {}},
               {{{'1', 1}, {'1', 4}}, {}},
               {{{'3', 3}}, {2}}};
  for (const Over &o : overs) {
    PositionList.Clear();
    AddRow("cu2406", '2', 3, 1);
    AddRow("cu2406", '2', 2, 2);
    for (const auto &[offset, lots] : o.fills) ProcessTradeReturn(Fill('1', offset, lots, 3500));
    std::vector<int32_t> left;
    for (int32_t i = 0; i < PositionList.GetCount(); ++i) left.push_back(Row(i).Volume);
    EXPECT_EQ(left, o.left) << o.fills.size() << " fills, first " << o.fills[0].first << o.fills[0].second;
  }
  // A buy close does not touch a long row.
  PositionList.Clear();
  AddRow("cu2406", '2', 3);
  ProcessTradeReturn(Fill('0', '1', 1, 3500));
  EXPECT_EQ(Row(0).Volume, 3);
}

TEST_F(TradeReturnTest, AFullCloseOfARowThatSharesItsListTrimsItToTheOtherPart) {
  const int32_t older = AddRow("cu2406", '2', 3, 1);
  AddRow("cu2406", '2', 2, 2);
  // One record of 5 lots covers both rows, 3 + 2, through the list they share.
  ASSERT_TRUE(AddPositionStop(Row(older), 5, 3490, 0, 0, 3500, 0));
  ProcessTradeReturn(Fill('1', '3', 2, 3510));
  ASSERT_EQ(PositionList.GetCount(), 1);
  EXPECT_EQ(Row(0).DateKind, 1);
  ASSERT_NE(Row(0).Stops, nullptr);
  // The removed row gave up its reference, and the list was cut from 5 lots to the 3 still held.
  EXPECT_EQ(Row(0).Stops->refs, 1u);
  ASSERT_EQ(Row(0).Stops->records.size(), 1u);
  EXPECT_EQ(Row(0).Stops->records[0].volume, 3);
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto")), StopFileBytes(Row(0).Stops)) << "the other part's settings kept";
  EXPECT_EQ(listChanges_, 1);
  EXPECT_TRUE(Logged("3006|cu2406|2|1|3|3490.000|0.000|0.000|3500.000|0"));

  // The last lots closed: the list freed, the file holds the magic alone.
  ProcessTradeReturn(Fill('1', '1', 3, 3510));
  EXPECT_EQ(PositionList.GetCount(), 0);
  EXPECT_EQ(TempDir::Read(StopFile("cu240621.sto")), std::string("vxstop2", 8));
}

TEST_F(TradeReturnTest, AnOpenWithoutItsRowMakesOneThatSharesTheKeysList) {
  TraderApi.ProcessCloseToday = SeparatesToday;
  const int32_t older = AddRow("cu2406", '2', 3, 1);
  AddRow("cu2406", '3', 4, 0);
  ASSERT_TRUE(AddPositionStop(Row(older), 3, 3450, 0, 0, 3500, 0));
  ProcessTradeReturn(Fill('0', '0', 2, 3500));
  ASSERT_EQ(PositionList.GetCount(), 3);
  // The new row stands between the long row and the short one, which has moved from index 1 to 2.
  const InvestorPosition_Lite &today = Row(1);
  EXPECT_EQ(today.Direction, '2');
  EXPECT_EQ(today.DateKind, 2) << "the exchange separates today's lots";
  EXPECT_EQ(today.Volume, 2);
  EXPECT_EQ(today.OpenAvgPrice, 3500);
  EXPECT_EQ(today.UpdatedMark, 1);
  EXPECT_EQ(today.Stops, Row(0).Stops);
  EXPECT_EQ(today.Stops->refs, 2u);
  // The older record has another stop and no expiry, so the new lots' settings do not join it.
  EXPECT_EQ(today.Stops->records.size(), 2u);
  EXPECT_EQ(Row(2).Direction, '3');
  EXPECT_EQ(Row(2).Volume, 4) << "the short row is left alone";
  EXPECT_EQ(Row(2).Stops, nullptr);
  EXPECT_EQ(listChanges_, 1);

  // A sell open: the short side's automatic profit only.
  ProcessTradeReturn(Fill('1', '0', 1, 3500));
  // The short row has date kind 0 and takes the lots itself, although the exchange separates
  // today's.
  EXPECT_EQ(Row(2).Volume, 5);
  ASSERT_NE(Row(2).Stops, nullptr);
  EXPECT_EQ(Row(2).Stops->records[0].stopPrice, 0);
  // A short profits from a fall, so the distance is subtracted: 3500 - 15 = 3485. Without a stop
  // there is nothing to trail, and the reference stays 0.
  EXPECT_EQ(Row(2).Stops->records[0].profitPrice, 3485);
  EXPECT_EQ(Row(2).Stops->records[0].trailReference, 0);
}

TEST_F(TradeReturnTest, AFillOfAnUnknownContractChangesNothing) {
  AddRow("cu2406", '2', 3);
  // A selling close that would reduce the long row if the contract were not compared.
  Trade_Lite fill = Fill('1', '1', 1, 3500);
  std::strcpy(fill.ContractId, "zn2406");
  ProcessTradeReturn(fill);
  EXPECT_EQ(Row(0).Volume, 3);
  EXPECT_TRUE(changed_.empty());
}

}  // namespace
}  // namespace autoorders_test
