// The instrument trace and the latency log of the test instrument, whose
// quotes the server fills with its own send time (ask 1 price hhmmss, ask 1
// volume milliseconds). Files that cannot be opened are skipped.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"

struct DataLogUnit {
  uint32_t serverTime;  // hhmmssmmm
  uint32_t localTime;   // hour * 10,000,000 + minute * 100,000 + second * 1,000 + millisecond
  uint32_t bidPrice;
  uint32_t bidVolume;
};
static_assert(sizeof(DataLogUnit) == 16);

// The kept units, in arrival order; empty at start.
EArray<DataLogUnit> &LatencyUnits();

// "/latency" anywhere in the command line, matched with case.
bool CommandLineHasLatency();
// The answer of one quote handler (0-5), asked once and kept for the run.
bool LatencyEnabled(int handler);
// Forgets the kept answers (for a new command line in tests).
void ResetLatencySwitch();

// ".\<code>-yyyymmdd.txt": arrival time, last price, total volume, tick count.
void AppendTraceLine(const char *code, int32_t last, double volume);
// ".\Ltyyyymmdd.csv": one line of the local arrival time and the server's.
void AppendLatencyLine(uint32_t bidPrice, uint32_t bidVolume, uint32_t askPrice, uint32_t askVolume);
void AddLatencyUnit(uint32_t bidPrice, uint32_t bidVolume, uint32_t askPrice, uint32_t askVolume);
void ClearLatencyLog();
// Appends the kept units to the day's ".\Lt" file in the line format of the
// direct lines; the units stay.
void SaveLatencyLog();
