// What the benchmarks' markets share: a record's bytes, and the market
// table "..\cfg\mkinfo.cfg" of one market, written as a start-up leaves it.
#pragma once

#include <string>

#include "marketdata/MarketTable.h"
#include "platform/testing/TempDir.h"

namespace benchsupport {

template <class T>
std::string Bytes(const T &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof(record));
}

inline void WriteMarketTable(const MKTINFO &info) {
  MKTFILEHEAD head{};
  head.count = 1;
  std::string image = Bytes(head) + Bytes(info);
  image.resize(kMarketFileSize, '\0');
  platform::testing::TempDir::Write("../cfg/mkinfo.cfg", image);
}

}  // namespace benchsupport
