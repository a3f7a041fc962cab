// The crash dump: when "SaveCrashDump" asks for it and the dump writer
// ".\dbghelp.dll" is there, a fault writes a dump into the owner-only
// folder "dump" of the program folder and `vexon --crash-report <dump>`,
// a process started for it, shows the report; the faulting process then
// ends at once. What the handler needs is prepared at installation (the
// writer, the dump file's handle under a pending name, the report's
// arguments), so that the handler itself only renames, writes and starts:
// no window, no allocation, no lock. The process holds no clear password
// to dump: the account's is wiped once the real-time login is done.
#pragma once

#include <cstdint>

#include "platform/win/WinException.h"

// Exit code of a fault that brought no exception record.
constexpr int kCrashExitCode = 0xE0;

// For the program at `programPath` (a Windows path). False when the writer
// cannot be loaded (then nothing is installed).
bool InstallCrashDumpFilter(bool fullMemory, const char *programPath);
// Removes the filter and its pending file (a normal end).
void RemoveCrashDumpFilter();
// The filter: writes the dump, starts the report, ends the process with
// the exception code (kCrashExitCode without a record). Never returns.
LONG CrashDumpFilter(EXCEPTION_POINTERS *pointers);
// The dump type the settings ask for (0x1976 full memory, else 0x1974).
uint32_t CrashDumpType(bool fullMemory);
// The dump folder made at installation (a host path, mode 0700).
const char *CrashDumpFolder();
// The path the last dump was written to (empty when none could be).
const char *LastCrashDumpPath();
