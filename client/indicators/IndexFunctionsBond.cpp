// Contract expiry and bond functions: the market model's contract calendar
// and bond figures brought into formulas. They choose the instrument, the
// record and the price; the calendar and the bond mathematics are the
// market model's.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/PackedDateTime.h"
#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/BondCalc.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

TMarketData *MarketOf(const STKINFO *info) {
  // A non-null result vouches for both the market number and the instrument's index. The functions
  // below rely on that when they use info->index in the market's arrays without a check of their
  // own.
  if (!info || info->market >= MarketCount) return nullptr;
  TMarketData *m = MarketDataList[info->market];
  return m && info->index < m->capacity ? m : nullptr;
}

// The instrument's bond record when it holds bond data, else null.
const BONDINFO *BondOf(const STKINFO *info) {
  const TMarketData *m = MarketOf(info);
  // An empty code marks a slot without bond data, so a market that has the array can still give
  // null here.
  const BONDINFO *b = m && m->bondInfo ? &m->bondInfo[info->index] : nullptr;
  return b && b->code[0] ? b : nullptr;
}

// The instrument's trading code, or null when its market has no futures
// records.
const char *FuturesCode(const STKINFO *info) {
  // A code comes back only if MarketOf succeeded, which is why Expiry and HistoricExpiry may use
  // MarketOf(info) without testing it again. The text need not end in a zero byte; both copy it
  // before use.
  const TMarketData *m = MarketOf(info);
  return m && m->stockExInfo ? m->stockExInfo[info->index].code : nullptr;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A code argument: '' the context's instrument; "SH" or "SZ" and six digits
// those digits in market 0 or 1 only; any other code in every market.
const STKINFO *CodeInstrument(const IndexBarContext &c, const CVxIndexFunctionParam *arg) {
  // The argument must be a single string token. Anything else, such as an expression, gives null,
  // which the callers turn into 0.
  if (!arg || arg->tokens.size() != 1 || arg->tokens[0].kind != kTokenString) return nullptr;
  const char *code = arg->tokens[0].text;
  const size_t n = strnlen(code, sizeof arg->tokens[0].text);
  if (n == 0) return c.instrument;
  bool exchange = n == 8 && (code[0] == 'S' || code[0] == 's');
  // With a one-character code this reads the closing zero, and exchange is already false by then.
  const char second = code[1];
  exchange = exchange && (second == 'H' || second == 'h' || second == 'Z' || second == 'z');
  for (size_t i = 2; exchange && i < 8; ++i) exchange = Digit(code[i]);
  // The token's text may fill its array without a closing zero, so a terminated copy is made for
  // the lookup.
  const std::string text(code, n);
  // For example "sz123456" looks up "123456" in market 1 alone, while "sz12345" has the wrong
  // length and is looked up whole in every market.
  int market = exchange && (second == 'Z' || second == 'z') ? 1 : 0;
  return FindStockByCodeEx(exchange ? text.c_str() + 2 : text.c_str(), market, !exchange);
}

// The date as a decimal number: 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305.
double Ymd(PackedDateTime d) { return PackedYear(d) * 10000.0 + PackedMonth(d) * 100 + PackedDay(d); }

// Calendar days from a to b (0 unless a is before b), 29 February counted.
int64_t DayNumber(PackedDateTime d) {
  // Days from the civil date, Gregorian calendar.
  int64_t y = PackedYear(d), m = PackedMonth(d), day = PackedDay(d);
  // January and February are counted to the year before, so that a leap day comes last in its year
  // and needs no special case.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400, yoe = y - era * 400;
  // Day of a year that starts on 1 March. For 1 May the month term is 2, and (153 * 2 + 2) / 5 =
  // 61, the 31 days of March plus the 30 of April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  // 146097 is the number of days in 400 Gregorian years. The zero point does not matter, as only
  // differences of two results are used.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

// Both end days count: from the 30th to the 31st is 2, and the same day is 1. An end that has
// already passed also gives 1, not 0 or a negative number.
double DaysCounted(PackedDateTime from, PackedDateTime to) {
  const int64_t days = DayNumber(to) - DayNumber(from);
  return static_cast<double>(days > 0 ? days : 0) + 1;
}

PackedDateTime DateOf(PackedDateTime d) { return MakePackedDateTime(PackedYear(d), PackedMonth(d), PackedDay(d), 0, 0); }

// EXPIREDATE (days false) or DAYSTOEXPIRED of an instrument.
double Expiry(const STKINFO *info, bool days) {
  if (!info) return 0;
  // A bond's own record answers directly. An instrument of the futures class goes on to the
  // contract calendar even if it has a bond record.
  if (const BONDINFO *bond = BondOf(info); bond && !IsFuturesClass(info))
    return days ? bond->daysToMaturity : bond->maturityDate;
  const char *code = FuturesCode(info);
  if (!code) return 0;
  // One byte longer than the field and zeroed, so a code that fills the whole field is still
  // terminated.
  char text[sizeof(STKEXINFO::code) + 1] = {};
  std::memcpy(text, code, sizeof(STKEXINFO::code));
  const PackedDateTime last = GetContractExpiry(MarketOf(info)->marketId, text, false);
  return days ? DaysCounted(LocalToday(), last) : Ymd(last);
}

// The last trading day of the contract of the instrument's delivery month
// trading at `bar`, or 0.
PackedDateTime HistoricExpiry(const STKINFO *info, PackedDateTime bar) {
  const char *stored = FuturesCode(info);
  if (!stored) return 0;
  char code[sizeof(STKEXINFO::code) + 1] = {};
  std::memcpy(code, stored, sizeof(STKEXINFO::code));
  const size_t n = std::strlen(code);
  // The last two characters are read as the delivery month, so both must be digits.
  if (n <= 3 || !Digit(code[n - 2]) || !Digit(code[n - 1])) return 0;
  size_t digit = 0;
  while (code[digit] && !Digit(code[digit])) ++digit;
  // The letters before the first digit name the product; only prefixes of one or two characters
  // are handled.
  if (digit != 1 && digit != 2) return 0;
  const uint16_t marketId = MarketOf(info)->marketId;
  // The instrument's own expiry lends only its day of the month, as an estimate of when the
  // delivery month's contract stops trading.
  const PackedDateTime own = GetContractExpiry(marketId, code, false);
  const uint32_t month = static_cast<uint32_t>((code[n - 2] - '0') * 10 + (code[n - 1] - '0'));
  const uint32_t y = PackedYear(bar), barMonth = PackedMonth(bar);
  if (y < 2000) return 0;
  // Picks the next delivery on or after the bar. With month 06 and an own expiry on the 15th, a
  // bar of 10 March 2023 gives 2023, while bars of 20 June or 1 August 2023 give 2024.
  const uint32_t year = month < barMonth || (month == barMonth && PackedDay(own) < PackedDay(bar)) ? y + 1 : y;
  char contract[32];
  // Product letters, two-digit year and month: "ab2406" seen from March 2023 becomes "ab2306". The
  // year digits of the stored code are not used.
  std::snprintf(contract, sizeof contract, "%.*s%02u%c%c", static_cast<int>(digit), code, year - 2000, code[n - 2],
                code[n - 1]);
  return GetContractExpiry(marketId, contract, false);
}

// A scale of 0 counts as 1, so prices are never divided by zero. The instrument must not be null.
double OwnDivisor(const STKINFO *info) { return info->priceScale ? info->priceScale : 1; }

// The stored basis point value, a double at byte 165 of the record.
double BasisPointValue(const BONDINFO &bond) {
  double v;
  // Copied bytewise because a double at an odd offset may be misaligned for a direct read.
  std::memcpy(&v, reinterpret_cast<const char *>(&bond) + 165, sizeof v);
  return v;
}

// Bond figure `index` of the instrument at the bar.
double BondFigure(const STKINFO *info, const KLINEDATA *bar, int64_t index) {
  const BONDINFO *bond = BondOf(info);
  if (!bond) return 0;
  // Not null here, since BondOf has already found the record through the same market.
  const TMarketData *m = MarketOf(info);
  const BONDVALUE *value = m->bondValue ? &m->bondValue[info->index] : nullptr;
  // Worked out only by the figures that call it. Without a bar the price is 0.
  auto reference = [&] { return bar ? GetBarReferencePrice(bar, info) / OwnDivisor(info) : 0.0; };
  double duration = 0, convexity = 0;
  switch (index) {
    case 2: return bond->issueDate;
    case 3: return bond->valueDate;
    case 4: return bond->maturityDate;
    case 5: return bond->term;
    case 6: return bond->issuePrice;
    case 7: return bond->faceValue;
    case 8: return bond->couponRate;
    case 9: return bond->daysToMaturity;
    case 10: return bond->paymentType;
    case 11: return bond->paymentsPerYear;
    case 20: return reference() + bond->accruedInterest;
    case 21: return reference();
    case 22: return CalcNotionalBondYield(*bond, reference()) * 100;
    case 23:
    case 24:
      // One call yields both results, and the figure number picks which to return.
      CalcBondDuration(*bond, reference(), IsFuturesClass(info), duration, convexity);
      return index == 23 ? duration : convexity;
    case 25: return BasisPointValue(*bond);
    case 33:
    case 34:
    // Figures 33 to 35 map to values[0] to values[2], so 34 reads values[1].
    case 35: return value ? value->values[index - 33] : 0;
    case 40:
    case 41:
    case 42:
    // The factors are stored in millionths: 1023400 stands for 1.0234.
    case 43: return value ? value->conversionFactors[index - 40] * 0.000001 : 0;
    default: return 0;
  }
}

const KLINEDATA *BarAt(const IndexBarContext &c, uint32_t i) { return c.bars && i < c.barCount ? &c.bars[i] : nullptr; }

// Figure numbers, truncated; not a number, or beyond any figure, gives 0.
int64_t FigureNumber(double x) { return x > -1e9 && x < 1e9 ? static_cast<int64_t>(x) : 0; }

// The figure number is itself a series and may change from bar to bar, so it is evaluated over the
// range first. Bars not marked in need are set to 0 without any bond calculation.
void Figures(const IndexBarContext &c, const STKINFO *info, CVxIndexFunctionParam *indexArg, uint32_t from,
             uint32_t to, double *out, const uint8_t *need) {
  ScratchSeries index;
  EvaluateArg(indexArg, c, from, to, index, need);
  for (uint32_t i = from; i < to; ++i)
    out[i - from] = (need && !need[i - from]) ? 0 : BondFigure(info, BarAt(c, i), FigureNumber(index[i - from]));
}

}  // namespace

void SeriesExpireDate(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                      const uint8_t *) {
  // One value fills the whole range, since it depends on the instrument and not on the bar.
  std::fill(out, out + (to - from), Expiry(CodeInstrument(c, args), false));
}

void SeriesDaysToExpired(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to,
                         double *out, const uint8_t *) {
  // Futures are counted from today, so past bars show the same number as the latest;
  // SeriesHisExpDays counts from each bar's own date.
  std::fill(out, out + (to - from), Expiry(CodeInstrument(c, args), true));
}

void SeriesHisExpDate(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                      const uint8_t *) {
  for (uint32_t i = from; i < to; ++i) {
    const KLINEDATA *bar = BarAt(c, i);
    out[i - from] = bar ? Ymd(HistoricExpiry(c.instrument, bar->time)) : 0;
  }
}

void SeriesHisExpDays(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                      const uint8_t *) {
  for (uint32_t i = from; i < to; ++i) {
    const KLINEDATA *bar = BarAt(c, i);
    const PackedDateTime last = bar ? HistoricExpiry(c.instrument, bar->time) : 0;
    // The test for 0 matters: DaysCounted returns at least 1, so a missing contract would
    // otherwise look like one remaining day.
    out[i - from] = last ? DaysCounted(DateOf(bar->time), last) : 0;
  }
}

void SeriesBondsInfo(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                     const uint8_t *need) {
  Figures(c, c.instrument, args, from, to, out, need);
}

void SeriesBondsInfo2(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                      const uint8_t *need) {
  // The first argument names the instrument and the second the figure. An unknown code gives a
  // null instrument, for which BondFigure returns 0.
  Figures(c, CodeInstrument(c, args), IndexArg(args, 1), from, to, out, need);
}

void SeriesBondYield(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  const STKINFO *info = c.instrument;
  const TMarketData *m = MarketOf(info);
  // Fetched without BondOf, because the futures branch below uses the record even when its code is
  // empty.
  const BONDINFO *record = m && m->bondInfo ? &m->bondInfo[info->index] : nullptr;
  const bool futures = info && IsFuturesClass(info);
  for (uint32_t i = from; i < to; ++i) {
    const KLINEDATA *bar = BarAt(c, i);
    double y = 0;
    if (bar && record) {
      // A record implies an instrument, so info is not null here. The price is the bar's close,
      // unlike the reference price used by BondFigure.
      const double price = bar->close / OwnDivisor(info);
      if (futures) {
        y = CalcNotionalBondYield(*record, price) * 100;
      } else if (record->code[0]) {
        y = CalcBondYieldToday(*record, price) * 100;
      }
    }
    out[i - from] = y;
  }
}
