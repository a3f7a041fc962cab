// TradeInitialize and TradeFinalize: the component found, the investor's
// folder prepared, the pool, the log and the client made, the login and
// its wait, event 9; and all of it undone.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

namespace traxil {

int32_t Initialize(HWND window, UINT message, int32_t serverIndex, const char *investor, const char *password,
                   const char *thirdText, const char *iniPath);
// From any state back to loaded; the trade date and the folders stay.
void Finalize();

}  // namespace traxil
