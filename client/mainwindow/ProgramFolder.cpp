/*
 * Builds file paths in the current directory, starts programs, opens web addresses and tells
 * whether a rectangle touches a monitor. StartProgram quotes each argument into one command line,
 * unless a starter was set, which then takes the whole call.
 */
#include "mainwindow/ProgramFolder.h"

#include <cstring>

#include "platform/win/WinMonitor.h"
#include "platform/win/windows.h"

namespace {

ProgramStarter starter = nullptr;

// One argument in the form the Windows command-line rules split back.
void AppendArgument(std::string &line, const std::string &argument) {
  if (!line.empty()) line += ' ';
  // An empty argument needs its quotes, or it would vanish from the line.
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
      // Backslashes before a quote are doubled and one more escapes the quote: one becomes three.
      line.append(slashes * 2 + 1, '\\');
    } else {
      line.append(slashes, '\\');
    }
    slashes = 0;
    line += c;
  }
  // Doubled so that a trailing backslash does not escape the closing quote.
  line.append(slashes * 2, '\\');
  line += '"';
}

}  // namespace

void SetProgramStarter(ProgramStarter s) { starter = s; }

std::string ProgramFolderFile(const char *name) {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  std::string path = folder;
  // A drive's root already ends in a backslash.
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
  // Closing the handles doesn't end the program; it runs on by itself.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool OpenWebAddress(const std::string &address) {
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWMINNOACTIVE));
  // ShellExecute reports success by a value above 32.
  return result > 32;
}

bool RectOnMonitor(const RECT &rect) {
  return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
}
