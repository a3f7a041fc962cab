// The process-wide settings object and what it sets up at start: the current
// folder, the user folder, the reconciled settings files, the user's seeded
// block file and page list, and the switches and tables every subsystem
// reads. The object has no fields: what it prepares lives in the globals
// below, in UserPath and in MarketClock.
#pragma once

#include <cstdint>

// The selected colour and font theme ("LastTheme").
extern int32_t CurrentTheme;
// Most bars kept per series ("MaxDataRecords").
extern int32_t MaxRecords;
extern int32_t OnlineSrvMode;
extern int32_t GrapPriceMode;
// 0 or 1.
extern uint8_t ResortTrade;
extern int32_t BeginMinute;

// Room for MaxRecords bars of 48 bytes and 100 bytes more, allocated on the
// first call with the cap of that moment and never resized; null while the
// heap refuses (the next call tries again).
void *GetBarBuffer();

void LoadUserSettings();
void LoadMaxDataRecords();
// MarketClock from the system time (UTC), to the minute.
void SetClockFromSystemTime();

// What the start-up work takes from its surroundings.
struct StartupEnvironment {
  // The program's file name in Windows form; null asks the system.
  const char *programFile = nullptr;
  // Starts the clock check on a thread of its own; null starts none.
  void (*startClockCheck)() = nullptr;
};

class TUtilData {
 public:
  explicit TUtilData(const StartupEnvironment &environment);
  ~TUtilData();
  TUtilData(const TUtilData &) = delete;
  TUtilData &operator=(const TUtilData &) = delete;
};

// Fixes UserPath from "..\cfg\UserPath.ini", making sure the folder exists
// and can be written; a folder that cannot is replaced by one of the same
// name beside the installation, which is written back.
void ResolveUserPath();
