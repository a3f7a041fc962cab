/*
 * Sorts quote rows in place by block position, by code, by a column's value or by keys filled in
 * beforehand. SortKindOfColumn says which order a column gets; for a Server column
 * SortRowsByColumn leaves the rows alone. The row sorts share one bidirectional bubble pass whose
 * callback compares a neighbouring pair and exchanges it only when strictly out of order, so equal
 * rows keep their order there. The gap passes of ShellSortRows can reorder equal rows. Where keys
 * are given, they move with their rows.
 */
#include "quotelists/QuoteSort.h"

#include <cstring>
#include <utility>

#include "analytics/OptionsCalculator.h"
#include "marketdata/StockLookup.h"
#include "foundation/PackedDateSteps.h"
#include "views/QuoteColumns.h"

namespace {

// Stop ends the whole sort, with the exchanges made so far left in place.
enum class Step { Keep, Swap, Stop };

void SwapRows(QuoteRow *rows, int a, int b) { std::swap(rows[a], rows[b]); }

// Passes alternate; each ends at the last exchange of the one before.
// `step(i)` decides on the pair i, i + 1 and exchanges it when it must.
template <typename F>
void Cocktail(int count, F step) {
  int low = 0, high = count - 1;
  while (low < high) {
    int last = low;
    for (int i = low; i < high; ++i) {
      const Step s = step(i);
      if (s == Step::Stop) return;
      if (s == Step::Swap) last = i;
    }
    // Beyond the last exchange all is in order. If the last one was at pair 1, rows from 2 on are
    // final and the way back starts at pair 0. Without an exchange high becomes low and the sort
    // ends.
    high = last;
    if (low >= high) return;
    last = high;
    for (int i = high - 1; i >= low; --i) {
      const Step s = step(i);
      if (s == Step::Stop) return;
      if (s == Step::Swap) last = i + 1;
    }
    // The same from the other side: without an exchange last is still high, which ends the loop.
    low = last;
  }
}

// Market, class and the code's comparison with the earlier row's code.
uint32_t CodeKey(const STKINFO &entry) { return entry.market * 65536u + entry.cls * 255u + 128u; }

int CompareCodes(const STKINFO &a, const STKINFO &b) {
  const int c = std::strncmp(a.code, b.code, sizeof a.code);  // unsigned bytes, to the end of the code
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

SortKind SortKindOfColumn(int column) {
  if (column == 0) return SortKind::BlockOrder;
  if (column == 1 || column == 9) return SortKind::Code;
  if ((column >= 46 && column <= 53) || column == 57 || column == 63 || column == 74 || (column >= 76 && column <= 81))
    return SortKind::LocalValue;
  // A column number not listed above lands here too.
  return SortKind::Server;
}

void CocktailSortRows(QuoteRow *rows, int count, int direction) {
  Cocktail(count, [&](int i) {
    // Compared unsigned: a position of -1 counts as 65535 and goes last in direction 1.
    const uint16_t a = static_cast<uint16_t>(rows[i].position), b = static_cast<uint16_t>(rows[i + 1].position);
    if (direction == 1 ? a > b : a < b) {
      SwapRows(rows, i, i + 1);
      return Step::Swap;
    }
    return Step::Keep;
  });
}

void SortRowsByCode(QuoteRow *rows, int count, int direction) {
  Cocktail(count, [&](int i) {
    const STKINFO *a = GetStockInfo(RowKey(rows[i])), *b = GetStockInfo(RowKey(rows[i + 1]));
    // Without both records there is nothing to compare, so the rows stay partly sorted.
    if (!a || !b) return Step::Stop;
    const uint32_t earlier = CodeKey(*a);
    // The comparison adds -1, 0 or 1, while keys of different classes lie at least 255 apart, so
    // the code decides only within one market and class. For market 1, class 2 the key is 65536 +
    // 510 + 128 = 66174; a later row whose code is smaller gets 66173 and moves up when ascending.
    const uint32_t later = CodeKey(*b) + static_cast<uint32_t>(CompareCodes(*b, *a));
    if (direction == 1 ? earlier > later : earlier < later) {
      SwapRows(rows, i, i + 1);
      return Step::Swap;
    }
    return Step::Keep;
  });
}

namespace {

// Columns 76 to 80 from the options calculator: the dates as yyyymmdd,
// kept whole (a 32-bit float would make neighbouring days equal).
bool OptionTermValue(const STKPTR &key, int column, double &out) {
  OptionsCalculator *options = OptionsCalculator::Get();
  if (!options || !GetStockInfo(key)) return false;
  int32_t term = 0;
  if (column == 79) {
    // A style of 0 counts as a value, unlike a ratio, which must be above 0.
    if (!options->GetExerciseStyle(key, term)) return false;
    out = term;
    return true;
  }
  if (column == 80) {
    if (!options->GetExerciseRatio(key, term) || term <= 0) return false;
    out = term;
    return true;
  }
  PackedDateTime date = 0;
  const bool known = column == 76   ? options->GetExpireDate(key, date)
                     : column == 77 ? options->GetExerciseStartDate(key, date)
                                    : options->GetExerciseEndDate(key, date);
  if (!known || !IsValidPackedDateTime(date)) return false;
  // 15 March 2024 becomes 20240315. Above 16777216 a float holds only even whole numbers, so the
  // 15th could not be told from a neighbour.
  out = PackedYear(date) * 10000.0 + PackedMonth(date) * 100.0 + PackedDay(date);
  return true;
}

}  // namespace

double LocalSortValue(const STKPTR &key, int column, int direction) {
  const float empty = static_cast<float>(EmptySortKey(direction));
  if (column >= 76 && column <= 80) {
    double term;
    return OptionTermValue(key, column, term) ? term : empty;
  }
  double value = 0;
  const bool has = GetColumnValue(key, column, &value) == 1;
  // These columns take 0 when they have no value, so such rows sort among the others by that 0
  // instead of going last.
  if ((column >= 46 && column <= 53) || column == 57) return has ? static_cast<float>(value) : 0.0f;
  if (!has) return empty;
  // The option figures count only when above 0.
  if ((column == 74 || column == 81) && value <= 0) return empty;
  return static_cast<float>(value);
}

void SortRowsByColumn(QuoteRow *rows, int count, int direction, int column) {
  if (SortKindOfColumn(column) != SortKind::LocalValue) return;
  Cocktail(count, [&](int i) {
    // Both values are fetched anew for each comparison; none is stored between passes.
    const double a = LocalSortValue(RowKey(rows[i]), column, direction);
    const double b = LocalSortValue(RowKey(rows[i + 1]), column, direction);
    if (direction == 1 ? a < b : a > b) {
      SwapRows(rows, i, i + 1);
      return Step::Swap;
    }
    return Step::Keep;
  });
}

void ShellSortRows(QuoteRow *rows, double *keys, int count, int direction) {
  // For 10 rows the gaps are 5, 2 and 1. Each gap gets a single pass of exchanges, which brings
  // far-off rows closer but need not leave its chains sorted.
  for (int gap = count / 2; gap >= 1; gap /= 2) {
    for (int start = 0; start < gap; ++start) {
      for (int c = start + gap; c < count; c += gap) {
        if (direction == 1 ? keys[c] > keys[c - gap] : keys[c] < keys[c - gap]) {
          SwapRows(rows, c, c - gap);
          std::swap(keys[c], keys[c - gap]);
        }
      }
    }
  }
  // This finishes the order the gap passes only approach; with fewer than two rows neither part
  // does anything.
  CocktailSortRowsByKey(rows, keys, count, direction);
}

void CocktailSortRowsByKey(QuoteRow *rows, double *keys, int count, int direction) {
  Cocktail(count, [&](int i) {
    if (direction == 1 ? keys[i + 1] > keys[i] : keys[i + 1] < keys[i]) {
      SwapRows(rows, i, i + 1);
      std::swap(keys[i], keys[i + 1]);
      return Step::Swap;
    }
    return Step::Keep;
  });
}

void SortInstrumentsByValue(STKPTR *keys, double *values, int count, int places, bool descending) {
  for (int i = 0; i < places && i < count; ++i) {
    // Carries the best remaining value from the end up to place i. Descending with one place, 3,
    // 9, 5 becomes 9, 3, 5: the first is right and the rest is in no promised order. The cost
    // grows with places times count, so few places keep it cheap.
    for (int j = count - 1; j > i; --j) {
      if (descending ? values[j] > values[j - 1] : values[j] < values[j - 1]) {
        std::swap(values[j], values[j - 1]);
        const STKPTR key = keys[j];
        keys[j] = keys[j - 1];
        keys[j - 1] = key;
      }
    }
  }
}
