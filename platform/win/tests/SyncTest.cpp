/*
 * Drives critical sections, events, mutexes, semaphores, multi-object waits and interlocked
 * operations, and checks them by return value and last-error code. Ownership belongs to a thread,
 * so the tests that ask who may enter or release run a short body on a second thread and wait for
 * it before the next check. Handle waits that another thread should satisfy are bounded at 5000
 * ms, so a lost wake-up shows as a failed check rather than a hang. Zero-length waits serve as
 * probes: they tell whether an object is signalled, but a successful one also takes an auto-reset
 * event, a mutex or a semaphore count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win/WinHandle.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

namespace {

// Runs `body` on a thread of its own and waits (bounded) for it to end.
template <class F>
void OnOtherThread(F body) {
  // Carries the callable through the one LPVOID that a thread routine gets. It lives in this stack
  // frame, so the thread has to be done with it before the function returns.
  struct Box {
    F body;
  } box{body};
  // The lambda captures nothing, which lets it convert to a plain function pointer; the body
  // reaches it through the parameter instead.
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        static_cast<Box *>(p)->body();
        return 0;
      },
      &box, 0, nullptr);
  // A failed ASSERT returns from this helper only, and the calling test goes on. Callers therefore
  // preset their result variables to a value that fails the next check.
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  CloseHandle(thread);
}

long long MillisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  // The zeroed neighbours show whether any call writes past either end of the section; they are
  // compared after the delete, once every operation has run.
  struct Holder {
    int before;
    CRITICAL_SECTION section;
    int after;
  } holder{};
  InitializeCriticalSection(&holder.section);
  EnterCriticalSection(&holder.section);
  EXPECT_TRUE(TryEnterCriticalSection(&holder.section));  // the owner enters again
  // Starts as TRUE so that a body that never ran cannot pass for a refusal.
  BOOL otherGot = TRUE;
  OnOtherThread([&] { otherGot = TryEnterCriticalSection(&holder.section); });
  EXPECT_FALSE(otherGot);

  // Two entries need two leaves: the depth goes from 2 to 1 here, and the other thread must still
  // be refused.
  LeaveCriticalSection(&holder.section);
  OnOtherThread([&] { otherGot = TryEnterCriticalSection(&holder.section); });
  EXPECT_FALSE(otherGot) << "still held once";

  LeaveCriticalSection(&holder.section);
  OnOtherThread([&] {
    // The thread that got in must also leave, or the section would be deleted while an ended
    // thread holds it.
    otherGot = TryEnterCriticalSection(&holder.section);
    if (otherGot) LeaveCriticalSection(&holder.section);
  });
  EXPECT_TRUE(otherGot);
  DeleteCriticalSection(&holder.section);
  EXPECT_EQ(holder.before, 0);
  EXPECT_EQ(holder.after, 0);
}

// Threads that find the section held spin (4000) or go to sleep at once (0);
// either way each leave lets exactly one in and no sleeper is left asleep.
TEST(CriticalSection, ThreadsThatWaitForItAreLetInOneAtATime) {
  for (DWORD spin : {0u, 4000u}) {
    SCOPED_TRACE(spin);
    CRITICAL_SECTION section;
    InitializeCriticalSectionAndSpinCount(&section, spin);
    long long count = 0;  // guarded by the section alone
    auto work = [&] {
      for (int i = 0; i < 20000; ++i) {
        // Entered twice, so the count is changed at depth 2 and the first leave only goes back to
        // depth 1. The sleep below therefore still happens inside the section.
        EnterCriticalSection(&section);
        EnterCriticalSection(&section);
        ++count;
        LeaveCriticalSection(&section);
        // Held longer now and then, so that the others sleep.
        if (i % 2000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        LeaveCriticalSection(&section);
      }
    };
    // Three threads and the calling one compete, so 4 * 20000 = 80000 increments are due; two
    // threads inside at once could lose some of them.
    std::thread a(work), b(work), c(work);
    work();
    a.join(), b.join(), c.join();
    EXPECT_EQ(count, 4 * 20000);
    // A thread asleep on it is woken by the leave.
    EnterCriticalSection(&section);
    // Atomic because this thread reads it while the waiter may be about to write it.
    std::atomic<bool> got{false};
    std::thread waiter([&] {
      EnterCriticalSection(&section);
      got = true;
      LeaveCriticalSection(&section);
    });
    // Gives the waiter time to fall asleep. The check after it holds even if the waiter has not
    // started, since the section is not left until later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    LeaveCriticalSection(&section);
    waiter.join();
    EXPECT_TRUE(got);
    DeleteCriticalSection(&section);
  }
}

TEST(Event, ManualStaysSetAutoReleasesOneWait) {
  struct Case {
    BOOL manual;
    DWORD secondWait;
  } cases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
  for (const Case &c : cases) {
    // Created signalled, so the first wait succeeds in both cases. The second tells them apart: a
    // manual event is still set, an auto-reset one was cleared by the first wait.
    HANDLE event = CreateEventA(nullptr, c.manual, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << c.manual;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait) << c.manual;
    // Needed to clear the manual event; the auto-reset one is clear already, and resetting it
    // again still succeeds.
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << c.manual;
    CloseHandle(event);
  }
}

TEST(Event, TimedWaitTimesOutAndASetFromAnotherThreadWakesIt) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 60), WAIT_TIMEOUT);
  // Allows 5 ms less than the 60 asked for, to absorb rounding between clocks. There is no upper
  // limit, so a busy machine does not fail the test.
  EXPECT_GE(MillisSince(start), 55);

  std::thread setter([event] {
    // The delay makes it likely that the main thread is already blocked. If it is not, the event
    // keeps the signal until the wait comes, and the result is the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the wait took the auto-reset signal";
  CloseHandle(event);
}

TEST(WaitMultiple, AnyGivesTheLowestSignalledIndex) {
  HANDLE events[3];
  for (HANDLE &e : events) e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 20), WAIT_TIMEOUT);
  // Set in falling order, so index 1 coming first proves that position decides and not the order
  // of setting. Each wait clears just the event it reports: 1, then 2, then nothing is left.
  SetEvent(events[2]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE e : events) CloseHandle(e);
}

TEST(WaitMultiple, AllTakesEverythingTogetherOrNothing) {
  // Both objects change when a wait takes them, so a half-done all-wait would leave a trace: a
  // cleared event or an owned mutex.
  HANDLE objects[2] = {CreateEventA(nullptr, FALSE, TRUE, nullptr), CreateMutexA(nullptr, FALSE, nullptr)};
  // The other thread owns the mutex: the all-wait times out and leaves the event set.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Tells the main thread that the mutex is taken. Without this handshake the all-wait could get
  // the mutex first and succeed.
  HANDLE owned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    // Acquired and released in the same lambda because a mutex can be released only by the thread
    // that owns it.
    WaitForSingleObject(objects[1], 5000);
    SetEvent(owned);
    WaitForSingleObject(release, 5000);
    ReleaseMutex(objects[1]);
  });
  ASSERT_EQ(WaitForSingleObject(owned, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, objects, TRUE, 30), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(objects[0], 0), WAIT_OBJECT_0) << "the event was not taken";
  // The probe above consumed the auto-reset signal; it has to be set again or the second all-wait
  // could never finish.
  SetEvent(objects[0]);

  // Released while we wait: both are taken at once.
  SetEvent(release);
  EXPECT_EQ(WaitForMultipleObjects(2, objects, TRUE, 5000), WAIT_OBJECT_0);
  owner.join();
  EXPECT_EQ(WaitForSingleObject(objects[0], 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(objects[1])) << "this thread owns the mutex";
  for (HANDLE h : {objects[0], objects[1], release, owned}) CloseHandle(h);
}

TEST(WaitMultiple, BadArgumentsFail) {
  // Manual-reset and signalled, so no wait here uses it up and a failure can only come from the
  // arguments.
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  HANDLE twice[2] = {event, event};
  struct Case {
    DWORD count;
    const HANDLE *handles;
    BOOL all;
    DWORD error;
  } cases[] = {
      {0, twice, FALSE, ERROR_INVALID_PARAMETER},
      {MAXIMUM_WAIT_OBJECTS + 1, twice, FALSE, ERROR_INVALID_PARAMETER},
      {2, twice, TRUE, ERROR_INVALID_PARAMETER},
  };
  // The array holds two handles even where the count is MAXIMUM_WAIT_OBJECTS + 1, so that count
  // must be refused before the handles are read.
  for (const Case &c : cases) {
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.count;
    EXPECT_EQ(GetLastError(), c.error) << c.count;
  }
  // The same handle twice is refused for an all-wait but accepted for an any-wait, which reports
  // the first position.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
  CloseHandle(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(event));
}

TEST(Mutex, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  // Created owned, which is depth 1. The wait makes it 2, the two releases by this thread bring it
  // to 0, and a third is refused with ERROR_NOT_OWNER.
  HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owner again: depth 2

  DWORD otherWait = 0;
  BOOL otherRelease = TRUE;
  OnOtherThread([&] {
    // The refused release must leave the depth alone; the wait that follows times out because the
    // mutex is still held.
    otherRelease = ReleaseMutex(mutex);
    otherWait = WaitForSingleObject(mutex, 10);
  });
  EXPECT_FALSE(otherRelease);
  EXPECT_EQ(otherWait, WAIT_TIMEOUT);

  EXPECT_TRUE(ReleaseMutex(mutex));
  OnOtherThread([&] { otherWait = WaitForSingleObject(mutex, 10); });
  EXPECT_EQ(otherWait, WAIT_TIMEOUT) << "still held once";

  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  OnOtherThread([&] {
    otherWait = WaitForSingleObject(mutex, 10);
    // Released before the thread ends, since a mutex whose owner exits counts as abandoned.
    ReleaseMutex(mutex);
  });
  EXPECT_EQ(otherWait, WAIT_OBJECT_0);
  CloseHandle(mutex);
}

TEST(Semaphore, CountsDownAndRefusesToPassItsMaximum) {
  // An initial count of 3 above the maximum of 2 yields no semaphore.
  EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  // The count goes from 0 to 2, and the old value 0 replaces the -1 set beforehand. One more would
  // make 3, so the next release is refused and adds nothing: exactly two waits succeed afterwards.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(semaphore);
}

TEST(Interlocked, ReturnValuesAndAtomicityUnderContention) {
  // Increment and decrement return the new value, the exchange calls the old one. The value runs
  // 5, 6, 5, 9, 12.
  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);

  int a = 0, b = 0;
  LPVOID p = &a;
  EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
  // The new value comes before the expected one. The pointer holds &b, not the expected &a, so it
  // stays; the call two lines on expects &b and does store &a.
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &a), &b);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &b), &b);
  EXPECT_EQ(p, &a);

  LONG counter = 0;
  std::thread workers[4];
  for (auto &w : workers)
    w = std::thread([&] {
      for (int i = 0; i < 20000; ++i) InterlockedIncrement(&counter);
    });
  for (auto &w : workers) w.join();
  // A plain read is enough here because the joins order it after every increment.
  EXPECT_EQ(counter, 80000);
}
