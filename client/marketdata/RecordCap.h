// The record cap of every bar series and the one process-wide buffer that
// bar files are read into. Both belong to the start-up code; the market data
// model only reads them.
#pragma once

#include <cstdint>

// Most bars kept per series (setting "MaxDataRecords").
extern int32_t MaxRecords;
// Room for MaxRecords bars of 48 bytes and 100 bytes more, allocated on the
// first call with the cap of that moment; null while the heap refuses.
void *GetBarBuffer();
