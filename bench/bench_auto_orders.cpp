// The quote monitor on quotes that fire nothing, the way the main window's
// fan-out calls it: CheckAutoOrdersOnQuote for a futures instrument with
// its stop list and armed price conditions.
// BM_ConditionsBeside/N: 4 armed conditions and a stop list on the quoted
// instrument, N armed conditions on other instruments.
// BM_StopsAndConditions/H: 50 position rows of 10 stop records each (two of
// them on the quoted instrument) and 200 conditions of other instruments;
// H = 1 after a history: an archive of 150 fired orders and 1,000 tasks
// queued and gone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/PositionStops.h"
#include "autoorders/QuoteMonitor.h"
#include "bench/support/CountAllocations.h"
#include "bench/support/RunTree.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginInfo.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

constexpr int kInstruments = 1000;

int32_t WINAPI Investor(char *, char *id, char *) {
  std::strcpy(id, "8001");
  return 0;
}

void MakeWorld() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::filesystem::path root = benchsupport::MakeRunTree();
  for (const char *folder : {"bin", "cfg", "user/8001"}) std::filesystem::create_directories(root / folder);
  if (chdir((root / "bin").c_str()) != 0) std::perror("chdir");
  std::strcpy(UserPath, "..\\user\\");
  ConfigureMgr::Instance()->Init();
  TraderApi.GetInvestor = Investor;
  ClearMarketTable();
  MKTINFO &info = MarketInfo[0];
  std::memset(&info, 0, sizeof info);
  info.id = 2000;
  info.kind = 1;
  std::strcpy(info.folder, "BM");
  info.capacity = kInstruments;
  info.classCount = 1;
  info.classes[0].code = 100;
  info.openTime = 540;
  info.closeTime = 900;
  MarketCount = 1;
  auto *m = new TMarketData(0, info);
  for (int i = 0; i < kInstruments; ++i) {
    STKINFO &e = m->stockInfo[i];
    std::snprintf(e.code, sizeof e.code, "c%04d", i);
    e.priceScale = 100;
    e.decimals = 2;
    e.index = static_cast<uint16_t>(i);
    STKREAL &r = m->realData[i];
    r.last = 350000;
    r.bid[0] = {349900, 12};
    r.ask[0] = {350100, 7};
    m->priceHist[i] = STKPRICEHIST{{350000, 350000, 350000, 350000, 350000},
                                   {349900, 349900, 349900, 349900, 349900},
                                   {350100, 350100, 350100, 350100, 350100}};
  }
  m->loadedCount = kInstruments;
  MarketDataList[0] = m;
  if (!m->stockExInfo) std::fprintf(stderr, "no futures extension: the monitor would return at once\n");
  ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * kInstruments));
  ContractCount = kInstruments;
  for (int i = 0; i < kInstruments; ++i) {
    CContractInfo &c = ContractTable[i];
    std::snprintf(c.ContractId, sizeof c.ContractId, "c%04d", i);
    std::strcpy(c.ExchangeId, "SHFE");
    c.PriceTick = 1;
    c.VolumeMultiple = 10;
    c.Key = static_cast<uint32_t>(STKPTR(&m->stockInfo[i]));
  }
  UserRightsBlock[2] = 0x0C;
  ConditionOrderLink link;
  link.autoOrderSwitch = [] { return true; };
  SetConditionOrderLink(link);
}

uint32_t KeyOf(int i) { return ContractTable[i].Key; }

// An armed condition that this price does not reach.
void AddCondition(int instrument) {
  ConditionOrder o;
  std::memset(&o, 0, sizeof o);
  std::snprintf(o.ContractId, sizeof o.ContractId, "c%04d", instrument);
  o.Direction = '0';
  o.OffsetFlag = '0';
  o.TriggerKind = 0;
  o.TickCount = 3;
  o.PriceKind = 1;
  o.Volume = 1;
  o.Trigger = 9999;
  o.Key = KeyOf(instrument);
  ConditionOrders.Add(o);
}

// A row of 10 records that this price does not reach.
void AddRow(int instrument, char direction) {
  InvestorPosition_Lite row{};
  std::snprintf(row.ContractId, sizeof row.ContractId, "c%04d", instrument);
  row.Direction = direction;
  row.HedgeFlag = '1';
  row.Volume = 10;
  row.Key = KeyOf(instrument);
  row.Stops = new StopOrderPointer;
  const bool isLong = direction == '2';
  for (int r = 0; r < 10; ++r) {
    StopOrder s{};
    s.volume = 1;
    s.stopPrice = isLong ? 3000 - r : 4000 + r;
    s.profitPrice = isLong ? 4000 + r : 3000 - r;
    row.Stops->records.push_back(s);
  }
  PositionList.Add(row);
}

void Reset() {
  ReleaseAllPositionStops();
  PositionList.Clear();
  ConditionOrders.Clear();
  OrderTasks.Clear();
  std::filesystem::remove("../user/8001/Dealed.dat");
}

// Quotes of instrument 0 alternating by one tick, as the client stores them.
double RunQuotes(benchmark::State &state) {
  const STKPTR key(KeyOf(0));
  STKREAL *real = GetStockRealData(key);
  const STKINFO *info = GetStockInfo(key);
  CheckAutoOrdersOnQuote(key, real, info);  // the index made
  const long before = benchsupport::Allocations();
  double quotes = 0;
  for (auto _ : state) {
    real->last = real->last == 350000 ? 350001 : 350000;
    CheckAutoOrdersOnQuote(key, real, info);
    ++quotes;
  }
  state.counters["allocs/quote"] = static_cast<double>(benchsupport::Allocations() - before) / quotes;
  state.counters["ns/quote"] = benchmark::Counter(quotes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (OrderTasks.GetCount() != 0) state.SkipWithError("an order fired");
  return quotes;
}

void BM_ConditionsBeside(benchmark::State &state) {
  MakeWorld();
  Reset();
  AddRow(0, '2');
  for (int i = 0; i < 2; ++i) AddCondition(0);
  for (int64_t i = 0; i < state.range(0); ++i) AddCondition(1 + static_cast<int>(i % (kInstruments - 1)));
  for (int i = 0; i < 2; ++i) AddCondition(0);
  RebuildConditionIndex();
  RunQuotes(state);
  Reset();
}
BENCHMARK(BM_ConditionsBeside)->Arg(10)->Arg(10000);

void BM_StopsAndConditions(benchmark::State &state) {
  MakeWorld();
  Reset();
  if (state.range(0)) {
    // An archive of 150 fired orders, and 1,000 tasks queued and gone.
    ConditionOrder o;
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.ContractId, "c0001");
    for (int i = 0; i < 150; ++i) ArchiveConditionOrder(o, false);
    OrderScript t{};
    for (int i = 0; i < 1000; ++i) OrderTasks.Add(t);
    OrderTasks.Clear();
  }
  AddRow(0, '2');
  AddRow(0, '3');
  for (int i = 1; i < 49; ++i) AddRow(i, i % 2 ? '2' : '3');
  for (int i = 0; i < 200; ++i) AddCondition(1 + i % (kInstruments - 1));
  RebuildConditionIndex();
  RunQuotes(state);
  Reset();
}
BENCHMARK(BM_StopsAndConditions)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
