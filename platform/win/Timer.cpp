// Timers of a thread. A due timer is turned into WM_TIMER only when the
// queue has nothing else, so however long the thread was busy a timer gives
// one WM_TIMER, and its next period starts when that message is taken.
#include <algorithm>

#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

bool TimerMatches(const Timer &t, const MessageFilter &filter) {
  if (!filter.MatchesWindow(t.hwnd)) return false;
  return !t.hwnd || Lookup(t.hwnd);
}

}  // namespace

bool TakeTimer(MessageQueue &queue, const MessageFilter &filter, bool remove, MSG *out) {
  if (queue.timers.empty() || !filter.MatchesNumber(WM_TIMER)) return false;
  const uint64_t now = GetTickCount64();
  Timer *best = nullptr;
  for (Timer &t : queue.timers)
    if (t.due <= now && (!best || t.due < best->due) && TimerMatches(t, filter)) best = &t;
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), GetTickCount(), queue.messagePos};
  if (remove) best->due = now + best->elapse;
  return true;
}

uint64_t NextTimerDue(MessageQueue &queue, const MessageFilter &filter) {
  uint64_t due = UINT64_MAX;
  if (!filter.MatchesNumber(WM_TIMER)) return due;
  for (const Timer &t : queue.timers)
    if (t.due < due && TimerMatches(t, filter)) due = t.due;
  return due;
}

void KillWindowTimers(MessageQueue &queue, HWND hwnd) {
  std::erase_if(queue.timers, [hwnd](const Timer &t) { return t.hwnd == hwnd; });
}

bool IsTimerProc(MessageQueue &queue, HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  return std::any_of(queue.timers.begin(), queue.timers.end(),
                     [&](const Timer &t) { return t.hwnd == hwnd && t.id == id && t.proc == proc; });
}

}  // namespace platform::windowing

using namespace platform::windowing;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !NeedOwn(hwnd)) return 0;  // a timer runs on its window's thread
  MessageQueue &queue = MessageQueue::Current();
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const uint64_t due = GetTickCount64() + elapse;
  // Setting an existing timer again replaces its period and procedure.
  auto existing = std::find_if(queue.timers.begin(), queue.timers.end(),
                               [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
  if (existing != queue.timers.end() && (hwnd || id)) {
    *existing = Timer{hwnd, id, elapse, proc, due};
    return hwnd ? (id ? id : 1) : id;
  }
  if (!hwnd) {
    // A thread timer gets an id of its own.
    auto used = [&](UINT_PTR candidate) {
      return std::any_of(queue.timers.begin(), queue.timers.end(),
                         [&](const Timer &t) { return !t.hwnd && t.id == candidate; });
    };
    do {
      id = queue.nextThreadTimerId++;
      if (queue.nextThreadTimerId == 0) queue.nextThreadTimerId = 1;
    } while (id == 0 || used(id));
  }
  queue.timers.push_back(Timer{hwnd, id, elapse, proc, due});
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  MessageQueue &queue = MessageQueue::Current();
  auto it = std::find_if(queue.timers.begin(), queue.timers.end(),
                         [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
  if (it == queue.timers.end()) {
    SetLastError(hwnd && !IsWindow(hwnd) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  queue.timers.erase(it);
  return TRUE;
}
