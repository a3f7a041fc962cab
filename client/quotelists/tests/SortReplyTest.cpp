/*
 * Checks how a sort reply file becomes ordered quote rows, and how a sort request goes out. The
 * reply tests build a block with Members, write record bytes to a numbered temporary file and pass
 * that number to ReceiveSortReply, then compare row order, keys and, where records are stored, the
 * market tables. ServerCases supplies records with keys worked out by hand, which rest on the
 * volume unit, minutes, tax rate and option data set up by SortReplyTest. The request test puts in
 * a data link that records its arguments, and resets this global state at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/RankBlockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoRequestBody.h"
#include "netclient/RankingReply.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/SortReply.h"
#include "quotelists/SortRequest.h"
#include "quotelists/tests/SortFixture.h"

using namespace sortfix;

namespace {

// NaN never equals itself, so the tests have to ask std::isnan instead of comparing with this.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// As a price this yields the key 0.0, which still ranks as a value, unlike kNone.
constexpr int32_t kInvalid = static_cast<int32_t>(0x80000000u);

// These four build a record without its leading four-byte instrument key, which the tests put in
// front.
std::string P(int32_t p) { return Bytes().I32(p).text; }
std::string F(double v) { return Bytes().F64(v).text; }
std::string AB(int32_t a, int32_t b) { return Bytes().I32(a).I32(b).text; }
std::string FF(double a, double b) { return Bytes().F64(a).F64(b).text; }

// Members A and B have records; C's record names D; D has none.
struct Case {
  // The column also selects the record layout, so recordA and recordB must have the length
  // SortReplyRecordSize gives, less the key.
  int column;
  uint8_t market;
  uint16_t a, b, c, d;
  std::string recordA, recordB;
  double keyA, keyB;  // kNone: no value
};

// Makes one case per column, for columns that share a layout and give the same keys.
void Add(std::vector<Case> &cases, std::initializer_list<int> columns, uint8_t market, uint16_t a, uint16_t b,
         uint16_t c, uint16_t d, const std::string &ra, const std::string &rb, double ka, double kb) {
  for (int column : columns) cases.push_back({column, market, a, b, c, d, ra, rb, ka, kb});
}

std::vector<Case> ServerCases() {
  std::vector<Case> v;
  // Prices come in hundredths: 1234 gives 12.34.
  Add(v, {2, 3, 4, 5, 6, 25, 26, 27, 45, 60}, kSse, 1, 2, 3, 4, P(1234), P(kInvalid), 12.34, 0.0);
  // The same four bytes, but taken as they are, without the division by 100 and with the sign
  // kept.
  Add(v, {59, 61}, kSse, 1, 2, 3, 4, P(70), P(-5), 70, -5);
  // 1000 is 10.00, times 0.5 gives 5.0. 600001 has no rate in the ini file, so its 300 stays 3.0.
  Add(v, {88, 89}, kSse, 1, 2, 3, 4, P(1000), P(300), 5.0, 3.0);  // 600000 is taxed at 0.5
  Add(v, {7, 22, 24, 28, 29}, kSse, 1, 2, 3, 4, F(500), F(900), 500, 9);  // 600001 counts in hundreds
  // Not divided by the volume unit: 900 stays 900 here, where the columns above give 9.
  Add(v, {8}, kSse, 1, 2, 3, 4, F(500), F(900), 500, 900);
  // The difference of the two prices in hundredths: (1100 - 1000) / 100 = 1.0.
  Add(v, {10, 23, 54, 55, 56, 58}, kSse, 1, 2, 3, 4, AB(1100, 1000), AB(900, 1000), 1.0, -1.0);
  // A change in percent: 100 / 1000 is 10. A first price of 0 leaves the row without a value,
  // while column 21 below gives 0.0 for the same record.
  Add(v, {11}, kSse, 1, 2, 3, 4, AB(1100, 1000), AB(0, 1000), 10, kNone);
  // Less the index change of its market (+10 % for 1000).
  Add(v, {14}, kSse, 1, 2, 3, 4, AB(1210, 1100), AB(990, 1100), 0.0, -20.0);
  Add(v, {21}, kSse, 1, 2, 3, 4, AB(1100, 1000), AB(0, 1000), 10, 0.0);
  // A plain difference, not scaled as prices are: 50 - 20 = 30.
  Add(v, {30}, kFut, 0, 1, 2, 3, AB(50, 20), AB(10, 40), 30, -30);
  // The spread of the first two prices in percent of the third: (1100 - 900) / 1000 gives 20.
  Add(v, {12}, kSse, 1, 2, 3, 4, Bytes().I32(1100).I32(900).I32(1000).text, Bytes().I32(1050).I32(1000).I32(1000).text,
      20, 5);
  // The 8 is 1000 / 500 times 240 / 60, so minute 59 counts as 60 elapsed minutes. A second figure
  // as small as 0.005 gives no value rather than a huge ratio.
  Add(v, {13}, kSse, 1, 2, 3, 4, FF(1000, 500), FF(1000, 0.005), 8, kNone);  // 240 minutes a day, 59 traded
  // Difference over sum in percent: 200 / 400 gives 50. Two zeros would divide by zero, so there
  // is no value.
  Add(v, {20}, kSse, 1, 2, 3, 4, FF(300, 100), FF(0, 0), 50, kNone);
  // Bond 0 of class 202 yields price / 1000, bond 1 of class 102 price / 2000.
  Add(v, {62}, kBnd, 0, 1, 2, 3, AB(1000, 0), AB(0, 4000), 0.01, 0.02);
  // Price plus the bond's interest: 10.00 + 1.5 and 40.00 + 0.25. The second price is used when
  // the first is 0.
  Add(v, {64}, kBnd, 0, 1, 2, 3, AB(1000, 0), AB(0, 4000), 11.5, 40.25);
  // The change in yield in ten-thousandths. Bond 0 goes from 0.005 to 0.010, which is 50; bond 1,
  // with the other divisor, from 0.010 to 0.020, which is 100.
  Add(v, {65}, kBnd, 0, 1, 2, 3, AB(1000, 500), AB(4000, 2000), 50, 100);
  Add(v, {66, 67, 68, 69}, kBnd, 0, 1, 2, 3, AB(1, 0), AB(0, 1), 2.5, 1.75);  // worked out at the reply's prices
  Add(v, {70, 71, 72, 73}, kBnd, 0, 1, 2, 3, AB(1, 0), AB(0, 1), 0.03, kNone);  // too small a rate
  Add(v, {75}, kBnd, 2, 3, 0, 1, AB(250, 240), AB(250, 240), 0.2, kNone);      // a time value of 0 or less
  // Either price alone is enough for a value here.
  Add(v, {82}, kBnd, 2, 3, 0, 1, AB(250, 0), AB(0, 240), 8, 6);
  // The put's figure would be 0.3, but with both prices 0 it must not be used.
  Add(v, {83}, kBnd, 2, 3, 0, 1, AB(250, 0), AB(0, 0), 0.1, kNone);
  Add(v, {84, 85, 86}, kBnd, 2, 3, 0, 1, F(0.3), F(0.7), 0.3, kNone);  // only the call has option data
  // The record is two prices followed by a double, 16 bytes before the key is added. The keys are
  // the real leverage from Figures.
  Add(v, {87}, kBnd, 2, 3, 0, 1, AB(250, 0) + Bytes().F64(0.625).text, AB(0, 240) + Bytes().F64(0.5).text, 4.5,
      2.5);
  return v;
}

// Adds what the expected keys depend on beyond the markets: temporary folder, tax rate, volume
// unit, trading minutes and the call's option data.
class SortReplyTest : public SortTest {
 protected:
  void SetUp() override {
    // Has to come first, because it loads the tables that are changed below.
    SortTest::SetUp();
    std::strcpy(TempFolderPath, "..\\tmp\\");
    std::filesystem::create_directories("../tmp");
    // Index 2 is 600001, the B member of the "sse" cases, so its 900 becomes 9.
    MarketDataList[kSse]->stockInfo[2].volumeMultiplier = 100;
    // Class position 1 is "A", to which the ordinary stocks of this market belong.
    MarketDataList[kSse]->info.classes[1].minutesPerDay = 240;
    MarketDataList[kSse]->info.classes[1].currentMinute = 59;
    platform::testing::TempDir::Write("../cfg/CustomColumn.ini", fixtures::IniText({"[TAXRATE]", "600000=0.5"}));
    // Only the call gets an entry, so a column that needs option data leaves the put without a
    // value.
    OptionsDataCenter::Get()->SetOptionsData(Key(kBnd, 2), OptionsData{});
  }
  void TearDown() override {
    // The folder path is global and would otherwise carry over into later tests.
    TempFolderPath[0] = 0;
    SortTest::TearDown();
  }
  // The same file as the backslash path set in SetUp, written with forward slashes for the test's
  // own file calls.
  static std::string ReplyFile(uint16_t n) { return "../tmp/" + std::to_string(n) + ".tmp"; }
  static void WriteReply(uint16_t n, const std::string &bytes) { platform::testing::TempDir::Write(ReplyFile(n), bytes); }
  // Column 14's index records: market 1000 up 10 %, 1001 without a base.
  static std::string Header(int column) {
    if (column != 14) return "";
    // Two records of 12 bytes each: market id, a zero word, then the index's price and its base.
    // The base of 0 for 1001 gives no change to subtract.
    return Bytes().U16(1000).U16(0).I32(1100).I32(1000).U16(1001).U16(0).I32(500).I32(0).text;
  }
};

}  // namespace

// Runs each case in both directions and works out the expected order on its own from the hand-made
// keys.
TEST_F(SortReplyTest, EveryServerColumnOrdersByItsReply) {
  std::map<int, bool> covered;
  for (const Case &c : ServerCases()) {
    covered[c.column] = true;
    const STKPTR a = Key(c.market, c.a), b = Key(c.market, c.b), cc = Key(c.market, c.c), d = Key(c.market, c.d);
    // Block order C, A, B, D: C's record names D, D's is cut short.
    ASSERT_EQ(static_cast<int>(c.recordA.size()) + 4, SortReplyRecordSize(c.column)) << c.column;
    Members({cc, a, b, d});
    // Records belong to members by position. D is named in full by the first record, yet that one
    // stands in C's place, so neither C nor D gets a value from it.
    const std::string body = Header(c.column) + Bytes().Key(d).text + c.recordA + Bytes().Key(a).text + c.recordA + Bytes().Key(b).text +
           c.recordB + Bytes().Key(d).text + c.recordA.substr(0, c.recordA.size() - 1);  // D's record is cut short
    for (int direction : {1, 0}) {
      // Option columns store prices in the call's record, so it is emptied to keep one run from
      // feeding the next.
      MarketDataList[kBnd]->realData[2] = STKREAL{};
      WriteReply(321, body);
      QuoteRowBuffer rows;
      ASSERT_EQ(ReceiveSortReply(321, 9, 9, &block_, c.column, direction, rows), SortReplyResult::Applied);
      EXPECT_FALSE(std::filesystem::exists(ReplyFile(321)));
      ASSERT_EQ(rows.Count(), 4);
      std::vector<std::pair<STKPTR, double>> valued;
      if (!std::isnan(c.keyA)) valued.push_back({a, c.keyA});
      if (!std::isnan(c.keyB)) valued.push_back({b, c.keyB});
      // Direction 1 is largest first. With keys 12.34 and 0.0, direction 1 keeps the pair and
      // direction 0 swaps it. No case has two equal keys, so ties need no rule here.
      if (valued.size() == 2 && (direction == 1) != (valued[0].second >= valued[1].second))
        std::swap(valued[0], valued[1]);
      std::vector<STKPTR> expected;
      for (auto &p : valued) expected.push_back(p.first);
      // The rows without a value follow in block order.
      for (const STKPTR &k : {cc, a, b, d}) {
        bool has = false;
        for (auto &p : valued) has = has || Is(p.first, k);
        if (!has) expected.push_back(k);
      }
      const std::vector<STKPTR> got = Order(rows);
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Is(got[i], expected[i])) << "column " << c.column << " direction " << direction << " row " << i;
        if (i < valued.size()) {
          EXPECT_NEAR(rows.Keys()[i], valued[i].second, 1e-9) << "column " << c.column;
        } else {
          // Compared exactly, since the marker depends on the direction and is not a computed
          // figure.
          EXPECT_EQ(rows.Keys()[i], EmptySortKey(direction)) << "column " << c.column << " row " << i;
        }
      }
    }
  }
  for (int column = 0; column < 100; ++column) {
    if (SortKindOfColumn(column) != SortKind::Server) continue;
    // Works both ways: a server column with a layout must appear in ServerCases, and a column in
    // the table must have a layout.
    EXPECT_EQ(covered.count(column) == 1, SortReplyRecordSize(column) > 0) << column;
  }
}

// A reply for such a column is still accepted and its file removed, but its bytes must not affect
// the order.
TEST_F(SortReplyTest, ColumnsWithoutALayoutKeepBlockOrder) {
  Members({Key(kSse, 3), Key(kSse, 1), Key(kSse, 2)});
  for (int column : {15, 31, 44, 90, 99}) {
    ASSERT_EQ(SortReplyRecordSize(column), 0);
    WriteReply(5, std::string(64, '\x01'));
    QuoteRowBuffer rows;
    ASSERT_EQ(ReceiveSortReply(5, 1, 1, &block_, column, 1, rows), SortReplyResult::Applied);
    EXPECT_FALSE(std::filesystem::exists(ReplyFile(5)));
    const std::vector<STKPTR> got = Order(rows);
    EXPECT_TRUE(Is(got[0], Key(kSse, 3)) && Is(got[1], Key(kSse, 1)) && Is(got[2], Key(kSse, 2))) << column;
  }
}

TEST_F(SortReplyTest, IndexChangeOfEachStockMarket) {
  // 1000 rose 10 %, 1001's record has no base: its stocks keep their own change.
  Members({Key(kSse, 1), Key(kSzs, 0), Key(kOther, 0), Key(kFut, 0)});
  // Column 14 puts the index records before the members' records, so reading has to start behind
  // them.
  const std::string body = Header(14) + Bytes().Key(Key(kSse, 1)).I32(1045).I32(1000).text +
                           Bytes().Key(Key(kSzs, 0)).I32(1050).I32(1000).text +
                           Bytes().Key(Key(kOther, 0)).I32(1).I32(0).text + Bytes().Key(Key(kFut, 0)).I32(0).I32(0).text;
  WriteReply(7, body);
  QuoteRowBuffer rows;
  ASSERT_EQ(ReceiveSortReply(7, 2, 2, &block_, 14, 1, rows), SortReplyResult::Applied);
  const std::vector<STKPTR> got = Order(rows);
  EXPECT_TRUE(Is(got[0], Key(kSzs, 0)));
  EXPECT_NEAR(rows.Keys()[0], 5.0, 1e-9);
  // These zeros are real keys, which is why both rows stand above the -5.5 of the last one.
  EXPECT_EQ(rows.Keys()[1], 0.0);  // other markets count 0, whatever they carry
  EXPECT_EQ(rows.Keys()[2], 0.0);
  EXPECT_TRUE(Is(got[3], Key(kSse, 1)));
  // 1045 against 1000 is 4.5 %, less the 10 % of its index. The stock in 1001 goes first with its
  // full 5 %.
  EXPECT_NEAR(rows.Keys()[3], 4.5 - 10.0, 1e-9);
}

TEST_F(SortReplyTest, RecordsStoreWhatTheyCarry) {
  // Column 21: into the fast-change field of the instrument each record names.
  Members({Key(kSse, 1), Key(kSse, 2)});
  // The second record names index 3 although the second member is index 2. For this column the
  // record's own key decides where the change is stored.
  WriteReply(8, Bytes().Key(Key(kSse, 1)).I32(1100).I32(1000).text + Bytes().Key(Key(kSse, 3)).I32(900).I32(1000).text);
  QuoteRowBuffer rows;
  ASSERT_EQ(ReceiveSortReply(8, 3, 3, &block_, 21, 1, rows), SortReplyResult::Applied);
  const STKREAL *sse = MarketDataList[kSse]->realData;
  // The unary plus hands gtest a copy, so no reference is bound to the structure's field.
  EXPECT_FLOAT_EQ(+sse[1].fastChange, 10.0f);
  EXPECT_FLOAT_EQ(+sse[3].fastChange, -10.0f);
  EXPECT_EQ(+sse[2].fastChange, 0.0f);
  uint8_t raw[254];
  // Pins the field to byte 74. That is no multiple of 4, so the float is copied out instead of
  // read through a pointer.
  std::memcpy(raw, &sse[1], sizeof raw);
  float at74;
  std::memcpy(&at74, raw + 74, 4);
  EXPECT_FLOAT_EQ(at74, 10.0f);

  // 75, 82, 83, 87: non-zero prices into the real-time record; 87's eight
  // bytes into the option's data at 104.
  struct Write {
    int column;
    int32_t last, settle;
    int32_t wantLast, wantSettle;
  };
  for (const Write &w : {Write{75, 250, 0, 250, 7}, Write{82, 0, 240, 9, 240}, Write{83, 260, 230, 260, 230},
                         Write{87, 270, 0, 270, 7}}) {
    STKREAL &call = MarketDataList[kBnd]->realData[2];
    // Starting values that differ from the prices sent, so a field left alone can be told from one
    // overwritten: the 0 in {75, 250, 0} must leave preSettle at 7.
    call.last = 9;
    call.preSettle = 7;
    Members({Key(kBnd, 2)});
    std::string body = Bytes().Key(Key(kBnd, 2)).I32(w.last).I32(w.settle).text;
    // Column 87 alone among these has the extra double, and without it the record would count as
    // cut short.
    if (w.column == 87) body += Bytes().F64(0.625).text;
    WriteReply(9, body);
    QuoteRowBuffer keyed;
    ASSERT_EQ(ReceiveSortReply(9, 4, 4, &block_, w.column, 1, keyed), SortReplyResult::Applied);
    EXPECT_EQ(+call.last, w.wantLast) << w.column;
    EXPECT_EQ(+call.preSettle, w.wantSettle) << w.column;
  }
  EXPECT_EQ(+OptionsDataCenter::Get()->FindOptionsData(Key(kBnd, 2))->delta, 0.625);

  // A record that names another instrument writes nothing into the member's.
  STKREAL &put = MarketDataList[kBnd]->realData[3];
  put.last = 1;
  Members({Key(kBnd, 3)});
  // Unlike column 21, the mismatch here leaves the row empty as well.
  WriteReply(10, Bytes().Key(Key(kBnd, 2)).I32(555).I32(0).text);
  QuoteRowBuffer other;
  ASSERT_EQ(ReceiveSortReply(10, 5, 5, &block_, 82, 1, other), SortReplyResult::Applied);
  EXPECT_EQ(+put.last, 1);
  EXPECT_EQ(other.Keys()[0], EmptySortKey(1));
}

TEST_F(SortReplyTest, StaleMissingAndShortReplies) {
  Members({Key(kSse, 1), Key(kSse, 2)});
  // A stale number: deleted unread, the rows untouched.
  WriteReply(11, Bytes().Key(Key(kSse, 2)).I32(100).text);
  QuoteRowBuffer rows;
  // The two numbers after the file number differ, 6 against 7, which makes the reply stale. The
  // bits above the low 16 do not belong to the file name, so 0x7000B still removes 11.tmp.
  EXPECT_EQ(ReceiveSortReply(11 | 0x70000, 6, 7, &block_, 6, 1, rows), SortReplyResult::Stale);
  EXPECT_FALSE(std::filesystem::exists(ReplyFile(11)));
  EXPECT_EQ(rows.Count(), 0);
  // No file, or no block with members: nothing.
  EXPECT_EQ(ReceiveSortReply(12, 7, 7, &block_, 6, 1, rows), SortReplyResult::Unreadable);
  WriteReply(12, "");
  BLOCK empty{};
  // The file is removed even though there is no member to apply it to.
  EXPECT_EQ(ReceiveSortReply(12, 7, 7, &empty, 6, 1, rows), SortReplyResult::Unreadable);
  EXPECT_FALSE(std::filesystem::exists(ReplyFile(12)));
  char path[300];
  ASSERT_TRUE(SortReplyPath(13, path, sizeof path));
  EXPECT_STREQ(path, "..\\tmp\\13.tmp");

  // Every cut of a two-record reply: whole records count, the rest is empty.
  const std::string whole = Bytes().Key(Key(kSse, 1)).I32(100).text + Bytes().Key(Key(kSse, 2)).I32(300).text;
  // A record is 8 bytes here. Below 8 no row has a key; from 8 to 15 the first member has 1.0 and
  // the other is empty; at 16 the second member leads with 3.0.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    // The full reply gets three stray bytes, too few for another record, which must be ignored.
    WriteReply(14, whole.substr(0, cut) + (cut == whole.size() ? std::string(3, '\x7F') : ""));  // odd size
    QuoteRowBuffer keyed;
    ASSERT_EQ(ReceiveSortReply(14, 8, 8, &block_, 6, 1, keyed), SortReplyResult::Applied);
    const std::vector<STKPTR> got = Order(keyed);
    const bool second = cut >= 16;
    EXPECT_TRUE(Is(got[0], second ? Key(kSse, 2) : Key(kSse, 1))) << cut;
    // Row 1 is empty until both records are whole, then holds the first member's 1.0.
    EXPECT_EQ(keyed.Keys()[1], second ? 1.0 : EmptySortKey(1)) << cut;
  }
}

TEST_F(SortReplyTest, RequestsByMembersOrByBlock) {
  struct Sent {
    uint32_t cookie, column;
    uint16_t count;
    std::vector<uint8_t> list;
    void *view;
    uint16_t routing;
    int calls = 0;
  };
  // Static, because the link's lambdas capture nothing and can reach only variables of static
  // duration.
  static Sent sent;
  static bool connected;
  sent = Sent{};
  connected = false;
  SetSortDataLink({[] { return connected; },
                   [](uint32_t cookie, uint32_t column, uint16_t count, uint8_t *list, void *view, uint16_t routing) {
                     sent.cookie = cookie;
                     sent.column = column;
                     sent.count = count;
                     // A request by block id passes a null list, which has to give an empty range
                     // whatever the count says.
                     sent.list.assign(list, list ? list + 4 * count : list);
                     sent.view = view;
                     sent.routing = routing;
                     ++sent.calls;
                     // The link owns the list once it is called, so it has to release it after
                     // copying.
                     MemFree(list);
                   }});
  int view = 0;
  std::vector<STKPTR> many;
  // The two stocks take turns, so entry 1 of the list has index 1 and can be told from entry 0.
  for (int i = 0; i < 400; ++i) many.push_back(Key(kSzs, static_cast<uint16_t>(i % 2)));
  Members(many);
  EXPECT_FALSE(RequestBlockSort(&block_, 6, 1, &view));  // no information client
  connected = true;
  EXPECT_FALSE(RequestBlockSort(nullptr, 6, 1, &view));

  // Several shown columns share one column on the wire: 22 is asked as 7, and 23 and 54 to 58 as
  // listed are asked as 10. 6 and 14 go unchanged.
  const std::map<int, int> asked = {{22, 7}, {23, 10}, {54, 10}, {55, 10}, {56, 10}, {58, 10}, {6, 6}, {14, 14}};
  for (const auto &[shown, column] : asked) {
    for (uint8_t kind : {kBlockSector, kBlockTitle, kBlockGroup, kBlockUser}) {
      block_.kind = kind;
      ASSERT_TRUE(RequestBlockSort(&block_, shown, 42, &view));
      EXPECT_EQ(sent.column, static_cast<uint32_t>(column));
      EXPECT_EQ(sent.cookie, 42u);
      EXPECT_EQ(sent.view, &view);
      EXPECT_EQ(sent.routing, 0);
      // The 400 members of the block fill the list up to its limit, and the count must agree with
      // what was written.
      ASSERT_EQ(sent.count, kMaxSortRequestMembers);
      ASSERT_EQ(sent.list.size(), 4u * kMaxSortRequestMembers);
      // Four bytes per member, starting with the market's index. Its id, 1001, would not fit in
      // one byte.
      EXPECT_EQ(sent.list[4 * 1], kSzs);
      EXPECT_EQ(sent.list[4 * 1 + 1], 0);
      EXPECT_EQ(sent.list[4 * 1 + 2], 1);  // the instrument index, little-endian
    }
  }
  Members({Key(kSse, 1)});
  block_.kind = kBlockUser;
  ASSERT_TRUE(RequestBlockSort(&block_, 6, 42, &view));
  EXPECT_EQ(sent.count, 1);

  // A whole market or class goes by its block id, which the block table
  // resolves for the request body.
  ClearBlockTables(true);
  // Taken from the block table, not from block_, because the request carries just an id that the
  // lookup must find again.
  BLOCK *market = AllocBlock();
  ASSERT_NE(market, nullptr);
  market->kind = kBlockMarket;
  market->market = kSzs;
  ASSERT_TRUE(AddBlockMember(market, Key(kSzs, 0)));
  BLOCK *cls = AllocBlock();
  cls->kind = kBlockClass;
  cls->market = kSse;
  cls->cls = 1;
  ASSERT_TRUE(AddBlockMember(cls, Key(kSse, 1)));
  // Has to be bound before a request body is built, or the id could not be turned into a market
  // and class.
  BindRankBlockLookup(true);
  struct BlockCase {
    BLOCK *block;
    uint16_t marketId, cls;
  };
  // A whole market has no class and is sent with 0xFFFF in its place.
  for (const BlockCase &bc : {BlockCase{market, 1001, 0xFFFF}, BlockCase{cls, 1000, 1}}) {
    ASSERT_TRUE(RequestBlockSort(bc.block, 22, 43, &view));
    EXPECT_TRUE(sent.list.empty());
    // The count argument carries the block id in this form, and the empty list is what tells the
    // two forms apart.
    EXPECT_EQ(sent.count, bc.block->id);
    InfoRequest r{};
    r.kind = kReqRanking;
    r.parameter = sent.column;
    r.w3 = sent.count;
    uint8_t body[64];
    ASSERT_EQ(BuildInfoRequestBody(r, body, sizeof body), 9);
    EXPECT_EQ(body[0], 5);  // column 7's list
    EXPECT_EQ(body[1], 1);
    // Low byte first: 0xE9 and 0x03 make 1001, the market's id and not its index.
    EXPECT_EQ(body[5] | body[6] << 8, bc.marketId);
    EXPECT_EQ(body[7] | body[8] << 8, bc.cls);
  }
  InfoRequest missing{};
  missing.kind = kReqRanking;
  missing.parameter = 6;
  // No block has this id, so building the body must fail instead of sending a request for an
  // unknown block.
  missing.w3 = 999;
  uint8_t body[64];
  EXPECT_EQ(BuildInfoRequestBody(missing, body, sizeof body), -1);
  // Lookup, block tables and link are global, so they are reset before the next test.
  BindRankBlockLookup(false);
  ClearBlockTables(true);
  SetSortDataLink({});
}
