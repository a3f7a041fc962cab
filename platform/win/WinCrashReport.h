// The crash report is shown by a process started for it, never by the
// failing one: a fault handler can show no window. The terminal names the
// program when it installs its filter (its own file with "--crash-report":
// `vexon --crash-report <dump path>` shows the fatal-error report); the
// filter then starts it with the dump path as the last argument.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Kept for the fault: the program (a host path or a Windows path) and its
// first arguments, at most 8 and 4096 bytes in all. False when they do not fit.
bool PrepareCrashReport(const std::vector<std::string> &argv);
// From the fault handler: starts the program with `dumpPath` added, from
// the argument vector (no shell), and does not wait. Async-signal-safe.
bool StartCrashReport(const char *dumpPath);

}  // namespace platform
