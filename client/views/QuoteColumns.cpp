/*
 * Computes the figures of quote columns by id and keeps the column names. GetColumnValue gathers
 * an instrument's records, reference price and divisor into Inputs and passes them to Value, which
 * switches on the id; bond and option ids go on to BondColumn and OptionColumn, which ask
 * ColumnFigures. A column without a figure returns false up this path and the caller gets 0. The
 * names start from a built-in table, and LoadColumnNames lays the settings file over it.
 */
#include "views/QuoteColumns.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinProfile.h"
#include "views/ColumnFigures.h"

char ColumnNames[kColumnCount][16];

namespace {

constexpr const char *kDefaultNames[90] = {
    "序",         "名称",       "昨结",       "开盘",       "最高",       "最低",       "最新",
    "成交量",     "成交金额",   "代码",       "涨跌",       "幅度%",      "振幅%",      "量比",
    "强弱度",     "多空平衡",   "多头获利",   "多头停损",   "空头回补",   "空头停损",   "委比",
    "快速涨跌%",  "换手率%",    "市盈率",     "现手",       "买价",       "卖价",       "结算价",
    "买量",       "卖量",       "仓差",       "时间",       "买价/卖价",  "买量/卖量",  "前成一",
    "前成二",     "前成三",     "前成四",     "前成五",     "涨停",       "跌停",       "买均",
    "卖均",       "总买",       "总卖",       "昨收",       "净资产",     "每股收益",   "预计收益",
    "净利润",     "总股本",     "流通股本",   "总资产",     "总负债",     "流通市值",   "总市值",
    "市净率",     "权重%",      "贡献度",     "持仓量",     "盘中均价",   "昨持仓",     "利率%",
    "利息",       "全价",       "±BP",        "TF03净基差", "TF06净基差", "TF09净基差", "TF12净基差",
    "TF03收益%",  "TF06收益%",  "TF09收益%",  "TF12收益%",  "内在价值",   "时间价值",   "期权到期日",
    "行权起始日", "行权终止日", "期权类型",   "行权比例",   "行权价格",   "杠杆比率",   "溢价率",
    "历史波动率", "隐含波动率", "虚实度",     "真实杠杆率", "最新含税",   "平均含税",
};

constexpr const char *kCustomColumnFile = "..\\cfg\\CustomColumn.ini";

// The constructor runs at program start, so the table has names even before LoadColumnNames is
// called.
struct NamesAtStart {
  NamesAtStart() { ResetColumnNames(); }
} namesAtStart;

}  // namespace

void ResetColumnNames() {
  std::memset(ColumnNames, 0, sizeof ColumnNames);
  for (int id = 0; id < 90; ++id) std::snprintf(ColumnNames[id], sizeof ColumnNames[id], "%s", kDefaultNames[id]);
}

void LoadColumnNames() {
  char key[32];
  char text[16];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(key, sizeof key, "USERDEFINED%d", i);
    // The text is cut to 15 characters and a NUL; an empty or missing setting leaves the slot as
    // it is.
    GetPrivateProfileStringA("COLUMN", key, "", text, sizeof text, kCustomColumnFile);
    if (text[0]) std::memcpy(ColumnNames[90 + i], text, sizeof text);
  }
  // Renames by the name now in the table, so the user-defined names must be in place first. A
  // second run would look up the changed names unless ResetColumnNames comes in between.
  for (int id = 0; id < kColumnCount; ++id) {
    char name[17] = {};
    std::memcpy(name, ColumnNames[id], 16);  // a name of 16 bytes has no zero of its own
    if (!name[0]) continue;
    GetPrivateProfileStringA("COLUMNNAME", name, "", text, sizeof text, kCustomColumnFile);
    if (text[0]) std::memcpy(ColumnNames[id], text, sizeof text);
  }
}

namespace {

// Stands in front of price arithmetic; where the result is tested against 0, a price that
// ValidOrZero rejects counts as missing.
int32_t N(int32_t price) { return CommonCalculator::ValidOrZero(price); }

bool IsFuturesKind(const TMarketData *market) {
  uint8_t kind = market->info.kind;
  return kind == 1 || kind == 4 || kind == 5;
}

// Column 22: whether the market id is one of the numbers of "Turnrate".
// Whole numbers only: 2100 is not in "21004".
bool TurnrateListsMarket(uint16_t marketId) {
  char list[1024];
  GetPrivateProfileStringA("MktId", "Turnrate", "", list, sizeof list, "..\\cfg\\usersetting.ini");
  const char *p = list;
  while (*p) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    uint32_t value = 0;
    bool tooLong = false;
    while (*p >= '0' && *p <= '9') {
      // Past 100000 the remaining digits are only skipped: the value cannot overflow, and no
      // 16-bit id is that large.
      if (value > 100000) tooLong = true;
      else value = value * 10 + static_cast<uint32_t>(*p - '0');
      ++p;
    }
    if (!tooLong && value == marketId) return true;
  }
  return false;
}

