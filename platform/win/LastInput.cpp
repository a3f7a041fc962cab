/*
 * Keeps the tick count of the latest reported user input in one process-wide atomic that
 * NoteUserInput writes and GetLastInputInfo reads; until input is reported, it holds the tick of
 * first use.
 */
#include <atomic>

#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"

namespace {

std::atomic<DWORD> &LastInput() {
  static std::atomic<DWORD> last{GetTickCount()};
  return last;
}

}  // namespace

void platform::windowing::NoteUserInput() { LastInput().store(GetTickCount(), std::memory_order_relaxed); }

BOOL GetLastInputInfo(PLASTINPUTINFO info) {
  if (!info || info->cbSize != sizeof(LASTINPUTINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwTime = LastInput().load(std::memory_order_relaxed);
  return TRUE;
}
