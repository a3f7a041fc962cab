// Threads as Windows gives them: 32-bit thread ids, thread handles that are
// signalled when the thread ends (so the wait functions wait for them), and
// exit codes.
#pragma once

#include "platform/win/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD(WINAPI *)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// The stack size and security attributes are accepted and ignored. The new
// thread's id is stored through threadId when it is not null. Null when the
// thread could not be made (ERROR_NOT_ENOUGH_MEMORY).
HANDLE CreateThread(LPVOID securityAttributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
// Lowers the suspend count of a thread made with CREATE_SUSPENDED; at 0 it
// starts. Returns the previous count, or (DWORD)-1 for a handle that is no thread.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the value its routine returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

DWORD GetCurrentThreadId();
// A pseudo handle that means "the calling thread"; it needs no closing.
HANDLE GetCurrentThread();

namespace platform {

// Test switch: while on, CreateThread fails as when the system has no room
// for another thread.
void RefuseThreadCreation(bool refuse);

}  // namespace platform