// What the column computations share, gathered once by GetColumnValue. By then entry, market and
// real are not null; cls and finance may be, so they are tested where they are used.
struct Inputs {
  STKPTR key;
  const STKINFO *entry;
  TMarketData *market;
  const STKREAL *real;
  const MKTCLASS *cls;
  const STKFINANCE *finance;  // null outside the stock markets
  // The entry's priceScale: a stored price of 12345 with scale 100 stands for 123.45.
  double divisor;
  int32_t last;       // normalised
  int32_t reference;  // normalised
  int32_t price;      // last, or the reference when there is no last
};

// Tests the raw value and not the normalised one: raw 0 gives no figure, while a nonzero price
// that ValidOrZero turns into 0 gives the figure 0.
bool Price(int32_t raw, double divisor, double &out) {
  if (raw == 0) return false;
  out = N(raw) / divisor;
  return true;
}

// Last, or the previous close when there is no trade today.
int32_t LastOrPreClose(const STKREAL &real) { return real.last == 0 ? N(real.preClose) : N(real.last); }

// Class code 102 has its yield solved from the price; the other classes use CalcYieldToday and
// have no figure at price 0.
bool BondYield(const Inputs &in, const uint8_t *bond, int32_t price, double &out) {
  ColumnFigures *figures = GetColumnFigures();
  if (in.cls && in.cls->code == 102) {
    out = figures->SolveYield(bond, price / in.divisor);
    return true;
  }
  if (price == 0) return false;
  out = figures->CalcYieldToday(bond, price / in.divisor);
  return true;
}

bool BondColumn(const Inputs &in, int column, double &out) {
  ColumnFigures *figures = GetColumnFigures();
  const uint8_t *bond = figures->GetBondData(in.key);
  if (!bond) return false;
  double interest;
  // Copied out because the bond data is a plain byte block that promises no alignment for a
  // double.
  std::memcpy(&interest, bond + kBondDataInterestAt, sizeof interest);
  switch (column) {
    case 62:
      if (!BondYield(in, bond, in.price, out)) return false;
      out *= 100;
      return true;
    case 63:
      out = interest;
      return true;
    case 64:
      if (in.price == 0) return false;
      out = in.price / in.divisor + interest;
      return true;
    case 65: {
      double now, before;
      if (!BondYield(in, bond, in.price, now) || !BondYield(in, bond, in.reference, before)) return false;
      // The difference of two yields in basis points: 0.0325 against 0.0320 gives 5.
      out = (now - before) * 10000;
      return true;
    }
    default: {  // 66 to 73: one future for the whole group
      const char *pattern = reinterpret_cast<const char *>(bond + kBondDataPatternAt);
      // The extra zeroed byte ends the text even when the pattern fills its whole field.
      char text[kBondDataInterestAt - kBondDataPatternAt + 1] = {};
      std::memcpy(text, pattern, strnlen(pattern, sizeof text - 1));
      STKPTR future = figures->FindFutureByPattern(text);
      // Columns 66 to 69 give the net basis, 70 to 73 the implied repo rate.
      double value =
          column <= 69 ? figures->CalcNetBasis(in.key, future, 0, 0) : figures->CalcImpliedRepoRate(in.key, future, 0, 0);
      if (std::fabs(value) < 2.220446e-16) return false;
      out = value;
      return true;
    }
  }
}

bool OptionColumn(const Inputs &in, int column, double &out) {
  ColumnFigures *figures = GetColumnFigures();
  using Figure = bool (ColumnFigures::*)(const STKPTR &, double &);
  // The order must follow columns 82 to 87, because the default case indexes with column - 82:
  // column 84 takes entry 2, the historical volatility. Value must pass no other ids to that case.
  static constexpr Figure kFigures[] = {&ColumnFigures::GetLeverage,         &ColumnFigures::GetPremiumRate,
                                        &ColumnFigures::GetHistoricalVolatility, &ColumnFigures::GetImpliedVolatility,
                                        &ColumnFigures::GetDelta,            &ColumnFigures::GetRealLeverage};
  switch (column) {
    case 74:
      return figures->GetIntrinsicValue(in.key, out);
    case 75:
      return figures->GetTimeValue(in.key, out);
    case 81: {
      int32_t strike = figures->GetStrikePrice(in.key);
      if (strike == 0) return false;
      out = strike / in.divisor;
      return true;
    }
    default:
      return (figures->*kFigures[column - 82])(in.key, out);
  }
}

