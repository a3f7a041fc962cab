/*
 * Recalculates bar prices across share events, in either direction, and reports the events of a
 * period as text. FactorsOf turns a stored record into the figures that the price formulas and the
 * text share. The records must be in ascending date order: the period queries search them by
 * halving, and the adjusters apply one event to the result of another.
 */
#include "charts/kline/ExRights.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/PrintfText.h"
#include "marketdata/DataFileRecords.h"

namespace {

int32_t Truncated(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;  // NaN cannot arise; kept out anyway
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);  // toward zero
}

// B, R and T are the bonus, rights and transferred shares per ten held, P the rights price and D
// the dividend per ten. S is what ten shares become with all of these added.
struct Factors {
  double B, R, T, P, D, S;
};

Factors FactorsOf(const WEIGHTREC &w) {
  Factors f;
  // Share counts are stored in ten-thousandths: 20000 is 2 shares per ten. Price and dividend stay
  // in the raw units of the bar prices.
  f.B = w.bonus * 0.0001;
  f.R = w.rights * 0.0001;
  f.T = w.transfer * 0.0001;
  f.P = w.rightsPrice;
  f.D = w.dividend;
  f.S = 10 + f.B + f.R + f.T;
  return f;
}

template <class F>
void ApplyToPrices(KLINEDATA &bar, F f) {
  bar.open = f(bar.open);
  bar.high = f(bar.high);
  bar.low = f(bar.low);
  bar.close = f(bar.close);
}

