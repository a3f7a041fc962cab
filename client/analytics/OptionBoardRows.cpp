/*
 * Turns an underlying's flat list of options into a board by filing each under its expiry day and
 * strike in nested ordered maps, then copying these into vectors. The key order of the maps gives
 * the nearest expiry first and the strikes ascending. A call and a put meet in one row because
 * they share both keys.
 */
#include "analytics/OptionBoardRows.h"

#include <algorithm>
#include <map>

#include "analytics/OptionsDataCenter.h"
#include "marketdata/StockLookup.h"

bool NamesInstrument(const STKPTR &key) { return key.cls != 255 && GetStockInfo(key) != nullptr; }

STKPTR OptionBoardUnderlying(const STKPTR &shown) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  if (STKINFO *underlying = centre ? centre->GetUnderlyingRecord(shown) : nullptr) return STKPTR(underlying);
  return shown;
}

std::vector<OptionBoardExpiry> BuildOptionBoard(const STKPTR &underlying) {
  std::vector<OptionBoardExpiry> out;
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  if (!centre || !NamesInstrument(underlying)) return out;
  // Expiry (date only) -> strike -> row.
  std::map<PackedDateTime, std::map<int32_t, OptionBoardRow>> byExpiry;
  for (const STKPTR &option : centre->GetOptionsOfUnderlying(underlying)) {
    const OptionsData *data = centre->FindOptionsData(option);
    if (!data || data->callPut == 0 || !NamesInstrument(option)) continue;
    // Clearing the low eleven bits lets options that expire at different times of one day share a
    // single expiry.
    const PackedDateTime day = data->expireDate & ~PackedDateTime{0x7FF};  // hour and minute dropped
    OptionBoardRow &row = byExpiry[day][data->strike];
    row.strike = data->strike;
    (data->callPut < 0 ? row.call : row.put) = STKPTR(GetStockInfo(option));
    (data->callPut < 0 ? row.hasCall : row.hasPut) = true;
  }
  for (auto &[expiry, strikes] : byExpiry) {
    OptionBoardExpiry e;
    e.expiry = expiry;
    for (auto &[strike, row] : strikes) e.rows.push_back(row);
    out.push_back(std::move(e));
  }
  return out;
}
