// The market the intraday benchmarks open their charts on, written into the
// temporary tree and loaded as market 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "bench/support/MarketFile.h"

namespace benchsupport {

// Market "SH" (kind 0, id 1000): class 0 trades 09:30-11:30 and 13:00-15:00,
// class 1 from 00:00 to `dayEnd` under `longCode`; instrument 0 "short" of
// class 0 and 1 "long" of class 1, 2 decimals, unit 1000. The caller owns
// the market it gives.
inline TMarketData *LoadTwoClassMarket(uint16_t dayEnd, uint8_t longCode) {
  MKTINFO info;
  std::memset(&info, 0, sizeof(info));
  info.id = 1000;
  std::strcpy(info.folder, "SH");
  std::strcpy(info.extension, "vx");
  info.timeZone = 8;
  info.capacity = 4;
  info.classCount = 2;
  info.openTime = 0;
  info.closeTime = dayEnd;
  info.classes[0].code = 1;
  info.classes[0].sessionCount = 2;
  info.classes[0].sessionStart[0] = 930;
  info.classes[0].sessionEnd[0] = 1130;
  info.classes[0].sessionStart[1] = 1300;
  info.classes[0].sessionEnd[1] = 1500;
  info.classes[1].code = longCode;
  info.classes[1].sessionCount = 1;
  info.classes[1].sessionStart[0] = 0;
  info.classes[1].sessionEnd[0] = dayEnd;
  WriteMarketTable(info);
  std::string names;
  for (int cls = 0; cls < 2; ++cls) {
    STKINFO stock;
    std::memset(&stock, 0, sizeof(stock));
    stock.cls = static_cast<uint8_t>(cls);
    stock.decimals = 2;
    std::strcpy(stock.code, cls ? "long" : "short");
    stock.priceScale = 1000;
    names += Bytes(stock);
  }
  platform::testing::TempDir::Write("../data/SH/nametbl.vx", names);
  ClearMarketTable();
  LoadMarketInfo();
  auto *market = new TMarketData(0, MarketInfo[0]);
  MarketDataList[0] = market;
  market->LoadTables(true, false);
  return market;
}

}  // namespace benchsupport
