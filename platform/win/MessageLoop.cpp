// Posting, taking and dispatching messages.
#include <climits>

#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// As a window filter, -1 asks for messages posted to the thread itself. It is no real handle, so
// ValidFilterWindow accepts it without a lookup.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

bool ValidFilterWindow(HWND hwnd) {
  if (!hwnd || hwnd == kThreadMessagesOnly) return true;
  WindowPtr w = Need(hwnd);
  // A thread may filter only on its own windows, as its queue holds no messages for others.
  return w && w->threadId == CurrentThreadId();
}

// Takes the next message in Windows order: sent (handled here), posted,
// input, quit, paint, timer.
bool Retrieve(MessageQueue &queue, const MessageFilter &filter, bool remove, MSG *out) {
  // Sent messages are handled on each call, so even a peek that finds nothing can run window
  // procedures.
  HandleIncomingSends(queue);
  if (HasWatches(queue)) PollDescriptors(queue, 0);
  bool found = false;
  // Goes round again only when a hook discards input; every other branch ends the search.
  while (!found) {
    if (queue.TakePosted(filter, remove, out)) {
      found = true;
    } else if (queue.TakeInput(filter, remove, out)) {
      found = AcceptInput(queue, *out, remove);
      if (!found && !remove) queue.TakeInput(filter, true, out);  // a hook discarded it
    } else if (queue.quitPosted) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(), queue.messagePos};
      // A peek that doesn't remove leaves the flag set, so the next call reports WM_QUIT again.
      if (remove) queue.quitPosted = false;
      found = true;
    } else if (TakePaint(queue, filter, out) || TakeTimer(queue, filter, remove, out)) {
      found = true;
    } else {
      return false;
    }
  }
  // Kept for GetMessageTime, and updated by peeks as well.
  queue.messageTime = out->time;
  if (HooksInstalled(WH_GETMESSAGE))
    CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(out));
  return true;
}

// Looks without consuming: the timer is asked with remove off, and what lands in scratch is
// dropped.
bool HasWork(MessageQueue &queue, const MessageFilter &filter) {
  MSG scratch;
  return queue.HasSent() || queue.HasMatching(filter) || queue.quitPosted || TakePaint(queue, filter, &scratch) ||
         TakeTimer(queue, filter, false, &scratch);
}

// Blocks until something may have arrived: a message from another thread,
// a ready descriptor, or the next timer the filter takes.
void WaitForWork(MessageQueue &queue, const MessageFilter &filter) {
  if (HasWork(queue, filter)) return;
  // With no timer to wait for, -1 lets the poll block without limit.
  int timeout = -1;
  const uint64_t due = NextTimerDue(queue, filter);
  const uint64_t now = GetTickCount64();
  // An overdue timer gives 0. One due at 1500 when it is now 1200 gives 300. The cap keeps a
  // distant timer within int, and waking early does no harm because GetMessageA looks again.
  if (due != UINT64_MAX) timeout = due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, INT_MAX));
  if (timeout > 0) {
    if (auto *manual = dynamic_cast<ManualClock *>(&SourceClock())) {
      // Virtual time: nothing real is ready, so jump to the timer.
      if (!PollDescriptors(queue, 0)) manual->Advance(due - now);
      return;
    }
  }
  PollDescriptors(queue, timeout);
}

}  // namespace
}  // namespace platform::windowing

using namespace platform::windowing;

namespace {

// Posts to the queue of the thread that owns the window, whichever thread calls. A full queue and
// a closed one both return FALSE but set different errors.
BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool once) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  switch (w->queue->Post(MSG{hwnd, message, wParam, lParam, GetTickCount(), LastCursorPos()}, once)) {
    case PostResult::kPosted:
    case PostResult::kWaiting:
      return TRUE;
    case PostResult::kFull:
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return FALSE;
    case PostResult::kClosed:
      break;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

}  // namespace

// A null window fails here, whereas PostMessageA turns it into a thread message.
bool platform::windowing::PostMessageOnce(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return hwnd && PostToWindow(hwnd, message, wParam, lParam, true);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(CurrentThreadId(), message, wParam, lParam);
  return PostToWindow(hwnd, message, wParam, lParam, false);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // The shared pointer keeps the queue alive during the post, even if its thread ends meanwhile.
  std::shared_ptr<MessageQueue> queue =
      threadId == CurrentThreadId() ? MessageQueue::Current().shared_from_this() : MessageQueue::ForThread(threadId);
  // A missing queue is treated like a closed one, so both report an invalid thread id.
  const PostResult result =
      queue ? queue->Post(MSG{nullptr, message, wParam, lParam, GetTickCount(), LastCursorPos()}) : PostResult::kClosed;
  if (result == PostResult::kFull) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  if (result == PostResult::kClosed) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

// Has three results: -1 for bad arguments, 0 for WM_QUIT and 1 otherwise. Since -1 counts as true,
// a loop should test for a result above zero.
BOOL GetMessageA(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!ValidFilterWindow(hwnd)) return -1;
  MessageQueue &queue = MessageQueue::Current();
  const MessageFilter filter{hwnd, filterMin, filterMax};
  for (;;) {
    if (Retrieve(queue, filter, true, msg)) return msg->message != WM_QUIT;
    // The wait can end with nothing that suits the filter, hence the loop.
    WaitForWork(queue, filter);
  }
}

// Doesn't wait for messages, and unlike GetMessageA returns TRUE for WM_QUIT, so the caller must
// check for it.
BOOL PeekMessageA(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ValidFilterWindow(hwnd)) return FALSE;
  return Retrieve(MessageQueue::Current(), MessageFilter{hwnd, filterMin, filterMax}, (removeFlags & PM_REMOVE) != 0,
                  msg);
}

// Returns at once if work is already pending, and takes nothing from the queue.
BOOL WaitMessage() {
  WaitForWork(MessageQueue::Current(), MessageFilter{});
  return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg) {
  if (!msg) return 0;
  // A timer message without a procedure goes on to the window like any other message.
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure that this thread set for this timer is called: the
    // lParam of a posted WM_TIMER is no licence to jump anywhere.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!IsTimerProc(MessageQueue::Current(), msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  // Thread messages have no window to receive them, so the loop must handle them before
  // dispatching.
  if (!msg->hwnd) return 0;
  WindowPtr w = Need(msg->hwnd);
  if (!w) return 0;
  // A window's procedure is called from here only on the thread that owns the window.
  if (w->threadId != CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return CallProc(*w, msg->message, msg->wParam, msg->lParam);
}

// Sets a flag instead of queuing a message, so Retrieve reports WM_QUIT only once no posted or
// input message fits the filter. A second call before that just replaces the exit code.
void PostQuitMessage(int exitCode) {
  MessageQueue &queue = MessageQueue::Current();
  queue.quitPosted = true;
  queue.quitCode = exitCode;
}

LONG GetMessageTime() { return static_cast<LONG>(MessageQueue::Current().messageTime); }
