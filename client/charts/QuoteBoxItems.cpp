// The quote box's items: the text and colour of each figure of the shown
// instrument, the titles, the separator groups and the hosts' seam.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "foundation/CommonCalculator.h"
#include "charts/QuoteBox.h"
#include "charts/TDrawView.h"
#include "foundation/FileUtil.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "views/QuoteColumns.h"

// Titles by item index. The blanks at 21 to 25 and 31 to 35 belong to the volumes beside the bid
// and ask prices, those at 40 and 41 to items without a figure. GetQuoteItemTitle replaces some
// titles by class and kind.
char QuoteTitleTable[kQuoteTitleCount][32] = {
    "最新", "均价", "涨跌", "昨结", "幅度", "开盘", "总手", "最高", "现手", "最低", "金额", "量比", "外盘",
    "内盘", "委比", "委差", "买一", "买二", "买三", "买四", "买五", "",     "",     "",     "",     "",
    "卖一", "卖二", "卖三", "卖四", "卖五", "",     "",     "",     "",     "",     "涨停", "跌停", "买均",
    "卖均", "",     "",     "昨收", "市盈", "市净", "换手", "均价", "利率", "利息", "全价", "±BP",  "金额"};
QuoteHoverLine QuoteHover;

namespace {

// Not owned: the host must outlive its use or be reset to null through SetQuoteBoxHost.
QuoteBoxHost *g_host = nullptr;

// Colour indices. kFlat is what FormatQuoteItem starts with; kNeutral marks figures such as
// volumes and amounts, which neither rise nor fall.
constexpr int kDown = 18, kFlat = 19, kUp = 20, kNeutral = 32;

// What one item reads of the shown instrument, looked up once.
struct Shown {
  STKPTR key{255, 255, 0};
  const STKINFO *entry = nullptr;
  const STKREAL *real = nullptr;
  const TMarketData *market = nullptr;
  // The -1 values match none of the kinds and class codes tested below.
  int kind = -1, id = 0, classCode = -1;
  double unit = 1, volumeUnit = 1;
  int32_t reference = 0;
};

// Fills the record for one drawing or title. On false it may be half filled and must not be used;
// on true entry and real are set, but market can still be null.
bool Load(const VIEW_ATTR_15 &attr, Shown &s) {
  s.key = STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index);
  s.entry = GetStockInfo(s.key);
  s.real = GetStockRealData(s.key);
  // The market number is checked before it indexes MarketInfo below.
  if (!s.entry || !s.real || s.entry->market >= MarketCount) return false;
  TMarketData *market = GetMarketData(s.entry->market);
  s.market = market;
  s.kind = MarketInfo[s.entry->market].kind;
  s.id = MarketInfo[s.entry->market].id;
  const MKTCLASS *cls = market ? market->GetClassInfo(s.entry) : nullptr;
  s.classCode = cls ? cls->code : -1;
  // A zero unit in a damaged name table must not divide.
  s.unit = s.entry->priceScale ? s.entry->priceScale : 1;
  s.volumeUnit = s.entry->volumeMultiplier ? s.entry->volumeMultiplier : 1;
  s.reference = GetReferencePrice(s.entry);
  return true;
}

// Raw prices pass through here before use, and the code below takes a zero result as no price.
int32_t V(int32_t raw) { return CommonCalculator::ValidOrZero(raw); }

// These classes show no order book: FormatQuoteItem leaves their bid and ask sums at zero and
// skips items 16 to 35.
bool IsIndexInstrument(const Shown &s) { return s.classCode == 10 || s.classCode == 40 || s.classCode == 120; }
bool IsFuturesKind(int kind) { return kind == 1 || kind == 5; }

// The settlement of an index-futures contract of these markets is quoted
// to the cent rather than to the contract's tick.
bool CentSettlement(const Shown &s) {
  // A raw settlement of 350020 passes the last test and 350000 does not; without a settlement the
  // value is 0 and the usual decimals stay.
  return (s.id == 2300 || s.id == 2310 || s.id == 21004) && std::strncmp(s.entry->code, "0401", 4) == 0 &&
         V(s.real->settle) % 100 != 0;
}

