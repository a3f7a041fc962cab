/*
 * Checks how quote rows are built from a block, ordered and filtered. The fixture tests name a
 * block's members with Members, load them into a fresh QuoteRowBuffer, run one sort or filter on
 * the rows in place and read the result back through Order or Positions. Direction 1 puts the
 * smallest first for block positions and codes but the largest first for column values; direction
 * 0 is the reverse. The row layout, top-places and hidden-code matching tests work on plain local
 * data without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "quotelists/HiddenCodes.h"
#include "quotelists/QuoteRows.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/tests/SortFixture.h"

using namespace sortfix;

namespace {

class LocalSortTest : public SortTest {};

// Reads the 16-bit positions as int in the rows' present order; a caller that wants the unsigned
// order casts them back to uint16_t.
std::vector<int> Positions(const QuoteRowBuffer &rows) {
  std::vector<int> out;
  for (int i = 0; i < rows.Count(); ++i) out.push_back(rows.Rows()[i].position);
  return out;
}

}  // namespace

TEST(QuoteRowsTest, RowIsTheMemberWithTickAndFlagsCleared) {
  BLKSTKPTR member{};
  // Little-endian fields: 02 01 reads as market 0x0102, 34 12 as index 0x1234 and 07 00 as
  // position 7. The last six bytes are non-zero so that clearing them shows.
  const uint8_t bytes[13] = {0x02, 0x01, 0x05, 0x34, 0x12, 0x07, 0x00, 1, 2, 3, 4, 5, 6};
  std::memcpy(&member, bytes, 13);
  const QuoteRow row = RowFromMember(member);
  uint8_t out[13];
  std::memcpy(out, &row, 13);
  EXPECT_EQ(std::memcmp(out, bytes, 7), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 7), 6), std::string(6, '\0'));
  // The unary plus makes a copy of the field; EXPECT_EQ takes its arguments by reference, which a
  // packed member can't be bound to.
  EXPECT_EQ(+row.market, 0x0102);
  EXPECT_EQ(+row.index, 0x1234);
  EXPECT_EQ(+row.position, 7);

  QuoteRowBuffer rows;
  ASSERT_TRUE(rows.Ready());
  EXPECT_EQ(rows.GridRowCount(), 2);  // an empty block: header and one empty row
  BLOCK block{};
  EXPECT_FALSE(rows.LoadBlock(block));
  std::vector<BLKSTKPTR> members(kMaxQuoteRows, member);
  block.members = members.data();
  block.memberCount = kMaxQuoteRows;
  ASSERT_TRUE(rows.LoadBlock(block));
  EXPECT_EQ(rows.Count(), kMaxQuoteRows);
  EXPECT_EQ(rows.GridRowCount(), kMaxQuoteRows + 1);
  EXPECT_EQ(+rows.Rows()[kMaxQuoteRows - 1].changeFlags, 0u);
}

TEST_F(LocalSortTest, BlockOrderBothWays) {
  std::vector<STKPTR> keys;
  // Five instruments repeated over 40 members, so only the position can tell the rows apart.
  for (int i = 0; i < 40; ++i) keys.push_back(Key(kSse, static_cast<uint16_t>(i % 5)));
  Members(keys);
  std::mt19937 random(7);
  std::vector<int> shuffled(40);
  for (int i = 0; i < 40; ++i) shuffled[i] = i;
  for (int direction : {1, 0}) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (int i = 0; i < 40; ++i) members_[i].position = static_cast<int16_t>(shuffled[i]);
    // As uint16_t, -2 is 65534 while the others stay within 0 to 39: this row comes last for
    // direction 1 and first for direction 0. It is set again in each pass, after the shuffled
    // positions overwrite it.
    members_[3].position = -2;  // compared as unsigned: after every other
    QuoteRowBuffer rows;
    rows.LoadBlock(block_);
    CocktailSortRows(rows.Rows(), rows.Count(), direction);
    std::vector<int> expected = Positions(rows);
    std::sort(expected.begin(), expected.end(), [&](int a, int b) {
      return direction == 1 ? static_cast<uint16_t>(a) < static_cast<uint16_t>(b)
                            : static_cast<uint16_t>(a) > static_cast<uint16_t>(b);
    });
    EXPECT_EQ(Positions(rows), expected) << direction;
  }
}

TEST_F(LocalSortTest, CodesByMarketClassAndCode) {
  // Index 0 of "sse" is class 0; "60000" sorts before "600000".
  const std::vector<STKPTR> keys = {Key(kFut, 1), Key(kSse, 2), Key(kSzs, 1), Key(kSse, 4), Key(kSse, 0),
                                    Key(kSzs, 0), Key(kSse, 1), Key(kFut, 0), Key(kSse, 3)};
  // Market decides first, then class, then the code as text: index 4, "60000", is a prefix of
  // "600000" and so comes before index 1. The indexes themselves play no part, as "szs" 1 before 0
  // shows.
  const std::vector<STKPTR> ascending = {Key(kSse, 0), Key(kSse, 4), Key(kSse, 1), Key(kSse, 2), Key(kSse, 3),
                                         Key(kSzs, 1), Key(kSzs, 0), Key(kFut, 0), Key(kFut, 1)};
  Members(keys);
  for (int direction : {1, 0}) {
    QuoteRowBuffer rows;
    rows.LoadBlock(block_);
    SortRowsByCode(rows.Rows(), rows.Count(), direction);
    std::vector<STKPTR> expected = ascending;
    if (direction == 0) std::reverse(expected.begin(), expected.end());
    const std::vector<STKPTR> got = Order(rows);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(Is(got[i], expected[i])) << direction << " row " << i;
  }

  // A missing instrument stops the sort where it is.
  Members({Key(kSse, 2), Key(kSse, 1), Key(kSse, 9), Key(kSse, 0)});
  // The rows start as 2, 1, 9, 0. The first two are put in order before the sort meets index 9 and
  // gives up, so index 0 stays last although its class would put it first.
  QuoteRowBuffer rows;
  rows.LoadBlock(block_);
  SortRowsByCode(rows.Rows(), rows.Count(), 1);
  const std::vector<STKPTR> got = Order(rows);
  EXPECT_TRUE(Is(got[0], Key(kSse, 1)));
  EXPECT_TRUE(Is(got[1], Key(kSse, 2)));
  EXPECT_EQ(+got[2].index, 9);
  EXPECT_TRUE(Is(got[3], Key(kSse, 0)));
}

TEST_F(LocalSortTest, ValuesAsFloatsWithEmptyRowsLast) {
  TMarketData *sse = MarketDataList[kSse];
  sse->finance[1].netAssetsPerShare = 2.0f;
  sse->finance[2].netAssetsPerShare = 5.0f;
  sse->finance[3].netAssetsPerShare = -1.0f;
  Members({Key(kSse, 3), Key(kSzs, 0), Key(kSse, 1), Key(kSse, 2)});
  struct Case {
    int column;
    int direction;
    std::vector<STKPTR> order;
  };
  const Case cases[] = {
      // "szs" keeps financial records too; an instrument without figures counts 0.
      {46, 1, {Key(kSse, 2), Key(kSse, 1), Key(kSzs, 0), Key(kSse, 3)}},
      {46, 0, {Key(kSse, 3), Key(kSzs, 0), Key(kSse, 1), Key(kSse, 2)}},
  };
  for (const Case &c : cases) {
    QuoteRowBuffer rows;
    rows.LoadBlock(block_);
    SortRowsByColumn(rows.Rows(), rows.Count(), c.direction, c.column);
    const std::vector<STKPTR> got = Order(rows);
    for (size_t i = 0; i < c.order.size(); ++i)
      EXPECT_TRUE(Is(got[i], c.order[i])) << c.column << "/" << c.direction << " row " << i;
  }

  // Options: intrinsic value and strike only where the figures have them.
  Members({Key(kBnd, 0), Key(kBnd, 3), Key(kSse, 1), Key(kBnd, 2)});
  for (int column : {74, 81}) {
    for (int direction : {1, 0}) {
      QuoteRowBuffer rows;
      rows.LoadBlock(block_);
      SortRowsByColumn(rows.Rows(), rows.Count(), direction, column);
      const std::vector<STKPTR> got = Order(rows);
      if (column == 74) {  // only the call has an intrinsic value above 0
        EXPECT_TRUE(Is(got[0], Key(kBnd, 2))) << direction;
      } else {
        EXPECT_TRUE(Is(got[0], direction == 1 ? Key(kBnd, 2) : Key(kBnd, 3)));
        EXPECT_TRUE(Is(got[1], direction == 1 ? Key(kBnd, 3) : Key(kBnd, 2)));
      }
      // The rows without a value keep their block order at the end.
      EXPECT_TRUE(Is(got[3], Key(kSse, 1)));
    }
  }
  // The empty key changes sign with the direction: -1e15 where the largest comes first, 1e15 where
  // the smallest does, which keeps such rows last both ways.
  EXPECT_EQ(LocalSortValue(Key(kSse, 1), 74, 1), -1e15f);
  EXPECT_EQ(LocalSortValue(Key(kSse, 1), 74, 0), 1e15f);
  EXPECT_EQ(LocalSortValue(Key(kBnd, 2), 81, 1), 28.0f);
}

// The option dates and styles of the options calculator: neighbouring
// days apart, an invalid date and an unknown style count as no value.
TEST_F(LocalSortTest, OptionTermsSortByTheirDatesAndStyles) {
  OptionsData call{}, put{}, odd{};
  // 19 March against 18 March gives keys one apart, 20270319 and 20270318; month 13 makes the
  // third date invalid. Style 0 is a real value and must not be taken for a missing one, while 7
  // is unknown.
  call.expireDate = MakePackedDateTime(2027, 3, 19, 0, 0);
  put.expireDate = MakePackedDateTime(2027, 3, 18, 0, 0);
  odd.expireDate = MakePackedDateTime(2027, 13, 1, 0, 0);
  call.exerciseEnd = MakePackedDateTime(2027, 3, 19, 0, 0);
  call.exerciseStyle = 2;
  put.exerciseStyle = 0;
  odd.exerciseStyle = 7;
  OptionsDataCenter *options = OptionsDataCenter::Get();
  options->SetOptionsData(Key(kBnd, 2), call);
  options->SetOptionsData(Key(kBnd, 3), put);
  options->SetOptionsData(Key(kBnd, 0), odd);
  Members({Key(kSse, 1), Key(kBnd, 0), Key(kBnd, 3), Key(kBnd, 2)});
  const STKPTR none = Key(kSse, 1), bad = Key(kBnd, 0), p = Key(kBnd, 3), c = Key(kBnd, 2);
  struct Case {
    int column;
    int direction;
    std::vector<STKPTR> order;
  };
  // The rows enter as none, bad, p, c. Those without a value must keep that order behind the
  // others, so column 80, with no values, returns it unchanged.
  const Case cases[] = {
      {76, 1, {c, p, none, bad}},
      {76, 0, {p, c, none, bad}},
      {78, 1, {c, none, bad, p}},  // only the call has a last exercise date
      {79, 1, {c, p, none, bad}},
      {79, 0, {p, c, none, bad}},
      {80, 1, {none, bad, p, c}},  // no ratio anywhere: block order
  };
  for (const Case &k : cases) {
    QuoteRowBuffer rows;
    rows.LoadBlock(block_);
    SortRowsByColumn(rows.Rows(), rows.Count(), k.direction, k.column);
    const std::vector<STKPTR> got = Order(rows);
    for (size_t i = 0; i < k.order.size(); ++i)
      EXPECT_TRUE(Is(got[i], k.order[i])) << k.column << "/" << k.direction << " row " << i;
  }
  // 20270319 is odd and needs 25 bits, one more than a float's mantissa holds, so the key must be
  // carried as a double to compare equal.
  EXPECT_EQ(LocalSortValue(c, 76, 1), 20270319.0);
  DataCenter::ReleaseAll();
}

TEST_F(LocalSortTest, KeysOrderRowsBothWays) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(-50, 50);
  for (int count : {0, 1, 2, 7, 300}) {
    for (int direction : {1, 0}) {
      std::vector<STKPTR> keys(static_cast<size_t>(count), Key(kSse, 1));
      Members(keys);
      QuoteRowBuffer rows;
      rows.LoadBlock(block_);
      // Steps of 0.5 are exact in binary, so the doubled key is a whole number from -50 to 50 that
      // fits the 16-bit position. Rows 0, 9, 18 and so on take the empty key.
      for (int i = 0; i < count; ++i) rows.Keys()[i] = i % 9 == 0 ? EmptySortKey(direction) : pick(random) * 0.5;
      for (int i = 0; i < count; ++i) rows.Rows()[i].position = static_cast<int16_t>(rows.Keys()[i] * 2);
      ShellSortRows(rows.Rows(), rows.Keys(), count, direction);
      for (int i = 0; i + 1 < count; ++i) {
        const double a = rows.Keys()[i], b = rows.Keys()[i + 1];
        EXPECT_TRUE(direction == 1 ? a >= b : a <= b) << count << "/" << direction << " at " << i;
      }
      // The position set from the key is the tag that shows a row moved together with its key; a
      // sort that moved only the keys would pass the order check above and fail here.
      for (int i = 0; i < count; ++i) {
        if (rows.Keys()[i] != EmptySortKey(direction)) {
          EXPECT_EQ(+rows.Rows()[i].position, rows.Keys()[i] * 2);
        }
      }
    }
  }
}

TEST(RankingSortTest, FirstPlacesInOrder) {
  STKPTR keys[] = {STKPTR(0, 0, 1), STKPTR(0, 0, 2), STKPTR(0, 0, 3), STKPTR(0, 0, 4)};
  double values[] = {5, 9, 1, 7};
  // Only the first three places are asked for, so the fourth value is not checked. The keys follow
  // their values: 9 came with index 2, 7 with 4, 5 with 1.
  SortInstrumentsByValue(keys, values, 4, 3, true);
  EXPECT_EQ(values[0], 9);
  EXPECT_EQ(values[1], 7);
  EXPECT_EQ(values[2], 5);
  EXPECT_EQ(keys[0].index, 2);
  EXPECT_EQ(keys[1].index, 4);
  EXPECT_EQ(keys[2].index, 1);

  double ascending[] = {5, 9, 1, 7};
  STKPTR keys2[] = {STKPTR(0, 0, 1), STKPTR(0, 0, 2), STKPTR(0, 0, 3), STKPTR(0, 0, 4)};
  SortInstrumentsByValue(keys2, ascending, 4, 1, false);
  EXPECT_EQ(ascending[0], 1);
  EXPECT_EQ(keys2[0].index, 3);
  // Nine places over four entries must be cut to four; the largest, 9, then ends up in the last
  // slot.
  SortInstrumentsByValue(keys2, ascending, 4, 9, false);  // more places than entries
  EXPECT_EQ(ascending[3], 9);
}

TEST(HiddenCodesTest, WholeItemsOnly) {
  struct Case {
    const char *list;
    const char *code;
    bool hidden;
  };
  const Case cases[] = {
      {"A10,A1", "A1", true},  {"A10,A1", "A10", true}, {"A10", "A1", false}, {"A1", "A10", false},
      {"XA1,A1B", "A1", false}, {",A1,", "A1", true},   {"", "A1", false},    {"A1,", "", false},
  };
  // An item matches only between commas or the ends of the list: A1 is not found in A10, XA1 or
  // A1B. An empty code matches nothing, even after a trailing comma.
  for (const Case &c : cases)
    EXPECT_EQ(IsHiddenCode(c.list, c.code, std::strlen(c.code)), c.hidden) << c.list << " / " << c.code;
}

TEST_F(LocalSortTest, HiddenRowsOfSystemBlocks) {
  platform::testing::TempDir::Write("user/HideCode.ini", fixtures::IniText({"[Hide]", "测试=6000001,600002,60000"}));
  std::strcpy(UserPath, "user\\");
  Members({Key(kSse, 1), Key(kSse, 2), Key(kSse, 3), Key(kSse, 4)});
  // The list holds 600002 and 60000, which hides indexes 3 and 4. Index 1, 600000, stays although
  // 6000001 begins with it.
  for (uint8_t kind : {kBlockSector, kBlockUser}) {
    block_.kind = kind;
    QuoteRowBuffer rows;
    rows.LoadBlock(block_);
    RemoveHiddenRows(rows, block_);
    const std::vector<STKPTR> got = Order(rows);
    if (kind == kBlockUser) {
      EXPECT_EQ(got.size(), 4u);  // the user's own blocks hide nothing
      continue;
    }
    ASSERT_EQ(got.size(), 2u);
    // "60000" first occurs inside "6000001" and is hidden all the same.
    EXPECT_TRUE(Is(got[0], Key(kSse, 1)));
    EXPECT_TRUE(Is(got[1], Key(kSse, 2)));
  }
  UserPath[0] = 0;
}
