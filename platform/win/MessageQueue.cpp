/*
 * Keeps for each thread one queue of posted messages, input and cross-thread sends, with a
 * descriptor that wakes the thread when others add to it. Current makes the calling thread's queue
 * and lists it in a process-wide map, through which ForThread reaches it from elsewhere. The map
 * holds weak references; the thread's t_holder owns the queue and runs Shutdown as the thread
 * ends, though a SentMessage can keep its sender's queue alive longer. mutex_ guards the three
 * lists and closed_, while focus, windows and timers belong to the owning thread.
 */
#include "platform/win/MessageQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

struct Threads {
  std::mutex mutex;
  std::unordered_map<DWORD, std::weak_ptr<MessageQueue>> queues;
};

Threads &TheThreads() {
  static Threads threads;
  return threads;
}

// Ends the thread's queue with the thread.
struct QueueHolder {
  std::shared_ptr<MessageQueue> queue;
  ~QueueHolder() {
    if (queue) queue->Shutdown();
  }
};

thread_local QueueHolder t_holder;

}  // namespace

// The result is stored before done is released, so a sender that sees done also sees the result.
// Wake comes last: woken earlier, the sender could find done still false and sleep again with no
// further wake.
void SentMessage::Complete(LRESULT value) {
  result = value;
  done.store(true, std::memory_order_release);
  if (sender) sender->Wake();
}

bool IsInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool MessageFilter::MatchesWindow(HWND target) const {
  if (!hwnd) return true;
  if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return target == nullptr;
  return target == hwnd || IsChild(hwnd, target);
}

MessageQueue::MessageQueue(DWORD threadId) : threadId_(threadId) {
  // Non-blocking, because DrainWake may read when no wake is pending and must return at once.
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

MessageQueue::~MessageQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

MessageQueue &MessageQueue::Current() {
  if (!t_holder.queue) {
    auto queue = std::make_shared<MessageQueue>(CurrentThreadId());
    Threads &threads = TheThreads();
    std::lock_guard lock(threads.mutex);
    threads.queues[queue->ThreadId()] = queue;
    t_holder.queue = std::move(queue);
  }
  return *t_holder.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(DWORD threadId) {
  Threads &threads = TheThreads();
  std::lock_guard lock(threads.mutex);
  auto it = threads.queues.find(threadId);
  return it == threads.queues.end() ? nullptr : it->second.lock();
}

void MessageQueue::Wake() {
  if (wakeFd_ < 0) return;
  // The eventfd adds these up: three wakes before one DrainWake leave a count of 3, which a single
  // read resets to 0.
  uint64_t one = 1;
  ssize_t n = write(wakeFd_, &one, sizeof one);
  (void)n;  // a full counter still wakes the reader
}

void MessageQueue::DrainWake() {
  if (wakeFd_ < 0) return;
  uint64_t count;
  ssize_t n = read(wakeFd_, &count, sizeof count);
  (void)n;
}

PostResult MessageQueue::Post(const MSG &msg, bool once) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return PostResult::kClosed;
    const bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
    // Merging looks at the last entry only, so order is kept: move, press, move stays three
    // entries, while two moves in a row with equal buttons become one.
    if (move && !input_.empty() && input_.back().message == msg.message && input_.back().hwnd == msg.hwnd &&
        input_.back().wParam == msg.wParam) {
      input_.back() = msg;  // moves not yet taken merge into the latest, as in Windows
    } else if (IsInputMessage(msg.message)) {
      // A key the program posts is taken before the keyboard's input still
      // waiting, as posted messages are.
      auto at = input_.end();
      // With a click and two keyboard entries waiting, a key posted to a window goes in at index
      // 1, after the click; a second one then goes in at index 2.
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        at = std::find_if(input_.begin(), input_.end(), [](const MSG &m) { return !m.hwnd; });
      input_.insert(at, msg);
    } else {
      // A full queue is told first: then no post scans it.
      if (posted_.size() >= kMaxPostedMessages) return PostResult::kFull;
      if (once) {
        for (const MSG &waiting : posted_)
          if (waiting.hwnd == msg.hwnd && waiting.message == msg.message && waiting.wParam == msg.wParam &&
              waiting.lParam == msg.lParam)
            return PostResult::kWaiting;
      }
      posted_.push_back(msg);
    }
  }
  if (CurrentThreadId() != threadId_) Wake();
  return PostResult::kPosted;
}

