// The top-level windows, all of them or those of one thread.
#include "platform/win/WindowEnum.h"

#include <vector>

#include "platform/win/WindowInternal.h"

using namespace platform::windowing;

namespace {

// The handles are taken under the lock and the callback runs without it, so
// that it may create, destroy or send to windows.
std::vector<HWND> TopLevels(bool oneThread, DWORD threadId) {
  std::vector<HWND> list;
  std::lock_guard lock(TreeMutex());
  for (WindowObject *t : TopLevelsLocked())
    if (!oneThread || t->threadId == threadId) list.push_back(t->handle);
  return list;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (HWND h : TopLevels(false, 0)) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lParam)) break;
  }
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<HWND> list = TopLevels(true, threadId);
  bool any = false;
  for (HWND h : list) {
    if (!IsWindow(h)) continue;
    any = true;
    if (!proc(h, lParam)) return FALSE;
  }
  return any ? TRUE : FALSE;
}
