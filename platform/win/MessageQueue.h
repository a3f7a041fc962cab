// The message queue of one thread: posted messages, input, messages sent
// from other threads, the quit flag, timers, focus and capture, and the
// wake-up descriptor that other threads write to when they add work.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/WinWindow.h"

namespace platform::windowing {

struct WindowObject;
class MessageQueue;

// A message sent from another thread, waiting for its result.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::shared_ptr<MessageQueue> sender;
  std::atomic<bool> done{false};
  LRESULT result = 0;

  void Complete(LRESULT value);
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t due;  // GetTickCount64 time
};

// Which messages a GetMessageA or PeekMessageA call takes.
struct MessageFilter {
  HWND hwnd = nullptr;  // null: all; (HWND)-1: thread messages only; else the window and its children
  UINT min = 0;
  UINT max = 0;

  bool MatchesNumber(UINT message) const { return (min == 0 && max == 0) || (message >= min && message <= max); }
  bool MatchesWindow(HWND target) const;
  bool Matches(const MSG &msg) const { return MatchesNumber(msg.message) && MatchesWindow(msg.hwnd); }
};

bool IsInputMessage(UINT message);

// Windows' bound of the messages posted to one thread and not yet taken.
constexpr size_t kMaxPostedMessages = 10000;

enum class PostResult {
  kPosted,
  kWaiting,  // an equal message still waits (a post of one message once)
  kFull,     // kMaxPostedMessages wait
  kClosed,   // the owning thread has ended
};

// Posts unless the same message (window, number and parameters) still
// waits in the window's queue: a flood of one notice costs one entry.
// False for a window that is gone or a full queue.
bool PostMessageOnce(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
 public:
  explicit MessageQueue(DWORD threadId);
  ~MessageQueue();
  MessageQueue(const MessageQueue &) = delete;
  MessageQueue &operator=(const MessageQueue &) = delete;

  // The calling thread's queue, made on first use.
  static MessageQueue &Current();
  static std::shared_ptr<MessageQueue> ForThread(DWORD threadId);

  DWORD ThreadId() const { return threadId_; }
  int WakeFd() const { return wakeFd_; }

  // Any thread. They fail once the owning thread has ended.
  // Input messages go to the input queue; `once`: see PostMessageOnce.
  PostResult Post(const MSG &msg, bool once = false);
  bool PostFront(const MSG &msg);
  // Keyboard input, as the keyboard makes it: it goes to the window that has
  // the focus when it is taken, after the input before it (a click that
  // moves the focus) was handled.
  bool PostKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam);
  bool PushSent(const std::shared_ptr<SentMessage> &sent);
  void Wake();
  void Forget(HWND hwnd);  // drops every queued message for the window

  // Owner thread.
  std::shared_ptr<SentMessage> PopSent();
  bool HasSent();
  bool TakePosted(const MessageFilter &filter, bool remove, MSG *out);
  bool TakeInput(const MessageFilter &filter, bool remove, MSG *out);
  bool HasMatching(const MessageFilter &filter);  // posted or input
  void DrainWake();
  // Ends the queue when its thread ends: waiting senders get 0, the
  // thread's windows are forgotten without messages.
  void Shutdown();

  // Owner-thread state.
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<WindowObject *> windows;  // created by this thread, in creation order
  int paintCount = 0;                   // windows with something to paint
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 0x7FFF;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  BYTE keyState[256] = {};
  DWORD messageTime = 0;
  POINT messagePos{0, 0};
  MSG lastClick{};  // for double clicks

 private:
  bool TakeFrom(std::deque<MSG> &list, const MessageFilter &filter, bool remove, MSG *out);

  const DWORD threadId_;
  int wakeFd_ = -1;
  std::mutex mutex_;
  std::deque<MSG> posted_;
  std::deque<MSG> input_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  bool closed_ = false;
};

}  // namespace platform::windowing
