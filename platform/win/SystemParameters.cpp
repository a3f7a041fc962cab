// The system settings the program reads, with the values of a classic
// desktop; the work area is what the display back end reports.
#include "platform/display/Display.h"
#include "platform/win/WinInput.h"

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
  if (!pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto setUint = [&](UINT v) { *static_cast<UINT *>(pvParam) = v; };
  auto setBool = [&](BOOL v) { *static_cast<BOOL *>(pvParam) = v; };
  switch (action) {
    case SPI_GETWORKAREA: *static_cast<RECT *>(pvParam) = platform::display::WorkArea(); return TRUE;
    case SPI_GETMENUANIMATION: setBool(FALSE); return TRUE;  // menus open at once
    case SPI_GETMENUFADE: setBool(FALSE); return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: setUint(4); return TRUE;
    case SPI_GETMOUSEHOVERTIME: setUint(400); return TRUE;
    case SPI_GETWHEELSCROLLLINES: setUint(3); return TRUE;
    case SPI_GETKEYBOARDDELAY: setUint(1); return TRUE;
    case SPI_GETKEYBOARDSPEED: setUint(31); return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING: setBool(TRUE); return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}
