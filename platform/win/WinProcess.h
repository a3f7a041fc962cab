// Processes and the shell. A program is always started from an argument
// vector and executed directly, never through a command interpreter, so no
// text of an argument can become a command. The shell opens web addresses
// ("http://" and "https://") and documents of the installation tree, with
// the desktop's own opener.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using STARTUPINFO = STARTUPINFOA;
using LPSTARTUPINFOA = STARTUPINFOA *;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION *;

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

// ShellExecute results of 32 or less are failures.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// The program is `applicationName` when given, else the first item of the
// command line; the command line is split by the Windows rules into the
// arguments. The security attributes, handle inheritance, creation flags,
// environment and start-up information are accepted and not used.
// hProcess and hThread are handles to close.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPVOID processAttributes, LPVOID threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the process runs; 128 + the signal when one ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Opens an "http://" or "https://" address, or a document inside the
// installation tree (the folder above the program's) that is not a program:
// no ".." step past the tree's own, no execute bit, no program or script
// extension, and inside the tree once links are followed. Verb "open" or
// none; anything else is refused with SE_ERR_ACCESSDENIED. The parameters
// are not used.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  INT nShow;
  HINSTANCE hInstApp;  // the result, as ShellExecuteA gives it
  void *lpIDList;
  LPCSTR lpClass;
  HANDLE hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // never set: nothing is started whose end can be awaited
};
// ShellExecuteA with the same refusals; "runas" (elevation) is always
// refused with SE_ERR_ACCESSDENIED. FALSE when refused or failed.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA *info);
DWORD GetCurrentProcessId();
// The pseudo handle of the process itself (-1), which needs no closing.
HANDLE GetCurrentProcess();
// Ends the process at once with the code (its low 8 bits reach the parent),
// without running destructors: also safe from a fault handler.
[[noreturn]] void ExitProcess(UINT exitCode);

inline BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPVOID processAttributes,
                          LPVOID threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                          LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                          LPPROCESS_INFORMATION processInformation) {
  return CreateProcessA(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                        creationFlags, environment, currentDirectory, startupInfo, processInformation);
}
inline HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              INT showCommand) {
  return ShellExecuteA(window, operation, file, parameters, directory, showCommand);
}

namespace platform {

// A command line split as a Windows program's start-up code splits it: the
// program name runs to the next blank or, when quoted, to the next quote;
// then arguments are parted by blanks, quotes group, 2n backslashes before a
// quote give n backslashes and a grouping quote, 2n + 1 give n and a plain
// quote, and "" inside a group is a plain quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts argv[0] (a Windows path; a name without a folder is looked for in
// the current folder and then on PATH; "x.exe" also finds "x") with the
// arguments as they are. The process handle, or null with the last error
// set. `currentDirectory` is the child's current folder when given.
// `standardInput`, when given, is what the child reads on its standard input
// (then its end); at most kMaxStandardInput bytes, more is refused. A secret
// passed so stays off the command line other users can read.
constexpr size_t kMaxStandardInput = 4096;
HANDLE StartProcess(const std::vector<std::string> &argv, const char *currentDirectory = nullptr,
                    DWORD *processId = nullptr, const std::string *standardInput = nullptr);

// The shell's "open" of a "mailto:" address (the feedback address), which
// ShellExecuteA refuses: the desktop's opener gets it as its one argument.
// Any other text, or one with a control byte, is refused with
// SE_ERR_ACCESSDENIED; the result is ShellExecuteA's.
HINSTANCE ShellOpenMailAddress(const char *address);

// The shell's "open" of a folder of this user (the per-user folder), which
// ShellExecuteA refuses: the desktop's opener gets its resolved absolute
// path as its one argument. Refused with SE_ERR_ACCESSDENIED unless it is a
// directory owned by this user that no one else may write, named without a
// control byte; the result is ShellExecuteA's.
HINSTANCE ShellOpenUserFolder(const char *folder);

// Every ShellExecuteA and ShellExecuteExA call as it was asked, refused or
// not, for the tests (ShellExecuteA's mask is 0).
struct ShellCall {
  std::string verb, file, parameters;
  ULONG mask;
  INT show;
};
std::vector<ShellCall> ShellCalls();
void ClearShellCalls();

}  // namespace platform
