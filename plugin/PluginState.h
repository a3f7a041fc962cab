// The plug-in's one process-wide state, as far as the exports show it:
// closed (loaded, or after TradeFinalize) until a login opens it.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

namespace traxil {

struct PluginState {
  // Set by a login that succeeded; the request exports answer only then.
  bool open = false;
  HWND window = nullptr;
  UINT message = 0;
  char investor[16] = {};
  char tradeDate[9] = {};
  // "ProcessCloseDay" of the shipped settings, read when the library loads.
  int32_t closeToday = 0;
};

PluginState &State();

// Posts an event to the host window named at the login.
void PostEvent(uint32_t code, LPARAM lParam);
// The failure form of an event with its text in a block, or lParam 0 when
// no block can be had.
void PostFailure(uint32_t code, const char *text);

}  // namespace traxil