// Returns false when the column has no figure for this instrument; out is then not to be used.
// GetColumnValue has already turned away columns 11 and 12 when the reference price is 0, so their
// divisions do not test it again.
bool Value(const Inputs &in, int column, double &out) {
  const STKREAL &r = *in.real;
  const STKFINANCE *f = in.finance;
  const double P = in.divisor;
  // Index classes of a stock market get no figure in the bid and ask columns 25, 26, 28 and 29.
  const bool stockIndex = in.market->IsStockMarket() && in.market->IsIndexClass(in.entry->cls);
  switch (column) {
    case 2:
      return Price(r.preSettle, P, out);
    case 3:
      return Price(r.open, P, out);
    case 4:
      return Price(r.high, P, out);
    case 5:
      return Price(r.low, P, out);
    case 6:
      return Price(r.last, P, out);
    case 7:
      out = r.volume;
      return true;
    case 8:
      out = r.amount;
      return true;
    case 10:
      out = (in.last - in.reference) / P;
      return true;
    case 11:
      // The cast comes before the factor 100, so the product cannot overflow int32: 1050 against a
      // reference of 1000 gives 5.
      out = static_cast<double>(in.last - in.reference) * 100 / in.reference;
      return true;
    case 12:
      if (r.high == 0 || r.low == 0 || N(r.high) == 0 || N(r.low) == 0) return false;
      out = static_cast<double>(N(r.high) - N(r.low)) * 100 / in.reference;
      return true;
    case 13: {
      if (IsFuturesKind(in.market)) return false;
      double average = r.averageDailyVolume;
      if (average > 0) {
        double minutesPerDay = in.cls ? in.cls->minutesPerDay : 0;
        double traded = in.cls ? in.cls->currentMinute : 0;
        // Compares today's volume with the share of an average day that the elapsed minutes make
        // up. With 240 minutes a day, volume 600, average 1200 and currentMinute 119 it is 240 *
        // 600 / 1200 / 120 = 1. The + 1 keeps minute 0 from dividing by 0.
        out = minutesPerDay * r.volume / average / (traded + 1);
      } else {
        out = 1.0;
      }
      return true;
    }
    case 14: {
      if (!in.market->IsStockMarket() || in.market->loadedCount == 0) return false;
      // The market's first instrument is the yardstick, which is why loadedCount is tested above:
      // 3 percent against its 1 percent gives 2.
      const STKREAL &first = in.market->realData[0];
      int32_t last = N(r.last), preClose = N(r.preClose), firstClose = N(first.preClose);
      if (last == 0 || preClose == 0 || firstClose == 0) return false;
      double own = static_cast<double>(last - preClose) * 100 / preClose;
      double index = static_cast<double>(N(first.last) - firstClose) * 100 / firstClose;
      out = own - index;
      return true;
    }
    case 20: {
      if (in.market->IsIndexClass(in.entry->cls)) return false;
      double bids = 0, asks = 0;
      for (int i = 0; i < 5; ++i) {
        bids += r.bid[i].volume;
        asks += r.ask[i].volume;
      }
      if (bids + asks <= 0) return false;
      // 300 bid against 100 asked gives 200 * 100 / 400 = 50; asks alone give -100.
      out = (bids - asks) * 100 / (bids + asks);
      return true;
    }
    case 21:
      out = r.fastChange;
      return true;
    case 22:
      if (TurnrateListsMarket(in.market->marketId)) {
        if (r.openInterest == 0) return false;
        out = r.volume / r.openInterest * 100;
        return true;
      }
      if (!f || f->tradableShares == 0) return false;
      // Shares are stored in units of 10000, so volume / (shares * 10000) * 100 percent shortens
      // to this: volume 50000 with 100 stored gives 5.
      out = r.volume / (static_cast<double>(f->tradableShares) * 100);
      return true;
    case 23:
    case 56: {
      if (!f) return false;
      double per = column == 23 ? f->expectedEarningsPerShare : f->netAssetsPerShare;
      int32_t price = LastOrPreClose(r);
      // Earnings or assets of 0 or less give no ratio instead of a negative one.
      if (price == 0 || per <= 0) return false;
      out = price / P / per;
      return true;
    }
    case 24:
      out = r.lastVolume;
      return true;
    case 25:
    case 26: {
      int32_t raw = column == 25 ? r.bid[0].price : r.ask[0].price;
      if (stockIndex || raw == 0) return false;
      out = N(raw) / P;
      return true;
    }
    case 27:
      return Price(r.settle, P, out);
    case 28:
    case 29:
      if (stockIndex) return false;
      out = column == 28 ? r.bid[0].volume : r.ask[0].volume;
      return true;
    case 30:
      if (!IsFuturesKind(in.market)) return false;
      out = static_cast<double>(r.openInterest) - static_cast<double>(r.preOpenInterest);
      return true;
    case 31:
      std::memcpy(&out, &r.time, 4);  // the caller reads these four bytes as the time
      return true;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38: {
      if (!in.market->priceHist) return false;
      return Price(in.market->priceHist[in.key.index].last[column - 34], P, out);
    }
    case 39:
      return Price(r.limitUp, P, out);
    case 40:
      return Price(r.limitDown, P, out);
    case 45:
      return Price(r.preClose, P, out);
    case 46:
    case 47:
    case 48:
      if (!f) return false;
      out = column == 46 ? f->netAssetsPerShare : column == 47 ? f->earningsPerShare : f->expectedEarningsPerShare;
      return true;
    case 49:
    case 50:
    case 51:
    case 52:
    case 53: {
      if (!f) return false;
      // The order follows columns 49 to 53. The stored figures are in units of 10000, so 2.5 comes
      // out as 25000.
      const float values[] = {f->netProfit, f->totalShares, f->tradableShares, f->totalAssets, f->totalLiabilities};
      out = static_cast<double>(values[column - 49]) * 10000;
      return true;
    }
    case 54:
    case 55: {
      int32_t price = LastOrPreClose(r);
      if (!f || price == 0) return false;
      out = price / P * static_cast<double>(column == 54 ? f->tradableShares : f->totalShares) * 10000;
      return true;
    }
    case 57:
      if (!f || f->indexWeight <= 0) return false;
      out = static_cast<double>(f->indexWeight) * 100;
      return true;
    case 58: {
      const STKINFO *board = GetColumnFigures()->GetStockRecord(3);
      if (!f || !board) return false;
      int32_t indexReference = N(GetReferencePrice(board));
      int32_t last = N(r.last), preClose = N(r.preClose);
      if (last == 0 || preClose == 0 || f->indexWeight == 0 || indexReference == 0) return false;
      // The index points this instrument contributes: its change since the previous close times
      // its weight times the index's reference price. A 2 percent rise at weight 0.05, with
      // reference 300000 and scale 100, gives 0.02 * 0.05 * 3000 = 3.
      out = static_cast<double>(last - preClose) / preClose * f->indexWeight * indexReference / board->priceScale;
      return true;
    }
    case 59:
      out = r.openInterest;
      return true;
    case 60:
      out = N(r.average) / P;
      return true;
    case 61:
      out = r.preOpenInterest;
      return true;
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
      return BondColumn(in, column, out);
    case 74:
    case 75:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
      return OptionColumn(in, column, out);
    // Text columns such as 1, the name, and 9, the code, end here.
    default:
      return false;
  }
}

}  // namespace

