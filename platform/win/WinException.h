// The unhandled-exception filter. A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) or a C++ exception that nothing catches reaches the filter on the
// thread that failed, with the Windows exception code of the fault; signals
// run it on an alternate stack, so that a stack overflow reaches it too.
// Whatever it does runs in a signal handler: it should keep to
// async-signal-safe calls and end the process.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// abort(): the fast-fail code with FAST_FAIL_FATAL_APP_EXIT as parameter 0.
constexpr DWORD STATUS_STACK_BUFFER_OVERRUN = 0xC0000409;
constexpr ULONG_PTR FAST_FAIL_FATAL_APP_EXIT = 7;
// A C++ exception that nothing caught.
constexpr DWORD EXCEPTION_CPP_UNHANDLED = 0xE06D7363;

constexpr DWORD EXCEPTION_NONCONTINUABLE = 0x1;
constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

// What the filter returns.
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;      // end the process with the exception code
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;      // the default action (the signal's own end)
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;  // go on where the fault happened

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD *ExceptionRecord;
  LPVOID ExceptionAddress;
  DWORD NumberParameters;
  // Access violations: [0] 0 read, 1 write; [1] the address.
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
using PEXCEPTION_RECORD = EXCEPTION_RECORD *;

constexpr DWORD CONTEXT_AMD64 = 0x00100000;
constexpr DWORD CONTEXT_CONTROL = CONTEXT_AMD64 | 0x1;
constexpr DWORD CONTEXT_INTEGER = CONTEXT_AMD64 | 0x2;

// The integer and control registers at the fault (x86-64; ContextFlags 0
// where they are not known, as for an uncaught C++ exception).
struct CONTEXT {
  DWORD ContextFlags;
  DWORD EFlags;
  ULONGLONG Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
  ULONGLONG R8, R9, R10, R11, R12, R13, R14, R15;
  ULONGLONG Rip;
};
using PCONTEXT = CONTEXT *;

struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS *;

using PTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS *exceptionInfo);
using LPTOP_LEVEL_EXCEPTION_FILTER = PTOP_LEVEL_EXCEPTION_FILTER;

// Installs the filter (null removes it and gives the faults their default
// action again); returns the one before.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

namespace platform {
// Gives the calling thread its alternate signal stack (the layer's own
// threads and the thread that installs the filter have one already).
void EnsureFaultStack();
}  // namespace platform
