#include "platform/win/WinSync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <new>

#include "platform/win/WinThread.h"

// ---- critical sections -----------------------------------------------------

namespace {

// The lock, then the spin count behind it.
constexpr size_t kSpinAt = (sizeof(std::recursive_mutex) + alignof(DWORD) - 1) / alignof(DWORD) * alignof(DWORD);
static_assert(kSpinAt + sizeof(DWORD) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::recursive_mutex *LockOf(LPCRITICAL_SECTION section) {
  return std::launder(reinterpret_cast<std::recursive_mutex *>(section->opaque));
}
DWORD *SpinOf(LPCRITICAL_SECTION section) { return reinterpret_cast<DWORD *>(section->opaque + kSpinAt); }

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { InitializeCriticalSectionAndSpinCount(section, 0); }
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  new (section->opaque) std::recursive_mutex;
  *SpinOf(section) = spinCount;
  return TRUE;
}
void DeleteCriticalSection(LPCRITICAL_SECTION section) { LockOf(section)->~recursive_mutex(); }
// A lock held only for a few instructions is usually free again before a
// sleep would even begin: try that many times first.
void EnterCriticalSection(LPCRITICAL_SECTION section) {
  std::recursive_mutex *lock = LockOf(section);
  for (DWORD spin = *SpinOf(section); spin > 0; --spin)
    if (lock->try_lock()) return;
  lock->lock();
}
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return LockOf(section)->try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section)->unlock(); }

// ---- the wait machinery ----------------------------------------------------

namespace platform {

// One waiting thread; it is woken through its own condition, so a change
// wakes only the threads that wait on the object that changed.
struct Waiter {
  std::condition_variable wake;
};

std::mutex &Waitable::StateLock() {
  static std::mutex *lock = new std::mutex;  // lives until exit, like the handle table
  return *lock;
}

void Waitable::WakeWaiters() {
  for (Waiter *waiter : waiters_) waiter->wake.notify_one();
}

struct WaitEngine {
  static void Enter(Waitable &object, Waiter *waiter) { object.waiters_.push_back(waiter); }
  static void Leave(Waitable &object, Waiter *waiter) {
    auto &list = object.waiters_;
    list.erase(std::find(list.begin(), list.end(), waiter));
  }

