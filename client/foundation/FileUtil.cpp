#include "foundation/FileUtil.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

namespace {

constexpr uint8_t kRead = 0x01;
constexpr uint8_t kWrite = 0x02;
constexpr uint8_t kText = 0x10;
constexpr uint8_t kAppend = 0x20;

// The C-library mode reduced to access bits; only three characters count.
uint8_t ReduceMode(const char *mode) {
  uint8_t bits = kRead | kText;
  if (mode[0] == 'r' || mode[0] == 'R')
    bits = kRead | kText;
  else if (mode[0] == 'a' || mode[0] == 'A')
    bits = kWrite | kText | kAppend;
  else if (mode[0] == 'w' || mode[0] == 'W')
    bits = kWrite | kText;
  if (mode[0] == '\0') return bits;
  if (mode[1] == 'b' || mode[1] == 'B')
    bits &= static_cast<uint8_t>(~kText);
  else if (mode[1] == '+')
    bits |= kRead | kWrite;
  if (mode[1] == '\0') return bits;
  // "+" counts in either place, so that "rb+" and "r+b" both read and write.
  if (mode[2] == 'b' || mode[2] == 'B')
    bits &= static_cast<uint8_t>(~kText);
  else if (mode[2] == '+')
    bits |= kRead | kWrite;
  return bits;
}

HANDLE ToHandle(int32_t handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }

bool Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Blanks are the codes 1 to 32 and 127 of a signed byte, so that no byte of
// a double-byte character counts as one.
bool IsBlank(char c) {
  signed char s = static_cast<signed char>(c);
  return (s >= 1 && s <= 32) || s == 127;
}

}  // namespace

int32_t FileOpen(const char *path, const char *mode) {
  if (!path || !*path || !mode) return -1;
  uint8_t bits = ReduceMode(mode);
  DWORD access, disposition;
  if ((bits & (kRead | kWrite)) == kWrite) {
    access = GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  } else if ((bits & (kRead | kWrite)) == (kRead | kWrite)) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  } else {
    access = GENERIC_READ;
    disposition = OPEN_EXISTING;
  }
  // Never truncated here: writers that rewrite a file end it with FileTruncate.
  HANDLE file = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  if (bits & kAppend) SetFilePointer(file, 0, nullptr, FILE_END);
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(file));
}

void FileClose(int32_t handle) {
  if (handle > 0) CloseHandle(ToHandle(handle));
}

int64_t FileSeek(int32_t handle, int64_t offset, uint32_t origin) {
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(ToHandle(handle), distance, &position, origin)) return -1;
  return position.QuadPart;
}

uint32_t FileRead(int32_t handle, void *buffer, uint32_t size, uint32_t count) {
  uint32_t bytes;
  if (__builtin_mul_overflow(size, count, &bytes)) return 0;
  DWORD done = 0;
  if (!ReadFile(ToHandle(handle), buffer, bytes, &done, nullptr)) return 0;
  return done;
}

uint32_t FileWrite(int32_t handle, const void *buffer, uint32_t size, uint32_t count) {
  uint32_t bytes;
  if (__builtin_mul_overflow(size, count, &bytes)) return 0;
  DWORD done = 0;
  if (!WriteFile(ToHandle(handle), buffer, bytes, &done, nullptr)) return 0;
  return done;
}

int64_t FileSize(int32_t handle) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(ToHandle(handle), &size)) return 0;
  return size.QuadPart;
}

int64_t FileTruncate(int32_t handle, int64_t offset) {
  int64_t position = FileSeek(handle, offset, FILE_BEGIN);
  if (position >= 0) SetEndOfFile(ToHandle(handle));
  return position;
}

int FileAccess(const char *path, int mode) {
  if (!path || !*path) return -1;
  int wanted;
  switch (mode) {
    case 0:
      wanted = F_OK;
      break;
    case 2:
      wanted = W_OK;
      break;
    case 4:
      wanted = R_OK;
      break;
    case 6:
      wanted = R_OK | W_OK;
      break;
    default:
      return -1;
  }
  return access(platform::HostPath(path).c_str(), wanted) == 0 ? 0 : -1;
}