// Returns 1 with the figure in *result, else 0. The result must point at a whole initialised
// double even for column 31, as all eight bytes are read and written.
int GetColumnValue(const STKPTR &key, int column, double *result) {
  if (!result || column < 0 || column >= kColumnCount) return 0;
  Inputs in{key, GetStockInfo(key), nullptr, GetStockRealData(key), nullptr, nullptr, 0, 0, 0, 0};
  if (!in.entry || !in.real || key.market >= MarketCount || !MarketDataList[key.market]) return 0;
  in.market = MarketDataList[key.market];
  in.cls = in.market->GetClassInfo(in.entry);
  in.finance = in.market->finance ? &in.market->finance[key.index] : nullptr;
  in.divisor = in.entry->priceScale;
  in.last = N(in.real->last);
  in.reference = N(GetReferencePrice(in.entry));
  in.price = in.last != 0 ? in.last : in.reference;

  // Without this a missing last price would show as a fall of 100 percent.
  if (in.last == 0 && (column == 10 || column == 11)) return 0;
  // These report no figure but also set the result to 0, so a caller that reads it anyway finds no
  // stale number.
  if ((column == 11 || column == 12 || column == 14) && in.reference == 0) {
    *result = 0.0;
    return 0;
  }
  double value;
  // Preloading keeps the other four bytes as the caller had them; otherwise the copy back would
  // write uninitialised bytes.
  std::memcpy(&value, result, sizeof value);  // column 31 writes four bytes only
  if (!Value(in, column, value)) return 0;
  std::memcpy(result, &value, sizeof value);
  return 1;
}
