// Two markets for the option and bond tests. Market 0 "sh" (1000): 0 the
// fund "510300" at 3.900 (scale 1000), 1 and 2 its March call and put at
// 3.800 (scale 10000), 3 a call at 4.000 without a trade. Market 1 "tf"
// (2300): 0 a bond "019001", 1 its June future "TF2506". The date: Monday
// 3 March 2025, 10:00 in the exchanges' zone.
#pragma once

#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "client/marketdata/tests/DataFixtures.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"

namespace chain {

inline void SetDay(platform::ManualClock &clock, int day, int month = 3) {
  SYSTEMTIME now{};
  now.wYear = 2025;
  now.wMonth = static_cast<WORD>(month);
  now.wDay = static_cast<WORD>(day);
  now.wHour = 2;
  clock.SetUtc(now);
}

inline void LoadMarkets() {
  using namespace fixtures;
  std::vector<STKINFO> sh = {MakeStock(0, "510300", "金桥ETF", 1000), MakeStock(1, "10008001", "购3月3800", 10000),
                             MakeStock(1, "10008002", "沽3月3800", 10000), MakeStock(1, "10008003", "购3月4000", 10000)};
  sh[0].decimals = 3;
  for (size_t i = 1; i < sh.size(); ++i) sh[i].decimals = 4;
  WriteNameTable("sh", sh);
  WriteNameTable("tf", {MakeStock(1, "019001", "国债1901"), MakeStock(0, "TF2506", "五债2506")});
  WriteTradingCodes("tf", {"019001", "TF2506"});
  fixtures::LoadMarkets(
      {MakeMarket(1000, 0, "sh", 8, 8, 930, 1500, {{1, "A", {{930, 1130}, {1300, 1500}}}, {111, "O", {{930, 1130}, {1300, 1500}}}}),
       MakeMarket(2300, 1, "tf", 8, 8, 930, 1515, {{102, "TF", {{930, 1130}, {1300, 1515}}}, {202, "B", {{930, 1130}, {1300, 1500}}}})});
}

inline STKREAL &Real(int market, int index) { return MarketDataList[market]->realData[index]; }
inline STKPTR Key(int market, int index) { return STKPTR(&MarketDataList[market]->stockInfo[index]); }

inline std::string Option(const char *code, const char *type, const char *strike, const char *expire,
                          const char *style = "0", const char *underlying = "510300") {
  return std::string("<option code=\"") + code + "\" underlyingMarket=\"1000\" underlying=\"" + underlying +
         "\" kind=\"111\" type=\"" + type + "\" strike=\"" + strike + "\" expire=\"" + expire + "\" style=\"" +
         style + "\" ratio=\"10000\"/>";
}

// The three options in the file, read by the centre; the fund, the call and
// the put traded.
inline void LoadChain() {
  platform::testing::TempDir::Write("../data/sh/option.xml",
                                    "<options>" + Option("10008001", "C", "38000", "20250326") +
                                        Option("10008002", "P", "38000", "20250326", "1") +
                                        Option("10008003", "C", "40000", "20250326") + "</options>");
  OptionsDataCenter::Get()->Load(nullptr);
  Real(0, 0).last = 3900;
  Real(0, 0).preClose = 3880;
  Real(0, 1).last = 1650;  // 0.1650
  Real(0, 2).last = 420;   // 0.0420
}

}  // namespace chain
