// The trading contract table: one CContractInfo per contract of the
// plug-in's list that a futures market knows, with the investor's order
// defaults and automatic stop settings from "Consign.ini" and the
// contract's instrument key. Instrument keys hold indices into a market's
// name table, so the table is rebuilt, and the positions' and condition
// orders' keys looked up again, when a futures market's name table comes
// again. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/EArray.h"
#include "marketdata/MarketRecords.h"
#include "trading/TradeLists.h"

class TComboBox;

// What the rebuild needs of the trading session and the automated orders;
// the program starts with the trading session's key, variety name and order
// shortcuts. An empty setting key or variety name falls back to the contract
// id and to its leading letters; an empty step is skipped.
struct ContractTableHooks {
  std::function<std::string(const CContractInfo &)> settingKey;
  std::function<std::string(const CContractInfo &)> varietyName;
  std::function<void()> logAutoStopSettings;
  std::function<void()> loadOrderShortcuts;
};
extern ContractTableHooks ContractHooks;

// Rebuilds the table after the market's name table came again; nothing
// without an investor or for a market that is not a futures market. The
// boxes (either may be null) are refilled with the table's contract ids.
void LoadConsignDefaults(uint8_t marketIndex, TComboBox *dealBox, TComboBox *fastBox);

// The pieces the trade event of the plug-in's contract list builds its
// table with.
// The contract in the futures markets, in their order; null when none
// knows it.
const STKINFO *FindFuturesContract(const char *contractId, size_t width);
// A zero-filled entry: ids cut and terminated, multiple and tick, the
// investor's defaults and automatic stops of `consign` (a trailing stop
// only beside a stop-loss), the instrument's key.
CContractInfo MakeContractInfo(const CVexoInstrumentField &field, const STKINFO *entry, const std::string &consign);
// The block (of MemAlloc, or null) becomes the table; the old one is freed.
void InstallContractTable(CContractInfo *table, int32_t count);
// By instrument key: market, class, instrument.
void SortContractTable();
// The table's contract ids, in order, added to the box (emptied first when
// asked); a null box is skipped.
void FillContractBox(TComboBox *box, bool clear = true);
// The varieties: runs of equal display names with their first and last
// index.
void RebuildContractNames();

// "%u,%u,%u" into the three numbers; the ones missing stay 0. A number too
// large for 32 bits counts as the largest.
void ParseStopSetting(const char *text, uint32_t numbers[3]);
