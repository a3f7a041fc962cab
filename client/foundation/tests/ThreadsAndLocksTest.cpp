/*
 * Drives the thread wrapper and the two scoped locks through the Win32-style calls they rest on.
 * Calls that could block for good go through FinishesWithin, which turns a deadlock into a failed,
 * aborted run. Probe gives the thread tests a Run that returns, throws or loops until the flag
 * falls, and exposes the flag, handle and id that the tests compare before and after Stop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "foundation/EAutoLock.h"
#include "foundation/MyLock.h"
#include "foundation/MyThread.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

namespace {

// Runs `body` on a thread of its own; when it has not finished in time the
// run is aborted, so a deadlock shows as a failure instead of a hang.
template <class F>
void FinishesWithin(int ms, F body) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  // The promise is shared because the detached thread may still be inside set_value when the
  // caller goes on. Bodies may capture the caller's locals by reference: the caller either waits
  // for the body's end or aborts.
  std::thread([done, body]() mutable {
    body();
    done->set_value();
  }).detach();
  if (finished.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready) {
    ADD_FAILURE() << "did not finish within " << ms << " ms";
    std::fprintf(stderr, "deadlock: aborting the test run\n");
    std::abort();
  }
}

class Probe : public MyThread {
 public:
  enum Mode { kReturn, kThrow, kUntilStopped };
  explicit Probe(Mode mode) : mode_(mode) {}
  void Run() override {
    ran_ = true;
    // The exception leaves Run on purpose; ThreadProc is expected to turn it into exit code 1.
    if (mode_ == kThrow) throw std::runtime_error("login failed");
    if (mode_ == kUntilStopped)
      while (running_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int32_t Running() const { return running_; }
  HANDLE Handle() const { return thread_; }
  DWORD Id() const { return threadId_; }
  std::atomic<bool> ran_{false};

 private:
  Mode mode_;
};

}  // namespace

TEST(MyThread, ThreadProcExitCodes) {
  Probe returns(Probe::kReturn), throws(Probe::kThrow);
  EXPECT_EQ(MyThread::ThreadProc(nullptr), 2u);
  EXPECT_EQ(MyThread::ThreadProc(&returns), 0u);
  EXPECT_EQ(MyThread::ThreadProc(&throws), 1u);
}

TEST(MyThread, StopBeforeStartReturnsAtOnce) {
  Probe probe(Probe::kReturn);
  FinishesWithin(2000, [&] { probe.Stop(); });
  EXPECT_FALSE(probe.ran_);
  EXPECT_EQ(probe.Handle(), nullptr);
}

TEST(MyThread, StopAfterRunReturnedClosesTheHandle) {
  for (Probe::Mode mode : {Probe::kReturn, Probe::kThrow}) {
    Probe probe(mode);
    ASSERT_TRUE(probe.Start());
    // The flag is 1 even if Run has already returned, since it is Stop that clears it.
    EXPECT_EQ(probe.Running(), 1);
    EXPECT_NE(probe.Id(), 0u);
    // Stop sets the member to null, so a copy is kept to show later that the handle itself was
    // closed.
    HANDLE handle = probe.Handle();
    // Waiting here makes sure Stop meets a thread that has ended and that the exit code is final.
    ASSERT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(code, mode == Probe::kThrow ? 1u : 0u);
    FinishesWithin(2000, [&] { probe.Stop(); });
    EXPECT_EQ(probe.Running(), 0);
    EXPECT_EQ(probe.Handle(), nullptr);
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED) << "the handle was closed";
  }
}

TEST(MyThread, StopClearsTheFlagBeforeWaiting) {
  // A Run that watches the flag ends only if Stop clears it first.
  Probe probe(Probe::kUntilStopped);
  ASSERT_TRUE(probe.Start());
  FinishesWithin(5000, [&] { probe.Stop(); });
  EXPECT_TRUE(probe.ran_);
  EXPECT_EQ(probe.Handle(), nullptr);
}

TEST(MyThread, FailedCreationKeepsTheFlagSet) {
  Probe probe(Probe::kReturn);
  platform::RefuseThreadCreation(true);
  bool started = probe.Start();
  // The refusal is lifted at once so that the tests after this one can create threads again.
  platform::RefuseThreadCreation(false);
  EXPECT_FALSE(started);
  EXPECT_EQ(probe.Running(), 1);
  EXPECT_EQ(probe.Handle(), nullptr);
  FinishesWithin(2000, [&] { probe.Stop(); });
  EXPECT_EQ(probe.Running(), 0);
  EXPECT_FALSE(probe.ran_);
}

TEST(MyLock, FlagZeroTakesNothingAndNestingDoesNotDeadlock) {
  MyMutex mutex;
  // Both events are manual-reset and start unset: one reports that the other thread owns the
  // mutex, the other lets it go.
  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    MyLock lock(&mutex, 1);
    SetEvent(held);
    WaitForSingleObject(release, 5000);
  });
  ASSERT_EQ(WaitForSingleObject(held, 5000), WAIT_OBJECT_0);
  // The mutex is held elsewhere at this moment, so a lock that took it in spite of flag 0 would
  // hang here.
  FinishesWithin(2000, [&] { MyLock lock(&mutex, 0); });
  SetEvent(release);
  holder.join();

  FinishesWithin(2000, [&] {
    MyLock outer(&mutex, 1);
    MyLock inner(&mutex, 1);
  });
  // Both were left: another thread can take the mutex now.
  FinishesWithin(2000, [&] { MyLock lock(&mutex, 1); });
  CloseHandle(held);
  CloseHandle(release);
}

TEST(EAutoLock, HoldsTheSectionForTheScope) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  BOOL otherGot = TRUE;
  {
    EAutoLock lock(&section);
    lock.Lock();  // already held: no second entry
    // The try must come from another thread, because a critical section lets its owner enter
    // again.
    FinishesWithin(2000, [&] { otherGot = TryEnterCriticalSection(&section); });
    EXPECT_FALSE(otherGot);
  }
  FinishesWithin(2000, [&] {
    otherGot = TryEnterCriticalSection(&section);
    if (otherGot) LeaveCriticalSection(&section);
  });
  EXPECT_TRUE(otherGot);
  DeleteCriticalSection(&section);
}