  // Under the state lock: the index of the satisfied wait, after taking its
  // objects, or -1.
  static int TrySatisfy(std::shared_ptr<Waitable> *objects, DWORD count, bool waitAll, DWORD self) {
    if (waitAll) {
      for (DWORD i = 0; i < count; ++i)
        if (!objects[i]->IsSignaled(self)) return -1;
      for (DWORD i = 0; i < count; ++i) objects[i]->Acquire(self);
      return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->IsSignaled(self)) {
        objects[i]->Acquire(self);
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  static DWORD Wait(DWORD count, const HANDLE *handles, bool waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    // Held for the whole wait, so that closing a handle meanwhile does not
    // destroy what is waited on.
    std::shared_ptr<Waitable> objects[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < count; ++i) {
      objects[i] = LookupHandleAs<Waitable>(handles[i]);
      if (!objects[i]) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
      // Taking one object twice in one all-wait cannot be done at once.
      for (DWORD j = 0; waitAll && j < i; ++j) {
        if (objects[j] == objects[i]) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }

    using Steady = std::chrono::steady_clock;
    const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(milliseconds);
    const DWORD self = GetCurrentThreadId();
    Waiter waiter;
    bool entered = false;
    DWORD result = WAIT_TIMEOUT;

    std::unique_lock<std::mutex> lock(Waitable::StateLock());
    for (;;) {
      int index = TrySatisfy(objects, count, waitAll, self);
      if (index >= 0) {
        result = WAIT_OBJECT_0 + static_cast<DWORD>(index);
        break;
      }
      if (milliseconds == 0 || (milliseconds != INFINITE && Steady::now() >= deadline)) break;
      if (!entered) {
        for (DWORD i = 0; i < count; ++i) Enter(*objects[i], &waiter);
        entered = true;
      }
      if (milliseconds == INFINITE)
        waiter.wake.wait(lock);
      else
        waiter.wake.wait_until(lock, deadline);
    }
    if (entered)
      for (DWORD i = 0; i < count; ++i) Leave(*objects[i], &waiter);
    return result;
  }
};

namespace {

class MutexObject : public Waitable {
 public:
  bool IsSignaled(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }
  void Acquire(DWORD threadId) override {
    owner_ = threadId;
    ++depth_;
  }
  bool Release(DWORD threadId) {
    if (owner_ != threadId || depth_ == 0) return false;
    if (--depth_ == 0) {
      owner_ = 0;
      WakeWaiters();
    }
    return true;
  }

 private:
  DWORD owner_ = 0;
  DWORD depth_ = 0;
};

class EventObject : public Waitable {
 public:
  EventObject(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  bool IsSignaled(DWORD) const override { return signaled_; }
  void Acquire(DWORD) override {
    if (!manualReset_) signaled_ = false;
  }
  void Set() {
    signaled_ = true;
    WakeWaiters();
  }
  void Reset() { signaled_ = false; }

 private:
  bool manualReset_;
  bool signaled_;
};

class SemaphoreObject : public Waitable {
 public:
  SemaphoreObject(LONG initial, LONG maximum) : count_(initial), maximum_(maximum) {}
  bool IsSignaled(DWORD) const override { return count_ > 0; }
  void Acquire(DWORD) override { --count_; }
  // False when the release would pass the maximum; the count is then kept.
  bool Release(LONG n, LONG *previous) {
    if (n > maximum_ - count_) return false;
    if (previous) *previous = count_;
    count_ += n;
    WakeWaiters();
    return true;
  }

 private:
  LONG count_;
  LONG maximum_;
};

template <class T>
std::shared_ptr<T> Find(HANDLE handle) {
  std::shared_ptr<T> object = LookupHandleAs<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

HANDLE Publish(std::shared_ptr<KernelObject> object) {
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::move(object));
}

}  // namespace
}  // namespace platform

using platform::Waitable;

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return platform::WaitEngine::Wait(1, &handle, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds) {
  return platform::WaitEngine::Wait(count, handles, waitAll != FALSE, milliseconds);
}

// ---- mutexes ---------------------------------------------------------------

HANDLE CreateMutexA(LPVOID, BOOL initialOwner, LPCSTR) {
  auto mutex = std::make_shared<platform::MutexObject>();
  if (initialOwner) mutex->Acquire(GetCurrentThreadId());  // not shared yet: no lock needed
  return platform::Publish(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = platform::Find<platform::MutexObject>(handle);
  if (!mutex) return FALSE;
  std::lock_guard<std::mutex> guard(Waitable::StateLock());
  if (mutex->Release(GetCurrentThreadId())) return TRUE;
  SetLastError(ERROR_NOT_OWNER);
  return FALSE;
}

// ---- events ----------------------------------------------------------------

HANDLE CreateEventA(LPVOID, BOOL manualReset, BOOL initialState, LPCSTR) {
  return platform::Publish(std::make_shared<platform::EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE handle) {
  auto event = platform::Find<platform::EventObject>(handle);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(Waitable::StateLock());
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = platform::Find<platform::EventObject>(handle);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(Waitable::StateLock());
  event->Reset();
  return TRUE;
}

// ---- semaphores ------------------------------------------------------------

HANDLE CreateSemaphoreA(LPVOID, LONG initialCount, LONG maximumCount, LPCSTR) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return platform::Publish(std::make_shared<platform::SemaphoreObject>(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG *previousCount) {
  auto semaphore = platform::Find<platform::SemaphoreObject>(handle);
  if (!semaphore) return FALSE;
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(Waitable::StateLock());
  if (semaphore->Release(releaseCount, previousCount)) return TRUE;
  SetLastError(ERROR_TOO_MANY_POSTS);
  return FALSE;
}
