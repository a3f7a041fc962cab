/*
 * Checks threads made with CreateThread: that the routine runs with its parameter, that the exit
 * code and id are reported, and when the handle becomes signalled. Routines report back through
 * objects on the test's own stack, so a test waits for the thread or for a completion event before
 * it returns. Manual-reset events hold a routine at its start, which makes the still-running state
 * something the test can inspect without racing it.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/win/WinHandle.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTime.h"

namespace {

// Shared by a test and its thread. The results are atomic because both sides touch them; the gate
// is plain because it is set before the thread exists.
struct Probe {
  std::atomic<DWORD> seenId{0};
  std::atomic<int> runs{0};
  HANDLE gate = nullptr;  // when set, the routine waits for it first
};

DWORD WINAPI ProbeRoutine(LPVOID parameter) {
  Probe *probe = static_cast<Probe *>(parameter);
  // Bounded, so a gate that is never opened delays the routine by five seconds instead of blocking
  // it for good.
  if (probe->gate) WaitForSingleObject(probe->gate, 5000);
  probe->seenId = GetCurrentThreadId();
  ++probe->runs;
  return 42;
}

// A thread-local of the routine whose destructor, run as the thread goes,
// takes its time and then marks what it let go of.
struct Held {
  std::atomic<bool> *released = nullptr;
  ~Held() {
    // Null in a thread that never ran HoldingRoutine, where there is nothing to mark.
    if (!released) return;
    // Widens the gap between the routine's return and the mark, so a handle signalled too early
    // would let the test read false.
    Sleep(50);
    released->store(true);
  }
};
thread_local Held t_held;

DWORD WINAPI HoldingRoutine(LPVOID parameter) {
  t_held.released = static_cast<std::atomic<bool> *>(parameter);
  return 7;
}

}  // namespace

// As on Windows, the handle signals once the thread is gone: its
// thread-locals have let go of what they held.
TEST(Thread, TheHandleSignalsAfterTheThreadLocalsAreGone) {
  std::atomic<bool> released{false};
  HANDLE thread = CreateThread(nullptr, 0, HoldingRoutine, &released, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(released.load());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
}

TEST(Thread, RunsTheRoutineAndItsHandleSignalsTheExitCode) {
  Probe probe;
  // Keeps the routine waiting while the exit code and the handle are checked below.
  probe.gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ProbeRoutine, &probe, 0, &id);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  // The call succeeds for a running thread too; the code STILL_ACTIVE is what tells it has not
  // ended.
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(probe.gate);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(probe.seenId.load(), id);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // An ended thread stays signalled.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(probe.gate);
}

TEST(Thread, SuspendedThreadStartsOnlyWhenResumed) {
  Probe probe;
  // The probe has no gate, so only the suspension can keep the run count at 0 during the 50 ms
  // wait.
  HANDLE thread = CreateThread(nullptr, 0, ProbeRoutine, &probe, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(probe.runs.load(), 0);
  // Returns the suspend count from before the call: 1 here, and 0 below, where the thread has
  // already ended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(probe.runs.load(), 1);
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

TEST(Thread, ClosingTheHandleDoesNotStopTheThread) {
  Probe probe;
  probe.gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Stands in for the thread handle, which is closed early and can no longer be waited on. It is
  // set after ProbeRoutine returns, so the run count is final by then.
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct Args {
    Probe *probe;
    HANDLE done;
  } args{&probe, done};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        Args *a = static_cast<Args *>(p);
        ProbeRoutine(a->probe);
        SetEvent(a->done);
        return 0;
      },
      &args, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Closed while the routine is still held at the gate, so the thread is certainly alive at this
  // point.
  EXPECT_TRUE(CloseHandle(thread));
  SetEvent(probe.gate);
  EXPECT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(probe.runs.load(), 1);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
  CloseHandle(done);
  CloseHandle(probe.gate);
}

TEST(Thread, RefusedCreationAndCurrentThreadPseudoHandle) {
  // Creation is expected to fail only between this call and the one with false, which later tests
  // depend on.
  platform::RefuseThreadCreation(true);
  Probe probe;
  EXPECT_EQ(CreateThread(nullptr, 0, ProbeRoutine, &probe, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  platform::RefuseThreadCreation(false);

  DWORD code = 0;
  // The pseudo handle names the calling thread, which is running by definition, and needs no
  // CloseHandle.
  EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}
