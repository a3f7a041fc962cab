// The program's path, the current folder and the temporary folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>
#include <vector>

#include "platform/win/Encoding.h"
#include "platform/win/FileObject.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/WinTime.h"

namespace {

// "/a/b" becomes "C:\a\b" in GBK: the program cuts such paths at the last
// '\' and reads a drive from their first two characters.
std::string WindowsPath(const std::string &hostAbsolute) {
  std::string path = "C:";
  // Separators are swapped while the text is still UTF-8, where the byte '/' is never part of a
  // longer character.
  for (char c : hostAbsolute) path += c == '/' ? '\\' : c;
  if (path.size() == 2) path += '\\';
  return platform::Utf8ToGbk(path);
}

// Copies a result as the Windows folder functions do: the length without
// the terminator, or the size needed with it when the buffer is too small.
DWORD CopyOut(const std::string &text, DWORD bufferLength, LPSTR buffer) {
  // The terminator needs room too: for "C:\a" (4 bytes) a length of 4 writes nothing and returns
  // 5, while a length of 5 copies and returns 4.
  if (!buffer || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

bool HostCurrentFolder(std::string *out) {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) {
      out->assign(buffer.c_str());
      return true;
    }
    // ERANGE means the buffer was too small, so it doubles (256, 512, ...) and getcwd runs again.
    // Other errors end the loop with errno intact for the caller's FailWithErrno.
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
}

// The user's runtime folder when it is a usable one of the user's own.
bool RuntimeFolder(std::string *out) {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return false;
  struct stat st;
  // stat follows links, so a link to a folder of the user's own is accepted here; PrivateFolder is
  // stricter about the folder made inside.
  if (stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  *out = runtime;
  while (out->size() > 1 && out->back() == '/') out->pop_back();
  return true;
}

// The user's settings root: XDG_CONFIG_HOME when absolute, else ~/.config.
bool ConfigRoot(std::string *out) {
  const char *config = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative value falls through to HOME.
  if (config && config[0] == '/') {
    *out = config;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return false;
    *out = std::string(home) + "/.config";
  }
  while (out->size() > 1 && out->back() == '/') out->pop_back();
  return true;
}

}  // namespace

// Makes the last component when it is missing, then accepts the folder only if it is a real one,
// owned by this user and closed to others. The parent must exist, since mkdir makes one level.
bool platform::PrivateFolder(const std::string &path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Not a link: a planted link would send what is written here elsewhere.
  struct stat named;
  if (lstat(path.c_str(), &named) != 0 || !S_ISDIR(named.st_mode)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The open descriptor must be the very folder lstat saw, so a swap between the two calls is
  // noticed. Ownership is tested before fchmod, which then acts on the descriptor and not on the
  // name: 0755 becomes 0700, while 0700 is left alone.
  bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && st.st_ino == named.st_ino &&
            st.st_dev == named.st_dev && ((st.st_mode & 077) == 0 || fchmod(fd, 0700) == 0);
  close(fd);
  return ok;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string host(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", host.data(), host.size());
  // readlink adds no terminator and cuts silently, so a result that fills the whole buffer counts
  // as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= host.size()) {
    platform::FailWithErrno();
    return 0;
  }
  host.resize(static_cast<size_t>(n));
  std::string path = WindowsPath(host);
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A short buffer gets a cut, terminated path and the return value equals size: a 10-byte path
  // with size 10 yields 9 bytes and returns 10.
  if (path.size() >= size) {
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string host;
  if (!HostCurrentFolder(&host)) {
    platform::FailWithErrno();
    return 0;
  }
  return CopyOut(WindowsPath(host), bufferLength, buffer);
}

// Works on the text alone and does not check that the file exists. The name is made absolute
// without its drive, split into components with "." and ".." resolved, and joined again behind
// "C:". With C:\a\b as the current folder, "..\c.txt" gives "C:\a\c.txt".
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR *filePart) {
  if (filePart) *filePart = nullptr;
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view name = fileName;
  // A drive prefix names the one drive there is.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) name.remove_prefix(2);
  std::string joined;
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
    joined = std::string(name);
  } else {
    std::string host;
    if (!HostCurrentFolder(&host)) {
      platform::FailWithErrno();
      return 0;
    }
    // substr(2) drops the "C:" that WindowsPath put in front; it is added back once the components
    // are resolved.
    joined = WindowsPath(host).substr(2) + "\\" + std::string(name);
  }
  // Components split at separators only: a GBK trail byte may be 0x5C.
  std::vector<std::string> parts;
  std::string part;
  // Taken after the drive prefix is gone, so a bare "C:" counts as ending in a separator and gives
  // the current folder with a '\' behind it.
  const bool endsWithSeparator = name.empty() || name.back() == '\\' || name.back() == '/';
  auto flush = [&] {
    if (part == "..") {
      // ".." at the root has nothing to remove and is dropped: "C:\..\x" becomes "C:\x".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (size_t i = 0; i < joined.size();) {
    const char c = joined[i];
    if (c == '\\' || c == '/') {
      flush();
      ++i;
      continue;
    }
    const size_t length = platform::GbkCharLength(joined, i);
    part.append(joined, i, length);
    i += length;
  }
  // The last component has no separator behind it to trigger the flush.
  flush();
  std::string full = "C:";
  for (const std::string &p : parts) full += "\\" + p;
  if (parts.empty() || endsWithSeparator) full += '\\';
  const DWORD result = CopyOut(full, bufferLength, buffer);
  // A buffer that is too short gives a result above bufferLength, so filePart stays null, as it
  // does for a path ending in '\', which has no file part.
  if (filePart && result < bufferLength && full.back() != '\\')
    *filePart = buffer + (full.size() - parts.back().size());
  return result;
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
  if (!pathName || !*pathName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host = platform::HostPath(pathName);
  if (chdir(host.c_str()) == 0) return TRUE;
  struct stat st;
  // ENOTDIR also arises when a component in the middle is a file. stat succeeds only if the last
  // one is, and that case gets ERROR_DIRECTORY.
  if (errno == ENOTDIR && stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  return platform::FailWithErrno(host);
}

// Makes the folder if needed and returns its host path without a trailing '/', or an empty string
// when PrivateFolder refuses it. The name under /tmp carries the user id so that users do not
// collide.
std::string platform::PrivateRuntimeFolder() {
  std::string folder;
  if (RuntimeFolder(&folder))
    folder += "/vexon";
  else
    folder = "/tmp/vexon-" + std::to_string(getuid());
  return platform::PrivateFolder(folder) ? folder : std::string();
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const std::string folder = platform::PrivateRuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return CopyOut(WindowsPath(folder) + "\\", bufferLength, buffer);
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName) {
  if (!pathName || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = pathName;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  // At most three characters of the prefix, never half of a double-byte one.
  std::string prefix;
  for (const char *p = prefixString ? prefixString : ""; *p && prefix.size() < 3;) {
    // The p[1] test keeps a lead byte at the very end from taking the terminator along. After "ab"
    // a double-byte character would make 4 bytes, so the prefix stays "ab".
    size_t length = static_cast<unsigned char>(*p) >= 0x81 && p[1] ? 2 : 1;
    if (prefix.size() + length > 3) break;
    prefix.append(p, length);
    p += length;
  }
  auto nameOf = [&](UINT number) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%X", number);
    return base + prefix + hex + ".TMP";
  };

  if (unique != 0) {
    // A number chosen by the caller gives just a name: no file is made or looked for. The low 16
    // bits go into it, so 0x1A2B3 ends in "A2B3.TMP", while the return value is the number as
    // passed.
    std::string name = nameOf(unique & 0xFFFF);
    // MAX_PATH counts the terminator, and the caller's buffer is taken to be that long.
    if (name.size() >= static_cast<size_t>(MAX_PATH)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return unique;
  }
  UINT start = GetTickCount() & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT number = (start + i) & 0xFFFF;
    // 0 is the failure result, so it is never used as a number: from 0xFFFF the search goes on to
    // 1.
    if (number == 0) continue;
    std::string name = nameOf(number);
    if (name.size() >= static_cast<size_t>(MAX_PATH)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    // CREATE_NEW fails on an existing file, so testing the name and claiming it are one step. The
    // empty file stays behind to hold the name for the caller.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      std::memcpy(tempFileName, name.c_str(), name.size() + 1);
      return number;
    }
    // Another number helps only when the name was taken; for other errors the search stops and
    // leaves the error from CreateFileA.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

std::string platform::PrivateAppDataFolder(bool create) {
  std::string root;
  if (!ConfigRoot(&root)) return {};
  if (create && mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) return {};
  const std::string folder = root + "/vexon";
  // PrivateFolder would make a missing folder, so without create its existence is tested first. An
  // existing one still goes through the ownership and mode checks.
  if (!create) {
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return {};
  }
  return platform::PrivateFolder(folder) ? folder : std::string();
}

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create) {
  if (!path || folder != CSIDL_APPDATA) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string host = platform::PrivateAppDataFolder(create != FALSE);
  const std::string windows = host.empty() ? std::string() : WindowsPath(host);
  // path has no length parameter and must hold MAX_PATH bytes. On failure it is set to an empty
  // string, so the caller does not read old contents.
  if (windows.empty() || windows.size() >= static_cast<size_t>(MAX_PATH)) {
    SetLastError(host.empty() ? ERROR_ACCESS_DENIED : ERROR_FILENAME_EXCED_RANGE);
    path[0] = 0;
    return FALSE;
  }
  std::memcpy(path, windows.c_str(), windows.size() + 1);
  return TRUE;
}