// Index of the first record not below `from` (n when none).
uint32_t FirstNotBelow(const WEIGHTREC *w, uint32_t n, uint32_t from) {
  uint32_t low = 0, high = n;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    if (w[mid].date < from)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// Compares only with the first and last record. A period that falls between two events passes, so
// callers must still search.
bool OutsideRecords(const WEIGHTREC *w, uint32_t n, uint32_t from, uint32_t to) {
  return !w || n == 0 || to < w[0].date || w[n - 1].date < from;
}

// Appends `line` when the text stays shorter than `size`.
bool Append(std::string &text, const std::string &line, size_t size) {
  // The strict limit leaves room for the closing zero: a size of 10 admits 9 characters.
  if (text.size() + line.size() >= size) return false;
  text += line;
  return true;
}


// "%-.<decimals>f元" with the amount in money.
std::string Money(const char *pattern, int decimals, double value) {
  char format[64];
  // The pattern is formatted twice: with 2 decimals "%%-.%df元" first becomes "%-.2f元", which then
  // takes the value.
  std::snprintf(format, sizeof format, pattern, decimals);
  char line[512];
  const int n = std::snprintf(line, sizeof line, format, value);
  return n < 0 ? std::string() : std::string(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
}

// The lines of one record, in the order shown.
std::vector<std::string> RecordLines(const WEIGHTREC &w, const ExRightsPriceFormat &format) {
  const Factors f = FactorsOf(w);
  const double unit = format.priceUnit ? format.priceUnit : 1;
  std::vector<std::string> lines;
  // The date line is added unconditionally, so FormatExRights can rely on there being a first
  // line.
  lines.push_back(PrintfText("除权日 %04d-%02d-%02d\r\n", static_cast<int>(PackedYear(w.date)),
                         static_cast<int>(PackedMonth(w.date)), static_cast<int>(PackedDay(w.date))));
  if (w.bonus) lines.push_back(PrintfText("每10股送%.3f股\r\n", f.B));
  if (w.rights) lines.push_back(PrintfText("每10股配%.3f股\r\n", f.R));
  if (w.rightsPrice) lines.push_back(Money("配股价%%-.%df元\r\n", format.decimals, f.P / unit));
  if (w.dividend) lines.push_back(Money("每10股送红利%%-.%df元\r\n", format.decimals, f.D / unit));
  if (w.transfer) lines.push_back(PrintfText("每10股转增%.3f股\r\n", f.T));
  // Share totals are listed only for a record that carries no bonus, rights, dividend or transfer.
  if (!w.bonus && !w.rights && !w.rightsPrice && !w.dividend && !w.transfer) {
    if (w.tradableShares) lines.push_back(PrintfText("上市后流通股本%u万股\r\n", w.tradableShares));
    if (w.totalShares) lines.push_back(PrintfText("上市后总股本%u万股\r\n", w.totalShares));
  }
  return lines;
}

}  // namespace

// The price after the event of a price before it. With 2 bonus shares and a dividend of 400 per
// ten, 1240 becomes (12400 - 400) / 12 = 1000.
int32_t ExRightsPrice(int32_t p, const WEIGHTREC &w) {
  const Factors f = FactorsOf(w);
  return Truncated((10.0 * p + f.R * f.P - f.D) / f.S);
}

// The inverse of ExRightsPrice, up to truncation: the same event turns 1000 back into (12000 +
// 400) * 0.1 = 1240.
int32_t RestorePrice(int32_t p, const WEIGHTREC &w) {
  const Factors f = FactorsOf(w);
  return Truncated((p * f.S - f.R * f.P + f.D) * 0.1);
}

// Brings older bars to the terms after the last event. With events on days 5 and 9, a bar of day 3
// takes both, one of day 7 the second, and one of day 9 stays as it is.
void AdjustBarsForward(KLINEDATA *bars, uint32_t from, uint32_t count, const WEIGHTREC *weights, uint32_t n) {
  if (!bars || !weights || n == 0) return;
  for (uint32_t b = from; b < count; ++b) {
    KLINEDATA &bar = bars[b];
    // Oldest event first, each one after the bar's day.
    for (uint32_t i = 0; i < n; ++i)
      if (CompareDay(weights[i].date, bar.time) > 0)
        ApplyToPrices(bar, [&](int32_t p) { return ExRightsPrice(p, weights[i]); });
  }
}

// Brings newer bars back to the terms before the first event, undoing the latest event first. With
// events on days 5 and 9, a bar of day 3 is unchanged, one of day 7 loses the first and one of day
// 9 both. The bars must ascend in time, as i never moves back.
void AdjustBarsBackward(KLINEDATA *bars, uint32_t from, uint32_t count, const WEIGHTREC *weights, uint32_t n) {
  if (!bars || !weights || n == 0) return;
  uint32_t i = 0;
  for (uint32_t b = from; b < count; ++b) {
    KLINEDATA &bar = bars[b];
    // A bar on an ex-rights day counts as after the event.
    while (i < n && CompareDay(weights[i].date, bar.time) <= 0) ++i;
    for (uint32_t k = i; k-- > 0;) {
      if (CompareDay(weights[k].date, bar.time) > 0) break;
      ApplyToPrices(bar, [&](int32_t p) { return RestorePrice(p, weights[k]); });
    }
  }
}

bool HasExRightsBetween(const WEIGHTREC *weights, uint32_t n, PackedDateTime from, PackedDateTime to) {
  if (OutsideRecords(weights, n, from, to)) return false;
  const uint32_t first = FirstNotBelow(weights, n, from);
  // Both ends of the period count; as the records ascend, testing the first one found is enough.
  return first < n && weights[first].date <= to;
}

bool FormatExRights(const WEIGHTREC *weights, uint32_t n, const ExRightsPriceFormat &format, char *buffer,
                    size_t size, PackedDateTime from, PackedDateTime to) {
  // A period outside the records leaves the buffer untouched, whereas one between two events
  // writes an empty string; both give false.
  if (OutsideRecords(weights, n, from, to) || !buffer || size == 0) return false;
  const uint32_t first = FirstNotBelow(weights, n, from);
  std::string text;
  bool full = false;
  // At most three records are written, with a blank line between them.
  for (uint32_t r = first; r < n && weights[r].date <= to && r - first < 3 && !full; ++r) {
    const std::string before = text;
    if (!text.empty() && !Append(text, "\r\n", size)) break;
    const std::vector<std::string> lines = RecordLines(weights[r], format);
    // A record whose date line does not fit leaves no empty line behind.
    if (!Append(text, lines[0], size)) {
      text = before;
      break;
    }
    for (size_t l = 1; l < lines.size(); ++l)
      if (!Append(text, lines[l], size)) {
        // The lines that did fit are kept, and no further record is begun.
        full = true;
        break;
      }
  }
  // Each line ends in a line break, so this removes the last one.
  if (text.size() >= 2) text.resize(text.size() - 2);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return !text.empty();
}
