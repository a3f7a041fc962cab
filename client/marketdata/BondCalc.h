// Bond figures on a 365-day calendar: day counts, the coupon schedule,
// prices and yields, duration and convexity, and the derived fields of a
// BONDINFO record. Yields are fractions a year, coupon rates percent of face
// value, prices per face value. Data that cannot be used gives 0 or false.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"

PackedDateTime YmdToPacked(uint32_t ymd);
uint32_t PackedToYmd(PackedDateTime value);

// Days from a to b, kept as an unsigned 16-bit number; -1 for a month
// outside 1-12, a day outside its month, or b before a. 29 February counts
// as 28 February.
int32_t CountBondDays(PackedDateTime a, PackedDateTime b);
// CountBondDays as a signed 16-bit number when a is before b, else 0.
int32_t CountBondDaysYmd(uint32_t a, uint32_t b);
// 365-day years; 0 unless a is before b.
int32_t DaysBetweenNoLeap(PackedDateTime a, PackedDateTime b);

// The previous coupon date as YYYYMMDD, or (asDate false) the accrued days.
uint32_t CalcPrevCoupon(const BONDINFO &bond, PackedDateTime date, bool asDate);
// The next coupon date after `prevCoupon` (YYYYMMDD), or the days to it.
uint32_t CalcNextCoupon(uint32_t prevCoupon, const BONDINFO &bond, PackedDateTime date, bool asDate);
// Coupon dates from the previous one on until the maturity date.
int32_t CountBondPayments(uint32_t prevCoupon, const BONDINFO &bond);

// Five yearly payments.
double NotionalBondPrice(double face, double coupon, double yield);
double BondPriceFromYield(double face, double coupon, double yield, double daysToNextCoupon, int paymentsPerYear,
                          int payments);
double SolveNotionalYield(double price);
double CalcNotionalBondYield(const BONDINFO &bond, double price);
double CalcBondYield(const BONDINFO &bond, double price, PackedDateTime date);
double CalcBondYieldToday(const BONDINFO &bond, double price);
bool CalcBondDuration(const BONDINFO &bond, double price, bool notional, double &duration, double &convexity);

// Fills the derived fields; without the schedule only the days to maturity.
void CalcBondFigures(BONDINFO &bond, PackedDateTime today, bool withSchedule);
// Today's local date at 00:00.
PackedDateTime LocalToday();
