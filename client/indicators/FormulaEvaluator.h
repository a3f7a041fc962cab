// What the program's engine runs of an indicator's calculation: the
// references subscribed on a full run, the storage, and every statement
// from the first bar to compute. The run rules (the incremental start, the
// chain) are CVxIndex::Calculate's.
#pragma once

#include <cstdint>

#include "indicators/IndexFunctions.h"
#include "indicators/VxIndex.h"

// False when the results' storage could not be had.
bool CalculateIndicator(CVxIndex &index, const CVxIndexInput &input, uint32_t from);
// Whether a reference of the indicator, in an argument at any depth too,
// names that instrument (its market and instrument index).
bool IndexUsesInstrument(const CVxIndex &index, const STKPTR &key);
// The call frame over bars [0, end) of the indicator's series, with a new
// pass number (the drawing commands evaluate through it too).
IndexBarContext IndexSeriesContext(CVxIndex &index, const char *code, int periodKind, int32_t periodLength,
                                   const STKINFO *info, const KLINEDATA *bars, uint32_t end, uint32_t priceDivisor);
