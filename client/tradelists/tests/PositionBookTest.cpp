/*
 * Checks the functions that derive figures from order, trade and position records: frozen volumes,
 * the cost of today's open lots, profit after tax and order lookups. Most tests fill the fixture's
 * lists, call one function and compare records or return values, without reading a list view. Each
 * frozen-volume case goes through the full recompute and then through the single-order path, which
 * must agree. The lists persist within a test, so the case loops clear the ones they use before
 * each case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tradelists/PositionBook.h"
#include "tradelists/tests/ListsFixture.h"

namespace {

using lists_test::Order;
using lists_test::Position;
using lists_test::Trade;

class PositionBook : public lists_test::ListsFixture {
 protected:
  std::vector<int32_t> Frozen() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < positions_.GetCount(); ++i) out.push_back(positions_.GetAt(i).FrozenVolume);
    return out;
  }
  // Each order applied alone, over rows holding anything, gives the rows
  // it closes what the full recompute gives them.
  void ExpectApplyAgreesWithRecompute(const char *what) {
    // The full result is copied out first, because the loop below overwrites the same FrozenVolume
    // fields.
    RecalcFrozenVolumes(orders_, positions_);
    const std::vector<int32_t> full = Frozen();
    for (int32_t k = 0; k < orders_.GetCount(); ++k) {
      // 99 is a stale value that none of the cases expects, so a row the call should have written
      // but did not shows up as a mismatch.
      for (int32_t i = 0; i < positions_.GetCount(); ++i) positions_.GetAt(i).FrozenVolume = 99;
      if (!ApplyOrderToPositions(orders_, positions_, orders_.GetAt(k))) continue;
      for (int32_t i = 0; i < positions_.GetCount(); ++i) {
        // Rows the order does not close may keep the 99, so they are not compared.
        if (!OrderClosesRow(orders_.GetAt(k), positions_.GetAt(i))) continue;
        EXPECT_EQ(positions_.GetAt(i).FrozenVolume, full[static_cast<size_t>(i)]) << what << ": order " << k;
      }
    }
  }
};

// In the first case the second order counts only its untraded rest: 2 + (3 - 1) = 4. In the '5'
// case the '1' order takes 1 of yesterday's 3 lots, so the '5' order of 4 puts 2 there and its
// other 2 on today's part, giving {3, 2}. In the last case each of the six orders fails on one
// point, whether status, offset, direction or hedge, so a single wrongly accepted order makes the
// sum nonzero.
TEST_F(PositionBook, FrozenVolumesOfWorkingCloseOrders) {
  const struct {
    const char *what;
    std::vector<InvestorPosition_Lite> rows;
    std::vector<CVexoOrderField> orders;
    std::vector<int32_t> frozen;
  } cases[] = {
      {"two sells of 2 and 3, one with 1 traded",
       {Position("a1405", '2', 5)},
       {Order("1", "a1405", '1', '1', 2), Order("2", "a1405", '1', '1', 3, 1, '1')},
       {4}},
      {"a '6' sell counts in full against both parts",
       {Position("cu2406", '2', 3, 1), Position("cu2406", '2', 2, 2)},
       {Order("1", "cu2406", '1', '6', 2)},
       {2, 2}},
      {"a '5' order fills yesterday's part, then today's",
       {Position("cu2406", '2', 3, 1), Position("cu2406", '2', 5, 2)},
       {Order("1", "cu2406", '1', '1', 1), Order("2", "cu2406", '1', '5', 4)},
       {3, 2}},
      {"'3' where the exchange keeps no today's lots: the undivided row",
       {Position("a1405", '2', 5)},
       {Order("1", "a1405", '1', '3', 2)},
       {2}},
      {"'3' on a close-today exchange: today's part only",
       {Position("cu2406", '2', 3, 1), Position("cu2406", '2', 5, 2)},
       {Order("1", "cu2406", '1', '3', 2)},
       {0, 2}},
      {"'7' freezes as '1' does",
       {Position("cu2406", '3', 3, 1), Position("cu2406", '3', 5, 2)},
       {Order("1", "cu2406", '0', '7', 2)},
       {2, 0}},
      {"'3' of a contract missing from the table: the undivided row",
       {Position("zz9999", '2', 5)},
       {Order("1", "zz9999", '1', '3', 2)},
       {2}},
      {"orders that are not queued, open, on the other side or hedge freeze nothing",
       {Position("a1405", '2', 5)},
       {Order("1", "a1405", '1', '1', 2, 2, '0'), Order("2", "a1405", '1', '1', 2, 0, '5'),
        Order("3", "a1405", '1', '1', 2, 0, '4'), Order("4", "a1405", '1', '0', 2),
        Order("5", "a1405", '0', '1', 2), Order("6", "a1405", '1', '1', 2, 0, '3', '3')},
       {0}},
  };
  for (const auto &c : cases) {
    positions_.Clear();
    orders_.Clear();
    for (const auto &r : c.rows) positions_.Add(r);
    for (const auto &o : c.orders) orders_.Add(o);
    RecalcFrozenVolumes(orders_, positions_);
    EXPECT_EQ(Frozen(), c.frozen) << c.what;
    ExpectApplyAgreesWithRecompute(c.what);
  }
}

// The 4 on the cu2406 row has no order behind it, so it survives only if the call leaves rows of
// other contracts alone. The opening order is passed without being in the list, and the result is
// false.
TEST_F(PositionBook, OneOrderAppliedLeavesOtherContractsAlone) {
  positions_.Add(Position("a1405", '2', 5));
  positions_.Add(Position("cu2406", '2', 5, 1));
  orders_.Add(Order("1", "a1405", '1', '1', 2));
  positions_.GetAt(1).FrozenVolume = 4;
  EXPECT_TRUE(ApplyOrderToPositions(orders_, positions_, orders_.GetAt(0)));
  EXPECT_EQ(Frozen(), (std::vector<int32_t>{2, 4}));
  EXPECT_FALSE(ApplyOrderToPositions(orders_, positions_, Order("2", "a1405", '1', '0', 1))) << "an opening";
}

// Mode 0 trace: fills of 3 at 100 and 2 at 110 make 5 lots against a row of 4, so one lot at 100
// counts as closed and (2 x 100 + 2 x 110) / 4 = 105. In mode 1 the close of 3 uses up the lots at
// 100 and leaves 2 at 110. With a row of 1 the cap keeps only the newest lot, at 120.
TEST_F(PositionBook, OpenTradeCostFirstInFirstOutAndTheNewestLotsAtTheCap) {
  const struct {
    const char *what;
    std::vector<Trade_Lite> trades;
    int mode;
    int32_t rowVolume, q;
    double c;
  } cases[] = {
      {"mode 0: one lot of the first fill already closed",
       {Trade("1", "cu2406", '0', '0', 3, 100), Trade("2", "cu2406", '0', '0', 2, 110)},
       0, 4, 4, 105},
      {"mode 1 after a close-today fill of 3",
       {Trade("1", "cu2406", '0', '0', 3, 100), Trade("2", "cu2406", '0', '0', 2, 110),
        Trade("3", "cu2406", '1', '3', 3, 120)},
       1, 5, 2, 110},
      {"mode 1 capped at the row from the newest fill",
       {Trade("1", "cu2406", '0', '0', 2, 100), Trade("2", "cu2406", '0', '0', 1, 120)},
       1, 1, 1, 120},
      {"other contracts, sides and hedges do not count",
       {Trade("1", "a1405", '0', '0', 2, 100), Trade("2", "cu2406", '1', '0', 1, 120),
        Trade("3", "cu2406", '0', '0', 1, 130, "09:00:00", "", '3')},
       0, 5, 0, 0},
      {"a row of no lots", {Trade("1", "cu2406", '0', '0', 2, 100)}, 1, 0, 0, 0},
  };
  for (const auto &c : cases) {
    trades_.Clear();
    for (const auto &t : c.trades) trades_.Add(t);
    // Starting at -1 proves that the function writes both outputs, even where the expected result
    // is 0.
    int32_t q = -1;
    double cost = -1;
    // The contract is passed in capitals while the records hold "cu2406", so the match must ignore
    // case.
    GetOpenTradeCost(trades_, "CU2406", '2', '1', c.mode, Position("cu2406", '2', c.rowVolume), &q, &cost);
    EXPECT_EQ(q, c.q) << c.what;
    EXPECT_DOUBLE_EQ(cost, c.c) << c.what;
  }
  // trades_ still holds the last case's opening fill of 2 at 100, so the zeros come from the trade
  // system and not from an empty list.
  System("WXBXG");
  int32_t q = -1;
  double cost = -1;
  GetOpenTradeCost(trades_, "cu2406", '2', '1', 0, Position("cu2406", '2', 5), &q, &cost);
  EXPECT_EQ(q, 0);
  EXPECT_EQ(cost, 0);
}

// The profit is the sum of two legs: (105 - 102) x 10 = 30 and (102 - 100) x 10 = 20. The rate of
// 25 divides by 1.25 and does not take off a quarter: 24 + 16 = 40. Direction -1 with 2 lots turns
// the sign and doubles the 50.
TEST_F(PositionBook, ProfitAfterTaxRoundsEachLeg) {
  // Settlement mode '0': the settlement price 105 against the previous
  // settlement 102 and the open price 100, multiplier 10.
  EXPECT_DOUBLE_EQ(CalcProfitAfterTax(1, 105, 102, 100, 1, 10, 0, 1, 1), 50);
  EXPECT_DOUBLE_EQ(CalcProfitAfterTax(1, 105, 102, 100, 1, 10, 25, 1, 1), 40) << "a tax rate of 25 scales by 0.8";
  EXPECT_DOUBLE_EQ(CalcProfitAfterTax(-1, 105, 102, 100, 2, 10, 0, 1, 1), -100);
  // Legs of 0.333 each: 0.33 + 0.33, where one rounding would give 0.67.
  EXPECT_NEAR(CalcProfitAfterTax(1, 100.0666, 100.0333, 100, 1, 10, 0, 1, 1), 0.66, 1e-9);
}

// The lookup ignores case and returns the caller's buffer on a hit. On a miss it returns null and
// leaves the buffer as it was, which the "untouched" text shows. The two openings with status '3'
// do not count as pending, but the one with status 'p' and no reference does.
TEST_F(PositionBook, OrderNumbersAndPendingOrders) {
  orders_.Add(Order("17", "a1405", '0', '0', 1));
  orders_.Add(Order("abc", "a1405", '0', '0', 1));
  char out[33] = "untouched";
  EXPECT_EQ(FindOrderNumber(orders_, "ABC", out), out);
  EXPECT_STREQ(out, "Nabc");
  std::strcpy(out, "untouched");
  EXPECT_EQ(FindOrderNumber(orders_, "18", out), nullptr);
  EXPECT_STREQ(out, "untouched");
  EXPECT_FALSE(HasPendingOpenOrders(orders_));
  orders_.Add(Order("", "a1405", '0', '0', 1, 0, 'p'));
  EXPECT_TRUE(HasPendingOpenOrders(orders_));
}

}  // namespace