bool MessageQueue::PostFront(const MSG &msg) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  posted_.push_front(msg);
  return true;
}

bool MessageQueue::PostKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    input_.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), LastCursorPos()});
  }
  if (CurrentThreadId() != threadId_) Wake();
  return true;
}

bool MessageQueue::PushSent(const std::shared_ptr<SentMessage> &sent) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    sent_.push_back(sent);
  }
  Wake();
  return true;
}

void MessageQueue::Forget(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [hwnd](const MSG &m) { return m.hwnd == hwnd; });
  std::erase_if(input_, [hwnd](const MSG &m) { return m.hwnd == hwnd; });
}

std::shared_ptr<SentMessage> MessageQueue::PopSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  auto sent = std::move(sent_.front());
  sent_.pop_front();
  return sent;
}

bool MessageQueue::HasSent() {
  std::lock_guard lock(mutex_);
  return !sent_.empty();
}

// Runs with mutex_ held by the caller. Even with remove false it can change the list, since it
// drops entries whose window is gone and keyboard input that has no window to go to.
bool MessageQueue::TakeFrom(std::deque<MSG> &list, const MessageFilter &filter, bool remove, MSG *out) {
  for (auto it = list.begin(); it != list.end();) {
    if (it->hwnd && !Lookup(it->hwnd)) {  // its window died meanwhile
      it = list.erase(it);
      continue;
    }
    // Works on a copy, so a peeked key keeps its null window in the list and is directed anew by
    // the next call.
    MSG taken = *it;
    if (!taken.hwnd && &list == &input_) {  // keyboard input: the focus takes it
      taken.hwnd = IsWindow(focus) ? focus : IsWindow(active) ? active : nullptr;
      if (!taken.hwnd) {
        it = list.erase(it);
        continue;
      }
    }
    if (filter.Matches(taken)) {
      *out = taken;
      if (remove) list.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

bool MessageQueue::TakePosted(const MessageFilter &filter, bool remove, MSG *out) {
  std::lock_guard lock(mutex_);
  return TakeFrom(posted_, filter, remove, out);
}

bool MessageQueue::TakeInput(const MessageFilter &filter, bool remove, MSG *out) {
  std::lock_guard lock(mutex_);
  return TakeFrom(input_, filter, remove, out);
}

bool MessageQueue::HasMatching(const MessageFilter &filter) {
  MSG scratch;
  std::lock_guard lock(mutex_);
  return TakeFrom(posted_, filter, false, &scratch) || TakeFrom(input_, filter, false, &scratch);
}

void MessageQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard lock(mutex_);
    // Closing and emptying under one lock leaves no gap: a PushSent before it is answered below,
    // one after it is refused.
    closed_ = true;
    waiting.swap(sent_);
    posted_.clear();
    input_.clear();
  }
  for (auto &sent : waiting) sent->Complete(0);
  // A copy, so the walk holds even if releasing a window changes the list.
  std::vector<WindowObject *> left = windows;
  for (WindowObject *w : left) ReleaseWindow(*w);
  timers.clear();
  RemoveThreadHooks(threadId_);
  RemoveQueueWatches(*this);
  Threads &threads = TheThreads();
  std::lock_guard lock(threads.mutex);
  auto it = threads.queues.find(threadId_);
  // The entry is erased only when it still points to this queue, so one made under the same id for
  // another queue stays.
  if (it != threads.queues.end() && it->second.lock().get() == this) threads.queues.erase(it);
}

}  // namespace platform::windowing
