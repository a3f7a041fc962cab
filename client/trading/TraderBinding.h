// Binding the seat's trading plug-in into TraderApi and the outside trade
// logger into TradeLoggerApi. Both run on the GUI thread from the trading
// panel's set-up, again and again: binding is idempotent, and no library
// is ever unloaded (after a change of seat the table points into the new
// plug-in, the old one stays loaded).
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "shared/TradeLoggerExports.h"

#define VEXON_LOGGER_SLOT(name) decltype(&::name) name = nullptr
struct TradeLoggerApiTable {
  VEXON_LOGGER_SLOT(GetDllVersion);
  VEXON_LOGGER_SLOT(Open);
  VEXON_LOGGER_SLOT(Close);
  VEXON_LOGGER_SLOT(GetErrorMsg);
  VEXON_LOGGER_SLOT(Log);
  VEXON_LOGGER_SLOT(Logs);
};
#undef VEXON_LOGGER_SLOT
extern TradeLoggerApiTable TradeLoggerApi;

// 1 when "Orbkernel.dll" and the plug-in file of the seat (the trader seat
// list's, "Traxil.dll" for an index outside it) are loaded, every required
// export is there and the version is 28; else 0. A missing export or
// another version empties slots 1 to 39 and shows its box, owned by owner.
// A file name with a folder in it is refused: plug-ins load only from the
// program's folder.
int BindTraderDll(HWND owner, int seatIndex);

// 1 when "vxlogger.dll" is loaded and its GetDllVersion gives 1; silent.
int BindTradeLogger();
