// The records that the settlement-statement parsers fill and the trading
// report reads, their process-wide lists, and the section states of the
// statement parsers. GUI thread only.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"

namespace settle {

// One statement date seen by a colon layout.
struct TongJiRiQi {
  char Date[12];
};

// A point of the equity series (PriceBegin) or the latest equity (PriceEnd).
struct PriceBegin {
  char StatementDate[16];
  double Equity;
};

// One trade row.
struct ChengJiaoJiLu {
  char StatementDate[12];
  char DealDate[12];
  char Exchange[8];
  char Contract[32];
  char BuySell[4];
  char SpecHedge[4];
  char DealNo[32];
  double DealPrice;
  double CloseProfit;
  int32_t DealVolume;
  double DealAmount;
  char OpenClose[8];
  double Fee;
};

// One group of closed (transferred) lots.
struct PingCangMingXi {
  char StatementDate[12];
  char TransferNo[32];
  char CloseDate[12];
  char Exchange[8];
  char Contract[32];
  char OpenDate[12];
  char BuySell[4];
  int32_t CloseVolume;
  double OpenPrice;
  double ClosePrice;
  double CloseProfit;
  double PreSettlementPrice;
};

// A position of the full-width layout.
struct ChiCangMingXi {
  char Contract[32];
  char SpecHedge[8];
  int32_t BuyVolume;
  double BuyAvgPrice;
  int32_t SellVolume;
  double SellAvgPrice;
  double PositionProfit;
  double Margin;
};

// A position of the other layouts.
struct ChiCangMingXiJsd {
  char StatementDate[12];
  char Exchange[8];
  char Contract[32];
  char SpecHedge[4];
  int32_t BuyVolume;
  double BuyAvgPrice;
  int32_t SellVolume;
  double SellAvgPrice;
  double SettlementPrice;
  double PositionProfit;
  double Margin;
};

}  // namespace settle

// The lists, each with a grow step of 128. "One element" lists are emptied
// and given their new value each time (SetOnly); the others grow.
struct SettleRecordLists {
  EArray<settle::TongJiRiQi> TongJiRiQi{128};
  EArray<settle::PriceBegin> PriceBegin{128};
  EArray<settle::PriceBegin> PriceEnd{128};  // one element
  EArray<settle::ChengJiaoJiLu> ChengJiaoJiLu{128};
  EArray<settle::PingCangMingXi> PingCangMingXi{128};
  EArray<settle::ChiCangMingXi> ChiCangMingXi{128};
  EArray<settle::ChiCangMingXiJsd> ChiCangMingXiJsd{128};
  EArray<double> KeYongZiJin{128};  // one element
  EArray<double> ChuRuJin{128};
  EArray<double> ShouXuFei{128};
  EArray<double> PingCangYingKui{128};
  EArray<double> BaoZhengJin{128};     // one element
  EArray<double> ChiCangYingKui{128};  // one element

  // Every list empty, as before the first report.
  void Clear();
};

// The one set of the process, made at its first use.
SettleRecordLists &SettleLists();

// The list emptied and given the one value.
void SetOnly(EArray<double> &list, double value);
void SetOnly(EArray<settle::PriceBegin> &list, const settle::PriceBegin &value);
// The one element made the sum of what it held (0 when empty) and the value.
void AddToOnly(EArray<double> &list, double value);
settle::PriceBegin EquityPoint(const char *date, double equity);

// Where the parsers stand in a statement. A parser resets them when it
// begins a statement, so that a section one statement leaves open does not
// take the lines of the next.
struct StatementSections {
  bool InTradesSection = false;
  bool InClosesSection = false;
  bool InPositionsSection = false;
  // The column layouts' account header and funds table.
  bool AccountHeaderSeen = false;
  bool AccountLineNext = false;
  bool InFundsSection = false;
};
extern StatementSections StatementState;
// A parser begins a statement: every section closed, no account line due.
StatementSections &BeginStatement();
