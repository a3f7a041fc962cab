// The process entry: the crash-dump set-up, the checks that the
// installation can run, the update hand-off, the version, the main window
// and its message loop, and after the loop a restart when one was asked.
// Every path returns 0; a failed check shows its box and makes no window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

// What WinMain asks of the system, so that tests can make each answer fail.
struct WinMainSystem {
  // The program's full path; 0 on failure.
  DWORD (*moduleFileName)(LPSTR path, DWORD size) = nullptr;
  // 0 when the sockets started.
  int (*startSockets)() = nullptr;
  // The free bytes for the caller; false when they cannot be read.
  bool (*freeBytes)(const char *folder, uint64_t *bytes) = nullptr;
  // The file version's two halves (major << 16 | minor, build << 16 | private).
  bool (*fileVersion)(const char *path, DWORD *ms, DWORD *ls) = nullptr;
  // Runs the message loop (the application's Run).
  void (*runLoop)() = nullptr;
};
// Unset members take the system's own.
void SetWinMainSystem(const WinMainSystem &system);

constexpr uint64_t kLowDiskSpace = 52428800;

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
// Reads the program file's version into ProgramVersion.
bool GetFileVersionNumber();
// Deletes "KSInterB2C<yyyymmdd>*.klg" of the current folder older than 30 days (today given).
void PruneBrokerLogs(int year, int month, int day);
