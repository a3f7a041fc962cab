/*
 * Starts host programs for the Windows process and shell calls. A program name goes through
 * FindProgram to a host file, Spawn runs that file and registers a ProcessObject, and the handle
 * it returns later yields the exit code through GetExitCodeProcess. CreateProcessA splits a
 * command line into arguments first, while StartProcess takes them ready made. The shell calls
 * check their target, hand it to xdg-open as one argument and close the process handle at once, so
 * success means that the opener started, not that it showed anything. ShellExecuteA and
 * ShellExecuteExA also record their arguments in a list behind a mutex, before the target is
 * checked.
 */
#include "platform/win/WinProcess.h"

#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win/Encoding.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/WinHandle.h"

extern char **environ;

namespace platform {
namespace {

// Holds the duty to collect one child process. The system hands out a child's status once, so the
// first successful poll keeps it in status_ and sets reaped_; lock_ guards both against callers
// sharing the handle.
class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : pid_(pid) {}
  ~ProcessObject() override {
    std::lock_guard<std::mutex> guard(lock_);
    if (Poll()) return;
    // Closing the handle does not stop the program; someone must still
    // collect it when it ends, or it would linger as a zombie.
    pid_t pid = pid_;
    // The thread works on a copy of the pid because the object is gone by the time the child ends.
    // Detaching it lets the handle close without waiting for the child.
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }

  // Does not block. A normal exit with 3 gives 3; an end by signal 9 gives 128 + 9 = 137. Neither
  // can be mistaken for STILL_ACTIVE (259), since an exit status is at most 255.
  DWORD ExitCode() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Poll()) return STILL_ACTIVE;
    if (WIFEXITED(status_)) return static_cast<DWORD>(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return 128u + static_cast<DWORD>(WTERMSIG(status_));
    return 0;
  }

 private:
  // Under the lock: true once the program has ended and been collected.
  bool Poll() {
    // After collection the system may give the pid to another process, so waitpid must not run for
    // it again.
    if (reaped_) return true;
    pid_t r = waitpid(pid_, &status_, WNOHANG);
    // With WNOHANG a running child gives 0 and stays unreaped. ECHILD means there is no such child
    // left to wait for; status_ then keeps its initial 0, and ExitCode reports 0.
    if (r == pid_ || (r < 0 && errno == ECHILD)) reaped_ = true;
    return reaped_;
  }

  pid_t pid_;
  std::mutex lock_;
  bool reaped_ = false;
  int status_ = 0;
};

// The regular file test is needed because folders usually pass X_OK too. stat follows links, so a
// link to a program counts.
bool IsExecutableFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string &name) {
  return name.size() > 4 && EqualNoCaseGbk(std::string_view(name).substr(name.size() - 4), ".exe");
}

// The host file to execute for a program name, or empty. A name without a
// folder is looked for in the current (the program's) folder first, as
// Windows does, unless `pathOnly`.
std::string FindProgram(const std::string &name, bool pathOnly = false) {
  if (name.empty()) return {};
  std::vector<std::string> spellings{name};
  // "tool.exe" is tried as "tool.exe" and then as "tool", so a host program without the suffix is
  // found. Both spellings are tried in one folder before the next folder is searched.
  if (EndsWithExe(name)) spellings.push_back(name.substr(0, name.size() - 4));

  // "C:tool" also counts as having a folder. Such a name is tried in its own place whatever
  // `pathOnly` says, and does not fall through to PATH.
  bool hasFolder = name.find_first_of("\\/") != std::string::npos || (name.size() > 1 && name[1] == ':');
  if (hasFolder || !pathOnly) {
    for (const std::string &spelling : spellings) {
      std::string host = HostPath(hasFolder ? spelling : ".\\" + spelling);
      if (IsExecutableFile(host)) return host;
    }
  }
  if (hasFolder) return {};
  const char *path = getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // POSIX reads an empty PATH entry as the current folder; skipping it keeps that folder out of
    // this search.
    if (dir.empty()) continue;
    for (const std::string &spelling : spellings) {
      // PATH entries are host paths already, so only the GBK name is converted and HostPath is not
      // involved.
      std::string candidate = dir + "/" + GbkToUtf8(spelling);
      if (IsExecutableFile(candidate)) return candidate;
    }
  }
  return {};
}

