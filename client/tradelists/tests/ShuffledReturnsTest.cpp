// Order returns, fills and a cancel refusal of one sell order arriving in
// every order, as the trade events hand them on (event 21 merged through
// the order-state table, event 22 appended unless it is a repeat, event 7
// leaving the order as it is): the order row, its status text, the frozen
// volumes and "可用" end the same each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tradelists/PositionBook.h"
#include "tradelists/TradingLists.h"
#include "tradelists/tests/ListsFixture.h"
#include "shared/OrderStates.h"
#include "trading/TradeArrays.h"

namespace {

using lists_test::Order;
using lists_test::Position;
using lists_test::Trade;

enum Event { kAck, kPartReturn, kFilledReturn, kFill, kFillAgain, kCancelRefused };

class ShuffledReturns : public lists_test::ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    for (TListView *&v : views_) {
      v = new TListView(form_);
      v->SetParent(form_);
    }
    lists_ = std::make_unique<TradingLists>(orders_, trades_, positions_);
    lists_->Attach(views_[0], views_[1], views_[2], form_, form_, form_);
    lists_->XPPushRadioButton4->SetChecked(true);
  }
  void Start() {
    orders_.Clear();
    trades_.Clear();
    positions_.Clear();
    positions_.Add(Position("a1405", '2', 5));
    lists_->XPPushRadioButton1Click(nullptr);
    lists_->OnOrderRadioClick(nullptr);
  }
  void OrderReturn(const CVexoOrderField &n) {
    int32_t index = -1;
    for (int32_t i = 0; i < orders_.GetCount(); ++i)
      if (std::strcmp(orders_.GetAt(i).OrderRef, n.OrderRef) == 0) index = i;
    if (index >= 0) MergeOrderReturn(&orders_.GetAt(index), n);
    else index = AddOrder(orders_, n);
    lists_->ApplyOrderToPositions(orders_.GetAt(index));
    lists_->OnOrderRadioClick(nullptr);
  }
  void Fill(const Trade_Lite &t) {
    if (!IsRepeatedFill(trades_, t)) trades_.Add(t);
    lists_->OnTradeRadioClick(nullptr);
  }
  void Run(Event e) {
    switch (e) {
      case kAck: OrderReturn(Order("55", "a1405", '1', '1', 3, 0, '3')); break;
      case kPartReturn: OrderReturn(Order("55", "a1405", '1', '1', 3, 1, '1')); break;
      case kFilledReturn: OrderReturn(Order("55", "a1405", '1', '1', 3, 3, '0')); break;
      case kFill:
      case kFillAgain: Fill(Trade("55", "a1405", '1', '1', 3, 4120, "09:31:00", "T9")); break;
      case kCancelRefused: break;  // the order task's and the box's; the order stays
    }
  }
  // The frozen volumes equal a full recompute after every event.
  void ExpectFrozenAsRecomputed(const std::string &order) {
    std::vector<int32_t> now;
    for (int32_t i = 0; i < positions_.GetCount(); ++i) now.push_back(positions_.GetAt(i).FrozenVolume);
    RecalcFrozenVolumes(orders_, positions_);
    for (int32_t i = 0; i < positions_.GetCount(); ++i)
      EXPECT_EQ(positions_.GetAt(i).FrozenVolume, now[static_cast<size_t>(i)]) << order;
  }

  TListView *views_[3] = {};
  std::unique_ptr<TradingLists> lists_;
};

TEST_F(ShuffledReturns, EveryOrderOfArrivalEndsTheSame) {
  const std::vector<std::vector<Event>> sets = {
      {kAck, kFill, kFilledReturn, kCancelRefused},
      {kAck, kPartReturn, kFill, kFillAgain, kFilledReturn},
  };
  int runs = 0;
  for (std::vector<Event> events : sets) {
    std::sort(events.begin(), events.end());
    do {
      std::string order;
      for (Event e : events) order += std::to_string(e);
      Start();
      int32_t traded = 0;
      bool terminal = false;
      for (Event e : events) {
        Run(e);
        ExpectFrozenAsRecomputed(order);
        ASSERT_LE(orders_.GetCount(), 1) << order;
        if (orders_.GetCount() == 0) continue;  // a fill before any return
        // Never below what was already known, never out of a terminal state.
        EXPECT_GE(orders_.GetAt(0).VolumeTraded, traded) << order;
        EXPECT_TRUE(!terminal || trader::FindOrderState(orders_.GetAt(0)).terminal) << order;
        traded = orders_.GetAt(0).VolumeTraded;
        terminal = trader::FindOrderState(orders_.GetAt(0)).terminal;
      }
      ASSERT_EQ(orders_.GetCount(), 1) << order;
      const CVexoOrderField &o = orders_.GetAt(0);
      EXPECT_EQ(o.OrderStatus, '0') << order;
      EXPECT_EQ(o.VolumeTraded, 3) << order;
      EXPECT_EQ(trades_.GetCount(), 1) << order << ": the fill counted once";
      ASSERT_EQ(views_[0]->Items()->Count(), 1) << order;
      EXPECT_EQ(views_[0]->Items()->Item(0)->SubItems()->Strings(7), "已成交") << order;
      EXPECT_EQ(positions_.GetAt(0).FrozenVolume, 0) << order;
      EXPECT_EQ(views_[2]->Items()->Item(0)->SubItems()->Strings(3), "5") << order << ": 可用";
      ++runs;
    } while (std::next_permutation(events.begin(), events.end()));
  }
  EXPECT_EQ(runs, 24 + 120);
}

}  // namespace
