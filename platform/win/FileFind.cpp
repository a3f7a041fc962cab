// Searches of a folder by a Windows wildcard. Names are compared as GBK
// characters, letters without regard to case; "*.*" also finds names
// without a dot and every folder but the root lists "." and "..", as on
// Windows. The dot entries come first, then the names in order without
// regard to case.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/win/Encoding.h"
#include "platform/win/FileObject.h"
#include "platform/win/Path.h"

namespace {

class FindObject : public platform::KernelObject {
 public:
  std::string folder;              // host folder
  std::vector<std::string> names;  // host names, in the order handed out
  size_t next = 0;
};

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// One character of GBK text: its length in bytes (1 or 2).
size_t CharLength(std::string_view s, size_t i) {
  return IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

bool SameChar(std::string_view a, size_t ai, size_t alen, std::string_view b, size_t bi, size_t blen) {
  if (alen != blen) return false;
  if (alen == 1) return Fold(static_cast<unsigned char>(a[ai])) == Fold(static_cast<unsigned char>(b[bi]));
  return a[ai] == b[bi] && a[ai + 1] == b[bi + 1];
}

// '*' matches any run of characters, '?' exactly one.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    size_t nlen = CharLength(name, n);
    if (p < pattern.size()) {
      size_t plen = CharLength(pattern, p);
      if (pattern[p] == '*') {
        starP = ++p;
        starN = n;
        continue;
      }
      if (pattern[p] == '?' || SameChar(pattern, p, plen, name, n, nlen)) {
        p += plen;
        n += nlen;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Matches(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // "x.*" also finds "x" itself, so "*.*" finds everything.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      Glob(pattern.substr(0, pattern.size() - 2), name))
    return true;
  // "*." finds the names without an extension (and the two dot entries).
  if (pattern.size() >= 2 && pattern.back() == '.') {
    if (name == "." || name == "..") return pattern == "*.";
    std::string_view stem = pattern.substr(0, pattern.size() - 1);
    return name.find('.') == std::string_view::npos && Glob(stem, name);
  }
  return false;
}

// Where the folder part ends: the last separator outside double-byte
// characters, whose second byte may be a '\'.
size_t LastSeparator(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += CharLength(path, i))
    if (path[i] == '\\' || path[i] == '/') last = i;
  return last;
}

bool LessNoCase(const std::string &a, const std::string &b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Fills the record with the next entry that still exists.
bool FillNext(FindObject &find, WIN32_FIND_DATAA *data) {
  while (find.next < find.names.size()) {
    const std::string &name = find.names[find.next++];
    platform::EntryInfo info;
    if (!platform::QueryPath(find.folder + "/" + name, &info)) continue;  // gone since the search began
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = info.attributes;
    data->ftCreationTime = info.creationTime;
    data->ftLastAccessTime = info.lastAccessTime;
    data->ftLastWriteTime = info.lastWriteTime;
    data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(info.size & 0xFFFFFFFF);
    std::string program = platform::ProgramName(name);
    size_t length = std::min(program.size(), sizeof(data->cFileName) - 1);
    std::memcpy(data->cFileName, program.data(), length);
    return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string_view wanted(fileName);
  size_t sep = LastSeparator(wanted);
  std::string_view pattern = sep == std::string_view::npos ? wanted : wanted.substr(sep + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }

  auto find = std::make_shared<FindObject>();
  find->folder = sep == std::string_view::npos ? "." : platform::HostPath(wanted.substr(0, sep + 1));
  while (find->folder.size() > 1 && find->folder.back() == '/') find->folder.pop_back();
  DIR *dir = opendir(find->folder.c_str());
  if (!dir) {
    DWORD error = platform::ErrorFromErrno(errno, find->folder);
    SetLastError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    return INVALID_HANDLE_VALUE;
  }
  bool root = find->folder == "/";
  std::vector<std::string> dots;
  std::vector<std::pair<std::string, std::string>> others;  // program name, host name
  while (dirent *entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    bool dot = name == "." || name == "..";
    if (dot && root) continue;
    std::string program = platform::ProgramName(name);
    if (!Matches(pattern, program)) continue;
    if (dot)
      dots.emplace_back(name);
    else
      others.emplace_back(std::move(program), name);
  }
  closedir(dir);
  std::sort(dots.begin(), dots.end());
  std::sort(others.begin(), others.end(), [](const auto &a, const auto &b) { return LessNoCase(a.first, b.first); });
  find->names = std::move(dots);
  for (auto &entry : others) find->names.push_back(std::move(entry.second));

  if (!FillNext(*find, findData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return platform::RegisterHandle(std::move(find));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  auto find = platform::LookupHandleAs<FindObject>(findFile);
  if (!find || !findData) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (FillNext(*find, findData)) return TRUE;
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL FindClose(HANDLE findFile) {
  if (!platform::LookupHandleAs<FindObject>(findFile) || !platform::UnregisterHandle(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