// `host` is the file that FindProgram found.
HANDLE Spawn(std::string host, const std::vector<std::string> &argv, const char *currentDirectory,
             DWORD *processId, const std::string *standardInput = nullptr) {
  // An unsuccessful FindProgram arrives here as an empty path, which is why the callers pass its
  // result on unchecked.
  if (host.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // The child changes folder before it starts; a relative program path must
  // still name what was found here.
  char resolved[PATH_MAX];
  if (realpath(host.c_str(), resolved)) host = resolved;

  std::vector<std::string> args = argv;
  if (args.empty()) args.emplace_back();
  // The caller's first argument gives way to the resolved path, so the child sees the file that
  // was really started.
  args[0] = host;
  std::vector<char *> raw;
  raw.reserve(args.size() + 1);
  // These pointers lead into the strings of `args`, which must not be changed or resized until
  // posix_spawn has returned.
  for (std::string &a : args) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (currentDirectory && *currentDirectory) {
    folder = HostPath(currentDirectory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  // The bytes for the child's standard input go through a socket pair (a
  // child that quits early gives EPIPE, never SIGPIPE); both ends are
  // close-on-exec but the child's copy on descriptor 0.
  int channel[2] = {-1, -1};
  if (standardInput) {
    if (standardInput->size() > kMaxStandardInput ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    posix_spawn_file_actions_adddup2(&actions, channel[1], 0);
  }
  pid_t pid = 0;
  int err = posix_spawn(&pid, host.c_str(), &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (standardInput) {
    // The parent's copy of the child's end must go before sending. While it stayed open, a child
    // that quit would not cause EPIPE, and send could block for good on a full buffer.
    close(channel[1]);
    if (err == 0) {
      size_t sent = 0;
      // send may take only part of the data, and it blocks while the buffer is full, so Spawn
      // returns once all bytes are handed over or the child has stopped taking them. The latter is
      // no failure: the process handle is still returned.
      while (sent < standardInput->size()) {
        const ssize_t n =
            send(channel[0], standardInput->data() + sent, standardInput->size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      // Ends the stream, so the child reads end of file after the last byte.
      shutdown(channel[0], SHUT_WR);
    }
    close(channel[0]);
  }
  if (err != 0) {
    // posix_spawn returns its error number instead of setting errno.
    SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (processId) *processId = static_cast<DWORD>(pid);
  return RegisterHandle(std::make_shared<ProcessObject>(pid));
}

bool IsWebAddress(std::string_view text) {
  auto startsWith = [&](std::string_view prefix) {
    return text.size() > prefix.size() && EqualNoCaseGbk(text.substr(0, prefix.size()), prefix);
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Extensions of programs and scripts, which the shell never opens as documents.
bool HasProgramExtension(std::string_view name) {
  static const char *const kinds[] = {".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".msi", ".dll", ".so",
                                      ".sh",  ".bash", ".csh", ".ksh", ".zsh", ".py",  ".pl",  ".rb",  ".php",
                                      ".js",  ".jse", ".vbs", ".vbe", ".wsf", ".wsh", ".ps1", ".jar", ".lnk",
                                      ".desktop", ".appimage", ".run", ".bin", ".elf", ".deb", ".rpm", ".reg",
                                      ".hta", ".cpl", ".url"};
  // Only the last extension of the last path step counts: "notes.txt.exe" gives ".exe", and a dot
  // in a folder's name is ignored.
  const size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  for (const char *kind : kinds)
    if (EqualNoCaseGbk(base.substr(dot), kind)) return true;
  return false;
}

// The resolved host path of a document inside the installation tree (the
// folder above the program's), or empty: no ".." step, no control byte, a
// regular file that no one may execute, not a program or script by its
// name, and still inside the tree once every link is followed.
std::string InstalledDocument(std::string_view file) {
  if (file.empty() || IsWebAddress(file)) return {};
  for (unsigned char c : file)
    if (c < 0x20 || c == 0x7F) return {};
  // Refuses drive letters as well as schemes such as "file:".
  if (file.find(':') != std::string_view::npos) return {};
  size_t start = 0;
  // Walks the steps between separators. For "..\doc\a.txt" they start at 0, 3 and 7, and the ".."
  // at 0 is allowed; in "doc\..\a.txt" the ".." starts at 4 and is refused.
  while (start <= file.size()) {
    size_t end = file.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = file.size();
    // A leading "..\" names the tree itself; any later ".." could leave it.
    if (file.substr(start, end - start) == ".." && start != 0) return {};
    start = end + 1;
  }
  if (file[0] == '\\' || file[0] == '/') return {};
  char root[PATH_MAX], resolved[PATH_MAX];
  // The tree is found from the current folder, so this relies on the process still standing in the
  // program's folder.
  if (!realpath("..", root)) return {};
  const std::string host = HostPath(file);
  if (!realpath(host.c_str(), resolved)) return {};
  // The closing slash makes the prefix test stop at a whole folder name: with the tree
  // "/opt/app/", the path "/opt/app2/x" does not match.
  const std::string tree = std::string(root) == "/" ? "/" : std::string(root) + "/";
  const std::string path = resolved;
  if (path.size() <= tree.size() || path.compare(0, tree.size(), tree) != 0) return {};
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return {};
  // Both names are tested because a link may carry a harmless name and lead to a script, or be
  // named like a script itself.
  if (HasProgramExtension(path) || HasProgramExtension(host)) return {};
  return path;
}

}  // namespace

// The first word follows simpler rules than the rest: backslashes in it are plain text and a quote
// just runs to the next quote, or to the end of the line if none follows. A blank line gives an
// empty list.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  auto blank = [&](size_t at) { return line[at] == ' ' || line[at] == '\t'; };
  while (i < n && blank(i)) ++i;
  if (i >= n) return args;

  std::string program;
  if (line[i] == '"') {
    size_t end = line.find('"', i + 1);
    if (end == std::string_view::npos) end = n;
    program = std::string(line.substr(i + 1, end - i - 1));
    i = end < n ? end + 1 : n;
  } else {
    while (i < n && !blank(i)) ++i;
    // The piece starts at 0, so it still holds any leading blanks; the next line strips them.
    program = std::string(line.substr(0, i));
    program.erase(0, program.find_first_not_of(" \t"));
  }
  args.push_back(std::move(program));

  for (;;) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = line[i];
      if (!quoted && blank(i)) break;
      if (c == '\\') {
        size_t count = 0;
        while (i < n && line[i] == '\\') {
          ++count;
          ++i;
        }
        if (i < n && line[i] == '"') {
          // Before a quote, each pair of backslashes gives one. Three and a quote give a backslash
          // and a literal quote; two and a quote give one backslash, and the quote is left for the
          // next turn to open or close quoting.
          arg.append(count / 2, '\\');
          if (count % 2) {
            arg += '"';
            ++i;
          }
        } else {
          // Backslashes not followed by a quote stand for themselves, so C:\dir\file comes through
          // unchanged.
          arg.append(count, '\\');
        }
        continue;
      }
      if (c == '"') {
        // A doubled quote inside quotes gives one literal quote and leaves quoting on: "a""b"
        // becomes a"b.
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          // Quotes may open in the middle of an argument, and a bare pair yields an empty
          // argument.
          quoted = !quoted;
          ++i;
        }
        continue;
      }
      size_t len = GbkCharLength(line, i);  // a trail byte may look like '\'
      arg.append(line.substr(i, len));
      i += len;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

HANDLE StartProcess(const std::vector<std::string> &argv, const char *currentDirectory, DWORD *processId,
                    const std::string *standardInput) {
  if (argv.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Spawn(FindProgram(argv[0]), argv, currentDirectory, processId, standardInput);
}

}  // namespace platform

// applicationName, when given, decides which file runs, and the command line then supplies the
// arguments after its first word. The unnamed parameters have no effect; the child gets this
// process's environment.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPVOID, LPVOID, BOOL, DWORD, LPVOID,
                    LPCSTR currentDirectory, LPSTARTUPINFOA, LPPROCESS_INFORMATION processInformation) {
  std::vector<std::string> argv = platform::SplitCommandLine(commandLine ? commandLine : "");
  std::string program = applicationName && *applicationName ? applicationName : (argv.empty() ? "" : argv[0]);
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD pid = 0;
  HANDLE process = platform::Spawn(platform::FindProgram(program), argv, currentDirectory, &pid);
  if (!process) return FALSE;
  if (processInformation) {
    processInformation->hProcess = process;
    // There is no thread object of another process to reach; the handle
    // exists so that closing it works as callers expect.
    processInformation->hThread = platform::RegisterHandle(std::make_shared<platform::KernelObject>());
    processInformation->dwProcessId = pid;
    processInformation->dwThreadId = pid;
  } else {
    // With nowhere to return the handle, closing it passes the child's collection to the
    // ProcessObject destructor.
    CloseHandle(process);
  }
  return TRUE;
}

// Returns at once; a program still running gives TRUE with STILL_ACTIVE. A null exitCode is
// reported as an invalid handle too.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = platform::LookupHandleAs<platform::ProcessObject>(process);
  if (!object || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

HINSTANCE platform::ShellOpenMailAddress(const char *address) {
  auto result = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
  const std::string_view text = address ? address : "";
  constexpr std::string_view scheme = "mailto:";
  if (text.size() <= scheme.size() || !EqualNoCaseGbk(text.substr(0, scheme.size()), scheme))
    return result(SE_ERR_ACCESSDENIED);
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return result(SE_ERR_ACCESSDENIED);
  // Searching PATH alone keeps a file named xdg-open in the current folder from being started
  // instead.
  std::string opener = FindProgram("xdg-open", true);
  if (opener.empty()) return result(SE_ERR_NOASSOC);
  HANDLE process = Spawn(opener, {"xdg-open", std::string(text)}, nullptr, nullptr);
  if (!process) return result(SE_ERR_FNF);
  CloseHandle(process);
  // Windows callers take a result above 32 as success, and 42 is the value used for it here.
  return result(42);
}

HINSTANCE platform::ShellOpenUserFolder(const char *folder) {
  auto result = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
  const std::string_view text = folder ? folder : "";
  if (text.empty()) return result(SE_ERR_ACCESSDENIED);
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return result(SE_ERR_ACCESSDENIED);
  char resolved[PATH_MAX];
  // Resolving links first makes the checks below apply to the folder that is opened, and gives the
  // opener an absolute path, which cannot read as an option.
  if (!realpath(HostPath(text).c_str(), resolved)) return result(SE_ERR_FNF);
  struct stat st;
  // The folder must belong to the user running the program, and neither group nor others may write
  // to it.
  if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)))
    return result(SE_ERR_ACCESSDENIED);
  std::string opener = FindProgram("xdg-open", true);
  if (opener.empty()) return result(SE_ERR_NOASSOC);
  HANDLE process = Spawn(opener, {"xdg-open", std::string(resolved)}, nullptr, nullptr);
  if (!process) return result(SE_ERR_FNF);
  CloseHandle(process);
  return result(42);
}

namespace {
std::mutex &ShellCallLock() {
  // A static inside the function is built on first use, so a call during another file's static
  // initialisation still finds it ready.
  static std::mutex lock;
  return lock;
}
std::vector<platform::ShellCall> &ShellCallList() {
  static std::vector<platform::ShellCall> calls;
  return calls;
}
void NoteShellCall(LPCSTR verb, LPCSTR file, LPCSTR parameters, ULONG mask, INT show) {
  std::lock_guard<std::mutex> guard(ShellCallLock());
  ShellCallList().push_back({verb ? verb : "", file ? file : "", parameters ? parameters : "", mask, show});
}

HINSTANCE ShellOpen(LPCSTR operation, LPCSTR file) {
  auto result = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
  // A null or empty verb means "open"; other verbs are refused.
  if (operation && *operation && !platform::EqualNoCaseGbk(operation, "open")) return result(SE_ERR_ACCESSDENIED);
  if (!file) return result(SE_ERR_ACCESSDENIED);
  // A document goes to the opener as its absolute path: one argument that
  // cannot read as an option.
  std::string target = platform::IsWebAddress(file) ? std::string(file) : platform::InstalledDocument(file);
  if (target.empty()) return result(SE_ERR_ACCESSDENIED);
  std::string opener = platform::FindProgram("xdg-open", true);
  if (opener.empty()) return result(SE_ERR_NOASSOC);
  HANDLE process = platform::Spawn(opener, {"xdg-open", target}, nullptr, nullptr);
  if (!process) return result(SE_ERR_FNF);
  CloseHandle(process);
  return result(42);
}
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT showCommand) {
  // Noted before any check, so refused calls are listed as well. The parameters are recorded here
  // but do not reach the opener.
  NoteShellCall(operation, file, parameters, 0, showCommand);
  return ShellOpen(operation, file);
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA *info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  NoteShellCall(info->lpVerb, info->lpFile, info->lpParameters, info->fMask, info->nShow);
  // Stays null even on success, because ShellOpen closes the opener's handle itself.
  info->hProcess = nullptr;
  // Elevation is installation's business, never a running program's.
  const bool elevate = info->lpVerb && platform::EqualNoCaseGbk(info->lpVerb, "runas");
  info->hInstApp = elevate ? reinterpret_cast<HINSTANCE>(SE_ERR_ACCESSDENIED) : ShellOpen(info->lpVerb, info->lpFile);
  if (reinterpret_cast<INT_PTR>(info->hInstApp) > 32) return TRUE;
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

namespace platform {
// Returns a copy, which the caller can read without the lock while further calls are noted.
std::vector<ShellCall> ShellCalls() {
  std::lock_guard<std::mutex> guard(ShellCallLock());
  return ShellCallList();
}
void ClearShellCalls() {
  std::lock_guard<std::mutex> guard(ShellCallLock());
  ShellCallList().clear();
}
}  // namespace platform

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// -1 is the Windows pseudo handle for the calling process; nothing is registered for it.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

// _exit skips atexit handlers, static destructors and the flushing of stdio buffers. Only the low
// byte reaches the parent, so 256 arrives as 0.
void ExitProcess(UINT exitCode) { _exit(static_cast<int>(exitCode & 0xFF)); }
