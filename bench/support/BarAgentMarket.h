// The market the K-line benchmarks feed with quotes: a futures market "SQ"
// of two instruments ("cu1005", "al1005") trading from 00:00 to 23:59,
// whose stored day and one-minute bars hold 1,000 and 200,000 bars, with
// today's trend up to the clock, so that both lengths of history are timed
// side by side in one run. The quotes go where the real-time client sends them, to the
// data agents, so the charts take the path they take in the program.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/ReferMgr.h"
#include "foundation/UtilData.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "bench/support/MarketFile.h"

namespace benchsupport {

class BarAgentMarket {
 public:
  // Today is Wednesday 10 March 2010; the history ends the day before.
  BarAgentMarket() {
    const char *const codes[2] = {"cu1005", "al1005"};
    const int instruments = 2;
    // "MaxDataRecords" raised above the longest history.
    MaxRecords = kHistory[1] + 2000;
    MKTINFO info;
    std::memset(&info, 0, sizeof(info));
    info.id = 2000;
    info.kind = 1;
    std::strcpy(info.folder, "SQ");
    std::strcpy(info.extension, "vx");
    info.timeZone = 8;
    info.capacity = 4;
    info.classCount = 1;
    info.openTime = 0;
    info.closeTime = 2359;
    info.classes[0].code = 100;
    info.classes[0].sessionCount = 1;
    info.classes[0].sessionStart[0] = 0;
    info.classes[0].sessionEnd[0] = 2359;
    WriteMarketTable(info);

    std::string names;
    for (int i = 0; i < instruments; ++i) {
      STKINFO stock;
      std::memset(&stock, 0, sizeof(stock));
      std::strcpy(stock.code, codes[i]);
      std::strcpy(stock.name, "BENCH");
      stock.priceScale = 100;
      stock.decimals = 2;
      stock.contractSize = 5;
      names += Bytes(stock);
    }
    platform::testing::TempDir::Write("../data/SQ/nametbl.vx", names);
    std::filesystem::create_directories("../user");

    // A slow swing with a day's noise, the same every 1,000 bars, so that
    // the newest bars look alike at any length of history.
    auto bar = [](int i, PackedDateTime t) {
      KLINEDATA b{};
      b.time = t;
      b.open = Price(i - 1);
      b.close = Price(i);
      b.high = (b.open > b.close ? b.open : b.close) + 15;
      b.low = (b.open < b.close ? b.open : b.close) - 15;
      b.volume = 100 + i % 30;
      return Bytes(b);
    };
    for (int s = 0; s < instruments; ++s) {
      const int history = kHistory[s];
      std::string days, minutes;
      CDateTime date(2009 - history / 365, 1, 1);
      for (int i = 0; i < history; ++i, date.NextDay()) days += bar(i, date.ToPacked());
      // The one-minute bars end on the days before 10 March 2010.
      CDateTime minuteDay(2010, 3, 9);
      for (int d = 0; d < history / 1440; ++d) minuteDay.PrevDay();
      for (int i = 0; i < history; ++i) {
        if (i > 0 && i % 1440 == 0) minuteDay.NextDay();
        const uint32_t m = static_cast<uint32_t>(i % 1440);
        minutes += bar(i, MakePackedDateTime(static_cast<uint32_t>(minuteDay.year), static_cast<uint32_t>(minuteDay.month),
                                             static_cast<uint32_t>(minuteDay.day), m / 60, m % 60));
      }
      platform::testing::TempDir::Write(std::string("../data/SQ/day/") + codes[s] + ".da2", days);
      platform::testing::TempDir::Write(std::string("../data/SQ/min1/") + codes[s] + ".m12", minutes);
    }

    // Today's minutes, the pre-open record first.
    TRENDHEAD trendHead{};
    trendHead.begun = ToFileDateTime(CDateTime(2010, 3, 10, 0, 0, 0));
    std::string trend = Bytes(trendHead);
    for (int r = 0; r <= 1440; ++r) {
      TRENDDATA t{};
      t.price = t.open = t.high = t.low = t.average = Price(r);
      t.volume = r;
      t.amount = 3500.0 * r;
      trend += Bytes(t);
    }
    for (int i = 0; i < instruments; ++i)
      platform::testing::TempDir::Write(std::string("../data/SQ/trend/") + codes[i] + ".tr4", trend);

    CReferMgr::Instance()->Load();
    CWorkdayMgr::Instance()->Load("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini", "..\\cfg\\FridayEx.ini");
    ClearMarketTable();
    LoadMarketInfo();
    market_ = new TMarketData(0, MarketInfo[0]);
    MarketDataList[0] = market_;
    market_->LoadTables(true, false);
    market_->tradeDayDate = CDateTime(2010, 3, 10);
    market_->marketState = 2;
    SetClock(kStartMinute);
    for (int i = 0; i < instruments; ++i) {
      STKREAL &real = market_->realData[i];
      real.preClose = real.preSettle = Price(0);
      real.last = real.open = real.high = real.low = Price(kStartMinute);
      real.volume = 2000;  // above every minute's volume of the trend file
      real.amount = 3500.0 * 2000;
    }
  }
  ~BarAgentMarket() {
    MarketDataList[0] = nullptr;
    delete market_;
    ClearMarketTable();
  }
  BarAgentMarket(const BarAgentMarket &) = delete;
  BarAgentMarket &operator=(const BarAgentMarket &) = delete;

  static int32_t Price(int i) {
    const int j = (i + 1000) % 1000;
    return 10000 + (j < 500 ? j : 1000 - j) * 6 + (j * 7919) % 61 - 30;
  }
  static STKPTR Key(int instrument = 0) { return STKPTR(0, 0, static_cast<uint16_t>(instrument)); }
  TMarketData *market() { return market_; }

  // The market clock at a minute of today (from 00:00).
  void SetClock(int minute) {
    minute_ = minute;
    market_->SetMarketTime(CDateTime(2010, 3, 10, minute / 60, minute % 60, 0));
  }
  int Minute() const { return minute_; }

  // One quote with a new trade at the clock's minute, handed to the agents
  // as the real-time client hands it.
  void Quote(int instrument = 0) {
    STKREAL &real = market_->realData[instrument];
    real.last = Price(minute_) + (++trades_ % 7);
    if (real.last > real.high) real.high = real.last;
    if (real.last < real.low) real.low = real.last;
    real.volume += 1;
    real.amount += real.last;
    real.lastVolume = 1;
    NotifyAgentsRealtime(Key(instrument), real, kQuoteNewTrade | kQuoteBuyer);
  }

  // Where a run of new minutes starts and how far it goes before the day
  // is set back there (the trend read again to that minute).
  // The stored bars of instrument 0 and of instrument 1.
  static constexpr int kHistory[2] = {1000, 200000};
  static constexpr int kStartMinute = 600;
  static constexpr int kEndMinute = 1200;

 private:
  platform::testing::TempDir dir_;
  TMarketData *market_ = nullptr;
  int minute_ = 0;
  int trades_ = 0;
};

}  // namespace benchsupport
