// Markets, minutes and a stand-in view for the intraday series' tests.
//
// Market 0 "SH" (id 1000, kind 0, UTC+8): class 0 stocks (code 1) and
// class 1 indexes (code 10) trading 09:30-11:30 and 13:00-15:00 (240
// minutes, 241 slots); "600000" (unit 1000, 2 decimals: W 10), "000300" a
// main index, "000999" an ordinary index. Market 1 "CF" (id 2300, kind 1):
// class 0 index futures 09:15-11:30, 13:00-15:15; "IF1005". Market 2 "SQ"
// (id 2000, kind 1): class 0 with a night session 21:00-02:30 and the day
// 09:00-11:30, 13:30-15:00; "cu1005" (contract size 5). Market 3 "LM" (id
// 3000, kind 1, UTC+0): 01:00-07:00; "ca3m". Market 4 "DAY" (id 4000,
// kind 2): 00:00-24:00 (1441 slots); "all". Market 5 "OT" (id 5000, kind
// 2): class 0 code 205, class 1 code 211; "205a", "211a".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../marketdata/tests/DataFixtures.h"
#include "intraday/IntradayOwner.h"
#include "intraday/MultiTrend.h"
#include "marketdata/StockLookup.h"
#include "netclient/MainWindowLink.h"
#include "platform/testing/TempDir.h"
#include "views/ViewAttr.h"

namespace intraday_test {

using namespace fixtures;

inline void LoadIntradayMarkets() {
  STKINFO stock = MakeStock(0, "600000", "pf", 1000);
  STKINFO index = MakeStock(1, "000300", "hs300", 1000);
  STKINFO plainIndex = MakeStock(1, "000999", "other", 1000);
  WriteNameTable("SH", {stock, index, plainIndex});
  STKINFO future = MakeStock(0, "IF1005", "if", 10);
  future.decimals = 1;
  WriteNameTable("CF", {future});
  STKINFO cu = MakeStock(0, "cu1005", "cu", 1);
  cu.decimals = 0;
  cu.contractSize = 5;
  WriteNameTable("SQ", {cu});
  WriteNameTable("LM", {MakeStock(0, "ca3m", "ca", 100)});
  WriteNameTable("DAY", {MakeStock(0, "all", "all", 100)});
  WriteNameTable("OT", {MakeStock(0, "205a", "a", 100), MakeStock(1, "211a", "b", 100)});
  LoadMarkets({
      MakeMarket(1000, 0, "SH", 8, 8, 930, 1500, {{1, "A", {{930, 1130}, {1300, 1500}}}, {10, "I", {{930, 1130}, {1300, 1500}}}}),
      MakeMarket(2300, 1, "CF", 8, 8, 915, 1515, {{100, "F", {{915, 1130}, {1300, 1515}}}}),
      MakeMarket(2000, 1, "SQ", 8, 8, 2100, 3900, {{100, "N", {{2100, 2630}, {3300, 3530}, {3730, 3900}}}}),
      MakeMarket(3000, 1, "LM", 0, 8, 100, 700, {{100, "L", {{100, 700}}}}),
      MakeMarket(4000, 2, "DAY", 8, 8, 0, 2400, {{1, "D", {{0, 2400}}}}),
      MakeMarket(5000, 2, "OT", 8, 8, 930, 1500, {{205, "B", {{930, 1130}, {1300, 1500}}}, {211, "O", {{930, 1130}, {1300, 1500}}}}),
  });
  for (int m = 0; m < MarketCount; ++m) {
    MarketDataList[m]->SetMarketTime(CDateTime(2010, 3, 10, 10, 0, 0));
    MarketDataList[m]->tradeDayDate = CDateTime(2010, 3, 10);
    MarketDataList[m]->marketState = 2;
  }
}

inline STKPTR Key(int market, int index) { return STKPTR(static_cast<uint8_t>(market), 0, static_cast<uint16_t>(index)); }

inline STKREAL &Real(const STKPTR &key) { return *GetStockRealData(key); }

// The real-time record of an instrument that traded today.
inline void SetTraded(const STKPTR &key, int32_t reference, int32_t low = 0, int32_t high = 0) {
  STKREAL &r = Real(key);
  r.preClose = r.preSettle = reference;
  r.last = reference;
  r.low = low;
  r.high = high;
}

inline VIEW_ATTR_15 Attr(const STKPTR &key, uint32_t uiFlags = 0) {
  VIEW_ATTR_15 attr;
  attr.kind = kViewIntraday;
  attr.stock = {key.market, key.cls, key.index};
  attr.uiFlags = uiFlags;
  return attr;
}

// A cumulative series as the agent holds it: prices given, volume growing
// by `step` a minute.
inline std::vector<TRENDDATA> Cumulative(const std::vector<int32_t> &prices, double step = 10, uint32_t interest = 0) {
  std::vector<TRENDDATA> out;
  double volume = 0;
  for (int32_t p : prices) {
    volume += step;
    out.push_back(Minute(p, volume, volume * p, interest));
  }
  return out;
}

inline std::vector<int32_t> Flat(int count, int32_t price) { return std::vector<int32_t>(static_cast<size_t>(count), price); }

// The view a trend belongs to: its average mode, and its drop of the
// overlays once a layout refused them.
class StandInView : public IntradayOwner {
 public:
  AverageMode mode = AverageMode::Server;
  int drops = 0;
  AverageMode GetAverageMode() const override { return mode; }
  bool Layout(CMultiTrend &trend, const VIEW_ATTR_15 &attr, RECT rect = {0, 0, 600, 400}, int32_t labelWidth = 30) {
    trend.SetChartRect(rect);
    bool ok = trend.Layout(attr, 60, 50, 18, labelWidth, 16);
    if (!ok && trend.OverlaysRefused()) {
      ++drops;
      trend.ClearOverlays();
    }
    return ok;
  }
};

// Messages posted to the main window.
class MainWindowProbe {
 public:
  MainWindowProbe() : window_(MakeSubscriberWindow()) { SetMainWindowHandle(window_); }
  ~MainWindowProbe() {
    SetMainWindowHandle(nullptr);
    DestroyWindow(window_);
  }
  int Take(UINT message) {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, window_, message, message, PM_REMOVE)) ++n;
    return n;
  }

 private:
  HWND window_;
};

class IntradayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadIntradayMarkets();
    OverlayAxisAbsolute = false;
  }
  void TearDown() override { OverlayAxisAbsolute = false; }
  platform::testing::TempDir dir_;
  MarketTableScope table_;
};

}  // namespace intraday_test
