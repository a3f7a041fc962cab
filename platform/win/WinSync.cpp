#include "platform/win/WinSync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <new>

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win/WinThread.h"

// ---- critical sections -----------------------------------------------------
//
// A leave is a plain store, then a look at the sleepers: the two can pass
// each other in the processor, so a thread about to sleep first makes every
// other thread of the process finish its stores (membarrier), and either it
// sees the lock free or the leaver sees it counted. Where the kernel lacks
// that, a leave exchanges the word, which orders the two by itself.

namespace {

bool RegisterBarrier() {
  return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}
// Made before main, while the process has one thread: a leave and a sleep
// never disagree on it.
const bool g_plainLeave = RegisterBarrier();

void AllThreadsFinishStores() {
  if (g_plainLeave) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}
// The kernel puts the thread to sleep only while the word still names that
// holder.
void SleepWhileHeldBy(LPCRITICAL_SECTION section, DWORD holder) {
  syscall(SYS_futex, &section->owner, FUTEX_WAIT_PRIVATE, holder, nullptr, nullptr, 0);
}
void WakeOne(LPCRITICAL_SECTION section) {
  syscall(SYS_futex, &section->owner, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Read without a call: the layer is linked into programs, never loaded
// later, so its thread-local words are in the static block.
__attribute__((tls_model("initial-exec"))) thread_local DWORD t_self = 0;
DWORD Self() {
  if (!t_self) t_self = GetCurrentThreadId();
  return t_self;
}

// The holder found instead when the lock is not free.
DWORD TakeFree(LPCRITICAL_SECTION section, DWORD self) {
  DWORD expected = 0;
  __atomic_compare_exchange_n(&section->owner, &expected, self, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED);
  return expected;
}

// A lock held only for a few instructions is usually free again before a
// sleep would even begin: look at it spinCount times first.
void TakeHeld(LPCRITICAL_SECTION section, DWORD self) {
  for (DWORD spin = section->spinCount; spin > 0; --spin) {
    if (__atomic_load_n(&section->owner, __ATOMIC_RELAXED) == 0 && TakeFree(section, self) == 0) return;
    CpuRelax();
  }
  __atomic_add_fetch(&section->sleepers, 1, __ATOMIC_SEQ_CST);
  AllThreadsFinishStores();
  for (;;) {
    const DWORD holder = __atomic_load_n(&section->owner, __ATOMIC_RELAXED);
    if (holder == 0) {
      if (TakeFree(section, self) == 0) break;
      continue;
    }
    SleepWhileHeldBy(section, holder);
  }
  __atomic_sub_fetch(&section->sleepers, 1, __ATOMIC_RELAXED);
}

// The first entry of a thread, an entry again by the holder and a lock
// another thread holds: apart from the common case, a free lock, which is
// then taken with the thread's id and one exchange and nothing else.
__attribute__((noinline)) void EnterTaken(LPCRITICAL_SECTION section) {
  const DWORD self = Self();
  const DWORD holder = TakeFree(section, self);
  if (holder == self)
    ++section->depth;
  else if (holder != 0)
    TakeHeld(section, self);
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { InitializeCriticalSectionAndSpinCount(section, 0); }
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  *section = CRITICAL_SECTION{0, 0, 0, spinCount};
  return TRUE;
}
void DeleteCriticalSection(LPCRITICAL_SECTION section) { *section = CRITICAL_SECTION{}; }
// Only the holder ever finds its own id in the word.
void EnterCriticalSection(LPCRITICAL_SECTION section) {
  const DWORD self = t_self;
  DWORD expected = 0;
  if (self != 0 &&
      __atomic_compare_exchange_n(&section->owner, &expected, self, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
    return;
  EnterTaken(section);
}
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  const DWORD self = Self();
  const DWORD holder = TakeFree(section, self);
  if (holder == self)
    ++section->depth;
  else if (holder != 0)
    return FALSE;
  return TRUE;
}
void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section->depth > 0) {
    --section->depth;
    return;
  }
  if (g_plainLeave) {
    __atomic_store_n(&section->owner, 0, __ATOMIC_RELEASE);
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
  } else {
    __atomic_exchange_n(&section->owner, 0, __ATOMIC_SEQ_CST);
  }
  if (__atomic_load_n(&section->sleepers, __ATOMIC_RELAXED) > 0) WakeOne(section);
}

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