// The minute agent's day average, a price: its totals are in the
// currency, so a divisor of the price unit gives the price itself.
double DayAverage(int slot, const Shown &s) { return CDataAgent::GetAveragePrice(slot, s.unit); }

// The yield of item 47 at a raw price; NaN when there is none.
double YieldAt(const Shown &s, const BondData *bond, int32_t price) {
  BondsCalculator *calc = BondsCalculator::Get();
  // NaN rather than zero, because a yield of zero is a real figure; callers test with isfinite and
  // leave the dashes.
  if (!calc || !bond) return NAN;
  if (s.classCode == 102) return calc->SolveYield(bond, price / s.unit);
  if (price == 0) return NAN;
  return calc->CalcYieldToday(bond, price / s.unit);
}

}  // namespace

void SetQuoteBoxHost(QuoteBoxHost *host) { g_host = host; }
QuoteBoxHost *GetQuoteBoxHost() { return g_host; }

int InfoItemGroup(int code) {
  // Codes are one above the item index, so 27 to 31 are the ask prices at 26 to 30. The volumes
  // beside the prices fall into group 0.
  if (code >= 27 && code <= 31) return 1;
  if (code >= 17 && code <= 21) return 2;
  if ((code >= 1 && code <= 16) || code == 37 || code == 38 || (code >= 43 && code <= 52)) return 3;
  if (code == 39 || code == 40) return 4;
  return 0;
}

void FormatScaledAmount(char *out, size_t size, double v) {
  // The unit is chosen before rounding: 123456789 gives 1.23亿, while 99999999 stays below the
  // limit and prints as 10000.00万. Negative amounts reach the last branch and are not scaled.
  if (v >= 1e12) std::snprintf(out, size, "%.2f万亿", v * 1e-12);
  else if (v >= 1e8) std::snprintf(out, size, "%.2f亿", v * 1e-8);
  else if (v >= 10000) std::snprintf(out, size, "%.2f万", v * 1e-4);
  else std::snprintf(out, size, "%.2f", v);
}

std::string TDrawView::GetQuoteItemTitle(int index) {
  if (index < 0 || index >= kQuoteItemCount) return std::string();
  Shown s;
  if (Load(Attr, s)) {
    // Indices not named here go on to the tests below and then to the table.
    if (s.classCode == 204) {
      switch (index) {
        case 0: return "现价";
        case 3: return "前均";
        case 6: return "总量";
        case 8: return "现量";
        case 10: return "订货量";
        case 11: return "订货差";
        default: break;
      }
    }
    if (index == 1 && s.kind == 1) return CentSettlement(s) ? "交割(估)" : "结算";
    if ((index == 10 || index == 11) && (s.kind == 1 || s.kind == 4)) return index == 10 ? "持仓" : "仓差";
  }
  // The length is bounded by the cell, so a title that fills all 32 bytes without a terminator is
  // not read past its end.
  return std::string(QuoteTitleTable[index], strnlen(QuoteTitleTable[index], sizeof QuoteTitleTable[index]));
}

