// The local sorts of a quote list and the order by the keys of a server
// sort. Direction 1: block order, ascending codes, descending values; 0 the
// reverse. Rows without a value go last either way.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "quotelists/QuoteRows.h"

// The key of a row without a value: below every value when the larger come
// first, above every value when the smaller do.
constexpr double kEmptySortKey = 1e15;
inline double EmptySortKey(int direction) { return direction == 1 ? -kEmptySortKey : kEmptySortKey; }

enum class SortKind { BlockOrder, Code, LocalValue, Server };
SortKind SortKindOfColumn(int column);

// Bidirectional bubble sorts of whole rows.
void CocktailSortRows(QuoteRow *rows, int count, int direction);
// By market, class and code (byte-wise); stops where an instrument is missing.
void SortRowsByCode(QuoteRow *rows, int count, int direction);
// By the value of a local-value column, compared as 32-bit floats but the
// option dates, which need all their digits.
void SortRowsByColumn(QuoteRow *rows, int count, int direction, int column);
// The value SortRowsByColumn compares; the empty key when there is none.
double LocalSortValue(const STKPTR &key, int column, int direction);

// Rows with their keys: one gap pass per halving gap, then a bubble sort.
void ShellSortRows(QuoteRow *rows, double *keys, int count, int direction);
void CocktailSortRowsByKey(QuoteRow *rows, double *keys, int count, int direction);

// The ranking view's partial sort: after k passes the first k entries are
// the k largest (descending) or smallest, in order.
void SortInstrumentsByValue(STKPTR *keys, double *values, int count, int places, bool descending);
