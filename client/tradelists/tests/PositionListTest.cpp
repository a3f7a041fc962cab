/*
 * Drives TradingLists with real list views and compares the text of the position rows. The fixture
 * builds the form, the page and the views, attaches them and gives cu2406 a quote. A test puts
 * records into the shared lists, calls Fill to draw the rows and reads them back with Row. Calls
 * that update single rows come after a Fill, which puts those rows there. The RebuildPosition
 * tests then pass in one position record and check both the stored positions and the cells.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinCtlCommon.h"
#include "tradelists/TradingLists.h"
#include "tradelists/tests/ListsFixture.h"

namespace {

using lists_test::Order;
using lists_test::Position;
using lists_test::Trade;
using Cells = std::vector<std::string>;

class PositionList : public lists_test::ListsFixture {
 protected:
  // The base SetUp must run first, because it creates the market that Quote(0) writes to. The
  // controls are created with an owner, the page under the form and the views under the page, so
  // nothing here deletes them.
  void SetUp() override {
    ListsFixture::SetUp();
    form_->SetBounds(0, 0, 1000, 300);
    page_ = new TPanel(form_);
    page_->SetParent(form_);
    page_->SetBounds(0, 0, 1000, 300);
    for (TListView *&v : views_) {
      v = new TListView(page_);
      v->SetParent(page_);
    }
    // Only the position view gets a size, since no test here reads the other two.
    views_[2]->SetBounds(0, 27, 1000, 260);
    // The lists work on the fixture's own records: tests add or edit them after this point and
    // later calls see the changes.
    lists_ = std::make_unique<TradingLists>(orders_, trades_, positions_);
    lists_->Attach(views_[0], views_[1], views_[2], page_, page_, page_);
    // cu2406: last 3520.0, previous close 3490, previous settlement 3500,
    // settlement 3510, average 3505 (scale 10); a1405 has no quote.
    STKREAL &q = Quote(0);
    q.last = 35200;
    q.preClose = 34900;
    q.preSettle = 35000;
    q.settle = 35100;
    q.average = 35050;
  }
  // Position leaves the key at 0xFFFFFFFF. The key of cu2406 is what ties the row to the quote and
  // to its one price decimal.
  InvestorPosition_Lite Cu(char direction, int32_t volume, char kind = 0, double open = 3500) {
    InvestorPosition_Lite p = Position("cu2406", direction, volume, kind, open);
    p.Key = KeyOf(0);
    return p;
  }
  // Cell 0 is the caption and sub-item c is cell c + 1. The tests rely on these places: 4
  // available volume, 5 open price, 7 floating profit, 8 holding profit, 9 and 10 the stop cells.
  Cells Row(int i) const {
    TListItem *item = views_[2]->Items()->Item(i);
    Cells row{item->Caption()};
    for (int c = 0; c < item->SubItems()->Count(); ++c) row.push_back(item->SubItems()->Strings(c));
    return row;
  }
  // Goes through the radio button's click handler, so the refill takes the same path as a user's
  // click.
  void Fill() { lists_->XPPushRadioButton1Click(nullptr); }

  TPanel *page_ = nullptr;
  TListView *views_[3] = {};
  std::unique_ptr<TradingLists> lists_;
};

// The short row gains when the price falls: (3530 - 3520) x 1 x 5 = 50. Its holding price of 0
// leaves both the holding price and the holding profit empty.
TEST_F(PositionList, RowsWithProfitsStopsAndAvailableVolume) {
  InvestorPosition_Lite longRow = Cu('2', 2, 1, 3500), shortRow = Cu('3', 1, 2, 3530);
  shortRow.HoldAvgPrice = 0;
  longRow.Margin = 1234.5;
  InvestorPosition_Lite unknown = Position("zz9", '2', 1);
  for (const auto &p : {longRow, shortRow, unknown}) positions_.Add(p);
  // A stop with volume 0 shows as an empty cell even when it has a price, as the 3600 here does.
  // The short row gets a default summary and shows no stops.
  lists_->Hooks.stopSummary = [](const InvestorPosition_Lite &p) {
    PositionStopSummary s;
    if (p.Direction == '2') s = {3480, 2, 3600, 0};
    return s;
  };
  Fill();
  // Floating profit (3520 - 3500) x 2 x 5; holding profit likewise.
  EXPECT_EQ(Row(0), (Cells{"cu2406", "买　", "昨仓", "2", "2", "3500", "3500", "200", "200", "3480.0/2", "", "投机",
                           "1234.5", "", ""}));
  EXPECT_EQ(Row(1), (Cells{"cu2406", "　卖", "今仓", "1", "1", "3530", "", "50", "", "", "", "投机", "0", "", ""}));
  // Without a contract no prices; without an instrument two decimals.
  EXPECT_EQ(Row(2), (Cells{"zz9", "买　", "-", "1", "1", "", "", "", "", "3480.00/2", "", "投机", "0", "", ""}));

  // A sell order freezes the long row: "可用" is rewritten.
  orders_.Add(Order("1", "cu2406", '1', '1', 1));
  // Available is the row's volume less the frozen lots: 2 - 1 = 1.
  lists_->RecalcFrozenVolumes();
  EXPECT_EQ(Row(0)[4], "1");
  // The status is changed in the list itself before the order is applied, so the order no longer
  // freezes its lot and the cell returns to 2.
  orders_.GetAt(0).OrderStatus = '5';
  lists_->ApplyOrderToPositions(orders_.GetAt(0));
  EXPECT_EQ(Row(0)[4], "2");
  // The stop cells alone are overwritten.
  lists_->Hooks.stopSummary = [](const InvestorPosition_Lite &) { return PositionStopSummary{3470, 1, 3610, 3}; };
  lists_->ShowPositionStops(positions_.GetAt(0), true);
  EXPECT_EQ(Row(0)[9], "3470.0/1");
  EXPECT_EQ(Row(0)[10], "3610.0/3");
  EXPECT_EQ(Row(1)[9], "") << "another direction";
  // "套利" shows no positions.
  lists_->XPPushRadioButton2->SetChecked(true);
  EXPECT_EQ(views_[2]->Items()->Count(), 0);
}

// Settings are written to files, and each Fill picks up the current ones. The tax rate is emptied
// before the average mode is tried, so its 50 is the plain (3505 - 3500) x 2 x 5.
TEST_F(PositionList, TaxAverageAndTheSingleRowsOtherFallback) {
  positions_.Add(Cu('2', 2, 0, 3500));
  Setting("usersetting.ini", "[Parameter]\r\nTaxRate=25\r\n");
  Fill();
  EXPECT_EQ(Row(0)[7], "160") << "200 scaled by 0.8";
  Setting("usersetting.ini", "");
  Setting("Consign.ini", "[UI]\r\nFudongyingkuiCMode=1\r\n");
  Fill();
  EXPECT_EQ(Row(0)[7], "50") << "the day's average 3505";
  EXPECT_EQ(Row(0)[8], "200") << "the holding profit keeps the last price";
  // Without a last price: the fill falls back on the previous settlement,
  // the single row on the previous close; the average mode is the fill's.
  Quote(0).last = 0;
  // The average has to go as well, or the average mode would still have a price and the fallback
  // would not show. The fill then uses 3500, equal to the open price, and gives 0.
  Quote(0).average = 0;
  Fill();
  EXPECT_EQ(Row(0)[7], "0");
  CVexoPositionField r{};
  std::strcpy(r.ContractID, "cu2406");
  r.PosDirection = '2';
  r.HedgeFlag = '1';
  r.Volume = 2;
  r.OpenAvgPrice = r.HoldAvgPrice = 3500;
  r.RefPrice = 1;
  Setting("consign.ini", "[UI]\r\nFudongyingkuiCMode=1\r\n");
  TraderApi.ProcessCloseToday = nullptr;  // undivided
  lists_->RebuildPositionList(r);
  EXPECT_EQ(Row(0)[7], "-100") << "(3490 - 3500) x 2 x 5";
}

// Quotes have scale 10, so 1020, 1050 and 1060 are 102, 105 and 106. With mode '0' yesterday's
// part earns (102 - 100) x 10 = 20 and (105 - 102) x 10 = 30.
TEST_F(PositionList, ForlinkYesterdaysPartAfterTax) {
  System("FORLINK");
  lists_->SettlementMode = '0';
  // The profits below need a multiplier of 10 instead of the 5 from SetUp. The new table has no
  // keys, so the next line sets the one for cu2406 again.
  SetContracts({{"cu2406", "SHFE", 10}});
  ContractTable[0].Key = KeyOf(0);
  Quote(0).preSettle = 1020;
  Quote(0).settle = 1050;
  Quote(0).last = 1060;
  InvestorPosition_Lite older = Cu('2', 1, 1, 100), today = Cu('2', 1, 2, 100);
  std::strcpy(older.ExtraText, "1");
  positions_.Add(older);
  positions_.Add(today);
  Fill();
  // Legs 20.00 and 30.00; the settlement price 105 for both columns.
  EXPECT_EQ(Row(0)[7], "50");
  EXPECT_EQ(Row(0)[8], "50");
  EXPECT_EQ(Row(1)[7], "50") << "today's part: the settlement price";
  EXPECT_EQ(Row(1)[8], "-");
  // A digit: the last price 106 and the previous settlement 102.
  lists_->SettlementMode = '1';
  // From the open price of 100, the floating profit is (106 - 100) x 10 = 60 and the holding
  // profit is (102 - 100) x 10 = 20.
  Fill();
  EXPECT_EQ(Row(0)[7], "60");
  EXPECT_EQ(Row(0)[8], "20");
  // A mode that is not a digit gives 0 in both columns, not an empty cell.
  lists_->SettlementMode = 'x';
  Fill();
  EXPECT_EQ(Row(0)[7], "0");
  EXPECT_EQ(Row(0)[8], "0");
}

class RebuildPosition : public PositionList {
 protected:
  // One record covers the contract's whole side, while positions_ may split it into yesterday's
  // and today's rows. The contract is in capitals, so matching must ignore case. RefPrice 2 and
  // ExtraAmount2 777 are easy to recognise when they turn up as RefFactor and Margin.
  CVexoPositionField Record(int32_t volume, double open, uint8_t amountMode = 0) {
    CVexoPositionField r{};
    std::strcpy(r.ContractID, "CU2406");
    r.PosDirection = '2';
    r.HedgeFlag = '1';
    r.Volume = volume;
    r.OpenAvgPrice = r.HoldAvgPrice = open;
    r.RefPrice = 2;
    r.AmountMode = amountMode;
    r.ExtraAmount2 = 777;
    return r;
  }
};

// The rows hold 3 + 2 = 5 lots and the record says 6. With the volumes apart, the record's price
// of 3000 must not reach the rows, so the stored prices and the drawn cells stay. Under "GNNT" the
// margin is taken over all the same.
TEST_F(RebuildPosition, AnotherVolumeChangesOnlyTheReferenceFactorAndGnntMargin) {
  positions_.Add(Cu('2', 3, 1, 3500));
  positions_.Add(Cu('2', 2, 2, 3510));
  Fill();
  const Cells before = Row(0);
  lists_->RebuildPositionList(Record(6, 3000));
  EXPECT_EQ(positions_.GetAt(0).RefFactor, 2);
  EXPECT_EQ(positions_.GetAt(1).RefFactor, 2);
  EXPECT_EQ(positions_.GetAt(0).OpenAvgPrice, 3500);
  EXPECT_EQ(positions_.GetAt(0).Margin, 0);
  EXPECT_EQ(Row(0), before);
  System("GNNT");
  lists_->RebuildPositionList(Record(6, 3000));
  EXPECT_EQ(positions_.GetAt(0).Margin, 777);
  EXPECT_EQ(positions_.GetAt(0).OpenAvgPrice, 3500);
}

// Yesterday's price is what remains after today's lots: (5 x 3506 - 2 x 3515) / 3 = 10500 / 3 =
// 3500. That row starts with a price of 0, so the first 3500 can only come from this calculation.
TEST_F(RebuildPosition, TheSplitFromTodaysFillsOrFromTheRecord) {
  // 5 lots at 3506 of which 2 opened today at 3515: yesterday's 3 at 3500.
  positions_.Add(Cu('2', 3, 1, 0));
  positions_.Add(Cu('2', 2, 2, 3515));
  trades_.Add(Trade("1", "cu2406", '0', '0', 2, 3515));
  Fill();
  lists_->RebuildPositionList(Record(5, 3506));
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).OpenAvgPrice, 3500);
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).OlderHoldAvgPrice, 3500);
  EXPECT_EQ(Row(0)[5], "3500");
  EXPECT_EQ(Row(1)[5], "3515") << "today's part shows today's price";
  EXPECT_DOUBLE_EQ(positions_.GetAt(1).OpenAvgPrice, 3515) << "and keeps its stored prices";
  // "QueryTodayOpen": the record's own today volume and price.
  Setting("consign.ini", "[QueryInvestorPosition]\r\nQueryTodayOpen=1\r\n");
  // The record now names 1 lot at 3530 as today's, and this takes precedence over the fill of 2 at
  // 3515 still in trades_.
  CVexoPositionField r = Record(5, 3506);
  r.ExtraInt = 1;
  r.ExtraAmount = 3530;
  lists_->RebuildPositionList(r);
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).OpenAvgPrice, 3500.0);  // (5 x 3506 - 3530) / 4
  EXPECT_EQ(Row(1)[5], "3530");
}

// Without ProcessCloseToday the contract is not divided, and the single row of kind 0 takes the
// whole record. In mode 2 the open price stays the given 100, and only the holding price is worked
// out from RefPrice.
TEST_F(RebuildPosition, AmountModesOnAnUndividedRow) {
  TraderApi.ProcessCloseToday = nullptr;
  positions_.Add(Cu('2', 2, 0, 0));
  Fill();
  // Mode 1: amounts over volume and multiplier, 70000 / 2 / 5 = 7000.
  lists_->RebuildPositionList(Record(2, 70000, 1));
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).OpenAvgPrice, 7000);
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).HoldAvgPrice, 7000);
  // Mode 2: the holding price is the reference less 100 / 2 / 5.
  lists_->RebuildPositionList(Record(2, 100, 2));
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).OpenAvgPrice, 100);
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).HoldAvgPrice, 2 - 10);
  // Today's opening fill gives the older lots' averages.
  trades_.Add(Trade("1", "cu2406", '0', '0', 1, 3600));
  // One of the 2 lots was opened today at 3600, so the older lot cost (2 x 3550 - 3600) / 1 =
  // 3500. The cell still shows the average of the whole row.
  lists_->RebuildPositionList(Record(2, 3550));
  EXPECT_DOUBLE_EQ(positions_.GetAt(0).OlderOpenAvgPrice, 3500);
  EXPECT_EQ(Row(0)[5], "3550");
}

// Only rows 12 and 17 carry the key of cu2406. A top index above 12 means row 12 has scrolled out,
// so row 17 was the target, and at most 17 means row 17 is not above the view.
TEST_F(PositionList, RevealScrollsTheInstrumentsLastRowIntoView) {
  views_[2]->SetBounds(0, 27, 1000, 80);  // room for a few rows
  for (int i = 0; i < 20; ++i) positions_.Add(Position("a1405", '2', 1 + i));
  positions_.GetAt(17).Key = KeyOf(0);
  positions_.GetAt(12).Key = KeyOf(0);
  Fill();
  ShowForm();
  EXPECT_EQ(SendMessageA(views_[2]->Handle(), LVM_GETTOPINDEX, 0, 0), 0);
  lists_->RevealPositionRow(KeyOf(0));
  const int top = static_cast<int>(SendMessageA(views_[2]->Handle(), LVM_GETTOPINDEX, 0, 0));
  EXPECT_GT(top, 12) << "the last row wins";
  EXPECT_LE(top, 17);
  // The rows name a1405 but do not carry its key. The search goes by key and not by contract text,
  // so nothing matches and the view stays put.
  lists_->RevealPositionRow(KeyOf(1));
  EXPECT_EQ(SendMessageA(views_[2]->Handle(), LVM_GETTOPINDEX, 0, 0), top) << "no row of that instrument";
}

}  // namespace
