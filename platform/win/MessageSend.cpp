// SendMessageA: a direct call on the window's own thread; from another
// thread a request that the window's thread handles while the sender waits.
#include <poll.h>

#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Whether the procedure running now handles a message sent from another thread.
thread_local bool t_inCrossThreadSend = false;

// Saves and restores the flag, so nested calls unwind in order: a cross-thread message whose
// procedure sends to its own window reads false inside the inner call and true again after it.
class InSendScope {
 public:
  explicit InSendScope(bool crossThread) : saved_(t_inCrossThreadSend) { t_inCrossThreadSend = crossThread; }
  ~InSendScope() { t_inCrossThreadSend = saved_; }
  InSendScope(const InSendScope &) = delete;
  InSendScope &operator=(const InSendScope &) = delete;

 private:
  bool saved_;
};

LRESULT Invoke(WindowObject &window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = window.proc;
  return proc ? proc(window.handle, message, wParam, lParam) : DefWindowProcA(window.handle, message, wParam, lParam);
}

LRESULT SendAcrossThreads(const WindowPtr &window, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageQueue &self = MessageQueue::Current();
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = window->handle;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = self.shared_from_this();
  // PushSent fails only when the queue is closed. Once it succeeds, the message is completed
  // either by the receiver's handling or by its Shutdown.
  if (!window->queue->PushSent(sent)) return 0;  // its thread has ended
  while (!sent->done.load(std::memory_order_acquire)) {
    // A receiver that sends back to us must not wait for ever.
    HandleIncomingSends(self);
    // Handling a send may have run another SendAcrossThreads on this thread, whose DrainWake can
    // swallow the wake for this reply. Without this second look the poll below, which has no
    // timeout, could then wait for ever.
    if (sent->done.load(std::memory_order_acquire)) break;
    pollfd wake{self.WakeFd(), POLLIN, 0};
    poll(&wake, 1, -1);
    self.DrainWake();
  }
  return sent->result;
}

}  // namespace

LRESULT Deliver(WindowObject &window, UINT message, WPARAM wParam, LPARAM lParam, bool sameThread) {
  const HWND hwnd = window.handle;
  if (HooksInstalled(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, message, hwnd};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, sameThread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
  }
  // A hook may have destroyed the window; its procedure is then not called.
  if (!window.Alive()) return 0;
  LRESULT result;
  {
    InSendScope scope(!sameThread);
    result = Invoke(window, message, wParam, lParam);
  }
  if (HooksInstalled(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret{result, lParam, wParam, message, hwnd};
    CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 1, reinterpret_cast<LPARAM>(&ret));
  }
  return result;
}

// Calls the procedure without hooks, and InSendMessage answers false during it even inside a
// cross-thread send.
LRESULT CallProc(WindowObject &window, UINT message, WPARAM wParam, LPARAM lParam) {
  InSendScope scope(false);
  return Invoke(window, message, wParam, lParam);
}

void HandleIncomingSends(MessageQueue &queue) {
  // Taken one at a time, with the queue's lock released before Deliver, because the procedure may
  // itself send and handle later entries in a nested call.
  while (auto sent = queue.PopSent()) {
    LRESULT result = 0;  // a window destroyed meanwhile answers 0
    // The thread id is compared as well, so a handle that now names another thread's window is not
    // called from this thread.
    if (WindowPtr w = Lookup(sent->hwnd); w && w->threadId == queue.ThreadId())
      result = Deliver(*w, sent->message, sent->wParam, sent->lParam, false);
    sent->Complete(result);
  }
}

}  // namespace platform::windowing

using namespace platform::windowing;

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = Need(hwnd);
  if (!w) return 0;
  if (w->threadId == CurrentThreadId()) return Deliver(*w, message, wParam, lParam, true);
  return SendAcrossThreads(w, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

BOOL InSendMessage() { return t_inCrossThreadSend ? TRUE : FALSE; }
