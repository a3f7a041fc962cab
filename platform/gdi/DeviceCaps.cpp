// The display's capabilities: every surface shown is 32 bits in one plane,
// the size of the screen.
#include "platform/win/WinGdi.h"
#include "platform/win/WinWindow.h"

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    default: return 0;
  }
}
