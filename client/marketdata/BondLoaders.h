// The bond reference files of "..\cfg\" and the notional bonds of the
// treasury futures, loaded after the name tables.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"

// The treasury futures' market, which holds their notional bonds.
constexpr uint16_t kTreasuryFuturesMarketId = 2300;

// The four notional-bond codes of market 2300 from [Flexibility] "TF03",
// "TF06", "TF09" and "TF12" of the settings.
void LoadTreasuryFuturesCodes();
// n = 0 (March) to 3 (December); an empty text for any other n.
const char *GetTreasuryFuturesCode(int n);
// "BondsInfo.dat" into the markets' BONDINFO entries, then the notional bonds.
void LoadBondsInfo();
void MakeNotionalBond(uint16_t marketId, const char *code, PackedDateTime today);
// "BondValue.dat" into the markets' BONDVALUE entries.
void LoadBondValues();
