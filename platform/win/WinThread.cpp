#include "platform/win/WinThread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/win/WinException.h"
#include "platform/win/WinSync.h"

namespace platform {
namespace {

std::atomic<bool> g_refuseThreads{false};
std::atomic<DWORD> g_lastThreadId{0};
thread_local DWORD t_threadId = 0;

// Ids are multiples of 4 and never 0, as on Windows.
DWORD NewThreadId() {
  for (;;) {
    DWORD id = g_lastThreadId.fetch_add(4, std::memory_order_relaxed) + 4;
    if (id != 0) return id;
  }
}

const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

class ThreadObject : public Waitable {
 public:
  ThreadObject(DWORD id, DWORD suspendCount) : id_(id), suspendCount_(suspendCount) {}

  bool IsSignaled(DWORD) const override { return ended_; }

  DWORD Id() const { return id_; }

  // The thread's own side: waits until resumed, runs the routine, and is
  // signalled by the last of its thread-local destructors: as on Windows, a
  // waiter wakes only once the thread has let go of all it held.
  static void Run(std::shared_ptr<ThreadObject> self, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    t_end.object = self;  // the first thread-local made, so the last destroyed
    t_threadId = self->id_;
    EnsureFaultStack();  // a fault on this thread still reaches the filter
    {
      std::unique_lock<std::mutex> lock(StateLock());
      self->resumed_.wait(lock, [&] { return self->suspendCount_ == 0; });
    }
    DWORD code = start(parameter);
    std::lock_guard<std::mutex> guard(StateLock());
    self->exitCode_ = code;
  }

  DWORD Resume() {
    std::lock_guard<std::mutex> guard(StateLock());
    DWORD previous = suspendCount_;
    if (suspendCount_ > 0 && --suspendCount_ == 0) resumed_.notify_all();
    return previous;
  }

  DWORD ExitCode() const {
    std::lock_guard<std::mutex> guard(StateLock());
    return ended_ ? exitCode_ : STILL_ACTIVE;
  }

 private:
  struct EndSignal {
    std::shared_ptr<ThreadObject> object;
    ~EndSignal() {
      if (!object) return;
      std::lock_guard<std::mutex> guard(StateLock());
      object->ended_ = true;
      object->WakeWaiters();
    }
  };
  static thread_local EndSignal t_end;

  const DWORD id_;
  DWORD suspendCount_;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  std::condition_variable resumed_;
};

thread_local ThreadObject::EndSignal ThreadObject::t_end;

}  // namespace

void RefuseThreadCreation(bool refuse) { g_refuseThreads.store(refuse); }

}  // namespace platform

using platform::ThreadObject;

HANDLE CreateThread(LPVOID, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (platform::g_refuseThreads.load()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto object =
      std::make_shared<ThreadObject>(platform::NewThreadId(), (creationFlags & CREATE_SUSPENDED) ? 1u : 0u);
  HANDLE handle = platform::RegisterHandle(object);
  try {
    // The thread keeps its object alive until it ends, whatever becomes of the handle.
    std::thread([object, start, parameter] { ThreadObject::Run(object, start, parameter); }).detach();
  } catch (const std::system_error &) {
    platform::UnregisterHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = object->Id();
  return handle;
}

DWORD ResumeThread(HANDLE thread) {
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  return object->Resume();
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (thread == platform::kCurrentThread) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (platform::t_threadId == 0) platform::t_threadId = platform::NewThreadId();
  return platform::t_threadId;
}

HANDLE GetCurrentThread() { return platform::kCurrentThread; }
