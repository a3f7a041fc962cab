// The last trading day of a futures or option contract from its code and
// its exchange's rule, and small instrument helpers shared by the charts,
// the data agents and the analytics.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"

// The last trading day at 00:00, or 0 when the code carries no contract
// month (no digit, or the first digit at position 3 or later).
PackedDateTime GetContractExpiry(uint16_t marketId, const char *code, bool isOption);

// Class code 100-199 except 130, or 204.
bool IsFuturesClass(const STKINFO *entry);

// A futures bar's settlement, otherwise its close; when that is 0, the other.
int32_t GetBarReferencePrice(const KLINEDATA *bar, const STKINFO *entry);
