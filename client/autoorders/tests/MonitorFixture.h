// The automated orders' run tree with a futures market "DL" of two
// contracts (cu2406: 2 decimals, tick 0.2; a1405: 0 decimals, tick 1; both
// scale 100), their contract-table entries, both rights and the switch on,
// and quotes given the way the real-time client stores them: the history
// shifted first (PushPriceHistory), then the record.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/QuoteMonitor.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "autoorders/tests/QueuedTasks.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinTime.h"
#include "trading/TradeCommon.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/RealDataRecords.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradingPrefs.h"

namespace autoorders_test {

// Drives the quote monitor from arranged market data: a test arms conditions with Add, feeds
// prices through Tick and then looks at fired_, the log records or the message boxes. SetUp loads
// the market first, because the contract entries take their keys from its stock records, and
// installs callbacks that read and write this object. The contract table, the condition list and
// the preferences are globals, so TearDown empties or resets them for the next test. SetTable and
// Add each finish by rebuilding the condition index, which keeps it in step with the lists.
class MonitorFixture : public AutoOrdersFixture {
 protected:
  void SetUp() override {
    AutoOrdersFixture::SetUp();
    STKINFO cu = fixtures::MakeStock(0, "cu2406", "cu2406", 100), a = fixtures::MakeStock(0, "a1405", "a1405", 100);
    cu.decimals = 2;
    a.decimals = 0;
    fixtures::WriteNameTable("DL", {cu, a});
    fixtures::WriteTradingCodes("DL", {"cu2406", "a1405"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2500, 1, "DL", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    // Key reads MarketDataList[0], so the table can only be built once LoadMarkets has run.
    SetTable({{"cu2406", "SHFE", 0.2, Key(0)}, {"a1405", "DCE", 1, Key(1)}});
    UserRightsBlock[2] = 0x0C;
    switch_ = true;
    ConditionOrderLink link;
    // Reads switch_ at each call, so a test can flip it after SetUp.
    link.autoOrderSwitch = [this] { return switch_; };
    link.ordersFired = [this] { ++fired_; };
    SetConditionOrderLink(std::move(link));
    WatchHandOver();
    Prefs = TradingPrefs{};
    ConditionOrders.Clear();
    RebuildConditionIndex();
    ClearQueued();
    OrderList.Clear();
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The callbacks from SetUp capture this, so they are replaced before the fixture goes away.
    SetConditionOrderLink({});
    SetQuoteMonitorLink({});
    SetOrderTaskLink({});
    ConditionOrders.Clear();
    ClearQueued();
    Prefs = TradingPrefs{};
    MemFree(ContractTable);
    // SetTable frees whatever ContractTable holds; a stale pointer left here could be freed a
    // second time.
    ContractTable = nullptr;
    ContractCount = 0;
    RebuildConditionIndex();
    AutoOrdersFixture::TearDown();
  }

  struct Entry {
    const char *id, *exchange;
    double tick;
    uint32_t key;
  };
  static void SetTable(std::initializer_list<Entry> entries) {
    MemFree(ContractTable);
    // One spare entry is allocated, so even an empty list asks for a non-zero size. ContractCount
    // leaves the spare out: two entries give room for three and a count of 2.
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * (entries.size() + 1)));
    ContractCount = 0;
    for (const Entry &e : entries) {
      CContractInfo &c = ContractTable[ContractCount++];
      std::memset(&c, 0, sizeof c);
      std::strcpy(c.ContractId, e.id);
      std::strcpy(c.ExchangeId, e.exchange);
      c.VolumeMultiple = 10;
      c.PriceTick = e.tick;
      c.Key = e.key;
    }
    RebuildConditionIndex();
  }
  static uint32_t Key(int index) { return static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[index])); }
  static STKREAL &Real(int index) { return MarketDataList[0]->realData[index]; }
  static STKPRICEHIST &History(int index) { return MarketDataList[0]->priceHist[index]; }

  // One quote of the instrument (prices in currency units) as the client
  // stores it, then the monitor.
  static void Tick(int index, double last, double bid = 0, double ask = 0) {
    // Starts from the stored record, so fields this call does not set keep their previous values.
    STKREAL q = Real(index);
    // The cast truncates toward zero, so half a unit is added away from zero first: -1.25 gives
    // -125.5 and then -125, 0.2 gives 20.5 and then 20.
    q.last = static_cast<int32_t>(last * 100 + (last < 0 ? -0.5 : 0.5));
    q.bid[0].price = static_cast<int32_t>(bid * 100 + 0.5);
    q.ask[0].price = static_cast<int32_t>(ask * 100 + 0.5);
    // Two ticks at the same price still differ in their volume.
    q.volume = Real(index).volume + 1;
    // Takes the old record; after the assignment below the previous quote would be gone.
    PushPriceHistory(History(index), Real(index));
    Real(index) = q;
    const STKPTR key(Key(index));
    CheckAutoOrdersOnQuote(key, &Real(index), GetStockInfo(key));
  }

  static std::vector<std::string> Records(int code) {
    std::vector<std::string> out;
    // The bar is part of the prefix, so code 301 does not pick up lines that start with 3011.
    const std::string lead = std::to_string(code) + "|";
    for (const std::string &line : Log())
      if (line.compare(0, lead.size(), lead) == 0) out.push_back(line.substr(lead.size()));
    return out;
  }
  static std::vector<platform::HeadlessMessageBox::Shown> Boxes() { return platform::HeadlessMessageBoxes().Boxes(); }

  // An armed price condition on cu2406.
  static ConditionOrder Condition(int8_t kind, double level, uint8_t ticks = 1, const char *contract = "cu2406") {
    ConditionOrder o;
    // Zeroes what is not set below, so unset fields cannot make two orders differ in Bytes.
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.ContractId, contract);
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.HedgeFlag = '1';
    o.TriggerKind = kind;
    o.TickCount = ticks;
    o.PriceKind = 1;
    o.Volume = 1;
    o.Trigger = level;
    const CContractInfo *entry = FindContractInfo(contract);
    // A contract outside the table gets the all-ones key instead of an entry's key.
    o.Key = entry ? entry->Key : 0xFFFFFFFFu;
    return o;
  }
  static void Add(const ConditionOrder &o) {
    ConditionOrders.Add(o);
    RebuildConditionIndex();
  }
  // The explicit length keeps zero bytes, which would end a plain C string.
  static std::string Bytes(const ConditionOrder &o) { return std::string(reinterpret_cast<const char *>(&o), 128); }

  bool switch_ = true;
  int fired_ = 0;
  fixtures::MarketTableScope table_;
};

}  // namespace autoorders_test
