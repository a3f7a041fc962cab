// The step of the last shown decimal of an instrument's prices.
#pragma once

#include "marketdata/StockKeys.h"

// W = 10^(n - d), n the digits of the price unit less one, d the shown
// decimals; 1 when n - d <= 0, 0 when the instrument does not exist. A price
// p is p / W display steps (unit 1000 with 2 decimals gives 10).
int GetPriceDivisor(const STKPTR &instrument);
// The same from the unit and decimals.
int PriceDivisorOf(uint32_t priceUnit, int decimals);
