#include <unistd.h>

#include <cstring>

#include "platform/win/Path.h"
#include "platform/win/WinCrashReport.h"

extern char **environ;

namespace {

constexpr size_t kMaxArgs = 8;
constexpr size_t kArgBytes = 4096;

// Filled before any fault, read only by the handler.
char g_text[kArgBytes];
char *g_argv[kMaxArgs + 2];
size_t g_argc = 0;

}  // namespace

bool platform::PrepareCrashReport(const std::vector<std::string> &argv) {
  g_argc = 0;
  if (argv.empty() || argv.size() > kMaxArgs) return false;
  size_t used = 0;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string arg = i == 0 ? HostPath(argv[0]) : argv[i];
    if (used + arg.size() + 1 > kArgBytes) return false;
    std::memcpy(g_text + used, arg.c_str(), arg.size() + 1);
    g_argv[i] = g_text + used;
    used += arg.size() + 1;
  }
  g_argc = argv.size();
  return true;
}

bool platform::StartCrashReport(const char *dumpPath) {
  if (g_argc == 0) return false;
  char *argv[kMaxArgs + 2];
  for (size_t i = 0; i < g_argc; ++i) argv[i] = g_argv[i];
  argv[g_argc] = const_cast<char *>(dumpPath ? dumpPath : "");
  argv[g_argc + 1] = nullptr;
  // _Fork runs no fork handlers: safe where the failing thread may hold any lock.
  const pid_t pid = _Fork();
  if (pid == 0) {
    execve(argv[0], argv, environ);
    _exit(127);
  }
  return pid > 0;
}
