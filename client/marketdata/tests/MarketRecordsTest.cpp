/*
 * Checks the byte layout of the market records by filling named fields, copying the whole object
 * into a string and reading the values back at literal offsets. A field that moves or changes
 * width therefore shows up as a wrong value. One case also checks that storing a tick time leaves
 * the neighbouring bits as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "marketdata/MarketRecords.h"
#include "MarketFixtures.h"

namespace {

template <class T>
std::string BytesOf(const T &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof(record));
}

double DoubleAt(const std::string &bytes, size_t offset) {
  double value;
  // Copied rather than cast, because offsets such as 50 and 246 are not aligned for a double.
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

TEST(MarketRecords, RealTimeRecordFieldsLieAtTheirOffsets) {
  STKREAL real;
  std::memset(&real, 0, sizeof(real));
  real.preSettle = 35000;
  real.last = 35120;
  real.volume = 1234.5;
  real.openInterest = 777;
  real.amount = 98765.25;
  real.bid[0].price = 35110;
  real.ask[9].volume = 9;
  real.average = 35090;
  real.averageDailyVolume = 4321.75;
  std::string bytes = BytesOf(real);
  ASSERT_EQ(bytes.size(), 254u);
  EXPECT_EQ(fixtures::U32At(bytes, 4), 35000u);
  EXPECT_EQ(fixtures::U32At(bytes, 46), 35120u);
  EXPECT_EQ(DoubleAt(bytes, 50), 1234.5);
  EXPECT_EQ(fixtures::U32At(bytes, 58), 777u);
  EXPECT_EQ(DoubleAt(bytes, 62), 98765.25);
  EXPECT_EQ(fixtures::U32At(bytes, 82), 35110u);
  // Ask level 9 begins at 162 + 72 = 234 and its volume lies 4 bytes in, at 238, so it ends
  // exactly where the average begins at 242.
  EXPECT_EQ(fixtures::U32At(bytes, 162 + 9 * 8 + 4), 9u);
  EXPECT_EQ(fixtures::U32At(bytes, 242), 35090u);
  EXPECT_EQ(DoubleAt(bytes, 246), 4321.75);
}

TEST(MarketRecords, UpdateTimeKeepsOnlyTheLow18BitsOfTheTickTime) {
  STKREAL real;
  std::memset(&real, 0, sizeof(real));
  real.time[2] = 0xFC;  // bits not ours
  real.reserved81 = 0x5A;
  // Hour 25, minute 30, second 45, with a day and month above bit 18.
  uint32_t tick = MakePackedTickTime(3, 8, 25, 30, 45);
  SetRealTime(real, tick);
  std::string bytes = BytesOf(real);
  uint32_t stored = static_cast<uint8_t>(bytes[78]) | static_cast<uint8_t>(bytes[79]) << 8 |
                    static_cast<uint8_t>(bytes[80]) << 16;
  // The time owns only the low two bits of its third byte. The six set beforehand, 0xFC, must
  // survive as 0xFC0000.
  EXPECT_EQ(stored, 0xFC0000u | (tick & 0x3FFFF));
  EXPECT_EQ(static_cast<uint8_t>(bytes[81]), 0x5A);
  EXPECT_EQ(GetRealTime(real), tick & 0x3FFFF);
  EXPECT_EQ(TickHour(GetRealTime(real)), 25u);
  EXPECT_EQ(TickSecond(GetRealTime(real)), 45u);
}

TEST(MarketRecords, NameTableEntryAndClassFieldsLieAtTheirOffsets) {
  STKINFO entry = fixtures::MakeStock(3, "IF1006", "沪深", 10);
  entry.contractSize = 300;
  entry.market = 7;
  entry.index = 0x1234;
  std::string bytes = BytesOf(entry);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 3);
  EXPECT_STREQ(bytes.c_str() + 2, "IF1006");
  EXPECT_STREQ(bytes.c_str() + 23, "沪深");
  EXPECT_EQ(fixtures::U16At(bytes, 48), 300);
  EXPECT_EQ(static_cast<uint8_t>(bytes[52]), 7);
  EXPECT_EQ(fixtures::U16At(bytes, 53), 0x1234);

  MKTCLASS cls;
  std::memset(&cls, 0, sizeof(cls));
  cls.sessionEnd[3] = 1500;
  cls.minutesPerDay = 240;
  bytes = BytesOf(cls);
  EXPECT_EQ(fixtures::U16At(bytes, 46), 1500);
  // An odd offset for a 16-bit field: the record has no alignment padding before it.
  EXPECT_EQ(fixtures::U16At(bytes, 51), 240);
}

}  // namespace
