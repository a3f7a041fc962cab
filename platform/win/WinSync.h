// Synchronisation as Windows gives it: recursive critical sections, interlocked
// operations, and the kernel objects (mutexes, events, semaphores) that the
// wait functions wait on. Threads and other handles join the same waits by
// deriving from platform::Waitable.
#pragma once

#include <mutex>
#include <vector>

#include "platform/win/WinHandle.h"
#include "platform/win/WinTypes.h"

// A recursive lock that lives inside the object that uses it; its storage is
// fixed and small (16 bytes), so it can be a member of records and classes
// and of headers laid out to the byte. Not copyable once initialised. Only
// the functions below touch its fields: a free lock is taken with one atomic
// operation and given back with a plain store (an exchange on kernels
// without membarrier); the kernel is asked to put a thread to sleep or to
// wake one only when another thread holds the lock.
struct CRITICAL_SECTION {
  DWORD owner;      // the holder's thread id, 0 when free; sleepers wait on it
  DWORD depth;      // the holder's entries beyond the first, not yet left
  LONG sleepers;    // threads that stopped spinning and may sleep on it
  DWORD spinCount;  // looks at a held lock before sleeping
};
static_assert(sizeof(CRITICAL_SECTION) == 16);
using LPCRITICAL_SECTION = CRITICAL_SECTION *;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// EnterCriticalSection tries a taken lock spinCount times before it sleeps.
// Always succeeds.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
// The owning thread may enter again; each entry needs its own leave.
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;

// The security attributes are accepted and ignored; names are not shared
// (each call makes a new object).
HANDLE CreateMutexA(LPVOID securityAttributes, BOOL initialOwner, LPCSTR name);
// Fails with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateEventA(LPVOID securityAttributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateSemaphoreA(LPVOID securityAttributes, LONG initialCount, LONG maximumCount, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG *previousCount);

// Timeouts in milliseconds, or INFINITE. A wait that is satisfied takes what
// it waited for: ownership of a mutex, the signal of an auto-reset event, one
// count of a semaphore. With waitAll, all objects are taken together or none.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds);

// Each returns the new value, except the exchanges, which return the old one.
inline LONG InterlockedIncrement(LONG volatile *target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile *target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile *target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile *target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
// Stores exchange when *target equals comparand; returns the value found.
inline LONG InterlockedCompareExchange(LONG volatile *target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline LPVOID InterlockedExchangePointer(LPVOID volatile *target, LPVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LPVOID InterlockedCompareExchangePointer(LPVOID volatile *target, LPVOID exchange, LPVOID comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

namespace platform {

struct Waiter;
struct WaitEngine;

// A kernel object that the wait functions can wait on. All such objects
// change and test their state under one lock, so that a wait for several of
// them sees them at one moment and takes them together.
//
// A derived kind keeps its state, answers IsSignaled, takes in Acquire what a
// satisfied wait consumes, and after every change that may satisfy a wait
// calls WakeWaiters, all under StateLock:
//
//   std::lock_guard<std::mutex> guard(Waitable::StateLock());
//   exited_ = true;
//   WakeWaiters();
class Waitable : public KernelObject {
 public:
  static std::mutex &StateLock();

  // Whether a wait by thread `threadId` would be satisfied now.
  virtual bool IsSignaled(DWORD threadId) const = 0;
  // Takes the signal for a wait by `threadId` that IsSignaled allowed.
  virtual void Acquire(DWORD threadId) {}

 protected:
  void WakeWaiters();

 private:
  friend struct WaitEngine;
  std::vector<Waiter *> waiters_;
};

}  // namespace platform
