// Faults and uncaught exceptions reach the filter with their Windows codes,
// on the thread that failed, in a child process each.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/win/WinDebug.h"
#include "platform/win/WinException.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

namespace {

// Zero means the case does not care about the thread, and Report then says "own".
DWORD g_expectThread = 0;

// Writes the facts of the fault as one line of debug output, which the death tests match against
// the child's error output. Returning EXCEPTION_EXECUTE_HANDLER ends the process with the
// exception code as its exit code.
LONG Report(EXCEPTION_POINTERS *p) {
  char line[160];
  const EXCEPTION_RECORD &r = *p->ExceptionRecord;
  std::snprintf(line, sizeof line, "filter %08X params %u [0]=%lu [1]=%lu thread %s regs %s\n",
                static_cast<unsigned>(r.ExceptionCode), static_cast<unsigned>(r.NumberParameters),
                static_cast<unsigned long>(r.ExceptionInformation[0]),
                static_cast<unsigned long>(r.ExceptionInformation[1]),
                !g_expectThread || GetCurrentThreadId() == g_expectThread ? "own" : "other",
                p->ContextRecord->ContextFlags ? "yes" : "no");
  OutputDebugStringA(line);
  return EXCEPTION_EXECUTE_HANDLER;
}

void WriteTo16() {
  // Volatile, so that the compiler cannot see the constant address and drop or change the write.
  // The record should then hold 1 for a write and 16 for the address.
  volatile uintptr_t address = 16;
  *reinterpret_cast<volatile int *>(address) = 1;
}

void DivideByZero() {
#if defined(__x86_64__)
  // Written in assembly because dividing by zero is undefined in C++ and the compiler could remove
  // it. Elsewhere the signal is raised directly, as some processors, ARM64 among them, do not trap
  // on it.
  asm volatile("xor %%ecx, %%ecx\n\tdiv %%ecx" ::: "eax", "ecx", "edx");
#else
  raise(SIGFPE);
#endif
}

volatile int g_depthLimit = 1 << 30;  // never reached: the stack ends first

int Deeper(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  if (n >= g_depthLimit) return 0;
  // Adding the frame's byte after the call returns keeps this from becoming a loop, so each level
  // really uses up stack.
  return Deeper(n + 1) + frame[0];
}

DWORD WINAPI Overflow(LPVOID) { return static_cast<DWORD>(Deeper(0)); }

void OverflowOnAThread() {
  DWORD id = 0;
  // Created suspended so that its id is in g_expectThread before the fault can happen; a thread
  // started at once could fail before the id is stored.
  HANDLE t = CreateThread(nullptr, 0, Overflow, nullptr, CREATE_SUSPENDED, &id);
  g_expectThread = id;
  ResumeThread(t);
  WaitForSingleObject(t, INFINITE);
}

DWORD WINAPI Throw(LPVOID) { throw std::runtime_error("nobody catches this"); }

// On a thread of its own: the test framework would catch it on this one.
void ThrowUncaught() {
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, Throw, nullptr, CREATE_SUSPENDED, &id);
  g_expectThread = id;
  ResumeThread(t);
  WaitForSingleObject(t, INFINITE);
}

// One way to fail and what the child process must leave behind. An exit status holds only eight
// bits, so code C0000094 arrives as 0x94 and E06D7363 as 0x63.
struct FaultCase {
  const char *name;
  void (*fault)();
  int exitCode;  // the low byte of the code
  const char *expected;
};

class FaultFilter : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultFilter, ReachesTheFilterWithTheWindowsCode) {
  // In this style the child runs the test program afresh instead of going on from a fork, which
  // matters as some cases start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FaultCase &c = GetParam();
  // Status 99 is reached only if the fault did not end the process, and no case expects it.
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(Report);
        c.fault();
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(c.exitCode), c.expected);
}

// The expected texts are patterns: the dots in ".0.=1" stand for the square brackets around the
// index. An uncaught exception has no faulting instruction, so its line says "regs no".
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultFilter,
    ::testing::Values(FaultCase{"Write", WriteTo16, 0x05, "filter C0000005 params 2 .0.=1 .1.=16 thread own regs yes"},
                      FaultCase{"Divide", DivideByZero, 0x94, "filter C0000094 .* regs yes"},
                      FaultCase{"Abort", [] { std::abort(); }, 0x09, "filter C0000409 params 1 .0.=7"},
                      FaultCase{"Illegal", [] { raise(SIGILL); }, 0x1D, "filter C000001D"},
                      FaultCase{"Bus", [] { raise(SIGBUS); }, 0x06, "filter C0000006"},
                      FaultCase{"Uncaught", [] { ThrowUncaught(); }, 0x63, "filter E06D7363 params 0 .* thread own regs no"},
                      FaultCase{"StackOverflowOnAThread", OverflowOnAThread, 0x05, "filter C0000005 .* thread own"}),
    [](const auto &info) { return std::string(info.param.name); });

LONG GoOn(EXCEPTION_POINTERS *) { return EXCEPTION_CONTINUE_SEARCH; }

// With no filter taking the fault, the child must die of the signal itself rather than leave with
// an exit code, which is why these check KilledBySignal. Setting a filter returns the one it
// replaces, and null removes it.
TEST(FaultFilterDefaults, ContinueSearchAndRemovalGiveTheSignalsOwnEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(GoOn);
        WriteTo16();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(Report);
        EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), Report);
        raise(SIGILL);
      },
      ::testing::KilledBySignal(SIGILL), "");
}

}  // namespace
