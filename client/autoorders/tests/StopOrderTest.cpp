// The stop list: merging fills, the order of the records, trimming to the
// lots held, the summary and the shared list's last release.
#include <gtest/gtest.h>

#include "autoorders/tests/AutoOrdersFixture.h"

namespace autoorders_test {
namespace {

// Exercises the stop list by itself and through the position rows that share it. Lists are filled
// by Merge or assigned outright, then sorted, trimmed or summed, and records are compared by
// index, so their order is part of the result. Trimming gets a contract key, direction and hedge
// flag and takes the lots held from PositionList, so rows are added first.
class StopOrderTest : public AutoOrdersFixture {};

// Prices are compared as truncated thousandths: 1.0006 gives 1000, as 1.0004 does, where rounding
// would give 1001. A fill that would take a record past 100 lots gets a record of its own; 60 and
// 60 are not split into 100 and 20.
TEST_F(StopOrderTest, MergeJoinsOnlyEqualSettingsUpToAHundredLots) {
  struct Fill {
    int32_t volume;
    double stop, trail, profit;
  };
  struct Case {
    const char *name;
    Fill a, b;
    std::vector<int32_t> volumes;
  } cases[] = {
      {"60 and 60 exceed 100 lots", {60, 3490, 0, 3520}, {60, 3490, 0, 3520}, {60, 60}},
      {"50 and 50 make 100", {50, 3490, 0, 3520}, {50, 3490, 0, 3520}, {100}},
      {"1.0004 and 1.0006 are both 1000/1000", {1, 1.0004, 0, 0}, {1, 1.0006, 0, 0}, {2}},
      {"1.001 and 1.002 differ", {1, 1.001, 0, 0}, {1, 1.002, 0, 0}, {1, 1}},
      {"another profit", {1, 3490, 0, 3520}, {1, 3490, 0, 3530}, {1, 1}},
  };
  for (const Case &c : cases) {
    StopOrderPointer list;
    ASSERT_TRUE(list.Merge(7, c.a.volume, c.a.stop, c.a.trail, c.a.profit, 3500, 0));
    ASSERT_TRUE(list.Merge(7, c.b.volume, c.b.stop, c.b.trail, c.b.profit, 3500, 0));
    std::vector<int32_t> volumes;
    for (const StopOrder &r : list.records) volumes.push_back(r.volume);
    EXPECT_EQ(volumes, c.volumes) << c.name;
  }
}

TEST_F(StopOrderTest, MergeKeepsATrailOnlyWithAStopAndAReference) {
  StopOrderPointer list;
  // Every call here has different settings, so each appends a record, and the indexes below follow
  // the order of the calls.
  ASSERT_TRUE(list.Merge(7, 1, 0, 5, 3520, 3500, 0));
  EXPECT_EQ(list.records[0].trailDistance, 0) << "a trail without a stop";
  // No reference and an instrument without a last price: the trail goes.
  ASSERT_TRUE(list.Merge(7, 1, 3490, 5, 0, 0, 0));
  EXPECT_EQ(list.records[1].trailDistance, 0);
  ASSERT_TRUE(list.Merge(7, 1, 3480, 5, 0, 3500, 0));
  EXPECT_EQ(list.records[2].trailDistance, 5);
  EXPECT_EQ(list.records[2].trailReference, 3500);
  // Today only: the trade date as a number, and it merges only with today-only records.
  ASSERT_TRUE(list.Merge(7, 1, 3480, 5, 0, 3500, 1));
  // The last two calls differ in the final argument alone, so a fourth record shows that the
  // expiry takes part in the comparison.
  ASSERT_EQ(list.records.size(), 4u);
  EXPECT_EQ(list.records[3].expiryDate, 20240603u);
  EXPECT_EQ(list.records[3].link, 0u);
}

TEST_F(StopOrderTest, SortIsStableAndPutsTheNearestStopFirst) {
  StopOrderPointer list;
  // The volume is just a label to read the order back by. Records 3 and 5 share the stop 3490 and
  // must keep their order, although 5 also has a profit price.
  list.records = {Record(1, 0, 0, 3530, 0), Record(2, 3480, 0, 0, 0), Record(3, 3490, 0, 0, 0),
                  Record(4, 0, 0, 3520, 0), Record(5, 3490, 0, 3600, 0)};
  list.Sort('2');
  std::vector<int32_t> order;
  for (const StopOrder &r : list.records) order.push_back(r.volume);
  EXPECT_EQ(order, (std::vector<int32_t>{3, 5, 2, 4, 1})) << "long: highest stop, then lowest profit";
  list.Sort('3');
  order.clear();
  for (const StopOrder &r : list.records) order.push_back(r.volume);
  EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 5, 1, 4})) << "short: lowest stop, then highest profit";
}

