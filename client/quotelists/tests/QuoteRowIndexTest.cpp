// The rows' index against the walk it replaces: for every instrument, the
// rows a quote marks must be the ones a walk from the top finds, on lists
// with repeated instruments, option rows on either side of their
// underlying's row, and rows that name no loaded market.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "quotelists/QuoteRows.h"

namespace {

enum : uint8_t { kSse, kOpt };
constexpr int kStocks = 40, kOptions = 30;

STKPTR Key(uint8_t market, uint16_t index) { return STKPTR(market, 0, index); }

// The walk of the quote list before the index: every row in order, an
// option row on the instrument counted while bit 0x1 asks for them, and
// the walk ends at the instrument's own row.
std::vector<int> Walk(const QuoteRowBuffer &rows, const STKPTR &key, bool options) {
  std::vector<int> out;
  for (int i = 0; i < rows.Count(); ++i) {
    const QuoteRow &row = rows.At(i);
    const bool own = row.market == key.market && row.index == key.index;
    bool onIt = false;
    if (!own && options) {
      TMarketData *market = GetMarketData(row.market);
      if (market && market->IsClass110To112(row.cls)) {
        const STKINFO *u = OptionsDataCenter::Get()->GetUnderlyingRecord(RowKey(row));
        onIt = u && u->market == key.market && u->index == key.index;
      }
    }
    if (!own && !onIt) continue;
    out.push_back(i);
    if (own) break;
  }
  return out;
}

std::vector<int> Indexed(QuoteRowBuffer &rows, const STKPTR &key, bool options) {
  std::vector<int> out;
  rows.ForEachQuoteRow(key, options, [&](int i) { out.push_back(i); });
  return out;
}

class QuoteRowIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using fixtures::ClassSpec;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    std::vector<STKINFO> sse, opt;
    for (int i = 0; i < kStocks; ++i) sse.push_back(fixtures::MakeStock(0, ("6" + std::to_string(10000 + i)).c_str(), "股"));
    // Options in class 0 (code 110); the last five are plain stocks of class 1.
    for (int i = 0; i < kOptions; ++i)
      opt.push_back(fixtures::MakeStock(i < kOptions - 5 ? 0 : 1, ("O" + std::to_string(i)).c_str(), "购"));
    fixtures::WriteNameTable("sse", sse);
    fixtures::WriteNameTable("opt", opt);
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sse", 8, 100, 930, 1500, {ClassSpec{1, "A", day}}),
                           fixtures::MakeMarket(1100, 0, "opt", 8, 100, 930, 1500,
                                                {ClassSpec{110, "O", day}, ClassSpec{1, "A", day}})});
    ASSERT_EQ(MarketCount, 2);
    // Each option on one of the first eight stocks; the plain stocks of
    // "opt" carry an underlying too, which must not count.
    OptionsDataCenter *options = OptionsDataCenter::Get();
    for (int i = 0; i < kOptions; ++i) options->SetUnderlying(Key(kOpt, static_cast<uint16_t>(i)), Key(kSse, static_cast<uint16_t>(i % 8)));
  }
  void TearDown() override { DataCenter::ReleaseAll(); }

  // A block of `count` rows drawn from a few stocks (so that they repeat),
  // the options, and now and then a market index that names no market.
  void Generate(std::mt19937 &random, int count) {
    members_.assign(static_cast<size_t>(count), BLKSTKPTR{});
    members_.reserve(1);  // an empty block still has its member buffer
    for (int i = 0; i < count; ++i) {
      BLKSTKPTR &m = members_[static_cast<size_t>(i)];
      const unsigned pick = random() % 10;
      if (pick < 5) {
        m.market = kSse;
        m.index = static_cast<int16_t>(random() % 12);
      } else if (pick < 9) {
        m.market = kOpt;
        m.index = static_cast<int16_t>(random() % kOptions);
      } else {
        m.market = static_cast<int16_t>(pick % 2 ? 300 : 7);
        m.index = static_cast<int16_t>(random() % 12);
      }
      const STKINFO *entry = m.market < 2 ? GetStockInfo(Key(static_cast<uint8_t>(m.market), static_cast<uint16_t>(m.index))) : nullptr;
      m.cls = entry ? entry->cls : 0;
      m.position = static_cast<int16_t>(i);
    }
    block_.members = members_.data();
    block_.memberCount = count;
    ASSERT_TRUE(rows_.LoadBlock(block_));
  }

  // Every instrument the rows can name, and some they do not.
  void ExpectSameAsWalk(const std::string &when) {
    std::vector<STKPTR> keys;
    for (int i = 0; i < 14; ++i) keys.push_back(Key(kSse, static_cast<uint16_t>(i)));
    for (int i = 0; i < kOptions; ++i) keys.push_back(Key(kOpt, static_cast<uint16_t>(i)));
    keys.push_back(STKPTR(0, 255, 0));  // what a market's status change sends
    keys.push_back(Key(7, 3));
    for (const STKPTR &key : keys)
      for (bool options : {false, true})
        ASSERT_EQ(Indexed(rows_, key, options), Walk(rows_, key, options))
            << when << ": market " << +key.market << " index " << key.index << (options ? " with options" : "");
  }

  platform::testing::TempDir dir_;
  fixtures::MarketTableScope markets_;
  std::vector<BLKSTKPTR> members_;
  BLOCK block_{};
  QuoteRowBuffer rows_;
};

