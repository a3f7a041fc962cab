// The reference-line store over its file: 176-byte records with a NaN after
// the last of fewer than 16 values, the instrument's record replaced,
// damaged files moved aside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "charts/kline/RefLineStore.h"
#include "charts/tests/LineStoreFixture.h"

namespace {

using linestorefix::RefFile;
using linestorefix::RefRecord;
using linestorefix::StoreImage;

// The store functions take this relative path while the fixture takes the bare file name, so both
// must lead to the same user directory for the byte comparisons to mean anything.
const std::string kPath = "..\\user\\RefLine.dat";

class RefLineStoreTest : public ::testing::Test {
 protected:
  linestorefix::StoreDir dir_;
};

TEST_F(RefLineStoreTest, RoundTripsWithAndWithoutTerminator) {
  std::vector<RefLine> sixteen;
  std::vector<std::pair<uint8_t, double>> sixteenBytes;
  for (int i = 0; i < 16; ++i) {
    // Types start at 0x100 to show what a record drops: the last entry goes in as type 0x10F with
    // value 75 and is expected in the file as 0x0F with 75.
    sixteen.push_back({0x100 + i, 5.0 * i});
    sixteenBytes.push_back({static_cast<uint8_t>(i), 5.0 * i});
  }
  struct Case {
    const char *name;
    std::vector<RefLine> lines;
    std::string record;
  } cases[] = {
      {"three", {{1, 20}, {2, 80}, {0, -0.5}}, RefRecord("fut", "ab1205", {{1, 20}, {2, 80}, {0, -0.5}}, true)},
      // A type keeps its low byte only.
      {"sixteen", sixteen, RefRecord("fut", "ab1205", sixteenBytes, false)},
  };
  const std::string other = RefRecord("fut", "cd12", {{0, 50}}, true);
  for (const Case &c : cases) {
    // The old record carries the names in upper case and stands first. Saving under lower-case
    // names must still drop it, and the new record goes behind the other instrument's.
    dir_.Write("RefLine.dat", RefFile({RefRecord("FUT", "AB1205", {{0, 1}}, true), other}));
    ASSERT_TRUE(ReplaceStoredRefLines(kPath, "fut", "ab1205", c.lines)) << c.name;
    EXPECT_EQ(dir_.Read("RefLine.dat"), RefFile({other, c.record})) << c.name;

    REFLINEREC record;
    // A third spelling of the names, so the lookup has to ignore case just as the replacement
    // does.
    ASSERT_TRUE(LoadStoredRefLines(kPath, "Fut", "Ab1205", record)) << c.name;
    const std::vector<RefLine> back = RefLinesOf(record);
    ASSERT_EQ(back.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < back.size(); ++i) {
      EXPECT_EQ(back[i].type, c.lines[i].type & 0xFF) << c.name << i;
      EXPECT_EQ(back[i].value, c.lines[i].value) << c.name << i;
    }
  }
}

TEST_F(RefLineStoreTest, ListEndsAtAnyNaN) {
  std::string bytes = RefRecord("fut", "ab1205", {{0, 1}, {0, 2}, {0, 3}}, false);
  const double quiet = std::nan("");
  // The values start at byte 48, so 48 + 16 is the third of them. Overwriting the 3 with a NaN
  // leaves 1 and 2 as the list.
  std::memcpy(&bytes[48 + 16], &quiet, 8);
  REFLINEREC r;
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(RefLinesOf(r).size(), 2u);
}

TEST_F(RefLineStoreTest, RemovalAndDamagedFiles) {
  const std::string mine = RefRecord("fut", "ab1205", {{0, 1}}, true);
  const std::string other = RefRecord("fut", "cd12", {{0, 2}}, true);
  // No lines: only the removal; no file is made.
  ASSERT_TRUE(RemoveStoredRefLines(kPath, "fut", "ab1205"));
  EXPECT_FALSE(dir_.Exists("RefLine.dat"));
  // A store with two records of the instrument: both go, so that what is
  // saved is what loads.
  const std::string stale = RefRecord("fut", "ab1205", {{0, 9}}, true);
  dir_.Write("RefLine.dat", RefFile({mine, other, stale}));
  ASSERT_TRUE(RemoveStoredRefLines(kPath, "fut", "ab1205"));
  EXPECT_EQ(dir_.Read("RefLine.dat"), RefFile({other}));
  dir_.Write("RefLine.dat", RefFile({mine, other, stale}));
  ASSERT_TRUE(ReplaceStoredRefLines(kPath, "fut", "ab1205", {{3, 4}}));
  REFLINEREC saved;
  ASSERT_TRUE(LoadStoredRefLines(kPath, "fut", "ab1205", saved));
  ASSERT_EQ(RefLinesOf(saved).size(), 1u);
  EXPECT_EQ(RefLinesOf(saved)[0].value, 4.0);

  // In order: another magic, three bytes that cannot hold a header, and a negative count. Each
  // must make the load fail and move the file away with its bytes unchanged.
  const std::string damaged[] = {StoreImage("VSL6", 1, {mine}), "VSR", StoreImage("VSR1", -2, {mine})};
  const char *aside[] = {"RefLine.dat.bad", "RefLine.dat.bad2", "RefLine.dat.bad3"};  // none over another
  for (size_t i = 0; i < std::size(damaged); ++i) {
    dir_.Write("RefLine.dat", damaged[i]);
    REFLINEREC record;
    EXPECT_FALSE(LoadStoredRefLines(kPath, "fut", "ab1205", record));
    EXPECT_EQ(dir_.Read(aside[i]), damaged[i]);
    EXPECT_FALSE(dir_.Exists("RefLine.dat"));
  }
  // A count past the records read as the records there.
  dir_.Write("RefLine.dat", StoreImage("VSR1", 1000, {other, mine, "partial"}));
  REFLINEREC record;
  ASSERT_TRUE(LoadStoredRefLines(kPath, "fut", "ab1205", record));
  ASSERT_TRUE(ReplaceStoredRefLines(kPath, "fut", "ab1205", {{3, 4}}));
  // The two whole records survive the claimed count of 1000, while the seven bytes of "partial"
  // are too few for a record and are gone after the save.
  EXPECT_EQ(dir_.Read("RefLine.dat"), RefFile({other, RefRecord("fut", "ab1205", {{3, 4}}, true)}));
}

}  // namespace
