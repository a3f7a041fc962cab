// A run tree for the automated orders: investor 8001 of the test plug-in
// answers, trade date 20240603 unless a test changes it, the logger
// stand-in bound and the day's trade log open, an empty position list.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "autoorders/PositionStops.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"
#include "netclient/LoginInfo.h"
#include "trading/ContractTable.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/tests/TradingFixture.h"

namespace autoorders_test {

using platform::testing::TempDir;

inline char g_tradeDate[9] = "20240603";
inline int32_t WINAPI TradeDate(char *buffer) {
  std::memcpy(buffer, g_tradeDate, sizeof g_tradeDate);
  return 0;
}

class AutoOrdersFixture : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    std::strcpy(g_tradeDate, "20240603");
    Install("vxlogger.so", "vxlogger.so");
    TradeLoggerApi = TradeLoggerApiTable{};
    ASSERT_EQ(BindTradeLogger(), 1);
    TraderApi = TraderApiTable{};
    TraderApi.GetInvestor = trading_test::Investor8001;
    TraderApi.GetTradeDate = TradeDate;
    PositionList.Clear();
    ASSERT_EQ(OpenTradeLog("8001", 20240603), 1);
  }
  // What the tests may set: the fill link, the contract table, the stop right.
  void TearDown() override {
    SetTradeReturnLink({});
    ContractTable = nullptr;
    ContractCount = 0;
    UserRightsBlock[2] = 0;
    ReleaseAllPositionStops();
    PositionList.Clear();
    CloseTradeLog();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    TradingFixture::TearDown();
  }

  // The records of the day's log, "<code>|<text>" each.
  static std::vector<std::string> Log(int date = 20240603) {
    std::vector<std::string> lines;
    std::string text = TempDir::Read("../user/8001/tradelog/" + std::to_string(date) + ".phl"), line;
    for (char c : text) {
      if (c == '\n') lines.push_back(line), line.clear();
      else line += c;
    }
    return lines;
  }
  static int32_t AddRow(const char *contract, char direction, int32_t volume, char dateKind = 0, uint32_t key = 7,
                        char hedge = '1') {
    InvestorPosition_Lite row{};
    std::strcpy(row.ContractId, contract);
    row.Direction = direction;
    row.HedgeFlag = hedge;
    row.DateKind = dateKind;
    row.Volume = volume;
    row.Key = key;
    return PositionList.Add(row);
  }
  static InvestorPosition_Lite &Row(int32_t i) { return PositionList.GetAt(i); }
  static std::string StopFile(const std::string &name) { return "../user/8001/stoporder/" + name; }
};

// A record as the files hold it.
inline StopOrder Record(int32_t volume, double stop, double trail, double profit, double reference,
                        uint32_t expiry = 0) {
  StopOrder r{};
  r.volume = volume;
  r.stopPrice = stop;
  r.trailDistance = trail;
  r.profitPrice = profit;
  r.trailReference = reference;
  r.expiryDate = expiry;
  return r;
}
inline std::string Bytes(const StopOrder &r, size_t size = sizeof(StopOrder)) {
  return std::string(reinterpret_cast<const char *>(&r), size);
}
inline std::string StopImage(std::initializer_list<StopOrder> records, bool old = false) {
  std::string image(old ? "vxstop1" : "vxstop2", 8);
  for (const StopOrder &r : records) image += Bytes(r, old ? kOldStopOrderSize : sizeof(StopOrder));
  return image;
}

}  // namespace autoorders_test
