/*
 * Builds paths in the current folder, starts programs and opens web addresses. StartProgram passes
 * CreateProcessA one quoted command line, unless a starter is set. StartInstalledProgram does not
 * consult the starter: it compares the resolved file with the installation tree, then hands an
 * argument vector to the platform layer. Both ProgramFolderFile and the tree check work from the
 * current folder, so start-up must have made that the program folder.
 */
#include "foundation/ProgramFolder.h"

#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <cstring>

#include "platform/win/Path.h"
#include "platform/win/WinMonitor.h"
#include "platform/win/WinProcess.h"
#include "platform/win/windows.h"

namespace {

ProgramStarter starter = nullptr;

// One argument in the form the Windows command-line rules split back.
void AppendArgument(std::string &line, const std::string &argument) {
  if (!line.empty()) line += ' ';
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
    line += argument;
    return;
  }
  line += '"';
  size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      line.append(slashes * 2 + 1, '\\');
    } else {
      line.append(slashes, '\\');
    }
    slashes = 0;
    line += c;
  }
  line.append(slashes * 2, '\\');
  line += '"';
}

}  // namespace

void SetProgramStarter(ProgramStarter s) { starter = s; }

std::string ProgramFolderFile(const char *name) {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name;
}

bool StartProgram(const std::string &path, const std::vector<std::string> &arguments) {
  if (starter) return starter(path, arguments);
  std::string line;
  AppendArgument(line, path);
  for (const std::string &a : arguments) AppendArgument(line, a);
  STARTUPINFOA info{};
  info.cb = sizeof info;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &info, &process))
    return false;
  // Closing the handles does not end the program; it only gives up this process's hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

ProgramStart StartInstalledProgram(const std::string &name, const std::vector<std::string> &arguments,
                                   const std::string *standardInput) {
  char full[MAX_PATH];
  char *file = nullptr;
  const DWORD length = GetFullPathNameA(name.c_str(), sizeof full, full, &file);
  // For a buffer that is too small the call returns the size it needs, hence the >= test. A path
  // ending in a separator has no file part and leaves file null.
  if (length == 0 || length >= sizeof full || !file) return ProgramStart::Refused;
  // The file as the start will find it ("x.exe" may be "x"): inside the tree
  // once every link is followed.
  std::string host = platform::HostPath(full);
  char resolved[PATH_MAX], root[PATH_MAX];
  if (!realpath(host.c_str(), resolved)) {
    const bool exe = host.size() > 4 && strcasecmp(host.c_str() + host.size() - 4, ".exe") == 0;
    if (!exe) return ProgramStart::Failed;
    host.resize(host.size() - 4);
    if (!realpath(host.c_str(), resolved)) return ProgramStart::Failed;
  }
  if (!realpath("..", root)) return ProgramStart::Refused;
  // The closing slash keeps a sibling out: with the root /opt/app, the file /opt/app2/x does not
  // match "/opt/app/".
  const std::string tree = std::string(root) == "/" ? "/" : std::string(root) + "/";
  if (std::strncmp(resolved, tree.c_str(), tree.size()) != 0) return ProgramStart::Refused;
  const std::string folder(full, static_cast<size_t>(file - full));
  std::vector<std::string> argv{full};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  HANDLE process = platform::StartProcess(argv, folder.c_str(), nullptr, standardInput);
  if (!process) return ProgramStart::Failed;
  CloseHandle(process);
  return ProgramStart::Started;
}

bool OpenWebAddress(const std::string &address) {
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWMINNOACTIVE));
  // ShellExecuteA reports success as a value above 32; smaller values are error codes.
  return result > 32;
}

bool RectOnMonitor(const RECT &rect) {
  return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
}
