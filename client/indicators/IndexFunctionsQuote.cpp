// Quote, time and instrument functions: they read the current bar, its
// place in the series, its date and time, the clock, the chart period and
// the instrument.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "foundation/PackedDateTime.h"
#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinTime.h"

namespace {

// f(bar, index) over the bars of the range; 0 past the series.
template <typename F>
void ForBars(const IndexBarContext &c, uint32_t from, uint32_t to, double *out, F f) {
  // Without bars `end` equals `from`, so the first loop is skipped and the second writes zeros
  // over the whole range. A range that starts past barCount goes the same way.
  const uint32_t end = c.bars ? std::min(to, c.barCount) : from;
  uint32_t i = from;
  for (; i < end; ++i) out[i - from] = f(c.bars[i], i);
  for (; i < to; ++i) out[i - from] = 0;
}

// Hands f the absolute bar number, while out[0] belongs to bar `from`. Unlike ForBars it needs no
// bars and does not stop at barCount, so f must cope with bars past the end.
template <typename F>
void Fill(uint32_t from, uint32_t to, double *out, F f) {
  for (uint32_t i = from; i < to; ++i) out[i - from] = f(i);
}

// A divisor of 0 counts as 1, so raw prices come out unscaled instead of being divided by zero.
double Divisor(const IndexBarContext &c) { return c.priceDivisor ? c.priceDivisor : 1; }

// The cast makes the sum floating point, so a year before 1900 gives a negative number rather than
// wrapping as unsigned. 15 March 2024 gives 20240315 - 19000000 = 1240315.
double DateNumber(uint32_t year, uint32_t month, uint32_t day) {
  return static_cast<double>(year) * 10000 + month * 100 + day - 19000000;
}

// An argument as an unsigned count: not a number or below 0 gives 0, above
// the range its top.
uint32_t ToUnsigned(double x) {
  // The negated test also catches NaN, which `x <= 0` would let through to the cast below.
  if (!(x > 0)) return 0;
  // The range is tested before the cast because converting a double too large for uint32_t is
  // undefined. Fractions are cut off: 59.9 gives 59.
  return x >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(x);
}

}  // namespace

// The divisor is a double, so the quotient keeps its fraction: a raw 12345 with divisor 100 gives
// 123.45.
#define PRICE_FIELD(Name, field)                                                                  \
  void Name(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to,      \
            double *out, const uint8_t *) {                                                       \
    const double d = Divisor(c);                                                                  \
    ForBars(c, from, to, out, [d](const KLINEDATA &b, uint32_t) { return b.field / d; });         \
  }
PRICE_FIELD(SeriesClose, close)
PRICE_FIELD(SeriesOpen, open)
PRICE_FIELD(SeriesHigh, high)
PRICE_FIELD(SeriesLow, low)
PRICE_FIELD(SeriesSettle, settle)
#undef PRICE_FIELD

#define BAR_FUNCTION(Name, expr)                                                                \
  void Name(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to,    \
            double *out, const uint8_t *) {                                                     \
    ForBars(c, from, to, out, [&c](const KLINEDATA &b, uint32_t i) -> double {                  \
      (void)c, (void)i;                                                                         \
      return expr;                                                                              \
    });                                                                                         \
  }
BAR_FUNCTION(SeriesVolume, b.volume)
BAR_FUNCTION(SeriesIsUp, b.close > b.open)
BAR_FUNCTION(SeriesIsDown, b.close < b.open)
BAR_FUNCTION(SeriesIsEqual, b.close == b.open)
BAR_FUNCTION(SeriesDate, DateNumber(PackedYear(b.time), PackedMonth(b.time), PackedDay(b.time)))
BAR_FUNCTION(SeriesTime, PackedHour(b.time) * 10000.0 + PackedMinute(b.time) * 100)
BAR_FUNCTION(SeriesTime0, PackedHour(b.time) * 3600.0 + PackedMinute(b.time) * 60)
BAR_FUNCTION(SeriesYear, PackedYear(b.time))
BAR_FUNCTION(SeriesMonth, PackedMonth(b.time))
BAR_FUNCTION(SeriesDay, PackedDay(b.time))
BAR_FUNCTION(SeriesHour, PackedHour(b.time))
BAR_FUNCTION(SeriesMinute, PackedMinute(b.time))
BAR_FUNCTION(SeriesWeekday, PackedDateTimeWeekday(b.time))
#undef BAR_FUNCTION

void SeriesAmount(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                  const uint8_t *) {
  // Futures markets (kinds 1, 4 and 5) count open interest, the others turnover.
  const TMarketData *market = c.instrument ? GetMarketData(c.instrument->market) : nullptr;
  // Without an instrument or a market record the kind is 0, which selects turnover.
  const int kind = market ? market->info.kind : 0;
  const bool interest = kind == 1 || kind == 4 || kind == 5;
  ForBars(c, from, to, out, [interest](const KLINEDATA &b, uint32_t) {
    // The inner cast makes the count unsigned before it widens, so a stored 32-bit -1 would come
    // out as 4294967295.
    return interest ? static_cast<double>(static_cast<uint32_t>(b.openInterest)) : static_cast<double>(b.amount);
  });
}

void SeriesIsLastBar(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  // barCount is tested first because barCount - 1 would wrap to 4294967295 in an empty series.
  Fill(from, to, out, [&c](uint32_t i) { return c.barCount > 0 && i == c.barCount - 1 ? 1.0 : 0.0; });
}

