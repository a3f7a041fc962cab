// The crash dump: when "SaveCrashDump" asks for it and the dump writer
// ".\dbghelp.dll" is there, a fault writes a dump into the owner-only
// folder "dump" of the program folder and a process started for it shows
// the report; the faulting process then ends at once. Everything the
// handler needs is prepared at installation, so that the handler itself
// only makes system calls that are safe in a signal handler: no window, no
// allocation, no lock. The process holds no clear password to dump: the
// account's is wiped once the real-time login is done.
#pragma once

#include <cstdint>

// Exit code of a fault that brought no exception record.
constexpr int kCrashExitCode = 0xE0;

// False when the writer cannot be loaded (then nothing is installed).
bool InstallCrashDumpFilter(bool fullMemory);
void RemoveCrashDumpFilter();
// The filter itself: writes the dump, starts the report, ends the process
// with the code (kCrashExitCode without a record). Never returns.
[[noreturn]] void CrashDumpFilter(const void *exceptionPointers, uint32_t exceptionCode);
// The dump type the settings ask for (0x1976 full memory, else 0x1974).
uint32_t CrashDumpType(bool fullMemory);
// The dump folder made at installation ("<program folder>/dump", mode 0700).
const char *CrashDumpFolder();