bool MakeDirPath(const char *path) {
  if (!path) return false;
  if (Exists(path)) return true;
  size_t length = std::strlen(path);
  if (length >= 1020) return false;
  char copy[1024];
  std::memcpy(copy, path, length + 1);
  if (length == 0 || copy[length - 1] != '\\') {
    copy[length] = '\\';
    copy[length + 1] = '\0';
  }
  // Each '\' from the left ends one level; the second byte of a double-byte
  // character may be a '\' too and is passed over.
  for (size_t i = 0; copy[i]; ++i) {
    if (IsLead(static_cast<unsigned char>(copy[i])) && copy[i + 1]) {
      ++i;
      continue;
    }
    if (copy[i] != '\\') continue;
    copy[i] = '\0';
    if (!Exists(copy)) CreateDirectoryA(copy, nullptr);
    copy[i] = '\\';
  }
  return true;
}

bool IsFolder(const char *path) {
  if (!path) return false;
  char pattern[500];
  std::snprintf(pattern, sizeof(pattern), "%s//*", path);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

int DeleteFolderTree(const char *path) {
  // Most often there is nothing to delete (a market's tick folder at start).
  if (!path || !Exists(path)) return 0;
  char pattern[260];
  std::snprintf(pattern, sizeof(pattern), "%s//*.*", path);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
      std::string entry = std::string(path) + "//" + data.cFileName;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link is removed itself; what it leads to is not ours to delete.
        DeleteFileA(entry.c_str());
      } else if (IsFolder(entry.c_str())) {
        std::printf("目录为:%s\n", entry.c_str());
        DeleteFolderTree(entry.c_str());
      } else {
        DeleteFileA(entry.c_str());
      }
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  if (!Exists(path)) return 0;
  if (RemoveDirectoryA(path)) return 1;
  std::printf("删除%s目录失败！\n", path);
  return 0;
}

int CopyAnsiString(const std::string &text, char *buffer, int size) {
  if (!buffer || size <= 0) return 0;
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

const char *AnsiStringToTemp(const std::string &text) {
  static char buffer[512];
  CopyAnsiString(text, buffer, sizeof(buffer));
  return buffer;
}

void TrimLeft(char *text) {
  if (!text) return;
  size_t skip = 0;
  while (text[skip] && IsBlank(text[skip])) ++skip;
  if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void TrimRight(char *text) {
  if (!text) return;
  size_t end = std::strlen(text);
  while (end > 0 && IsBlank(text[end - 1])) --end;
  text[end] = '\0';
}

void Trim(char *text) {
  TrimRight(text);
  TrimLeft(text);
}

void DoubleAmpersands(char *text, int size) {
  if (!text || size <= 0) return;
  size_t room = static_cast<size_t>(size) - 1;
  // First find how much of the text fits once doubled, whole characters and
  // whole "&&" pairs only; then rewrite from the right, which never
  // overtakes what is still to be read.
  size_t in = 0, out = 0;
  while (text[in]) {
    size_t from = IsLead(static_cast<unsigned char>(text[in])) && text[in + 1] ? 2 : 1;
    size_t to = text[in] == '&' ? 2 : from;
    if (out + to > room) break;
    in += from;
    out += to;
  }
  text[out] = '\0';
  while (in > 0) {
    // Byte by byte is safe: no second byte of a double-byte character is '&'.
    --in;
    if (text[in] == '&') {
      text[--out] = '&';
      text[--out] = '&';
    } else {
      text[--out] = text[in];
    }
  }
}

double CalcAveragePrice(double volume, double amount, double fallbackPrice, uint32_t multiplier) {
  if (volume < 0.1 || amount < 0.1 || fallbackPrice < 0.0001 || amount > 1e15) return fallbackPrice;
  // A contract without a multiplier counts as one unit per lot.
  if (multiplier == 0) multiplier = 1;
  return amount / volume / multiplier;
}

bool IsPlainFileName(const char *name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char *p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':' || static_cast<unsigned char>(*p) < 32) return false;
  return true;
}