void TDrawView::FormatQuoteItem(char *text, size_t size, int &colour, int index) {
  // The dashes are the answer for a missing figure: a case below that breaks early simply leaves
  // them standing.
  std::snprintf(text, size, "---");
  colour = kFlat;
  Shown s;
  if (!Load(Attr, s) || index < 0 || index >= kQuoteItemCount) return;
  const STKREAL &r = *s.real;
  // The display conversion multiplies the printed value only; the price colours compare raw
  // figures, so they do not depend on it.
  const double f = displayConverted ? displayFactor : 1.0;
  char format[16];
  // Builds the price format at run time: two decimals make "%.2f".
  std::snprintf(format, sizeof format, "%%.%df", displayConverted ? displayDecimals : s.entry->decimals);
  const int32_t last = V(r.last);
  auto vsRef = [&](int32_t x) { return PriceColorIndex(x, s.reference); };
  auto price = [&](int32_t x, bool zeroIsNone = true) {
    const int32_t raw = V(x);
    if (zeroIsNone && raw == 0) return;
    // A raw 35005 with a unit of 100 and no conversion prints as 350.05. The decimals come from
    // the name table and not from the unit.
    std::snprintf(text, size, format, raw * f / s.unit);
    colour = vsRef(raw);
  };
  auto volume = [&](double x) { std::snprintf(text, size, "%.0f", x / s.volumeUnit); };
  auto average = [&]() {
    if (last == 0) return;
    double value = 0;
    // The source depends on the kind: futures take the settlement and, until there is one, the
    // exchange's average; kinds 0 and 6 derive it from volume and amount; the rest need the minute
    // agent, so a chart without a quote slot keeps the dashes.
    if (IsFuturesKind(s.kind)) {
      const int32_t raw = V(r.settle) ? V(r.settle) : V(r.average);
      if (raw == 0) return;
      value = raw * f / s.unit;
    } else if (s.kind == 0 || s.kind == 6) {
      value = CalcAveragePrice(r.volume, r.amount, last / s.unit, s.entry->contractSize) * f;
    } else {
      if (quoteSlot < 0) return;
      value = DayAverage(quoteSlot, s) * f;
    }
    std::snprintf(text, size, CentSettlement(s) ? "%.2f" : format, value);
    colour = PriceColorIndex(static_cast<int32_t>(std::lround(value * s.unit)), s.reference);
  };
  const bool isIndex = IsIndexInstrument(s);
  double bids = 0, asks = 0;
  if (!isIndex)
    for (int i = 0; i < 5; ++i) {
      bids += r.bid[i].volume;
      asks += r.ask[i].volume;
    }
  const BondsDataCenter *bonds = BondsDataCenter::Get();
  const BondData *bond = bonds ? bonds->GetBondData(s.key) : nullptr;
  // Before the first trade the bond items reckon with the reference price instead.
  const int32_t p = last ? last : s.reference;

  switch (index) {
    case 0: price(last); break;
    case 1: average(); break;
    case 2:
      if (last == 0) break;
      std::snprintf(text, size, format, (last - s.reference) * f / s.unit);
      colour = vsRef(last);
      break;
    case 3: price(r.preSettle); break;
    case 4:
      // The reference is the divisor, so zero must stop here. A last price of 10250 against 10000
      // gives 2.50%.
      if (last == 0 || s.reference == 0) break;
      std::snprintf(text, size, "%.2f%%", (last - s.reference) * 100.0 / s.reference);
      colour = vsRef(last);
      break;
    case 5: price(r.open); break;
    case 6:
    case 8: {
      const double v = index == 6 ? r.volume : r.lastVolume;
      if (v == 0) {
        std::snprintf(text, size, "0");
        break;
      }
      volume(v);
      colour = kNeutral;
      break;
    }
    case 7: price(r.high); break;
    case 9: price(r.low); break;
    case 10:
      // One item with two meanings: open interest for these kinds, the traded amount for the
      // others.
      if (IsFuturesKind(s.kind) || s.kind == 4) {
        if (r.openInterest == 0) break;
        std::snprintf(text, size, "%u", r.openInterest);
      } else {
        if (r.amount == 0) break;
        FormatScaledAmount(text, size, r.amount);
      }
      colour = kNeutral;
      break;
    case 11: {
      const bool interest = IsFuturesKind(s.kind) || s.kind == 4;
      double v = 0;
      // Takes the value from the quote list's columns, so box and list agree; a column without a
      // value leaves the dashes.
      if (!GetColumnValue(s.key, interest ? 30 : 13, &v)) break;
      std::snprintf(text, size, interest ? "%.0f" : "%.2f", v);
      colour = interest ? kNeutral : kFlat;
      break;
    }
    case 12:
    case 13: {
      const CDataAgent *agent = quoteSlot >= 0 ? GetDataAgent(quoteSlot) : nullptr;
      colour = index == 12 ? kUp : kDown;
      // A missing agent shows 0 and keeps the side's colour, unlike the dashes of other missing
      // figures.
      if (!agent) {
        std::snprintf(text, size, "0");
        break;
      }
      volume(index == 12 ? agent->outerVolume : agent->innerVolume);
      break;
    }
    case 14:
      // Bids of 300 against asks of 100 give +50.00%. An empty book, or an index, would divide by
      // zero.
      if (bids + asks == 0) break;
      std::snprintf(text, size, "%+.2f%%", (bids - asks) * 100 / (bids + asks));
      colour = PriceColorIndex(static_cast<int32_t>(bids), static_cast<int32_t>(asks));
      break;
    case 15:
      volume(bids - asks);
      colour = PriceColorIndex(static_cast<int32_t>(bids), static_cast<int32_t>(asks));
      break;
    case 16: case 17: case 18: case 19: case 20:
    case 26: case 27: case 28: case 29: case 30: {
      if (isIndex) break;
      // The best level comes first on both sides: item 18 reads bid[2] and item 28 ask[2].
      const PRICEVOLUME &level = index < 26 ? r.bid[index - 16] : r.ask[index - 26];
      price(level.price);
      break;
    }
    case 21: case 22: case 23: case 24: case 25:
    case 31: case 32: case 33: case 34: case 35: {
      if (isIndex) break;
      const PRICEVOLUME &level = index < 31 ? r.bid[index - 21] : r.ask[index - 31];
      colour = kNeutral;
      // An empty level shows 0 here, while its price beside it keeps the dashes.
      if (level.volume == 0) std::snprintf(text, size, "0");
      else volume(level.volume);
      break;
    }
    case 36: price(r.limitUp); break;
    case 37: price(r.limitDown); break;
    case 42: price(r.preClose); break;
    case 43:
    case 44: {
      // The finance table runs parallel to the market's instruments, so the key's index finds the
      // row; market and table can each be null.
      const STKFINANCE *fin = s.market && s.market->finance ? &s.market->finance[s.key.index] : nullptr;
      const int32_t at = last ? last : V(r.preClose);
      const double per = fin ? (index == 43 ? fin->earningsPerShare : fin->netAssetsPerShare) : 0;
      // A loss or a missing figure gives no ratio. A raw price of 1250 with a unit of 100 and 0.5
      // per share gives 25.00.
      if (!fin || at == 0 || per <= 0) break;
      std::snprintf(text, size, "%.2f", at / s.unit / per);
      colour = kNeutral;
      break;
    }
    case 45: {
      const STKFINANCE *fin = s.market && s.market->finance ? &s.market->finance[s.key.index] : nullptr;
      if (!fin || fin->tradableShares <= 0) break;
      // The factor already holds the percent: a volume of 500000 with tradableShares 2000 gives
      // 2.50%.
      std::snprintf(text, size, "%.2f%%", r.volume / (fin->tradableShares * 100.0));
      colour = kNeutral;
      break;
    }
    case 46:
      // Item 1 prefers the settlement for this kind, so the traded average has to come from the
      // minute agent here.
      if (s.kind == 1 && strncasecmp(MarketInfo[s.entry->market].folder, "ZJS", 3) == 0) {
        if (quoteSlot < 0) break;
        const double value = DayAverage(quoteSlot, s) * f;
        std::snprintf(text, size, format, value);
        colour = PriceColorIndex(static_cast<int32_t>(std::lround(value * s.unit)), s.reference);
      } else {
        average();
      }
      break;
    case 47: {
      colour = kNeutral;
      const double y = YieldAt(s, bond, p);
      if (std::isfinite(y)) std::snprintf(text, size, "%.4f", y * 100);
      break;
    }
    case 48:
      colour = kNeutral;
      if (bond) std::snprintf(text, size, "%.2f", bond->accruedInterest * f);
      break;
    case 49:
      colour = kNeutral;
      if (bond && p != 0) std::snprintf(text, size, format, p * f / s.unit + bond->accruedInterest);
      break;
    case 50: {
      // NaN from either yield carries into the difference, so one test covers both. Yields of
      // 0.0312 and 0.0300 give +12.000 without conversion.
      const double d = YieldAt(s, bond, p) - YieldAt(s, bond, s.reference);
      if (!std::isfinite(d)) break;
      // Under a hundredth of a basis point counts as unchanged and keeps the flat colour, so
      // rounding noise in the yields shows neither a sign nor a rise.
      if (std::fabs(d) < 1e-6) {
        std::snprintf(text, size, "0.000");
        break;
      }
      std::snprintf(text, size, "%+.3f", d * 10000 * f);
      colour = d >= 2.22e-16 ? kUp : kDown;
      break;
    }
    case 51:
      if (r.amount == 0) break;
      FormatScaledAmount(text, size, r.amount);
      colour = kNeutral;
      break;
    default: break;  // 38 to 41: no figure
  }
}