void SeriesBarPos(const IndexBarContext &, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                  const uint8_t *) {
  Fill(from, to, out, [](uint32_t i) { return i + 1.0; });
}

void SeriesBarStatus(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  // The first bar is tested before the last, so a series of one bar gives 1, not 2. Five bars give
  // 1, 0, 0, 0, 2.
  Fill(from, to, out, [&c](uint32_t i) { return i == 0 ? 1.0 : i + 1 == c.barCount ? 2.0 : 0.0; });
}

// Gives the full length of the series at each bar, not the count so far, so values at old bars
// change when the series grows.
void SeriesBarCount(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                    const uint8_t *) {
  std::fill(out, out + (to - from), static_cast<double>(c.barCount));
}

void SeriesCurrentDate(const IndexBarContext &, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                       const uint8_t *) {
  // The bar number is ignored and the local clock is read again for each bar, so a range computed
  // across midnight can hold two dates.
  Fill(from, to, out, [](uint32_t) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DateNumber(now.wYear, now.wMonth, now.wDay);
  });
}

void SeriesCurrentTime(const IndexBarContext &, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                       const uint8_t *) {
  Fill(from, to, out, [](uint32_t) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Unlike SeriesTime this includes seconds: 14:05:09 gives 140509.
    return now.wHour * 10000.0 + now.wMinute * 100 + now.wSecond;
  });
}

void SeriesSecondsToTime(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to,
                         double *out, const uint8_t *need) {
  ScratchSeries x;
  // A result depends on its own bar's argument alone, so `need` can be passed on unchanged. x
  // starts at bar `from`, hence the index i - from below.
  EvaluateArg(args, c, from, to, x, need);
  Fill(from, to, out, [&](uint32_t i) {
    const uint32_t s = ToUnsigned(x[i - from]);
    // 3661 seconds give 10101. Hours do not wrap at a day: 90000 seconds give 250000.
    return (s / 3600) * 10000.0 + (s % 3600 / 60) * 100 + s % 60;
  });
}

void SeriesTimeToSeconds(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to,
                         double *out, const uint8_t *need) {
  ScratchSeries x;
  EvaluateArg(args, c, from, to, x, need);
  Fill(from, to, out, [&](uint32_t i) {
    const uint32_t t = ToUnsigned(x[i - from]);
    // Splits the decimal digits in pairs: 93015 gives 32400 + 1800 + 15 = 34215. Pairs above 59
    // are not rejected, so 9075 counts as 90 minutes and 75 seconds, 5475.
    return (t / 10000) * 3600.0 + (t % 10000 / 100) * 60 + t % 100;
  });
}

void SeriesDataPeriod(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                      const uint8_t *) {
  const int32_t n = c.periodLength;
  // Stays 50 for a period kind that has no case below.
  int code = 50;
  switch (c.periodKind) {
    case 1:
      code = 0;
      break;
    case 3:
      code = 12;
      break;
    case 5:
      // The last value takes the lengths not listed, so a length of 60 gives 17 here but 5 under
      // kind 6.
      code = n == 1 ? 13 : n == 5 ? 14 : n == 15 ? 15 : n == 30 ? 16 : 17;
      break;
    case 6:
      code = n == 1 ? 1 : n == 5 ? 2 : n == 15 ? 3 : n == 30 ? 4 : n == 60 ? 5 : 11;
      break;
    case 7:
      // Lengths other than 1 share code 10 with kind 10, so that code alone does not tell the two
      // kinds apart.
      code = n == 1 ? 6 : 10;
      break;
    case 8:
      code = 7;
      break;
    case 9:
      code = 8;
      break;
    case 10:
      code = 10;
      break;
    case 11:
      code = 9;
      break;
    default:
      break;
  }
  std::fill(out, out + (to - from), static_cast<double>(code));
}

void SeriesStockType(const IndexBarContext &c, CVxIndexFunctionParam *, uint32_t from, uint32_t to, double *out,
                     const uint8_t *) {
  double type = 5;
  if (c.instrument) {
    const int market = c.instrument->market;
    // The class matters only for markets up to 1. Market 2 falls through to 5, the same value as
    // having no instrument.
    type = market <= 1 ? (c.instrument->cls == 0 ? 0 : 1) : market == 3 ? 7 : market == 4 ? 6 : 5;
  }
  std::fill(out, out + (to - from), type);
}

// The code begins with the argument (case ignored: compiled strings are upper
// case, codes often not) and goes on with a digit or ends there.
static bool CodeIsContract(const char *code, const char *prefix) {
  const size_t n = std::strlen(prefix);
  // This must come before code[n] is read: a match over n characters proves that the code reaches
  // that far, so code[n] is at worst its terminator. With prefix "IF", "if2403" passes and "IFX1"
  // does not.
  if (strncasecmp(code, prefix, n) != 0) return false;
  const char next = code[n];
  return next == 0 || (next >= '0' && next <= '9');
}

void SeriesIsContract(const IndexBarContext &c, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, double *out,
                      const uint8_t *) {
  double match = 0;
  // The argument is read as text straight from its token and is not evaluated. Anything but a
  // single string token leaves the result 0.
  if (args && args->tokens.size() == 1 && args->tokens[0].kind == kTokenString) {
    // The extra zero byte ends the string even when the code fills its whole field.
    char code[sizeof c.code + 1] = {};
    std::memcpy(code, c.code, sizeof c.code);
    match = CodeIsContract(code, args->tokens[0].text) ? 1 : 0;
  }
  std::fill(out, out + (to - from), match);
}
