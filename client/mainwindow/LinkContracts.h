// A trading code of the local link's peer as an instrument: each futures
// market in turn by the code mapping; a five-character code that a market
// lacks is tried there again with "1" after its first two characters
// (SR405 as SR1405).
#pragma once

#include "marketdata/MarketRecords.h"

const STKINFO *FindLinkContract(const char *code);
