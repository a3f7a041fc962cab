// The program's own path, the current folder and the temporary folder, in
// the Windows form the terminal's string logic expects: drive "C:", '\'
// separators, GBK text. platform::HostPath maps each of them back.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// Only the program itself (module null) is known here. The result is cut to
// size - 1 characters with ERROR_INSUFFICIENT_BUFFER when it does not fit.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// Both return the length without the terminator, or the size needed
// (terminator included) when the buffer is too small, or 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);

// The full path of a file name: a relative name joined to the current
// folder, "C:\" for a name from the root; '/' becomes '\', "." and ".."
// steps are taken (never above the root). The file need not exist. Returns
// the length without the terminator, or the size needed (terminator
// included) when the buffer is too small, or 0 for an empty name.
// `filePart`, when given, points at the last component in the buffer (null
// when the path ends with '\').
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR *filePart);

// A folder private to the user (mode 0700, owned by the user, not a link),
// made on first use; the path ends with '\'.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

// "<path>\<first three characters of prefix><hex>.TMP". With unique 0 a free
// number is chosen and the empty file is created; otherwise only the name is
// formed. The result buffer holds MAX_PATH characters.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName);

// The user's application-data folder (no trailing '\\'), MAX_PATH
// characters at most. Only CSIDL_APPDATA is known. It is private as the
// temporary folder is (0700, the user's own, not a link); when it cannot be
// made so the call fails rather than name another folder.
constexpr int CSIDL_APPDATA = 0x001a;
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);

namespace platform {
// Makes `path` (host path) a folder only this user can reach: created 0700,
// a real folder (not a link), owned by the user, its mode tightened to 0700
// when looser. False when it cannot be made so.
bool PrivateFolder(const std::string &path);
// The user's private runtime folder (host path): made 0700, a real folder
// of the user's own; the temporary folder is this one. Empty when it cannot
// be made so.
std::string PrivateRuntimeFolder();
// The application-data folder (host path), made when `create`; empty when
// missing or not private.
std::string PrivateAppDataFolder(bool create);
}  // namespace platform
