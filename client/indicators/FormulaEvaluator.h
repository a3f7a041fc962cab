// What the program's engine runs of an indicator's calculation: the
// references subscribed on a full run, the storage, and every statement
// from the first bar to compute. The run rules (the incremental start, the
// chain) are CVxIndex::Calculate's.
#pragma once

#include <cstdint>

#include "indicators/VxIndex.h"

void CalculateIndicator(CVxIndex &index, const CVxIndexInput &input, uint32_t from);
// Whether a reference of the indicator, in an argument at any depth too,
// names that instrument (its market and instrument index).
bool IndexUsesInstrument(const CVxIndex &index, const STKPTR &key);