TEST_F(QuoteRowIndexTest, FindsTheRowsTheWalkFinds) {
  std::mt19937 random(7);
  for (int count : {0, 1, 5, 40, 300, 2000}) {
    Generate(random, count);
    ExpectSameAsWalk("loaded " + std::to_string(count));
  }
}

TEST_F(QuoteRowIndexTest, FollowsEveryChangeOfTheRows) {
  std::mt19937 random(11);
  Generate(random, 200);
  ExpectSameAsWalk("loaded");
  // A sort moves rows through the buffer's own pointer.
  std::reverse(rows_.Rows(), rows_.Rows() + rows_.Count());
  ExpectSameAsWalk("reversed");
  std::shuffle(rows_.Rows(), rows_.Rows() + rows_.Count(), random);
  ExpectSameAsWalk("shuffled");
  for (int i = 0; i < 50; ++i) rows_.RemoveRow(static_cast<int>(random() % static_cast<unsigned>(rows_.Count())));
  ExpectSameAsWalk("rows removed");
  rows_.SetCount(rows_.Count() / 2);
  ExpectSameAsWalk("cut");
  // A drop: a row written in and the count raised.
  QuoteRow *rows = rows_.Rows();
  rows[rows_.Count()] = rows[0];
  rows[0] = RowFromMember(BLKSTKPTR{kSse, 0, 13, 0, {}});
  rows_.SetCount(rows_.Count() + 1);
  ExpectSameAsWalk("dropped");
  // Change marks leave the rows where they are.
  rows_.MarkChanged(3, 0x81, 9);
  rows_.ClearChange(4);
  ExpectSameAsWalk("marked");
}

TEST_F(QuoteRowIndexTest, FollowsTheOptionsUnderlyings) {
  std::mt19937 random(5);
  Generate(random, 300);
  ExpectSameAsWalk("loaded");
  for (int i = 0; i < kOptions; i += 3)
    OptionsDataCenter::Get()->SetUnderlying(Key(kOpt, static_cast<uint16_t>(i)), Key(kSse, 11));
  ExpectSameAsWalk("underlyings moved");
  DataCenter::ReleaseAll();  // the option data gone: no option rows
  ExpectSameAsWalk("option data released");
  EXPECT_EQ(Indexed(rows_, Key(kSse, 11), true).size(), Walk(rows_, Key(kSse, 11), false).size());
}

}  // namespace
