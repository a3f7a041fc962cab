// A history-trend store in memory for the recalled-day tests: generated
// days by instrument and file date, a day left out until a test serves it,
// and the requesters each read was given.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../../marketdata/tests/DataFixtures.h"
#include "foundation/CDateTime.h"
#include "intraday/HistoryTrendLoad.h"

namespace histtest {

struct Read {
  std::string day;  // "m:i yyyy-mm-dd" of the file date
  uint32_t requester;
};

struct Store {
  std::map<std::string, std::vector<HTRENDREC>> days;
  std::vector<Read> reads;
  int reportedCount = -1;  // when not -1, the count the read reports
  int32_t referencePrice = 1234;
};

inline Store &TheStore() {
  static Store store;
  return store;
}

inline std::string DayKey(const STKPTR &key, int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%d:%d %04d-%02d-%02d", key.market, key.index, year, month, day);
  return text;
}

inline std::string DayKey(const STKPTR &key, PackedDateTime date) {
  CDateTime d;
  d.FromPacked(date);
  return DayKey(key, d.year, d.month, d.day);
}

inline bool ReadDay(const STKPTR &key, PackedDateTime date, HTRENDREC *buffer, int &count, int32_t &referencePrice,
                    uint32_t requester, HTRENDHEAD *) {
  Store &s = TheStore();
  const std::string name = DayKey(key, date);
  s.reads.push_back({name, requester});
  count = 0;
  auto found = s.days.find(name);
  if (found == s.days.end()) return false;
  const std::vector<HTRENDREC> &records = found->second;
  const size_t n = records.size() < kHistoryTrendRecords ? records.size() : kHistoryTrendRecords;
  for (size_t i = 0; i < n; ++i) buffer[i] = records[i];
  count = s.reportedCount >= 0 ? s.reportedCount : static_cast<int>(records.size());
  referencePrice = s.referencePrice;
  return true;
}

// A day of `minutes` minutes at `price`, volume 10 a minute (cumulative).
inline std::vector<HTRENDREC> Day(int32_t price, int minutes) {
  std::vector<HTRENDREC> out;
  for (int i = 0; i < minutes; ++i) {
    HTRENDREC r = fixtures::DayMinute(price, 10.0 * (i + 1), price);
    r.amount = r.volume * price;
    out.push_back(r);
  }
  return out;
}

// Installs the store for one test and empties it after.
class Scope {
 public:
  Scope() {
    TheStore() = Store{};
    SetHistoryTrendReader(&ReadDay);
  }
  ~Scope() {
    SetHistoryTrendReader(nullptr);
    TheStore() = Store{};
  }
  Scope(const Scope &) = delete;
  Scope &operator=(const Scope &) = delete;
};

}  // namespace histtest
