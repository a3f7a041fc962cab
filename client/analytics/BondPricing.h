// A bond record's figures on QuantLib: its cash flows as a fixed-rate bond
// (periodic coupons on a backward schedule from the maturity, Actual/Actual
// ISMA), a single payment of principal and simple interest at maturity, or
// a discount bond; yields compounded at the coupon frequency (yearly for
// the other two), prices per 100 of face value, settlement on the given
// day. A treasury future's notional bond (the futures flag) runs its term
// from that day, 3 % a year and 5 years unless the record gives others.
// Every figure returns NaN (or false) when the record cannot give it.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"

struct BondData;

// The yield as a fraction at a clean price.
double BondYieldAt(const BondData &bond, double cleanPrice, PackedDateTime day, bool notional);
// The clean price at a yield.
double BondPriceAt(const BondData &bond, double yield, PackedDateTime day, bool notional);
// At a clean price: Macaulay and modified duration in years, convexity.
bool BondDurations(const BondData &bond, double cleanPrice, PackedDateTime day, bool notional, double &macaulay,
                   double &modified, double &convexity);

// The delivery of a bond into a treasury future `days` calendar days on:
// prices per 100, the conversion factor, the financing rate (a fraction).
struct DeliveryInputs {
  double bondPrice = 0;    // clean, today
  double futuresPrice = 0;
  double factor = 0;
  int32_t days = -1;       // to the delivery day
  double rate = 0;
};
// Net basis = gross basis - carry, with gross basis = P - F x CF and
// carry = (AI(T) - AI(0) + C) - (P + AI(0)) x r x d / 365 (C the coupons
// paid before the delivery).
double NetBasis(const BondData &bond, const DeliveryInputs &in, PackedDateTime today);
// Implied repo rate = (F x CF + AI(T) + C - D) / (D x d / 365 - C x dc / 365),
// D = P + AI(0), dc the days from each coupon to the delivery; a fraction.
double ImpliedRepoRate(const BondData &bond, const DeliveryInputs &in, PackedDateTime today);