TEST_F(StopOrderTest, AStopFileOfManyRecordsIsSortedAtOnce) {
  // Restarting from the head after every swap would take hours here.
  StopOrderPointer list;
  // 7919 and 20000 have no common factor, so the stops are 20000 different prices from 1000 to
  // 20999 in scrambled order: 1000, 8919, 16838, 4757 and so on.
  for (int i = 0; i < 20000; ++i) list.records.push_back(Record(i, 1000 + (i * 7919) % 20000, 0, 0, 0));
  list.Sort('2');
  for (size_t i = 1; i < list.records.size(); ++i)
    ASSERT_GE(list.records[i - 1].stopPrice, list.records[i].stopPrice) << i;
}

TEST_F(StopOrderTest, TrimShortensTheNearestRecordsToTheLotsHeld) {
  const int32_t row = AddRow("cu2406", '2', 3);
  StopOrderPointer list;
  list.records = {Record(2, 3490, 0, 0, 0), Record(2, 3480, 0, 0, 0)};
  // The stops cover 4 lots against 3 held, so the head record gives up 1. True means the list was
  // changed; the repeated call finds 3 against 3 and returns false.
  EXPECT_TRUE(list.TrimToPosition(Row(row).Key, '2', '1'));
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0].volume, 1);
  EXPECT_EQ(list.records[1].volume, 2);
  EXPECT_FALSE(list.TrimToPosition(Row(row).Key, '2', '1'));

  // Stops first, from the head, then the profit-only records; a record left empty goes.
  Row(row).Volume = 1;
  // Stops cover 2 lots against 1 held, so the head record is emptied and removed, its profit price
  // with it. The profit-only record still has 2 lots and is cut to 1 separately, so two records of
  // 1 lot remain for a single lot held.
  list.records = {Record(1, 3490, 0, 3600, 0), Record(2, 0, 0, 3520, 0), Record(1, 3480, 0, 0, 0)};
  EXPECT_TRUE(list.TrimToPosition(Row(row).Key, '2', '1'));
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0].profitPrice, 3520);
  EXPECT_EQ(list.records[0].volume, 1);
  EXPECT_EQ(list.records[1].stopPrice, 3480);
  EXPECT_EQ(list.records[1].volume, 1);
}

TEST_F(StopOrderTest, SummaryTakesTheNearestPricesAndAddsTies) {
  const int32_t row = AddRow("cu2406", '2', 9);
  ASSERT_TRUE(AddPositionStop(Row(row), 2, 3490, 0, 3520, 3500, 0));
  ASSERT_TRUE(AddPositionStop(Row(row), 3, 3490, 0, 3530, 3500, 0));
  ASSERT_TRUE(AddPositionStop(Row(row), 1, 3470, 0, 3520, 3500, 0));
  // For a long row the nearest loss is the highest stop, 3490 with 2 + 3 lots, and the nearest
  // profit the lowest, 3520 with 2 + 1.
  const PositionStopSummary s = GetPositionStopSummary(Row(row));
  EXPECT_EQ(s.lossPrice, 3490);
  EXPECT_EQ(s.lossVolume, 5);
  EXPECT_EQ(s.profitPrice, 3520);
  EXPECT_EQ(s.profitVolume, 3);
  // The list stays as it is; the direction alone reverses which price counts as nearest.
  Row(row).Direction = '3';
  const PositionStopSummary shortSide = GetPositionStopSummary(Row(row));
  EXPECT_EQ(shortSide.lossPrice, 3470);
  EXPECT_EQ(shortSide.profitPrice, 3530);
  EXPECT_EQ(GetPositionStopSummary(Row(AddRow("a2409", '2', 1))).lossVolume, 0);
}

TEST_F(StopOrderTest, ASharedListIsFreedOnTheLastRelease) {
  const int32_t today = AddRow("cu2406", '2', 2, 2), older = AddRow("CU2406", '2', 3, 1);
  AddRow("cu2406", '3', 1);
  ASSERT_TRUE(AddPositionStop(Row(today), 2, 3490, 0, 0, 3500, 0));
  ASSERT_EQ(Row(older).Stops, Row(today).Stops) << "same contract, direction and hedge";
  EXPECT_EQ(Row(today).Stops->refs, 2u);
  EXPECT_EQ(PositionList.GetAt(2).Stops, nullptr) << "the short row has its own";

  StopOrderPointer *list = Row(today).Stops;
  // Release drops one reference and returns true on the last, when the records are cleared but the
  // object is left for the caller to delete. The rows' pointers are not reset by it, hence the
  // assignments of nullptr.
  EXPECT_FALSE(list->Release());
  Row(today).Stops = nullptr;
  EXPECT_TRUE(list->Release());
  EXPECT_TRUE(list->records.empty());
  delete list;
  Row(older).Stops = nullptr;
  EXPECT_FALSE(SavePositionStops(&Row(older), false));
  // The length 8 takes in the literal's terminating zero, which belongs to the magic. The file
  // name is the contract as the row spells it, then direction 2 and hedge flag 1.
  EXPECT_EQ(TempDir::Read(StopFile("CU240621.sto")), std::string("vxstop2", 8));
}

}  // namespace
}  // namespace autoorders_test
