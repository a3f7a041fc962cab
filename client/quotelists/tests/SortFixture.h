// The markets the sort tests run over, the analytics as the sorts see them,
// and byte builders of reply records that share nothing with the reader.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "quotelists/QuoteRows.h"
#include "views/ColumnFigures.h"

namespace sortfix {

// Market indexes in load order.
enum : uint8_t { kSse, kSzs, kFut, kBnd, kOther };

// Compares market and index and nothing else, so a row key that carries a class still equals one
// made by Key, which passes 0 between the two.
inline bool Is(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }
inline STKPTR Key(uint8_t market, uint16_t index) { return STKPTR(market, 0, index); }

// Bonds are the first two instruments of "bnd", options the next two.
class Figures : public ColumnFigures {
 public:
  // Zeroed, so the three pattern bytes copied in by the constructor are followed by the terminator
  // FindFutureByPattern needs to build its string.
  uint8_t bond[2][kBondDataSize] = {};
  Figures() {
    for (auto &b : bond) std::memcpy(b + kBondDataPatternAt, "TF*", 3);
    double interest[2] = {1.5, 0.25};
    // Copied as bytes because the offset within the array need not be aligned for a double.
    for (int i = 0; i < 2; ++i) std::memcpy(bond[i] + kBondDataInterestAt, &interest[i], 8);
  }
  // Slots 0 and 1 are bonds, 2 and 3 options. The -1 keeps an instrument of another market from
  // passing for one of them at the same index.
  static int Slot(const STKPTR &k) { return k.market == kBnd ? k.index : -1; }
  const uint8_t *GetBondData(const STKPTR &k) override { return Slot(k) == 0 || Slot(k) == 1 ? bond[Slot(k)] : nullptr; }
  // Market 255 lies beyond the five loaded ones, so a failed search returns a key that names no
  // instrument.
  STKPTR FindFutureByPattern(const char *p) override { return std::string(p) == "TF*" ? Key(kFut, 0) : Key(255, 0); }
  // The divisor differs from that of CalcYieldToday, so a key tells which of the two was called: a
  // price of 10 gives 0.005 here and 0.01 there.
  double SolveYield(const uint8_t *, double price) override { return price / 2000; }
  double CalcYieldToday(const uint8_t *, double price) override { return price / 1000; }
  // The reply's prices count: a weighs more than the bond's own slot.
  double CalcNetBasis(const STKPTR &b, const STKPTR &f, int32_t pa, int32_t pb) override {
    // Bond 0 at prices 1 and 0 gives 0.5 + 0 + 2 = 2.5; bond 1 at 0 and 1 gives 0.5 + 1 + 0.25 =
    // 1.75. The unequal weights expose swapped prices.
    return Is(f, Key(kFut, 0)) ? 0.5 + Slot(b) + 2.0 * pa + 0.25 * pb : 0;
  }
  double CalcImpliedRepoRate(const STKPTR &b, const STKPTR &, int32_t pa, int32_t) override {
    // Above zero, yet small enough that the tests expect bond 1 to have no value.
    return Slot(b) == 0 ? 0.03 * pa : 1e-17;
  }
  // Slot 2 receives a and slot 3 receives b; other instruments fail.
  bool Option(const STKPTR &k, double a, double b, double &out) {
    out = 77;  // what a failed figure leaves must not count
    if (Slot(k) != 2 && Slot(k) != 3) return false;
    out = Slot(k) == 2 ? a : b;
    return true;
  }
  bool GetIntrinsicValue(const STKPTR &k, double &out) override { return Option(k, 0.5, 0, out); }
  bool GetTimeValue(const STKPTR &k, double &out) override { return Option(k, 0.2, -0.1, out); }
  bool GetLeverage(const STKPTR &k, double &out) override { return Option(k, 8, 6, out); }
  bool GetPremiumRate(const STKPTR &k, double &out) override { return Option(k, 0.1, 0.3, out); }
  bool GetRealLeverage(const STKPTR &k, double &out) override { return Option(k, 4.5, 2.5, out); }
  int32_t GetStrikePrice(const STKPTR &k) override { return Slot(k) == 2 ? 2800 : Slot(k) == 3 ? 2600 : 0; }
};

// Loads the markets and installs the figures before each test. A derived fixture that edits the
// market tables has to run this SetUp first.
class SortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    // Two sessions of 120 minutes, 240 a day.
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    // The first argument is the position of the stock's class in its market's list below: 0 is
    // "IDX", 1 is "A". The place in this list is the index Key takes, so Key(kSse, 1) is 600000.
    fixtures::WriteNameTable("sse", {MakeStock(0, "000001", "指数"), MakeStock(1, "600000", "甲"),
                                     MakeStock(1, "600001", "乙"), MakeStock(1, "600002", "丙"),
                                     MakeStock(1, "60000", "丁")});
    // 000002 stands before 000001, so index order and code order differ.
    fixtures::WriteNameTable("szs", {MakeStock(0, "000002", "万科"), MakeStock(0, "000001", "平安")});
    fixtures::WriteNameTable("fut", {MakeStock(0, "cu01", "铜一"), MakeStock(0, "cu02", "铜二"),
                                     MakeStock(0, "cu03", "铜三"), MakeStock(0, "cu04", "铜四")});
    fixtures::WriteNameTable("bnd", {MakeStock(0, "010107", "债一"), MakeStock(1, "010108", "债二"),
                                     MakeStock(2, "IO01-C", "购"), MakeStock(2, "IO01-P", "沽")});
    fixtures::WriteNameTable("oth", {MakeStock(0, "X1", "外一"), MakeStock(0, "X2", "外二")});
    // The order has to match the enum, since Key uses the position as the market. The leading
    // number is the id that replies carry instead.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sse", 8, 10, 930, 1500, {ClassSpec{10, "IDX", day}, ClassSpec{1, "A", day}}),
                           MakeMarket(1001, 0, "szs", 8, 10, 930, 1500, {ClassSpec{1, "A", day}}),
                           MakeMarket(2100, 1, "fut", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(3000, 6, "bnd", 8, 10, 930, 1500,
                                      {ClassSpec{202, "B", day}, ClassSpec{102, "C", day}, ClassSpec{50, "O", day}}),
                           MakeMarket(4000, 0, "oth", 8, 10, 930, 1500, {ClassSpec{1, "A", day}})});
    ASSERT_EQ(MarketCount, 5);
    SetColumnFigures(&figures_);
  }
  // The global pointer refers to a member of this fixture, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { SetColumnFigures(nullptr); }

  // A block of these instruments, positions in order.
  void Members(const std::vector<STKPTR> &keys) {
    // block_.members points into this vector, so it is set again below after every refill.
    members_.assign(keys.size(), BLKSTKPTR{});
    for (size_t i = 0; i < keys.size(); ++i) {
      members_[i].market = keys[i].market;
      // An instrument missing from the tables gets class 0.
      members_[i].cls = GetStockInfo(keys[i]) ? GetStockInfo(keys[i])->cls : 0;
      members_[i].index = static_cast<int16_t>(keys[i].index);
      members_[i].position = static_cast<int16_t>(i);
      std::memset(members_[i].extra, 0xAB, sizeof members_[i].extra);  // as a list's own copy would hold
    }
    block_.members = members_.data();
    block_.memberCount = static_cast<int32_t>(keys.size());
    block_.kind = kBlockSector;
    std::strcpy(block_.name, "测试");
  }
  std::vector<STKPTR> Order(const QuoteRowBuffer &rows) const {
    std::vector<STKPTR> out;
    for (int i = 0; i < rows.Count(); ++i) out.push_back(RowKey(rows.Rows()[i]));
    return out;
  }

  // Declared first, so the directory exists before the market tables are set up and outlives them.
  platform::testing::TempDir dir_;
  fixtures::MarketTableScope markets_;
  Figures figures_;
  std::vector<BLKSTKPTR> members_;
  BLOCK block_{};
};

// Little-endian record bytes.
class Bytes {
 public:
  Bytes &U16(uint16_t v) { return Raw(&v, 2); }
  Bytes &I32(int32_t v) { return Raw(&v, 4); }
  Bytes &F64(double v) { return Raw(&v, 8); }
  // Writes the market's id, not its index: Key(kSzs, 1) becomes E9 03 01 00, as 1001 is 0x03E9.
  Bytes &Key(const STKPTR &k) { return U16(GetMarketId(k.market)).U16(k.index); }
  // Copies the host's own bytes, so the output is little-endian on a little-endian machine.
  // Returning the object lets the fields of a record be chained.
  Bytes &Raw(const void *p, size_t n) {
    text.append(static_cast<const char *>(p), n);
    return *this;
  }
  std::string text;
};

}  // namespace sortfix
