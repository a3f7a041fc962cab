/*
 * Exercises a market's data object and the global lookup functions through real files in a
 * temporary folder. The files a test needs are written first, because LoadMarkets creates the
 * objects and they read their tables and snapshots at that moment. A market's position in the
 * LoadMarkets list, not its id, becomes its index in MarketDataList and in the keys. Within a
 * market, one instrument index serves the names, the quote records and the trading codes.
 * Destroying a market or resetting its day writes the quotes back to disk, where the tests inspect
 * the raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "MarketFixtures.h"
#include "platform/testing/TempDir.h"

using fixtures::MakeMarket;
using fixtures::MakeStock;
using platform::testing::TempDir;

namespace {

// Builds the bytes of a snapshot file: raw STKREAL records whose last prices count up from
// firstLast and whose open interest counts up from 100. The check pins the last price to byte 46
// of a record, which later tests rely on when they read saved files. It looks at the first record,
// so count must be at least 1.
std::string RealImage(int count, int32_t firstLast) {
  std::string image;
  for (int i = 0; i < count; ++i) {
    STKREAL real;
    std::memset(&real, 0, sizeof(real));
    real.last = firstLast + i;
    real.openInterest = 100 + static_cast<uint32_t>(i);
    image.append(reinterpret_cast<const char *>(&real), sizeof(real));
  }
  EXPECT_EQ(fixtures::U32At(image, 46), static_cast<uint32_t>(firstLast));
  return image;
}

class TMarketDataTest : public ::testing::Test {
 protected:
  TempDir dir_;
  fixtures::MarketTableScope table_;
};

TEST_F(TMarketDataTest, NameTableIsCutToCapacityAndTrimmed) {
  // The code has 21 letters and comes back with 20, so an overlong code is shortened and the entry
  // is kept.
  STKINFO unterminated = MakeStock(0, "ABCDEFGHIJKLMNOPQRSTU", "名称");
  fixtures::WriteNameTable("SH", {MakeStock(0, "600000   ", "浦发银行  "), unterminated, MakeStock(1, "600001", "X"),
                                  MakeStock(1, "600002", "Y")});
  // The capacity is 3 and the table has four entries, so the last one, 600002, is cut off.
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 3, 930, 1500, {{10, "A", {}}, {20, "B", {}}})});
  TMarketData *market = MarketDataList[0];
  ASSERT_EQ(market->loadedCount, 3);
  EXPECT_STREQ(market->stockInfo[0].code, "600000");
  EXPECT_STREQ(market->stockInfo[0].name, "浦发银行");
  EXPECT_EQ(std::strlen(market->stockInfo[1].code), 20u);
  // Market and index are not passed to MakeStock; loading sets them from the place of the entry,
  // here market 0 and position 2.
  EXPECT_EQ(+market->stockInfo[2].market, 0);
  EXPECT_EQ(+market->stockInfo[2].index, 2);
  EXPECT_EQ(market->GetStockIndex("600001"), 2);
  EXPECT_EQ(market->GetStockIndex("600002"), -1);  // beyond the capacity
  EXPECT_EQ(market->GetClassIndex(2), 1);
  EXPECT_EQ(market->GetClassIndex(3), 1);  // class count - 1
}

TEST_F(TMarketDataTest, MissingNameTableLeavesAMarketWithoutInstruments) {
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 3, 930, 1500, {{10, "A", {}}})});
  EXPECT_EQ(MarketDataList[0]->loadedCount, 0);
  EXPECT_EQ(FindStockByCode("600000", 0), nullptr);
  // With nothing loaded, index 0 already equals the count and is out of range.
  EXPECT_EQ(GetStockInfo(STKPTR(0, 0, 0)), nullptr);
  // No information client: there is nothing to download from.
  EXPECT_FALSE(MarketDataList[0]->DownloadTables());
}

TEST_F(TMarketDataTest, LookupsByKeyCodeAndNeighbour) {
  fixtures::WriteNameTable("SH", {MakeStock(0, "000001", "A"), MakeStock(0, "600000", "B"), MakeStock(0, "600036", "C")});
  fixtures::WriteNameTable("DL", {MakeStock(0, "m1105", "D")});
  fixtures::WriteNameTable("ZJ", {MakeStock(0, "IF1006", "E"), MakeStock(0, "600036", "F")});
  fixtures::WriteNameTable("SQ", {MakeStock(0, "cu1005", "G")});
  // The code 600036 exists in markets 0 and 2, which lets the searches below show where they
  // start. Market 2000 comes last in the list and therefore has index 3.
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 5, 930, 1500, {{10, "A", {}}}),
                         MakeMarket(2100, 1, "DL", 8, 5, 900, 1500, {{100, "A", {}}}),
                         MakeMarket(2300, 1, "ZJ", 8, 5, 900, 1500, {{100, "A", {}}}),
                         MakeMarket(2000, 1, "SQ", 8, 5, 900, 1500, {{100, "A", {}}})});
  EXPECT_STREQ(GetStockInfo(STKPTR(0, 0, 1))->code, "600000");
  // Both limits are exclusive: index 3 equals the instrument count of market 0, and market 4
  // equals the number of markets.
  EXPECT_EQ(GetStockInfo(STKPTR(0, 0, 3)), nullptr);
  EXPECT_EQ(GetStockInfo(STKPTR(4, 0, 0)), nullptr);
  EXPECT_EQ(GetStockExInfo(STKPTR(0, 0, 0)), nullptr);  // no trading codes
  // No trading codes were written for this market either, yet it has the array, so a non-null
  // entry does not prove that a code was read.
  EXPECT_NE(GetStockExInfo(STKPTR(2, 0, 0)), nullptr);
  EXPECT_EQ(GetStockRealData(STKPTR(1, 0, 0)), &MarketDataList[1]->realData[0]);

  // The table holds m1105; letter case does not matter in a code search.
  EXPECT_EQ(FindStockByCode("M1105", 1), &MarketDataList[1]->stockInfo[0]);
  EXPECT_EQ(FindStockByCode("m1105", 4), nullptr);
  EXPECT_EQ(FindStockInMarket("", MarketDataList[0]), nullptr);

  // The market argument goes in as the starting point and comes out as the market of the match, so
  // it has to be set again before a new search.
  int market = 2;
  EXPECT_EQ(FindStockInMarkets("600036", market), &MarketDataList[2]->stockInfo[1]);
  EXPECT_EQ(market, 2);
  market = 2;
  EXPECT_EQ(FindStockInMarkets("000001", market), nullptr);  // markets 0 and 1 are not searched
  market = 1;
  // Starting at market 1, the search passes markets 1 and 2 and reports market 3 through the
  // argument.
  EXPECT_EQ(FindStockInMarkets("CU1005", market), &MarketDataList[3]->stockInfo[0]);
  EXPECT_EQ(market, 3);

  market = 3;
  // The last argument decides whether markets other than the given one may answer. With true, the
  // search from market 3 reaches market 0 and changes the argument to 0.
  EXPECT_EQ(FindStockByCodeEx("000001", market, false), nullptr);
  EXPECT_EQ(FindStockByCodeEx("000001", market, true), &MarketDataList[0]->stockInfo[0]);
  EXPECT_EQ(market, 0);
  // The starting market must exist even when the search may go wider: 4 equals the market count
  // and finds nothing.
  market = 4;
  EXPECT_EQ(FindStockByCodeEx("000001", market, true), nullptr);

  TMarketData *sh = MarketDataList[0];
  // The neighbours form a ring of three: after index 2 comes 0, and before 0 comes 2.
  EXPECT_EQ(NextStockOfMarket(sh, STKPTR(0, 0, 2)).index, 0);
  EXPECT_EQ(NextStockOfMarket(sh, STKPTR(0, 0, 0)).index, 1);
  EXPECT_EQ(PrevStockOfMarket(sh, STKPTR(0, 0, 0)).index, 2);
  EXPECT_EQ(PrevStockOfMarket(sh, STKPTR(0, 0, 2)).index, 1);
  // A key of another market has no neighbour in this one and is returned unchanged; comparing
  // packed values covers its class as well.
  STKPTR other(2, 0, 1);
  EXPECT_EQ(static_cast<uint32_t>(NextStockOfMarket(sh, other)), static_cast<uint32_t>(other));
  EXPECT_EQ(NextStockOfMarket(sh, STKPTR(0, 0, 2)).cls, 0);
}

TEST_F(TMarketDataTest, ReferencePricePrefersSettlementForFutures) {
  fixtures::WriteNameTable("SQ", {MakeStock(0, "cu1005", "A"), MakeStock(1, "IDX", "B")});
  fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 5, 900, 1500, {{100, "A", {}}, {10, "B", {}}})});
  STKREAL *real = MarketDataList[0]->realData;
  // Each instrument starts with its preferred price at zero, so the other one is used: 3500 is the
  // close of the first, 2800 the settlement of the second.
  real[0].preClose = 3500;
  real[0].preSettle = 0;
  real[1].preClose = 0;
  real[1].preSettle = 2800;
  EXPECT_EQ(GetReferencePrice(&MarketDataList[0]->stockInfo[0]), 3500);
  EXPECT_EQ(GetReferencePriceByPtr(STKPTR(0, 0, 1)), 2800);
  // Now both prices are set for both instruments. The first, of class type 100, takes its
  // settlement 3450 over the close 3500; the second, of type 10, takes its close 2790 over the
  // settlement 2800.
  real[0].preSettle = 3450;
  real[1].preClose = 2790;
  EXPECT_EQ(GetReferencePriceByPtr(STKPTR(0, 0, 0)), 3450);
  EXPECT_EQ(GetReferencePriceByPtr(STKPTR(0, 0, 1)), 2790);
  EXPECT_EQ(GetReferencePrice(nullptr), 0);
}

TEST_F(TMarketDataTest, SnapshotIsReadOfflineAndSavedAtDestruction) {
  fixtures::WriteNameTable("SQ", {MakeStock(0, "a", "A"), MakeStock(0, "b", "B")});
  // Three whole records meet two instruments: the first two are taken and slot 2 stays zero,
  // although the capacity of 4 would have room for the third.
  TempDir::Write("../data/SQ/real.vx", RealImage(3, 5000));  // more records than instruments
  fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {}}})});
  TMarketData *market = MarketDataList[0];
  EXPECT_EQ(+market->realData[0].last, 5000);
  EXPECT_EQ(+market->realData[1].last, 5001);
  EXPECT_EQ(+market->realData[2].last, 0);
  market->realData[1].last = 6001;
  // The destructor writes the snapshot, so the market is deleted by hand before the file is read.
  // The table entry is cleared next, because it would otherwise keep pointing to the deleted
  // object.
  delete market;
  MarketDataList[0] = nullptr;
  std::string saved = TempDir::Read("../data/SQ/real.vx");
  // Saving at destruction follows the loaded count, not the capacity of 4: two records of 254
  // bytes. The second last price is at 254 + 46 = 300.
  ASSERT_EQ(saved.size(), 2u * 254);
  EXPECT_EQ(fixtures::U32At(saved, 254 + 46), 6001u);
}

TEST_F(TMarketDataTest, SnapshotOfAWrongSizeIsIgnored) {
  fixtures::WriteNameTable("SQ", {MakeStock(0, "a", "A")});
  // One extra byte makes 255, which is no whole number of records. The complete record in front is
  // then not used either.
  TempDir::Write("../data/SQ/real.vx", RealImage(1, 5000) + "x");
  fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {}}})});
  EXPECT_EQ(+MarketDataList[0]->realData[0].last, 0);
}

TEST_F(TMarketDataTest, TradingCodesAndCompanyFiguresFollowTheMarket) {
  fixtures::WriteNameTable("SQ", {MakeStock(0, "cu1005", "A"), MakeStock(0, "cu1006", "B")});
  fixtures::WriteTradingCodes("SQ", {"CU1005", "CU1006"});
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {}}}),
                         MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {}}})});
  // The two arrays exclude each other here: the stock market has company figures and no trading
  // codes, the futures market the reverse.
  EXPECT_NE(MarketDataList[0]->finance, nullptr);
  EXPECT_EQ(MarketDataList[0]->stockExInfo, nullptr);
  EXPECT_EQ(MarketDataList[1]->finance, nullptr);
  ASSERT_NE(MarketDataList[1]->stockExInfo, nullptr);
  EXPECT_STREQ(MarketDataList[1]->stockExInfo[1].code, "CU1006");
}

// A damaged local table with codes that would lead out of the market's
// folder: those instruments are left out, the rest close up with their
// trading codes, and no cache file is ever named by such a code.
TEST_F(TMarketDataTest, ACodeThatIsNoPlainFileNameIsLeftOutAndNamesNoFile) {
  fixtures::WriteNameTable("SQ", {MakeStock(0, "cu1005", "A"), MakeStock(0, "..\\..\\..\\cfg\\x", "B"),
                                  MakeStock(0, "a/b", "C"), MakeStock(0, "cu1006", "D")});
  fixtures::WriteTradingCodes("SQ", {"CU1005", "X1", "X2", "CU1006"});
  // From ..\data\SQ\tick the three steps up lead to .., so the bad code would name ..\cfg\x.tk1.
  // The planted files stand where such a path would land.
  TempDir::Write("../cfg/x.tk1", "ticks beside");
  TempDir::Write("../cfg/x.ot4", "store beside");
  fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 8, 900, 1500, {{100, "A", {}}})});
  TMarketData *market = MarketDataList[0];
  ASSERT_EQ(market->loadedCount, 2);
  EXPECT_STREQ(market->stockInfo[1].code, "cu1006");
  // The fourth entry moves up to position 1 and is renumbered. Its trading code must move with it,
  // since the two arrays are matched by position alone.
  EXPECT_EQ(+market->stockInfo[1].index, 1);
  EXPECT_STREQ(market->stockExInfo[1].code, "CU1006");
  EXPECT_EQ(FindStockByCode("..\\..\\..\\cfg\\x", 0), nullptr);

  // The buffer starts out non-empty, so the empty string after a refusal shows that the function
  // cleared it. A caller that overlooks the false result then holds no old path.
  char path[260] = "x";
  for (const char *code : {"..\\..\\..\\cfg\\x", "a/b", "c:d", "..", "", "a\tb"}) {
    EXPECT_FALSE(market->MakeStockFilePath(path, sizeof path, "tick", code, ".tk1")) << code;
    EXPECT_STREQ(path, "") << code;
  }
  ASSERT_TRUE(market->MakeStockFilePath(path, sizeof path, "tick", "cu1005", ".tk1"));
  EXPECT_STREQ(path, "..\\data\\SQ\\tick\\cu1005.tk1");

  // Even an entry made bad after the table was settled names no file.
  fixtures::CopyText(market->stockInfo[0].code, "..\\..\\..\\cfg\\x");
  market->DropStaleTicks(0);
  EXPECT_EQ(market->CountTicks(0), 0);
  HTRENDREC day[400];
  int count = 0;
  int32_t reference = 0;
  EXPECT_FALSE(market->ReadHistoryTrend(0, 0, day, count, reference, nullptr));
  // Unchanged contents show that the calls above neither deleted nor rewrote the planted files.
  EXPECT_EQ(TempDir::Read("../cfg/x.tk1"), "ticks beside");
  EXPECT_EQ(TempDir::Read("../cfg/x.ot4"), "store beside");
}

TEST_F(TMarketDataTest, ResetDayKeepsOpenInterestOfFuturesOnly) {
  fixtures::WriteNameTable("SQ", {MakeStock(0, "a", "A")});
  fixtures::WriteNameTable("SH", {MakeStock(0, "b", "B")});
  TempDir::Write("../data/SQ/real.vx", RealImage(1, 5000));
  TempDir::Write("../data/SH/real.vx", RealImage(1, 7000));
  TempDir::Write("../data/SQ/tick/a.tk1", "tick");
  TempDir::Write("../data/SQ/trend/a.tr4", "trend");
  fixtures::LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 2, 900, 1500, {{100, "A", {}}}),
                         MakeMarket(1000, 0, "SH", 8, 2, 930, 1500, {{10, "A", {}}})});
  // Creation clears the tick folder of an earlier run.
  EXPECT_FALSE(TempDir::Exists("../data/SQ/tick"));
  // The folder has to be made again, otherwise its absence after ResetDay would prove nothing.
  TempDir::Write("../data/SQ/tick/b.tk1", "tick");
  for (TMarketData *market : {MarketDataList[0], MarketDataList[1]}) {
    // Bid and price history are set by hand because the snapshot leaves the bid at zero; the reset
    // has to clear these as well as the loaded price.
    market->realData[0].bid[0].price = 1;
    market->priceHist[0].last[0] = 2;
    market->ResetDay(false);
    EXPECT_EQ(+market->realData[0].last, 0);
    EXPECT_EQ(+market->realData[0].bid[0].price, 0);
    EXPECT_EQ(+market->priceHist[0].last[0], 0);
  }
  EXPECT_EQ(+MarketDataList[0]->realData[0].openInterest, 100u);
  EXPECT_EQ(+MarketDataList[1]->realData[0].openInterest, 0u);
  // A reset writes every slot, two records for one loaded instrument, whereas saving at
  // destruction stops at the loaded count.
  EXPECT_EQ(TempDir::Read("../data/SQ/real.vx").size(), 2u * 254);  // the whole capacity
  EXPECT_FALSE(TempDir::Exists("../data/SQ/tick"));
  EXPECT_TRUE(TempDir::Exists("../data/SQ/trend"));
  // The plain reset keeps the trend files of the day; the full reset removes them too.
  MarketDataList[0]->ResetDayFull();
  EXPECT_FALSE(TempDir::Exists("../data/SQ/trend"));
}

TEST_F(TMarketDataTest, ConstructionFillsMinutesAndReadsTheAverageSetting) {
  TempDir::Write("../cfg/mktcfgEx.ini", fixtures::IniText({"[AVGSET]", "SQ=3"}));
  MKTINFO record = MakeMarket(2000, 1, "SQ", 8, 2, 2100, 1500, {{100, "A", {{2100, 2300}, {900, 1015}}},
                                                                 {101, "B", {{900, 1130}, {1330, 1500}}}});
  fixtures::LoadMarkets({record});
  TMarketData *market = MarketDataList[0];
  // The sessions 21:00-23:00 and 09:00-10:15 give 120 + 75 = 195 minutes; the second class has 150
  // + 90 = 240. The longest day is the larger of the two, not their sum.
  EXPECT_EQ(+market->info.classes[0].minutesPerDay, 195);
  EXPECT_EQ(+market->info.classes[1].minutesPerDay, 240);
  EXPECT_EQ(market->longestDay, 240);
  EXPECT_EQ(market->GetAvgSet(), 3u);
  EXPECT_EQ(market->nameTableChanged, 0);  // cleared once the tables are loaded
  // The constructor turns the market index 300 into 0 instead of storing it.
  EXPECT_EQ(TMarketData(300, MarketInfo[0]).marketIndex, 0);
}

TEST_F(TMarketDataTest, ClassPredicates) {
  fixtures::LoadMarkets({MakeMarket(2000, 5, "SQ", 8, 1, 900, 1500,
                                    {{204, "A", {}}, {10, "B", {}}, {111, "C", {}}, {202, "D", {}}, {131, "E", {}}})});
  TMarketData *market = MarketDataList[0];
  // The arguments are positions in the class list, not class types: 0 stands for type 204 and 1
  // for type 10.
  EXPECT_TRUE(IsFuturesContractClass(market, 0));
  EXPECT_FALSE(IsFuturesContractClass(market, 1));
  EXPECT_TRUE(market->IsIndexClass(1));
  EXPECT_TRUE(market->IsNoVolumeClass(1));
  EXPECT_TRUE(market->IsNoVolumeClass(4));
  EXPECT_TRUE(market->IsClass110To112(2));
  EXPECT_TRUE(market->IsClass102Or202(3));
  EXPECT_FALSE(market->IsClass211(3));
  EXPECT_FALSE(market->IsIndexClass(40));  // beyond the classes
  EXPECT_TRUE(HasBondClass(market));
  market->marketState = 0;
  // State 0 is neither open nor closed, so a test for not closed must not be read as open.
  EXPECT_TRUE(market->IsStateUnset() && market->IsNotClosed() && !market->IsOpen());
  market->marketState = 3;
  EXPECT_FALSE(market->IsNotClosed());
}

}  // namespace

TEST_F(TMarketDataTest, CodeLookupFindsTheFirstMatchAmongManyAndFollowsASettledTable) {
  std::vector<STKINFO> entries;
  for (int i = 0; i < 3000; ++i) entries.push_back(MakeStock(0, ("c" + std::to_string(i)).c_str(), "N"));
  // Three entries now differ just in letter case. They are assigned out of order, but position 100
  // comes first in the table and has to win.
  entries[2000] = MakeStock(0, "IF1006", "later");
  entries[2999] = MakeStock(0, "if1006", "last");
  entries[100] = MakeStock(0, "If1006", "first");
  fixtures::WriteNameTable("ZJ", entries);
  fixtures::LoadMarkets({MakeMarket(2300, 1, "ZJ", 8, 4000, 900, 1500, {{100, "A", {}}})});
  TMarketData *market = MarketDataList[0];
  ASSERT_EQ(market->loadedCount, 3000);
  // The positions lie at the ends of the table and beside the replaced entries 100, 2000 and 2999,
  // whose own c-codes no longer exist.
  for (int i : {0, 1, 99, 101, 1999, 2998}) EXPECT_EQ(market->GetStockIndex(("C" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(market->GetStockIndex("iF1006"), 100);
  EXPECT_EQ(market->GetStockIndex("c3000"), -1);
  EXPECT_EQ(market->GetStockIndex(""), -1);

  // A table settled again under the same count (a new download) is looked
  // up as it is now.
  std::strcpy(market->stockInfo[100].code, "IF1009");
  // After the code at 100 has changed in place, settling makes the next match, 2000, the first
  // one. The count is still 3000, so it could not reveal the change.
  market->SettleCodeIndex();
  EXPECT_EQ(market->GetStockIndex("if1006"), 2000);
  EXPECT_EQ(market->GetStockIndex("IF1009"), 100);
  // Entries added without a settle are still found: the count moved.
  std::strcpy(market->stockInfo[3000].code, "NEW");
  market->loadedCount = 3001;
  EXPECT_EQ(market->GetStockIndex("new"), 3000);
}

TEST_F(TMarketDataTest, BondArraysOnlyInMarketsWithBonds) {
  fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {}}, {202, "B", {}}}),
                         MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {}}}),
                         MakeMarket(2300, 1, "ZJ", 8, 4, 915, 1515, {{100, "A", {}}})});
  EXPECT_NE(MarketDataList[0]->bondInfo, nullptr);
  EXPECT_NE(MarketDataList[0]->bondValue, nullptr);
  EXPECT_EQ(MarketDataList[1]->bondInfo, nullptr);
  EXPECT_EQ(MarketDataList[1]->bondValue, nullptr);
  // The error field stays 0, so the null arrays of this market do not count as a failure.
  EXPECT_EQ(MarketDataList[1]->error, 0);
  EXPECT_NE(MarketDataList[2]->bondInfo, nullptr);  // the notional bonds of the treasury futures
}
