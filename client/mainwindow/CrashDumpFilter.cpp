#include "mainwindow/CrashDumpFilter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/Path.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/windows.h"

namespace {

// The writer's entry, by the Windows signature: process, process id, file,
// dump type, exception information, user streams, callback.
using MiniDumpWriteDumpProc = BOOL (*)(HANDLE, DWORD, HANDLE, DWORD, const void *, const void *, const void *);

// Prepared at installation; the handler only reads them.
MiniDumpWriteDumpProc writer = nullptr;
uint32_t dumpType = 0x1974;
char folder[1024] = {};
char baseName[128] = {};
char reportProgram[1100] = {};
long utcOffset = 0;
bool installed = false;

// Until the platform's unhandled-exception filter is bound, the faults
// reach the filter through these signals.
void (*filterHook)(const void *, uint32_t) = nullptr;

void OnFault(int signal, siginfo_t *info, void *) {
  if (filterHook) filterHook(info, static_cast<uint32_t>(signal));
  _exit(kCrashExitCode);
}

void SetCrashFilterHook(void (*hook)(const void *, uint32_t)) {
  filterHook = hook;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (hook) {
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
  } else {
    action.sa_handler = SIG_DFL;
  }
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}

// Appends without allocating.
void Append(char *out, size_t size, size_t &at, const char *text) {
  while (*text && at + 1 < size) out[at++] = *text++;
  out[at] = '\0';
}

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

// "%Y%m%d%H%M%S" local time from the clock alone (localtime is not safe here).
void AppendStamp(char *out, size_t size, size_t &at) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long long t = static_cast<long long>(now.tv_sec) + utcOffset;
  const long secs = static_cast<long>(t % 86400);
  long long days = t / 86400;
  // Civil date from days since 1970 (Howard Hinnant's algorithm).
  days += 719468;
  const long long era = days / 146097;
  const long doe = static_cast<long>(days - era * 146097);
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long year = static_cast<long>(yoe + era * 400);
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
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

bool InstallCrashDumpFilter(bool fullMemory) {
  HMODULE library = LoadLibraryA(".\\dbghelp.dll");
  if (!library) return false;
  // Kept loaded: loading in the handler would not be safe.
  writer = reinterpret_cast<MiniDumpWriteDumpProc>(GetProcAddress(library, "MiniDumpWriteDump"));
  dumpType = CrashDumpType(fullMemory);
  char program[1024] = {};
  if (!GetModuleFileNameA(nullptr, program, sizeof program)) return false;
  std::string path = program;
  const size_t slash = path.find_last_of('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  const std::string host = platform::HostPath(slash == std::string::npos ? "." : path.substr(0, slash));
  const std::string dump = host + "/dump";
  // Owner only: a dump holds the process's memory.
  mkdir(dump.c_str(), 0700);
  chmod(dump.c_str(), 0700);
  std::strncpy(folder, dump.c_str(), sizeof folder - 1);
  std::strncpy(baseName, name.c_str(), sizeof baseName - 1);
  std::strncpy(reportProgram, (host + "/vexon-crashreport").c_str(), sizeof reportProgram - 1);
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  utcOffset = local.tm_gmtoff;
  installed = true;
  SetCrashFilterHook(CrashDumpFilter);
  return true;
}

void RemoveCrashDumpFilter() {
  installed = false;
  SetCrashFilterHook(nullptr);
}

void CrashDumpFilter(const void *exceptionPointers, uint32_t exceptionCode) {
  char path[1400] = {};
  size_t at = 0;
  if (installed) {
    Append(path, sizeof path, at, folder);
    Append(path, sizeof path, at, "/");
    Append(path, sizeof path, at, baseName);
    Append(path, sizeof path, at, "_");
    AppendStamp(path, sizeof path, at);
    Append(path, sizeof path, at, ".dmp");
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      path[0] = '\0';
    } else {
      if (writer) {
        // The fault's record: thread id, pointers, not the client's.
        struct {
          DWORD thread;
          const void *pointers;
          BOOL clientPointers;
        } record{static_cast<DWORD>(gettid()), exceptionPointers, FALSE};
        writer(reinterpret_cast<HANDLE>(-1), static_cast<DWORD>(getpid()), reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)),
               dumpType, exceptionPointers ? &record : nullptr, nullptr, nullptr);
      }
      close(fd);
    }
    static const char kDebugLine[] = "crash dump: ";
    (void)!write(2, kDebugLine, sizeof kDebugLine - 1);
    (void)!write(2, path, std::strlen(path));
    (void)!write(2, "\n", 1);
    // The report is another process's window; this one only starts it.
    const pid_t child = fork();
    if (child == 0) {
      char *const argv[] = {reportProgram, path, nullptr};
      execve(reportProgram, argv, environ);
      _exit(127);
    }
  }
  _exit(exceptionPointers ? static_cast<int>(exceptionCode & 0xFF) : kCrashExitCode);
}
