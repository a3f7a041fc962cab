// What the option board shows of one underlying: its options by expiry,
// each expiry's strikes ascending with the call and the put of each.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/PackedDateTime.h"
#include "marketdata/StockKeys.h"

struct OptionBoardRow {
  int32_t strike = 0;   // in the options' price units
  STKPTR call{static_cast<const STKINFO *>(nullptr)};
  STKPTR put{static_cast<const STKINFO *>(nullptr)};
  // A key copied may take a class again from its market: these tell.
  bool hasCall = false, hasPut = false;
  bool Has(int side) const { return side == 0 ? hasCall : hasPut; }
};

struct OptionBoardExpiry {
  PackedDateTime expiry = 0;
  std::vector<OptionBoardRow> rows;
};

// The underlying of what a board is opened on (an option gives its own),
// and its expiries, nearest first; none when the instrument has no options.
STKPTR OptionBoardUnderlying(const STKPTR &shown);
std::vector<OptionBoardExpiry> BuildOptionBoard(const STKPTR &underlying);
// A key that names an instrument.
bool NamesInstrument(const STKPTR &key);
