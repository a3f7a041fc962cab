// The display's capabilities: every surface shown is 32 bits in one plane,
// the size of the screen, at 96 dots per inch.
#include "platform/win/WinGdi.h"
#include "platform/win/WinWindow.h"

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}
