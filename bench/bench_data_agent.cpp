// The data agents' two costs that users feel: opening a week chart over a
// full day file, and following one real-time quote in an open chart, which
// must not grow with the length of the stored history.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/CDateTime.h"
#include "foundation/FencedHeap.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/BarPeriods.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "bench/support/MarketFile.h"
#include "platform/win/WinWindow.h"

namespace {

using platform::testing::TempDir;

using benchsupport::Bytes;

// One futures market "SQ" with one instrument "cu1005", its day file of
// `bars` bars and a trend of the first 32 minutes; the clock at 09:32 of
// Wednesday 10 March 2010, the market open.
class MarketScene {
 public:
  // Works in a fixed order: the files are written first, then the tables are loaded from them, and
  // last the clock and the live quote are set on the loaded market.
  explicit MarketScene(int bars) {
    MKTINFO info;
    std::memset(&info, 0, sizeof(info));
    info.id = 2000;
    info.kind = 1;
    std::strcpy(info.folder, "SQ");
    std::strcpy(info.extension, "vx");
    info.timeZone = 8;
    info.capacity = 4;
    info.classCount = 1;
    info.openTime = 900;
    info.closeTime = 1500;
    info.classes[0].code = 100;
    // The two sessions are 09:00 to 11:30 and 13:30 to 15:00, so the scene's 09:32 lies in the
    // first.
    info.classes[0].sessionCount = 2;
    info.classes[0].sessionStart[0] = 900;
    info.classes[0].sessionEnd[0] = 1130;
    info.classes[0].sessionStart[1] = 1330;
    info.classes[0].sessionEnd[1] = 1500;
    benchsupport::WriteMarketTable(info);

    STKINFO stock;
    std::memset(&stock, 0, sizeof(stock));
    std::strcpy(stock.code, "cu1005");
    stock.priceScale = 100;
    stock.contractSize = 5;
    // The name table is one bare record without a header; its ending is the extension set in the
    // market record above.
    TempDir::Write("../data/SQ/nametbl.vx", Bytes(stock));

    std::string days;
    // Starting in 1950 leaves room for 15,000 daily bars before the scene's own day in 2010.
    CDateTime date(1950, 1, 2);
    for (int i = 0; i < bars; ++i, date.NextDay()) {
      KLINEDATA bar{};
      bar.time = date.ToPacked();
      // Prices climb by one a bar and fall back after 500: bar 499 closes at 3499, bar 500 at 3000
      // again.
      bar.open = bar.close = 3000 + i % 500;
      bar.high = bar.open + 20;
      bar.low = bar.open - 20;
      bar.volume = 1000;
      days += Bytes(bar);
    }
    TempDir::Write("../data/SQ/day/cu1005.da2", days);

    CReferMgr::Instance()->Load();
    CWorkdayMgr::Instance()->Load("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini", "..\\cfg\\FridayEx.ini");
    // The market table is global and outlives a scene, so it is cleared before this scene's market
    // is loaded.
    ClearMarketTable();
    LoadMarketInfo();
    market_ = new TMarketData(0, MarketInfo[0]);
    // The slot must have the same index, 0, that the market was made with; the key STKPTR(0, 0, 0)
    // used below reaches the market through it.
    MarketDataList[0] = market_;
    market_->LoadTables(true, false);
    market_->SetMarketTime(CDateTime(2010, 3, 10, 9, 32, 0));
    market_->tradeDayDate = CDateTime(2010, 3, 10);
    market_->marketState = 2;

    TRENDHEAD trendHead{};
    trendHead.begun = ToFileDateTime(CDateTime(2010, 3, 10, 9, 0, 0));
    std::string trend = Bytes(trendHead);
    // Both ends count, which makes 33 records, from 09:00 to 09:32, with prices from 3500 to 3532.
    for (int r = 0; r <= 32; ++r) {
      TRENDDATA t{};
      t.price = t.open = t.high = t.low = t.average = 3500 + r;
      t.volume = r;
      t.amount = 3500.0 * r;
      trend += Bytes(t);
    }
    TempDir::Write("../data/SQ/trend/cu1005.tr4", trend);
    STKREAL &real = market_->realData[0];
    // The live price is one above the last trend record, and the volume of 40 is beyond that
    // record's 32, so the quote is ahead of the stored trend.
    real.last = real.open = real.high = real.low = 3533;
    real.volume = 40;
    real.amount = 40 * 3533.0;
    real.lastVolume = 1;
  }
  ~MarketScene() {
    delete market_;
    ClearMarketTable();
  }
  // The destructor deletes the market, so a copy would delete it a second time.
  MarketScene(const MarketScene &) = delete;
  MarketScene &operator=(const MarketScene &) = delete;

  TMarketData *market() { return market_; }

 private:
  // As a member it is constructed before the constructor's body runs, so the directory is in place
  // when the first file is written, and it goes after the destructor's body is done.
  TempDir dir_;
  TMarketData *market_ = nullptr;
};

void BM_LoadDayFileAsWeeks(benchmark::State &state) {
  MarketScene scene(15000);
  // LoadBars gets the address of this pointer, which starts as null and is kept from one iteration
  // to the next; the memory is freed once, after the loop.
  KLINEDATA *buffer = nullptr;
  int count = 0;
  for (auto _ : state) {
    LoadBars(&buffer, 0, "cu1005", count, 9, 1, 15000, 0, 0, nullptr, 0);
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["weeks"] = count;
  MemFree(buffer);
}
BENCHMARK(BM_LoadDayFileAsWeeks)->Unit(benchmark::kMillisecond);

// Answers the agents' message with 0 at once, so no chart work enters the timing. The rest must
// reach DefWindowProcA, or the window's creation would fail.
LRESULT CALLBACK QuietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_AGENT_DATA ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
}

// One quote, merged into the trend and passed on to a day chart and a week
// chart over `history` stored bars.
void BM_MergeQuoteIntoOpenAgents(benchmark::State &state) {
  MarketScene scene(static_cast<int>(state.range(0)));
  WNDCLASSA wc{};
  wc.lpfnWndProc = QuietProc;
  wc.lpszClassName = "BenchSubscriber";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchSubscriber", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  STKPTR key(0, 0, 0);
  int day = SubscribeDataAgent(key, 7, 1, reinterpret_cast<intptr_t>(window), 0);
  int week = SubscribeDataAgent(key, 8, 1, reinterpret_cast<intptr_t>(window), 0);
  STKREAL &real = scene.market()->realData[0];
  for (auto _ : state) {
    // Volume and amount are totals of the day, so each round adds one lot at the last price and
    // looks like a new trade.
    real.volume += 1;
    real.amount += real.last;
    NotifyAgentsRealtime(key, real, kQuoteNewTrade | kQuoteBuyer);
  }
  // Read while the day chart is still subscribed, since the agent is looked up by its
  // subscription's number.
  state.counters["bars"] = GetDataAgent(day)->count;
  UnsubscribeDataAgent(week, reinterpret_cast<intptr_t>(window), 0);
  UnsubscribeDataAgent(day, reinterpret_cast<intptr_t>(window), 0);
  DestroyWindow(window);
}
BENCHMARK(BM_MergeQuoteIntoOpenAgents)->Arg(1000)->Arg(15000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
