// Faults become Windows exceptions for the unhandled-exception filter.
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/win/WinException.h"

namespace {

// Turns fatal signals and std::terminate into calls of the filter given to
// SetUnhandledExceptionFilter. The first filter installs OnFault and OnTerminate and saves the
// handlers they replace; a null filter puts those back. Both build an exception record and a
// context and pass them to RunFilter, which acts on the filter's verdict. OnFault runs on an
// alternate stack, which belongs to one thread, so each thread that needs one has to call
// EnsureFaultStack itself.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kFaultStackBytes = 256 * 1024;  // the filter runs here: room for its own calls

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<long> g_failingThread{0};  // the kernel thread id inside the filter, 0 for none
// Entry i holds the earlier action of kSignals[i]; installing and restoring both rely on that
// pairing.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
std::terminate_handler g_previousTerminate = nullptr;
bool g_installed = false;  // changed only by SetUnhandledExceptionFilter

// The stack is freed when its thread ends.
struct FaultStack {
  void *base = nullptr;
  ~FaultStack() {
    if (!base) return;
    // The kernel must stop using the stack before it is unmapped, or a later signal would be
    // delivered onto missing memory.
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(base, kFaultStackBytes);
  }
};
thread_local FaultStack t_faultStack;

DWORD CodeOf(int sig, const siginfo_t *info) {
  switch (sig) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return info->si_code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGABRT: return STATUS_STACK_BUFFER_OVERRUN;
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        // Also takes FPE_FLTINV, and every si_code not listed above.
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
  }
  return EXCEPTION_ACCESS_VIOLATION;
}

void FillContext(CONTEXT &c, const void *uc) {
#if defined(__x86_64__)
  const greg_t *g = static_cast<const ucontext_t *>(uc)->uc_mcontext.gregs;
  // Only the register groups copied here are flagged; on other processors the context stays zeroed
  // with no flags.
  c.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
  c.EFlags = static_cast<DWORD>(g[REG_EFL]);
  c.Rax = g[REG_RAX], c.Rcx = g[REG_RCX], c.Rdx = g[REG_RDX], c.Rbx = g[REG_RBX];
  c.Rsp = g[REG_RSP], c.Rbp = g[REG_RBP], c.Rsi = g[REG_RSI], c.Rdi = g[REG_RDI];
  c.R8 = g[REG_R8], c.R9 = g[REG_R9], c.R10 = g[REG_R10], c.R11 = g[REG_R11];
  c.R12 = g[REG_R12], c.R13 = g[REG_R13], c.R14 = g[REG_R14], c.R15 = g[REG_R15];
  c.Rip = g[REG_RIP];
#else
  (void)c;
  (void)uc;
#endif
}

// One fault at a time: a second thread that fails meanwhile waits for the
// first to end the process; a fault inside the filter ends it at once.
bool EnterFilter(DWORD code) {
  const long self = syscall(SYS_gettid);
  long expected = 0;
  // On failure the exchange puts the holder's id into expected, which the next line compares with
  // this thread.
  if (g_failingThread.compare_exchange_strong(expected, self)) return true;
  // An exit status keeps eight bits: 0xC0000005 ends the process with 5.
  if (expected == self) _exit(static_cast<int>(code & 0xFF));
  // pause returns whenever a signal handler has run, hence the loop.
  for (;;) pause();
}

// Runs the filter and does what it asks, unless it asks to go on.
void RunFilter(EXCEPTION_POINTERS &pointers, int sig) {
  const DWORD code = pointers.ExceptionRecord->ExceptionCode;
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  // The comma makes EnterFilter claim the filter before it is called; with no filter set, nothing
  // is claimed.
  const LONG verdict = filter ? (EnterFilter(code), filter(&pointers)) : EXCEPTION_CONTINUE_SEARCH;
  g_failingThread.store(0);
  if (verdict == EXCEPTION_CONTINUE_EXECUTION) return;
  if (verdict == EXCEPTION_EXECUTE_HANDLER) _exit(static_cast<int>(code & 0xFF));
  // The default action of the signal ends the process as if no filter were there.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // A signal is blocked while its handler runs, so without this raise would only leave it pending.
  // The default action has to be in place first.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void OnFault(int sig, siginfo_t *info, void *uc) {
  // The filter's own calls may change errno, which the interrupted code would see if it goes on.
  const int savedErrno = errno;
  EXCEPTION_RECORD record{};
  CONTEXT context{};
  FillContext(context, uc);
  record.ExceptionCode = CodeOf(sig, info);
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = info->si_addr;
#if defined(__x86_64__)
  // For these two signals si_addr is the memory that was touched, while ExceptionAddress means the
  // instruction.
  if (sig == SIGSEGV || sig == SIGBUS) record.ExceptionAddress = reinterpret_cast<LPVOID>(context.Rip);
#endif
  if (sig == SIGSEGV) {
#if defined(__x86_64__)
    // Bit 1 of the processor's page-fault error code is set for a write. A write through a null
    // pointer thus gives parameters 1 and 0.
    const bool write = (static_cast<const ucontext_t *>(uc)->uc_mcontext.gregs[REG_ERR] & 0x2) != 0;
#else
    const bool write = false;
#endif
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = write ? 1 : 0;
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
  } else if (sig == SIGABRT) {
    record.NumberParameters = 1;
    record.ExceptionInformation[0] = FAST_FAIL_FATAL_APP_EXIT;
    record.ExceptionAddress = nullptr;
  }
  EXCEPTION_POINTERS pointers{&record, &context};
  RunFilter(pointers, sig);
  errno = savedErrno;
}

[[noreturn]] void OnTerminate() {
  EXCEPTION_RECORD record{};
  CONTEXT context{};  // no registers: the throw is long unwound
  record.ExceptionCode = EXCEPTION_CPP_UNHANDLED;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  EXCEPTION_POINTERS pointers{&record, &context};
  // The filter may not go on: there is nowhere to go back to.
  RunFilter(pointers, SIGABRT);
  // Reached when the filter asked to go on.
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

}  // namespace

// Repeated calls on a thread do nothing once it has a stack. After a failure base stays null, so a
// later call tries again and faults meanwhile use the thread's ordinary stack.
void platform::EnsureFaultStack() {
  if (t_faultStack.base) return;
  void *base = mmap(nullptr, kFaultStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return;
  stack_t ss{};
  ss.ss_sp = base;
  ss.ss_size = kFaultStackBytes;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(base, kFaultStackBytes);
    return;
  }
  t_faultStack.base = base;
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  // The filter is stored before the handlers go in, so the first fault they catch already finds
  // it. Replacing one filter with another changes this pointer alone.
  LPTOP_LEVEL_EXCEPTION_FILTER before = g_filter.exchange(filter);
  if (filter && !g_installed) {
    platform::EnsureFaultStack();
    struct sigaction sa{};
    sa.sa_sigaction = OnFault;
    // SA_ONSTACK lets a fault from an exhausted stack still be handled, since the handler needs
    // room to run.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_installed = true;
  } else if (!filter && g_installed) {
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_installed = false;
  }
  return before;
}
