// What the bar cache's tests share: a series source whose changes the test
// makes (and whose change query answers as the data agents promise), the
// markets whose instruments may have ex-rights records, and ".wgt" images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "charts/kline/ExRights.h"
#include "charts/kline/KLineSeriesSource.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"

namespace klinefixtures {

constexpr PackedDateTime Day(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 0, uint32_t minute = 0) {
  return MakePackedDateTime(year, month, day, hour, minute);
}

inline KLINEDATA Bar(PackedDateTime time, int32_t price, double volume = 10) {
  KLINEDATA b;
  std::memset(&b, 0, sizeof b);
  b.time = time;
  b.open = b.high = b.low = b.close = price;
  b.volume = volume;
  b.openInterest = 7;
  return b;
}

inline WEIGHTREC Weight(PackedDateTime date) {
  WEIGHTREC w;
  std::memset(&w, 0, sizeof w);
  w.date = date;
  return w;
}

// The records as the file holds them; the fields checked at their offsets.
inline std::string WeightImage(const std::vector<WEIGHTREC> &records) {
  std::string image;
  for (const WEIGHTREC &w : records) image.append(reinterpret_cast<const char *>(&w), sizeof w);
  if (!records.empty()) {
    EXPECT_EQ(fixtures::U32At(image, 0), +records[0].date);
    EXPECT_EQ(fixtures::U32At(image, 4), +records[0].bonus);
    EXPECT_EQ(fixtures::U32At(image, 16), +records[0].dividend);
    EXPECT_EQ(fixtures::U32At(image, 28), +records[0].tradableShares);
  }
  return image;
}

inline void WriteWeights(const char *folder, const char *code, const std::string &image) {
  platform::testing::TempDir::Write(std::string("../data/") + folder + "/weight/" + code + ".wgt", image);
}

// Market 0 "sh" (kind 0): "600000" of class code 20, "000300" of class code
// 10. Market 1 "sq" (kind 1): "cu2405" of class code 20. Prices in cents.
inline void LoadExRightsMarkets() {
  STKINFO a = fixtures::MakeStock(0, "600000", "A");
  STKINFO b = fixtures::MakeStock(1, "000300", "B");
  fixtures::WriteNameTable("sh", {a, b});
  fixtures::WriteNameTable("sq", {fixtures::MakeStock(0, "cu2405", "C")});
  fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 10, 930, 1500,
                                              {{20, "A", {{930, 1130}, {1300, 1500}}}, {10, "I", {{930, 1500}}}}),
                         fixtures::MakeMarket(2000, 1, "sq", 8, 10, 900, 1500, {{20, "F", {{900, 1500}}}})});
}

// A series source the test changes. Its change query keeps, per revision,
// the lowest record changed, and answers -1 across a shift of the records.
class FakeSeries : public KLineSeriesSource {
 public:
  std::vector<KLINEDATA> &Of(int slot) { return slots_[slot].records; }

  // The records from `index` on changed (an append: index = the old count).
  void Changed(int slot, uint32_t index) {
    Slot &s = slots_[slot];
    s.changes.push_back({++revision_, index});
  }
  // Records moved (a reload, older history, the oldest dropped).
  void Shifted(int slot) { slots_[slot].shiftedAt = ++revision_; }

  const KLINEDATA *Records(int slot, int &count) override {
    auto it = slots_.find(slot);
    count = it == slots_.end() ? 0 : static_cast<int>(it->second.records.size());
    return count ? it->second.records.data() : nullptr;
  }
  int ChangedSince(int slot, uint32_t &revision) override {
    Slot &s = slots_[slot];
    const uint32_t since = revision;
    revision = revision_;
    if (since == 0 || since < s.shiftedAt) return -1;
    uint32_t lowest = static_cast<uint32_t>(s.records.size());
    for (const Change &c : s.changes)
      if (c.revision > since) lowest = std::min(lowest, c.index);
    return static_cast<int>(lowest);
  }
  void RequestHistory(int slot) override { history.push_back(slot); }

  std::vector<int> history;

 private:
  struct Change {
    uint32_t revision;
    uint32_t index;
  };
  struct Slot {
    std::vector<KLINEDATA> records;
    std::vector<Change> changes;
    uint32_t shiftedAt = 0;
  };
  std::map<int, Slot> slots_;
  uint32_t revision_ = 1;
};

}  // namespace klinefixtures
