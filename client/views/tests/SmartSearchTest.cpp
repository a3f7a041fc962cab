/*
 * Checks which hot keys, indicators, pages and instruments a typed text finds, and in what order,
 * without a window. The fixture empties the global tables, each test fills in what it needs, and
 * then calls MatchInstruments for instruments alone or Search for the combined rows. A result row
 * is a pair of kind and index, with 0 for a hot key, 1 for an instrument, 2 for an indicator and 3
 * for a page; the index of an instrument row points into stocks, not into its market.
 * MatchInstruments expands short futures codes by the current year, so tests that depend on this
 * set a YearClock first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/HotKeys.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"
#include "views/PageIndex.h"
#include "views/SmartSearch.h"
#include "views/tests/SearchMarkets.h"

using searchtest::Instrument;

namespace {

class Indicators : public IndicatorCatalog {
 public:
  std::vector<std::string> names;
  int Count() const override { return static_cast<int>(names.size()); }
  // Points into the strings of names, so the list must be filled before a search and left alone
  // while it runs.
  const char *Name(int n) const override { return names[n].c_str(); }
  const char *Description(int n) const override { return "说明"; }
};

// The program's local time in a given year (UTC+8).
class YearClock {
 public:
  // 04:00 UTC on 1 June is noon at UTC+8, so the local year equals the given one, far from either
  // end of the year.
  explicit YearClock(int year) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = 6;
    t.wDay = 1;
    t.wHour = 4;
    clock_.SetUtc(t);
    platform::SetClock(&clock_);
  }
  // The installed clock is a member of this object, so it is taken out again before that member is
  // destroyed.
  ~YearClock() { platform::SetClock(nullptr); }

 private:
  platform::ManualClock clock_;
};

class SmartSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(savedKeys_, HotKeyTable, sizeof savedKeys_);
    std::memset(HotKeyTable, 0, sizeof HotKeyTable);
    savedPages_ = Pages();
    Pages() = PageTable{};
    search_ = std::make_unique<SmartSearch>();
  }
  void TearDown() override {
    std::memcpy(HotKeyTable, savedKeys_, sizeof savedKeys_);
    Pages() = savedPages_;
  }

  // The order the market set is scanned in differs from market order:
  // a stock market first, the futures markets after it.
  void StandardMarkets() {
    // Index 0 here, ahead of 1000 and 1001, although its matches come after theirs for "123".
    // "AB1" also appears in the futures market, with "ab1" as its trading code, to test two exact
    // matches in different passes.
    markets_.Add(3000, 0, {{"123456", "其他", ""}, {"ab11", "其他乙", ""}, {"AB1", "其他甲", ""}});
    markets_.Add(1000, 0, {{"600123", "上甲", ""}, {"601230", "上乙", ""}, {"000123", "上丙", ""}});
    markets_.Add(1001, 0, {{"000123", "深甲", ""}, {"600124", "深乙", ""}});
    markets_.Add(2100, 1,
                 {{"cu0801", "铜0801", "cu0801"}, {"cu0805", "铜0805", "cu0805"}, {"cu08", "铜08", "cu08"},
                  {"m0805", "豆粕0805", "m0805"}, {"ab10", "期甲", "ab10"}, {"AB1", "期乙", "ab1"}});
  }

  // The length is bounded by 21 bytes because a code may fill its field without a NUL, as in
  // DamagedTables.
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (int i = 0; i < search_->stockCount; ++i)
      out.emplace_back(search_->stocks[i].code, strnlen(search_->stocks[i].code, 21));
    return out;
  }
  // The code and market id of each instrument match.
  std::vector<std::string> Found() const {
    std::vector<std::string> out;
    for (int i = 0; i < search_->stockCount; ++i)
      out.push_back(std::string(search_->stocks[i].code, strnlen(search_->stocks[i].code, 21)) + "@" +
                    std::to_string(MarketInfo[search_->stocks[i].market].id));
    return out;
  }
  std::vector<std::pair<int, int>> Results() const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < search_->resultCount; ++i) out.emplace_back(search_->results[i].kind, search_->results[i].index);
    return out;
  }
  void SetKey(int entry, int row, uint32_t flags, const char *text) {
    HotKeyTable[entry].displayRow = static_cast<int16_t>(row);
    HotKeyTable[entry].commandId = static_cast<uint16_t>(entry + 1);
    HotKeyTable[entry].flags = flags;
    std::strncpy(HotKeyTable[entry].keyText, text, sizeof HotKeyTable[entry].keyText);
  }
  // The count is stored as given while the loop stops at the table's end, so no path is written
  // past it. Paths are filled because a page other than page 0 is offered only when its path is
  // not empty.
  void SetPages(int count) {
    Pages().count = count;
    for (int i = 0; i < count && i < kMaxPages; ++i) std::snprintf(Pages().entries[i].path, 260, "p%d.ppg", i);
  }

  platform::testing::TempDir dir_;
  searchtest::SearchMarkets markets_;
  std::unique_ptr<SmartSearch> search_;
  HotKeyEntry savedKeys_[kHotKeyTableSize];
  PageTable savedPages_;
};

TEST_F(SmartSearchTest, InstrumentOrderTable) {
  StandardMarkets();
  // Pins the year for "cu805"; in another decade it would expand to a contract the set does not
  // have.
  YearClock year(2008);
  // In "123" market 1001 has no 600123, so that shortcut gives one row and "000123" gives two. For
  // "ab1" the futures pass leaves AB1, ab10; the pass over market 3000 then puts its own AB1 at
  // position 1 and ab11 at the end. "dp" finds 豆粕 by the pinyin initials of its name, and "dp08"
  // adds the digits that follow in it.
  struct Case {
    const char *text;
    std::vector<std::string> found;
  } cases[] = {
      // Shortcuts "600"/"000" + text, each in 1000 then 1001, then the scan.
      {"123", {"600123@1000", "000123@1000", "000123@1001", "123456@3000"}},
      // Four digits: "00" + text, then "60" + text.
      {"0123", {"000123@1000", "000123@1001", "600123@1000"}},
      // The exact futures contract goes first.
      {"cu08", {"cu08@2100", "cu0801@2100", "cu0805@2100"}},
      // 2008: "cu805" stands for "cu0805".
      {"cu805", {"cu0805@2100"}},
      {"cu", {"cu0801@2100", "cu0805@2100", "cu08@2100"}},
      // Futures pass: its exact match at 0; second pass: after the earlier exact ones.
      {"ab1", {"AB1@2100", "AB1@3000", "ab10@2100", "ab11@3000"}},
      {"dp", {"m0805@2100"}},
      {"dp08", {"m0805@2100"}},
      {"..", {}},
      {"zz", {}},
  };
  for (const Case &c : cases) {
    search_->MatchInstruments(c.text);
    EXPECT_EQ(Found(), c.found) << c.text;
  }
}

// Two letters followed by one to three digits get the decade digit of the year inserted after the
// letters: 2010 gives 1, so "cu805" becomes "cu1805", and 2026 turns "CU80" into "CU280". Letter
// case is kept. One letter, no digit, a letter among the digits or a fourth digit means no
// expansion.
TEST_F(SmartSearchTest, FuturesShortcutTable) {
  struct Case {
    const char *text;
    int year;
    const char *expanded;  // null: no expansion
  } cases[] = {
      {"cu805", 2000, "cu0805"}, {"cu805", 2008, "cu0805"}, {"cu805", 2009, "cu0805"}, {"cu805", 2010, "cu1805"},
      {"cu8", 2008, "cu08"},     {"CU80", 2026, "CU280"},   {"cu", 2008, nullptr},     {"c1805", 2008, nullptr},
      {"cu8a5", 2008, nullptr},  {"cu8051", 2008, nullptr}, {"cua", 2008, nullptr},
  };
  for (const Case &c : cases) {
    char out[8] = "";
    bool expanded = SmartSearch::ExpandFuturesCode(c.text, c.year, out);
    EXPECT_EQ(expanded, c.expanded != nullptr) << c.text;
    if (c.expanded) {
      EXPECT_STREQ(out, c.expanded) << c.text;
    }
  }
  // Outside the 2000s the same text misses the 08 contract.
  StandardMarkets();
  YearClock year(2019);
  // Expands to "cu1805", which no market holds, and no code begins with "cu805" as typed.
  search_->MatchInstruments("cu805");
  EXPECT_TRUE(Codes().empty());
}

TEST_F(SmartSearchTest, KindsInOrder) {
  StandardMarkets();
  SetKey(0, 5, kHotKeyEnter, "AB");
  SetKey(1, 2, kHotKeyEnter, "A1");              // an earlier row
  SetKey(2, 1, kHotKeyEnter | kHotKeyCtrl, "A2");  // not a typed code
  SetKey(3, 1, 0, "A3");
  SetKey(4, 1, kHotKeyEnter, "");
  SetKey(5, 9, kHotKeyEnter, ".9");
  Indicators indicators;
  // "MACD" contains an "a" but does not begin with one, so it must stay out of the rows for "a".
  indicators.names = {"MACD", "AB指标", "KDJ", ".X"};
  search_->indicators = &indicators;
  SetPages(3);

  EXPECT_TRUE(search_->Search("a"));
  // Hot keys by display row, the indicator, then instruments (no page label begins with "a").
  std::vector<std::pair<int, int>> want = {{0, 1}, {0, 0}, {2, 1}};
  // The instrument rows must run through stocks from 0 without a gap; the codes themselves are
  // checked after this.
  for (int m = 0; m < search_->stockCount; ++m) want.emplace_back(1, m);
  EXPECT_EQ(Results(), want);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ab10", "AB1", "ab11", "AB1"}));  // no exact match: plain order

  EXPECT_TRUE(search_->Search("."));
  EXPECT_EQ(Results(), (std::vector<std::pair<int, int>>{{0, 5}, {2, 3}, {3, 0}, {3, 1}, {3, 2}}));
  // An empty text also has to drop the five rows the "." search left behind.
  EXPECT_FALSE(search_->Search(""));
  EXPECT_EQ(search_->resultCount, 0);
}

TEST_F(SmartSearchTest, PagesByTheirLabel) {
  // A page's label is a dot and its index, and the typed text must be a prefix of it: ".1" finds
  // page 1 and pages 10 to 19.
  SetPages(20);
  Pages().entries[0].path[0] = '\0';  // page 0 is offered regardless
  Pages().entries[5].path[0] = '\0';  // an empty record; page 6 after it stays
  struct Case {
    const char *text;
    std::vector<std::pair<int, int>> rows;
  } cases[] = {
      {".1", {{3, 1}, {3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 15}, {3, 16}, {3, 17}, {3, 18}, {3, 19}}},
      {".5", {}},
      {".6", {{3, 6}}},
      {".0", {{3, 0}}},
      {".19", {{3, 19}}},
      {"..", {}},
  };
  for (const Case &c : cases) {
    search_->Search(c.text);
    EXPECT_EQ(Results(), c.rows) << c.text;
  }
  search_->Search(".");
  // Twenty pages less the empty page 5.
  EXPECT_EQ(search_->resultCount, 19);

  // Writes all the paths again, so pages 0 and 5 are no longer empty and the whole table counts.
  SetPages(kMaxPages);
  Pages().count = 1000;  // a damaged count reaches no record past the table
  search_->Search(".");
  EXPECT_EQ(search_->resultCount, kMaxPages);
}

TEST_F(SmartSearchTest, CapacitiesHold) {
  std::vector<Instrument> many;
  for (int i = 0; i < 600; ++i) many.push_back({"X" + std::to_string(1000 + i), "名", ""});
  markets_.Add(4000, 0, many);
  EXPECT_TRUE(search_->MatchInstruments("x"));
  ASSERT_EQ(search_->stockCount, kSearchStockCapacity);
  EXPECT_EQ(Codes().front(), "X1000");
  // Matches past the capacity are dropped and the first 512 stay, so the last one is 1000 + 511.
  EXPECT_EQ(Codes().back(), "X1511");

  // Hot keys, indicators, pages and 512 instruments beyond 1,024 rows.
  for (int i = 0; i < kHotKeyCommandCount; ++i) SetKey(i, i, kHotKeyEnter, "X");
  Indicators indicators;
  for (int i = 0; i < 600; ++i) indicators.names.push_back("X" + std::to_string(i));
  search_->indicators = &indicators;
  EXPECT_TRUE(search_->Search("x"));
  EXPECT_EQ(search_->resultCount, kSearchResultCapacity);
  EXPECT_EQ(search_->results[kHotKeyCommandCount + 600].kind, kSearchInstrument);
  // Instruments come last and take the rows that are left. Their first row is kHotKeyCommandCount
  // + 600 with index 0, so the index in the last row is that row's number less this start.
  EXPECT_EQ(search_->results[kSearchResultCapacity - 1].index, kSearchResultCapacity - kHotKeyCommandCount - 600 - 1);
}

TEST_F(SmartSearchTest, DamagedTables) {
  // Codes, names and trading codes filling their fields without NUL; a load count past the capacity.
  std::string full(21, 'Q');
  TMarketData *market = markets_.Add(2200, 1, {{full, full, full}});
  // The market was made with room for one record, so a scan that trusted this count would run past
  // its arrays.
  market->loadedCount = 5000;
  EXPECT_TRUE(search_->MatchInstruments("qqq"));
  EXPECT_EQ(search_->stockCount, 1);
  EXPECT_TRUE(search_->MatchInstruments(full.c_str()));
  EXPECT_EQ(search_->stockCount, 1);
  // 22 characters are one more than the code can hold, so comparing must end at the field's edge
  // and report no match.
  EXPECT_FALSE(search_->MatchInstruments((full + "Q").c_str()));
}

}  // namespace
