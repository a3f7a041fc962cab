// Ex-rights records (".wgt": 36-byte records in ascending date order, no
// header) and the price arithmetic across them: 前复权 brings history down to
// today's basis, 后复权 raises later prices to the basis of the earliest bar.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/PackedDateTime.h"

struct KLINEDATA;

#pragma pack(push, 1)
struct WEIGHTREC {
  uint32_t date;      // PackedDateTime; only the date counts when adjusting
  uint32_t bonus;     // 送股 per 10 shares x 10,000
  uint32_t rights;    // 配股 per 10 shares x 10,000
  uint32_t rightsPrice;  // 配股价, price units
  uint32_t dividend;  // 红利 per 10 shares, price units
  uint32_t transfer;  // 转增 per 10 shares x 10,000
  uint32_t totalShares;     // after the event, 10,000 shares
  uint32_t tradableShares;  // after the event, 10,000 shares
  uint32_t unused;
};
#pragma pack(pop)
static_assert(sizeof(WEIGHTREC) == 36);
static_assert(offsetof(WEIGHTREC, bonus) == 4);
static_assert(offsetof(WEIGHTREC, rights) == 8);
static_assert(offsetof(WEIGHTREC, rightsPrice) == 12);
static_assert(offsetof(WEIGHTREC, dividend) == 16);
static_assert(offsetof(WEIGHTREC, transfer) == 20);
static_assert(offsetof(WEIGHTREC, totalShares) == 24);
static_assert(offsetof(WEIGHTREC, tradableShares) == 28);

// The price after the event that p before it is worth; a result beyond the
// 32-bit range (a damaged record) stops at its end.
int32_t ExRightsPrice(int32_t p, const WEIGHTREC &w);
// The price before the event that p after it is worth.
int32_t RestorePrice(int32_t p, const WEIGHTREC &w);

// Bars [from, count) adjusted in place; each bar depends only on its own
// date, so a tail can be adjusted alone.
void AdjustBarsForward(KLINEDATA *bars, uint32_t from, uint32_t count, const WEIGHTREC *weights, uint32_t n);
void AdjustBarsBackward(KLINEDATA *bars, uint32_t from, uint32_t count, const WEIGHTREC *weights, uint32_t n);

// An ex-rights record lies in [from, to] (packed date-times, unsigned order).
bool HasExRightsBetween(const WEIGHTREC *weights, uint32_t n, PackedDateTime from, PackedDateTime to);

// How the texts show money: the instrument's decimals and price unit.
struct ExRightsPriceFormat {
  int decimals = 2;
  uint32_t priceUnit = 1;
};

// The text of at most three records in [from, to], "\r\n" between lines and
// an empty line between records, cut to whole lines within `size` bytes.
// False, buffer untouched, when no record can lie in the range.
bool FormatExRights(const WEIGHTREC *weights, uint32_t n, const ExRightsPriceFormat &format, char *buffer,
                    size_t size, PackedDateTime from, PackedDateTime to);
