// System metrics with the values of the classic theme at 96 dpi; the screen
// is what the display back end set.
#include <atomic>

#include "platform/win/DisplayInput.h"
#include "platform/win/WinWindow.h"

namespace {

// Answers metric queries from constants and from a screen size that starts at 1920 by 1080.
// SetScreenSize replaces the size and GetSystemMetrics reads it afresh on each call, so a change
// shows in the next query. No metric combines width and height, so two separate atomics do without
// a lock.
std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

}  // namespace

namespace platform {

void SetScreenSize(int width, int height) {
  // A zero or negative value in either argument leaves both as they were: 0 by 600 changes
  // nothing.
  if (width <= 0 || height <= 0) return;
  g_screenWidth.store(width);
  g_screenHeight.store(height);
}

}  // namespace platform

int GetSystemMetrics(int index) {
  const int cx = g_screenWidth.load();
  const int cy = g_screenHeight.load();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
      return cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return cy;
    // The 19 has to stay equal to SM_CYCAPTION below; a height of 1080 gives 1061.
    case SM_CYFULLSCREEN: return cy - 19;  // less one caption
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXMINSPACING:
    case SM_CXMINIMIZED:
      return 160;
    case SM_CYMINSPACING:
    case SM_CYMINIMIZED:
      return 24;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXMAXTRACK: return cx + 12;
    case SM_CYMAXTRACK: return cy + 12;
    // The extra 8 is SM_CXFRAME, 4, on both sides, so a maximized window's frame falls outside the
    // screen: 1920 gives 1928.
    case SM_CXMAXIMIZED: return cx + 8;
    case SM_CYMAXIMIZED: return cy + 8;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_DBCSENABLED:  // the GBK code page is double-byte
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
      return 1;
    case SM_CMOUSEBUTTONS: return 3;
    // An unlisted index gives 0 and sets no last error.
    default: return 0;
  }
}
