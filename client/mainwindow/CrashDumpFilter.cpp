/*
 * Leaves a minidump when the process ends on an unhandled exception. Installation does the
 * preparation in advance: it loads the dump writer, opens a file under a pending name and keeps
 * the paths and the local time offset in static buffers. The handler then builds the final name in
 * those buffers, renames the open file, writes the dump, starts the crash report and ends the
 * process. Removal takes the handler away and deletes the pending file.
 */
#include "mainwindow/CrashDumpFilter.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/Path.h"
#include "platform/win/WinCrashReport.h"
#include "platform/win/WinDbgHelp.h"
#include "platform/win/WinDebug.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/windows.h"

namespace {

// Prepared at installation; the handler only reads them.
MINIDUMP_WRITE_DUMP writer = nullptr;
MINIDUMP_TYPE dumpType = 0x1974;
// While this is invalid there is no file to rename, and the handler writes no dump.
HANDLE pendingFile = INVALID_HANDLE_VALUE;
char pendingPath[1100] = {};
char folder[1024] = {};
char baseName[128] = {};
// Large enough for the full name: 1023 characters of folder, 127 of base name, 14 of stamp, two
// separators and ".dmp" make 1170.
char lastPath[1400] = {};
long utcOffset = 0;

// Writes at position at and moves it on, so calls can be chained. Text that does not fit is cut
// and the result stays terminated, provided at starts below size.
void Append(char *out, size_t size, size_t &at, const char *text) {
  while (*text && at + 1 < size) out[at++] = *text++;
  out[at] = '\0';
}

// Digits are collected lowest first, padded with zeros to the width and copied out backwards: 7
// with width 2 gives "07". The value must not be negative.
void AppendNumber(char *out, size_t size, size_t &at, long value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 20);
  while (n < width && n < 20) digits[n++] = '0';
  while (n > 0 && at + 1 < size) out[at++] = digits[--n];
  out[at] = '\0';
}

// "%Y%m%d%H%M%S" in local time from the clock alone (localtime may lock).
void AppendStamp(char *out, size_t size, size_t &at) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long t = static_cast<long long>(now.tv_sec) + utcOffset;
  const long secs = static_cast<long>(t % 86400);
  // Years are counted from 1 March, which puts the leap day last. For 1 January 1970, days is
  // 719468, era 4, yoe 369, doy 306 and mp 10, giving day 1, month 1 and year 1969 before the
  // correction below.
  long long days = t / 86400 + 719468;  // civil date from days since 1970
  const long long era = days / 146097;
  const long doe = static_cast<long>(days - era * 146097);
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long year = static_cast<long>(yoe + era * 400);
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  // January and February still carry the number of the year that began the March before.
  if (month <= 2) ++year;
  AppendNumber(out, size, at, year, 4);
  AppendNumber(out, size, at, month, 2);
  AppendNumber(out, size, at, day, 2);
  AppendNumber(out, size, at, secs / 3600, 2);
  AppendNumber(out, size, at, secs / 60 % 60, 2);
  AppendNumber(out, size, at, secs % 60, 2);
}

}  // namespace

uint32_t CrashDumpType(bool fullMemory) { return fullMemory ? 0x1976 : 0x1974; }
const char *CrashDumpFolder() { return folder; }
const char *LastCrashDumpPath() { return lastPath; }

// Returns false, with no handler set, when the library or the program path is missing. A dump file
// that cannot be opened does not stop installation: the handler then still starts the crash
// report.
bool InstallCrashDumpFilter(bool fullMemory, const char *programPath) {
  HMODULE library = LoadLibraryA(".\\dbghelp.dll");
  if (!library) return false;
  // Kept loaded: the handler cannot load it.
  writer = reinterpret_cast<MINIDUMP_WRITE_DUMP>(GetProcAddress(library, "MiniDumpWriteDump"));
  dumpType = CrashDumpType(fullMemory);
  if (!programPath || !programPath[0]) return false;
  const std::string path = programPath;
  const size_t slash = path.find_last_of('\\');
  // For "C:\app\trade.exe" the name becomes "trade" and the folder "C:\app"; a path without a
  // backslash uses the current folder.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  const std::string programFolder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  const std::string dump = platform::HostPath(programFolder) + "/dump";
  std::snprintf(folder, sizeof folder, "%s", dump.c_str());
  std::snprintf(baseName, sizeof baseName, "%s", name.c_str());
  // The file is opened now under a pending name; the handler renames it.
  // Owner only, folder and file: a dump holds part of the process's stack.
  if (pendingFile != INVALID_HANDLE_VALUE) CloseHandle(pendingFile);
  pendingFile = INVALID_HANDLE_VALUE;
  pendingPath[0] = '\0';
  if (platform::PrivateFolder(dump)) {
    // The process number keeps copies running at the same time from sharing a pending file.
    const std::string pending = dump + "/." + name + "_" + std::to_string(getpid()) + ".dmp";
    // One left by an earlier process of this number, in the user's own folder.
    unlink(pending.c_str());
    pendingFile = platform::CreatePrivateFile(pending);
    if (pendingFile != INVALID_HANDLE_VALUE) std::snprintf(pendingPath, sizeof pendingPath, "%s", pending.c_str());
  }
  platform::PrepareCrashReport({path, "--crash-report"});
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  utcOffset = local.tm_gmtoff;
  // Set last, so the handler finds everything above prepared.
  SetUnhandledExceptionFilter(CrashDumpFilter);
  return true;
}

void RemoveCrashDumpFilter() {
  // The handler goes first, so it cannot run on a file that is being closed.
  SetUnhandledExceptionFilter(nullptr);
  if (pendingFile != INVALID_HANDLE_VALUE) {
    CloseHandle(pendingFile);
    pendingFile = INVALID_HANDLE_VALUE;
    unlink(pendingPath);
  }
}

LONG CrashDumpFilter(EXCEPTION_POINTERS *pointers) {
  size_t at = 0;
  lastPath[0] = '\0';
  if (pendingFile != INVALID_HANDLE_VALUE) {
    Append(lastPath, sizeof lastPath, at, folder);
    Append(lastPath, sizeof lastPath, at, "/");
    Append(lastPath, sizeof lastPath, at, baseName);
    Append(lastPath, sizeof lastPath, at, "_");
    AppendStamp(lastPath, sizeof lastPath, at);
    Append(lastPath, sizeof lastPath, at, ".dmp");
    // The open handle follows the file through the rename, so the writer still reaches it. If the
    // rename fails, the path is emptied and no dump is written.
    if (rename(pendingPath, lastPath) != 0) {
      lastPath[0] = '\0';
    } else if (writer) {
      MINIDUMP_EXCEPTION_INFORMATION info{static_cast<DWORD>(gettid()), pointers, FALSE};
      writer(GetCurrentProcess(), static_cast<DWORD>(getpid()), pendingFile, dumpType, pointers ? &info : nullptr,
             nullptr, nullptr);
    }
  }
  OutputDebugStringA(lastPath);
  OutputDebugStringA("\n");
  platform::StartCrashReport(lastPath);
  const bool record = pointers && pointers->ExceptionRecord;
  // _exit skips exit handlers and static destructors, which might touch damaged state. An exit
  // status holds one byte, so 0xC0000005 ends as 5.
  _exit(record ? static_cast<int>(pointers->ExceptionRecord->ExceptionCode & 0xFF) : kCrashExitCode);
}
