// Records built as the plug-in delivers them, in a run tree of their own
// with a futures market DL of two instruments (cu2406 with one price
// decimal, a1405) and a contract table of two exchanges: "SHFE" separates
// today's lots (cu2406), "DCE" does not (a1405). The trade system is
// TALVORA unless a test names another; a borderless form with the test
// font holds the lists.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/tests/PaintProbe.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "shared/TradeFields.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace lists_test {

// A static inside an inline function gives one string for the whole test program. ShortName is a
// plain function pointer target with no object behind it, so the name has to live where both it
// and the fixture can reach it. The reference lets SetUp and System assign a new name.
inline std::string &ShortNameStandIn() {
  static std::string name = "TALVORA";
  return name;
}

// Copies the terminator too, so "TALVORA" writes 8 bytes and the caller's buffer must hold that
// many. A null buffer is skipped and the call still returns 1.
inline int32_t WINAPI ShortName(char *buffer) {
  if (buffer) std::memcpy(buffer, ShortNameStandIn().c_str(), ShortNameStandIn().size() + 1);
  return 1;
}

// Exact, case-sensitive match: "SHFE" gives 1, while "DCE", other text and a null pointer give 0.
inline int32_t WINAPI CloseTodayOnShfe(const char *exchange) { return exchange && std::strcmp(exchange, "SHFE") == 0; }

// The defaults make an order the frozen-volume tests count as working: status '3', nothing traded,
// hedge '1'. OrderNumber is "N" plus the reference, so "abc" gives "Nabc". The texts are copied
// without a length check and must fit their fields.
inline CVexoOrderField Order(const char *ref, const char *contract, char direction, char offset, int32_t volume,
                             int32_t traded = 0, char status = '3', char hedge = '1') {
  CVexoOrderField o;
  std::memset(&o, 0, sizeof o);
  std::strcpy(o.OrderRef, ref);
  std::strcpy(o.OrderNumber, (std::string("N") + ref).c_str());
  std::strcpy(o.ContractID, contract);
  o.Direction = direction;
  o.OffsetFlag = offset;
  o.HedgeFlag = hedge;
  o.Volume = volume;
  o.VolumeTraded = traded;
  o.OrderStatus = status;
  o.SubmitStatus = '3';
  o.PriceKind = '2';
  o.LimitPrice = 3500;
  std::strcpy(o.InsertTime, "09:30:00");
  return o;
}

inline Trade_Lite Trade(const char *ref, const char *contract, char direction, char offset, int32_t volume,
                        double price, const char *time = "09:31:00", const char *tradeId = "", char hedge = '1') {
  Trade_Lite t{};
  std::strcpy(t.OrderRef, ref);
  std::strcpy(t.ContractId, contract);
  std::strcpy(t.TradeId, tradeId);
  std::strcpy(t.TradeTime, time);
  t.Direction = direction;
  t.OffsetFlag = offset;
  t.HedgeFlag = hedge;
  t.Volume = volume;
  t.Price = price;
  return t;
}

// The tests use dateKind 0 for an undivided row, 1 for yesterday's part and 2 for today's. The
// four averages start equal, and Key stays 0xFFFFFFFF, tied to no instrument, until a test assigns
// KeyOf.
inline InvestorPosition_Lite Position(const char *contract, char direction, int32_t volume, char dateKind = 0,
                                      double open = 3500, char hedge = '1') {
  InvestorPosition_Lite p{};
  std::strcpy(p.ContractId, contract);
  p.Direction = direction;
  p.HedgeFlag = hedge;
  p.DateKind = dateKind;
  p.Volume = volume;
  p.OpenAvgPrice = p.HoldAvgPrice = p.OlderOpenAvgPrice = p.OlderHoldAvgPrice = open;
  p.RefFactor = 1.0;
  p.Key = 0xFFFFFFFFu;
  return p;
}

class ListsFixture : public controltest::ControlTest {
 protected:
  // The market has to be loaded before KeyOf, which reads MarketDataList[0]. SetContracts has to
  // run before the two key assignments, because it builds a new table with each key at 0xFFFFFFFF.
  void SetUp() override {
    ControlTest::SetUp();
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    fixtures::WriteNameTable("DL", {Stock("cu2406", 1, 10), Stock("a1405", 2, 100)});
    fixtures::WriteTradingCodes("DL", {"cu2406", "a1405"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2500, 1, "DL", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    ShortNameStandIn() = "TALVORA";
    TraderApi.GetShortNameOfTradeSystem = ShortName;
    TraderApi.ProcessCloseToday = CloseTodayOnShfe;
    IsForlinkSystem = IsWxbxgSystem = CloseYesterdayWords = 0;
    SetContracts({{"cu2406", "SHFE", 5}, {"a1405", "DCE", 10}});
    ContractTable[0].Key = KeyOf(0);
    ContractTable[1].Key = KeyOf(1);
  }
  // The API table and flags are globals, so they are reset for the next test. ContractTable must
  // become null after the free, because the next SetContracts frees whatever it points to.
  void TearDown() override {
    TraderApi = TraderApiTable{};
    IsForlinkSystem = IsWxbxgSystem = CloseYesterdayWords = 0;
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    orders_.Clear();
    trades_.Clear();
    positions_.Clear();
    ControlTest::TearDown();
  }
  static STKINFO Stock(const char *code, uint8_t decimals, uint32_t scale) {
    STKINFO s = fixtures::MakeStock(0, code, code, scale);
    s.decimals = decimals;
    return s;
  }
  // The instrument of a contract of the market, by its index there.
  static uint32_t KeyOf(int index) { return static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[index])); }
  // Returns the live record, so a test changes a quote in place. Prices are integers in the
  // instrument's scale: 35200 at scale 10 is 3520.0.
  static STKREAL &Quote(int index) { return MarketDataList[0]->realData[index]; }
  static void Setting(const std::string &file, const std::string &text) {
    platform::testing::TempDir::Write("../cfg/" + file, text);
  }
  struct ContractSpec {
    const char *id, *exchange;
    double multiplier;
  };
  // Replaces the whole table and drops the keys set in SetUp. A test that calls it and needs
  // prices must assign the keys again.
  static void SetContracts(std::initializer_list<ContractSpec> specs) {
    MemFree(ContractTable);
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * specs.size()));
    ContractCount = 0;
    for (const ContractSpec &s : specs) {
      CContractInfo &c = ContractTable[ContractCount++];
      std::memset(&c, 0, sizeof c);
      std::strcpy(c.ContractId, s.id);
      std::strcpy(c.ExchangeId, s.exchange);
      c.VolumeMultiple = s.multiplier;
      c.PriceTick = 1;
      c.DefaultVolume = 1;
      c.Key = 0xFFFFFFFFu;
    }
  }
  // dir_ is declared first, so it is destroyed after table_ and the directory outlasts the market
  // table.
  platform::testing::TempDir dir_;
  fixtures::MarketTableScope table_;

  // Sets the name and both flags together so they cannot disagree. A name such as "GNNT" clears
  // both flags.
  void System(const char *name) {
    ShortNameStandIn() = name;
    IsForlinkSystem = std::strcmp(name, "FORLINK") == 0;
    IsWxbxgSystem = std::strcmp(name, "WXBXG") == 0;
  }

  EArray<CVexoOrderField> orders_{16};
  EArray<Trade_Lite> trades_{16};
  EArray<InvestorPosition_Lite> positions_{16};
};

}  // namespace lists_test
